// The clearance query: a best-first descent of two facet trees, the pair of nodes with the
// least lower bound always opened next (the gap between the nodes' world boxes, and along
// their slabs), so that no pair is opened whose bound reaches the answer; exact triangle
// distances at the leaves; the slivers, which stay out of the trees, each down the other
// tree.
#include "collision/calcul_jeu.h"

#include <algorithm>
#include <cmath>

#include "geometry/distance.h"
#include "kinematics/placement.h"

namespace halvex {

namespace {

// The gap between the slab `plaque` (direction, least and greatest extent) and the box
// `b` (centre, half extents) along the slab's direction: no point of the one comes nearer
// than that to a point of the other.
inline double Ecart_Plaque(const double* plaque, const double* b) {
    const double c = plaque[0] * b[0] + plaque[1] * b[1] + plaque[2] * b[2];
    const double r = std::fabs(plaque[0]) * b[3] + std::fabs(plaque[1]) * b[4] + std::fabs(plaque[2]) * b[5];
    return std::max({0.0, c - r - plaque[4], plaque[3] - c - r});
}

// Square of the gap between two boxes given as centre (c[0..2]) and half extents (c[3..5]).
inline double Ecart2(const double* a, const double* b) {
    double s = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double g = std::fabs(a[i] - b[i]) - a[3 + i] - b[3 + i];
        if (g > 0.0) s += g * g;
    }
    return s;
}

} // namespace

// Reaches into the trees (nodes, facets in tree order, world forms) for the query.
struct Acces_Distance {
    struct Etat {
        Arbre_Facettes& A;
        const Placement_Rigide& Pa;
        uint32_t Ea;
        Arbre_Facettes& B;
        const Placement_Rigide& Pb;
        uint32_t Eb;
        std::vector<Paire_Distance>& Pile;
        double Meilleur2;
        bool Trouve = false;
        Vecteur Point_A, Point_B;
    };

    // Prepared triangle `a` of A against prepared triangle `b` of B.
    static void Facettes(Etat& e, const Triangle_Distance& a, const Triangle_Distance& b) {
        Vecteur x, y;
        const double d2 = Distance2_Triangles(a, b, e.Meilleur2, x, y);
        if (d2 < e.Meilleur2) {
            e.Meilleur2 = d2;
            e.Trouve = true;
            e.Point_A = x;
            e.Point_B = y;
        }
    }

    // Facets i0..i0+ni of A against facets j0..j0+nj of B.
    static void Feuilles(Etat& e, int32_t i0, int32_t ni, int32_t j0, int32_t nj) {
        for (int32_t i = i0; i < i0 + ni; ++i) {
            const Triangle_Distance& ta = e.A.Triangle_Monde(static_cast<std::size_t>(i), e.Pa, e.Ea);
            for (int32_t j = j0; j < j0 + nj; ++j)
                Facettes(e, ta, e.B.Triangle_Monde(static_cast<std::size_t>(j), e.Pb, e.Eb));
        }
    }

