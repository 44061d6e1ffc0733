// The clearance query: a best-first descent of two facet trees, the pair of nodes with the
// least lower bound always opened next (the gap between the nodes' world boxes, and along
// their slabs), so that no pair is opened whose bound reaches the answer; exact triangle
// distances at the leaves; the slivers, which stay out of the trees, each down the other
// tree.
#include "collision/calcul_jeu.h"

#include <algorithm>
#include <cmath>

#include "geometry/distance.h"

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

    // A lower bound (squared) of the distance between the facets of node a of A and node b
    // of B: the gap between their world boxes and, for rigid placements, along either
    // node's slab.
    static double Borne2(Etat& e, int32_t a, int32_t b, bool plaques) {
        const double* ba = e.A.Boite_Monde(a, e.Pa, e.Ea);
        const double* bb = e.B.Boite_Monde(b, e.Pb, e.Eb);
        const double boites = Ecart2(ba, bb);
        if (!plaques || boites >= e.Meilleur2) return boites;
        const double g = std::max(Ecart_Plaque(e.A.Plaque_Monde(a, e.Pa, e.Ea), bb),
                                  Ecart_Plaque(e.B.Plaque_Monde(b, e.Pb, e.Eb), ba));
        return std::max(boites, g * g);
    }

    // Both trees, best first: the waiting pairs form a heap on their bounds, the least on
    // top; once it reaches the best distance found, nothing left can beat it.
    static void Arbres(Etat& e) {
        if (e.A.noeuds_.empty() || e.B.noeuds_.empty()) return;
        const bool plaques = e.Pa.Echelle < 1.0 + 1e-8 && e.Pb.Echelle < 1.0 + 1e-8;
        auto& pile = e.Pile;
        pile.clear();
        const double b0 = Borne2(e, 0, 0, plaques);
        auto plus_loin = [](const Paire_Distance& x, const Paire_Distance& y) { return x.Borne2 > y.Borne2; };
        if (b0 < e.Meilleur2) pile.push_back({0, 0, b0});
        while (!pile.empty()) {
            std::pop_heap(pile.begin(), pile.end(), plus_loin);
            const Paire_Distance p = pile.back();
            pile.pop_back();
            if (p.Borne2 >= e.Meilleur2) break;
            const auto& na = e.A.noeuds_[static_cast<std::size_t>(p.A)];
            const auto& nb = e.B.noeuds_[static_cast<std::size_t>(p.B)];
            if (na.Gauche < 0 && nb.Gauche < 0) {
                Feuilles(e, na.Debut, na.Nombre, nb.Debut, nb.Nombre);
                continue;
            }
            const double* ba = e.A.Boite_Monde(p.A, e.Pa, e.Ea);
            const double* bb = e.B.Boite_Monde(p.B, e.Pb, e.Eb);
            const bool ouvrir_a =
                nb.Gauche < 0 || (na.Gauche >= 0 && ba[3] + ba[4] + ba[5] >= bb[3] + bb[4] + bb[5]);
            Paire_Distance c0 = p, c1 = p;
            if (ouvrir_a) {
                c0.A = na.Gauche;
                c1.A = na.Gauche + 1;
            } else {
                c0.B = nb.Gauche;
                c1.B = nb.Gauche + 1;
            }
            c0.Borne2 = Borne2(e, c0.A, c0.B, plaques);
            c1.Borne2 = Borne2(e, c1.A, c1.B, plaques);
            if (c0.Borne2 < e.Meilleur2) {
                pile.push_back(c0);
                std::push_heap(pile.begin(), pile.end(), plus_loin);
            }
            if (c1.Borne2 < e.Meilleur2) {
                pile.push_back(c1);
                std::push_heap(pile.begin(), pile.end(), plus_loin);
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
    Resultat_Jeu r;
    for (std::size_t c = 0; c < nombre; ++c) {
        const Solide_Jeu& s = corps[c];
        for (std::size_t i = 0; i < s.Nombre; ++i) {
            Arbre_Facettes* ta = s.Arbres[i];
            if (!ta || ta->Nombre_Facettes() == 0) continue;
            for (std::size_t j = 0; j < piece.Nombre; ++j) {
                Arbre_Facettes* tp = piece.Arbres[j];
                if (!tp || tp->Nombre_Facettes() == 0) continue;
                Vecteur x, y;
                const double d = Distance_Arbres(*ta, s.Placement, s.Epoque, *tp, piece.Placement,
                                                 piece.Epoque, r.Jeu, cache.Pile, &x, &y);
                if (d < r.Jeu) {
                    r.Jeu = d;
                    r.Corps = static_cast<int>(c);
                    r.Point_Corps = x;
                    r.Point_Piece = y;
                }
            }
        }
    }
    return r;
}

} // namespace halvex