    // What the descent knows of one side of a pair: a node of the tree (n >= 0), or one
    // facet of a leaf standing alone (n = -2 - the facet): its world box, its slab (a
    // lone facet's is its plane), the facets it holds.
    struct Volume {
        double Boite[6];
        double Plaque[5];
        bool Avec_Plaque = false;
        bool Feuille = false;
        int32_t Debut = 0, Nombre = 0, Gauche = -1;
        double Taille() const { return Boite[3] + Boite[4] + Boite[5]; }
    };
    static void Volume_De(Arbre_Facettes& t, const Placement_Rigide& P, uint32_t ep, int32_t n, bool plaques,
                          Volume& v) {
        if (n >= 0) {
            const auto& noeud = t.noeuds_[static_cast<std::size_t>(n)];
            std::copy_n(t.Boite_Monde(n, P, ep), 6, v.Boite);
            v.Avec_Plaque = plaques;
            if (plaques) std::copy_n(t.Plaque_Monde(n, P, ep), 5, v.Plaque);
            v.Feuille = noeud.Gauche < 0;
            v.Gauche = noeud.Gauche;
            v.Debut = noeud.Debut;
            v.Nombre = noeud.Nombre;
            return;
        }
        const int32_t k = -2 - n;
        const Triangle_Distance& f = t.Triangle_Monde(static_cast<std::size_t>(k), P, ep);
        for (int i = 0; i < 3; ++i) {
            v.Boite[i] = 0.5 * (f.Min[i] + f.Max[i]);
            v.Boite[3 + i] = 0.5 * (f.Max[i] - f.Min[i]);
        }
        v.Avec_Plaque = plaques && f.Plan;
        if (v.Avec_Plaque) {
            const double l = std::sqrt(f.NN);
            v.Plaque[0] = f.N.X / l, v.Plaque[1] = f.N.Y / l, v.Plaque[2] = f.N.Z / l;
            v.Plaque[3] = v.Plaque[4] =
                v.Plaque[0] * f.S[0].X + v.Plaque[1] * f.S[0].Y + v.Plaque[2] * f.S[0].Z;
        }
        v.Feuille = true;
        v.Gauche = -1;
        v.Debut = k;
        v.Nombre = 1;
    }

    // A lower bound (squared) of the distance between the facets of two volumes: the gap
    // between their world boxes and along either slab.
    static double Borne2(const Volume& a, const Volume& b, double meilleur2) {
        const double boites = Ecart2(a.Boite, b.Boite);
        if (boites >= meilleur2) return boites;
        double g = 0.0;
        if (a.Avec_Plaque) g = Ecart_Plaque(a.Plaque, b.Boite);
        if (b.Avec_Plaque) g = std::max(g, Ecart_Plaque(b.Plaque, a.Boite));
        return std::max(boites, g * g);
    }

    // Both trees, best first: the waiting pairs form a heap on their bounds, the least on
    // top; once it reaches the best distance found, nothing left can beat it. The larger
    // side of a pair is opened: a node into its two children, a leaf much larger than the
    // other side into its facets one by one (a few large facets, as a plain piece has, are
    // each bounded by their own plane); two leaves alike are tested facet against facet.
    static void Arbres(Etat& e) {
        if (e.A.noeuds_.empty() || e.B.noeuds_.empty()) return;
        const bool plaques = e.Pa.Echelle < 1.0 + 1e-8 && e.Pb.Echelle < 1.0 + 1e-8;
        auto& pile = e.Pile;
        pile.clear();
        auto plus_loin = [](const Paire_Distance& x, const Paire_Distance& y) { return x.Borne2 > y.Borne2; };
        Volume va, vb;
        Volume_De(e.A, e.Pa, e.Ea, 0, plaques, va);
        Volume_De(e.B, e.Pb, e.Eb, 0, plaques, vb);
        const double b0 = Borne2(va, vb, e.Meilleur2);
        if (b0 < e.Meilleur2) pile.push_back({0, 0, b0});
        Volume vc;
        while (!pile.empty()) {
            std::pop_heap(pile.begin(), pile.end(), plus_loin);
            const Paire_Distance p = pile.back();
            pile.pop_back();
            if (p.Borne2 >= e.Meilleur2) break;
            Volume_De(e.A, e.Pa, e.Ea, p.A, plaques, va);
            Volume_De(e.B, e.Pb, e.Eb, p.B, plaques, vb);
            // Which side to open, and how: a node by its children, a leaf by its facets.
            const bool eclater_a = va.Feuille && va.Nombre > 1 && va.Taille() > 2.0 * vb.Taille();
            const bool eclater_b = vb.Feuille && vb.Nombre > 1 && vb.Taille() > 2.0 * va.Taille();
            const bool divisible_a = !va.Feuille || eclater_a, divisible_b = !vb.Feuille || eclater_b;
            if (!divisible_a && !divisible_b) {
                Feuilles(e, va.Debut, va.Nombre, vb.Debut, vb.Nombre);
                continue;
            }
            const bool ouvrir_a = !divisible_b || (divisible_a && va.Taille() >= vb.Taille());
            const Volume& v = ouvrir_a ? va : vb;
            auto pousser = [&](int32_t enfant) {
                Paire_Distance c = p;
                (ouvrir_a ? c.A : c.B) = enfant;
                Volume_De(ouvrir_a ? e.A : e.B, ouvrir_a ? e.Pa : e.Pb, ouvrir_a ? e.Ea : e.Eb, enfant,
                          plaques, vc);
                c.Borne2 = ouvrir_a ? Borne2(vc, vb, e.Meilleur2) : Borne2(va, vc, e.Meilleur2);
                if (c.Borne2 >= e.Meilleur2) return;
                pile.push_back(c);
                std::push_heap(pile.begin(), pile.end(), plus_loin);
            };
            if (!v.Feuille) {
                pousser(v.Gauche);
                pousser(v.Gauche + 1);
            } else {
                for (int32_t k = v.Debut; k < v.Debut + v.Nombre; ++k)
                    pousser(-2 - k);
            }
        }
    }

    // Facet k of A (de_a) or of B, a sliver, down the other tree and against its slivers.
    static void Mince(Etat& e, bool de_a, std::size_t k) {
        Arbre_Facettes& autre = de_a ? e.B : e.A;
        const Placement_Rigide& P = de_a ? e.Pb : e.Pa;
        const uint32_t ep = de_a ? e.Eb : e.Ea;
        const Triangle_Distance t =
            de_a ? e.A.Triangle_Monde(k, e.Pa, e.Ea) : e.B.Triangle_Monde(k, e.Pb, e.Eb);
        double bf[6];
        for (int i = 0; i < 3; ++i) {
            bf[i] = 0.5 * (t.Min[i] + t.Max[i]);
            bf[3 + i] = 0.5 * (t.Max[i] - t.Min[i]);
        }
        auto paire = [&](std::size_t j) {
            const Triangle_Distance& u = autre.Triangle_Monde(j, P, ep);
            de_a ? Facettes(e, t, u) : Facettes(e, u, t);
        };
        if (!autre.noeuds_.empty()) {
            auto& pile = e.Pile;
            pile.clear();
            pile.push_back({0, 0, Ecart2(bf, autre.Boite_Monde(0, P, ep))});
            while (!pile.empty()) {
                const Paire_Distance p = pile.back();
                pile.pop_back();
                if (p.Borne2 >= e.Meilleur2) continue;
                const auto& n = autre.noeuds_[static_cast<std::size_t>(p.A)];
                if (n.Gauche < 0) {
                    for (int32_t j = n.Debut; j < n.Debut + n.Nombre; ++j)
                        paire(static_cast<std::size_t>(j));
                    continue;
                }
                Paire_Distance c0{n.Gauche, 0, Ecart2(bf, autre.Boite_Monde(n.Gauche, P, ep))};
                Paire_Distance c1{n.Gauche + 1, 0, Ecart2(bf, autre.Boite_Monde(n.Gauche + 1, P, ep))};
                if (c0.Borne2 < c1.Borne2) std::swap(c0, c1);
                if (c0.Borne2 < e.Meilleur2) pile.push_back(c0);
                if (c1.Borne2 < e.Meilleur2) pile.push_back(c1);
            }
        }
        // The other's slivers: A's slivers meet B's here; B's slivers meet only A's tree.
        if (de_a)
            for (std::size_t j = autre.reguliers_; j < autre.facettes_.size(); ++j)
                paire(j);
    }

    // The gap (squared) between the roots' world boxes of two trees; 0 when either holds
    // slivers only.
    static double Borne_Racines(Arbre_Facettes& a, const Placement_Rigide& Pa, uint32_t ea, Arbre_Facettes& b,
                                const Placement_Rigide& Pb, uint32_t eb) {
        if (a.noeuds_.empty() || b.noeuds_.empty() || a.reguliers_ < a.facettes_.size() ||
            b.reguliers_ < b.facettes_.size())
            return 0.0;
        return Ecart2(a.Boite_Monde(0, Pa, ea), b.Boite_Monde(0, Pb, eb));
    }

    static double Distance(Etat& e) {
        Arbres(e);
        for (std::size_t k = e.A.reguliers_; k < e.A.facettes_.size(); ++k)
            Mince(e, true, k);
        for (std::size_t k = e.B.reguliers_; k < e.B.facettes_.size(); ++k)
            Mince(e, false, k);
        return std::sqrt(e.Meilleur2);
    }
};

double Distance_Arbres(Arbre_Facettes& a, const Placement_Rigide& Pa, uint32_t epoque_a, Arbre_Facettes& b,
                       const Placement_Rigide& Pb, uint32_t epoque_b, double borne,
                       std::vector<Paire_Distance>& pile, Vecteur* pa, Vecteur* pb) {
    if (!(borne > 0.0)) return borne;
    Acces_Distance::Etat e{a, Pa, epoque_a, b, Pb, epoque_b, pile, borne * borne, false, {}, {}};
    const double d = Acces_Distance::Distance(e);
    if (!e.Trouve) return borne;
    if (pa) *pa = e.Point_A;
    if (pb) *pb = e.Point_B;
    return d;
}

Resultat_Jeu Calculer_Jeu(const Solide_Jeu* corps, std::size_t nombre, const Solide_Jeu& piece,
                          Cache_Jeu& cache) {
    // Every pair of a body's tree and a piece's tree, nearest roots first: the nearest body
    // gives a small bound early, and the pairs whose roots lie beyond it are passed over.
    auto& paires = cache.Paires;
    paires.clear();
    for (std::size_t c = 0; c < nombre; ++c) {
        const Solide_Jeu& s = corps[c];
        for (std::size_t i = 0; i < s.Nombre; ++i) {
            Arbre_Facettes* ta = s.Arbres[i];
            if (!ta || ta->Nombre_Facettes() == 0) continue;
            for (std::size_t j = 0; j < piece.Nombre; ++j) {
                Arbre_Facettes* tp = piece.Arbres[j];
                if (!tp || tp->Nombre_Facettes() == 0) continue;
                paires.push_back({static_cast<int>(c), ta, tp,
                                  Acces_Distance::Borne_Racines(*ta, s.Placement, s.Epoque, *tp,
                                                                piece.Placement, piece.Epoque)});
            }
        }
    }
    std::stable_sort(paires.begin(), paires.end(),
                     [](const Paire_Arbres& a, const Paire_Arbres& b) { return a.Borne2 < b.Borne2; });
    Resultat_Jeu r;
    for (const Paire_Arbres& p : paires) {
        if (p.Borne2 >= r.Jeu * r.Jeu) break;
        const Solide_Jeu& s = corps[p.Corps];
        Vecteur x, y;
        const double d = Distance_Arbres(*p.Corps_Arbre, s.Placement, s.Epoque, *p.Piece_Arbre,
                                         piece.Placement, piece.Epoque, r.Jeu, cache.Pile, &x, &y);
        if (d < r.Jeu) {
            r.Jeu = d;
            r.Corps = p.Corps;
            r.Point_Corps = x;
            r.Point_Piece = y;
        }
    }
    return r;
}

namespace {

// The trees of a partition: the whole mesh's when there is one, else one per box.
void Arbres_Partition(Partition_Acceleree& p, std::vector<Arbre_Facettes*>& sortie) {
    if (Arbre_Facettes* g = p.Global()) {
        sortie.push_back(g);
        return;
    }
    for (std::size_t i = 0; i < p.Nombre_Boites(); ++i)
        if (Arbre_Facettes* a = p.Arbre(i)) sortie.push_back(a);
}

} // namespace

bool Jeu_Machine(const Requete_Collision& r, Cache_Collision& arbres, Cache_Jeu& cache, double& jeu,
                 Resultat_Collision& corps) {
    if (!r.Piece || r.Piece->Boites.empty()) return false;
    const uint32_t epoque = arbres.Nouvelle_Epoque();
    // The piece's world forms under the number the collision check keeps them under while
    // the piece keeps its placement.
    arbres.Piece.Mettre_A_Jour(*r.Piece);
    if (arbres.Epoque_Piece == 0 || !(arbres.Matrice_Piece == r.Piece->Matrice)) {
        arbres.Epoque_Piece = epoque;
        arbres.Matrice_Piece = r.Piece->Matrice;
    }
    cache.Arbres_Piece.clear();
    Arbres_Partition(arbres.Piece, cache.Arbres_Piece);
    const Solide_Jeu piece{cache.Arbres_Piece.data(), cache.Arbres_Piece.size(),
                           Placement_Depuis(r.Piece->Matrice), arbres.Epoque_Piece};

    // The bodies: their trees one after the other in Arbres_Corps (the collision element's
    // may be several), each body with its placement and which body it is.
    auto& liste = cache.Arbres_Corps;
    liste.clear();
    cache.Corps.clear();
    cache.Debuts.clear();
    cache.Noms.clear();
    auto ajouter = [&](const Matrice4& M, Corps_Collision quel, int element) {
        Solide_Jeu s;
        s.Placement = Placement_Depuis(M);
        s.Epoque = epoque;
        cache.Corps.push_back(s);
        Resultat_Collision n;
        n.Corps = quel;
        n.Element = element;
        n.Contre = Obstacle_Collision::Piece;
        cache.Noms.push_back(n);
    };
    if (r.Tete && !r.Tete->Boites.empty()) {
        arbres.Element.Mettre_A_Jour(*r.Tete);
        cache.Debuts.push_back(liste.size());
        Arbres_Partition(arbres.Element, liste);
        ajouter(r.Tete->Matrice, Corps_Collision::Element_Collision, r.Numero_Tete);
    }
    if (r.Controle_Outil && (r.Outil_Broche || r.Porte) && r.Repere_Outil) {
        Preparer_Outil(r, arbres);
        Solides_Outil& o = arbres.Outil;
        const struct {
            Solide_Outil& solide;
            Corps_Collision quel;
            bool mesure;
        } solides[] = {{o.Porte, Corps_Collision::Porte_Outil, true},
                       {o.Corps, Corps_Collision::Corps_Outil, true},
                       {o.Coupe, Corps_Collision::Partie_Coupante, r.Deplacement_Rapide}};
        for (const auto& x : solides) {
            if (!x.mesure || !x.solide.Present()) continue;
            cache.Debuts.push_back(liste.size());
            liste.push_back(&x.solide.Arbre);
            ajouter(*r.Repere_Outil, x.quel, -1);
        }
    }
    if (r.Machine && !r.Machine->Elements_Collision_Supplementaires.empty()) {
        const auto& el = r.Machine->Elements;
        Calcule_Poses_Dessin(*r.Machine, cache.Poses, cache.Placees);
        if (arbres.Supplementaires.size() < el.size()) arbres.Supplementaires.resize(el.size());
        for (int16_t n : r.Machine->Elements_Collision_Supplementaires) {
            const auto i = static_cast<std::size_t>(n);
            if (n < 0 || i >= el.size() || i >= cache.Placees.size() || !cache.Placees[i]) continue;
            Arbre_Maillage& a = arbres.Supplementaires[i];
            a.Mettre_A_Jour(el[i].Maillage);
            if (a.Arbre.Nombre_Facettes() == 0) continue;
            cache.Debuts.push_back(liste.size());
            liste.push_back(&a.Arbre);
            ajouter(cache.Poses[i], Corps_Collision::Supplementaire, n);
        }
    }
    // Every tree listed: each body points at its own.
    for (std::size_t k = 0; k < cache.Corps.size(); ++k) {
        const std::size_t fin = k + 1 < cache.Debuts.size() ? cache.Debuts[k + 1] : liste.size();
        cache.Corps[k].Arbres = liste.data() + cache.Debuts[k];
        cache.Corps[k].Nombre = fin - cache.Debuts[k];
    }
    const Resultat_Jeu res = Calculer_Jeu(cache.Corps.data(), cache.Corps.size(), piece, cache);
    if (!res.Mesure()) return false;
    jeu = res.Jeu;
    corps = cache.Noms[static_cast<std::size_t>(res.Corps)];
    return true;
}

} // namespace halvex
