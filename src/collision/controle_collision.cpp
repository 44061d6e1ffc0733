// The collision check: floor plane, root boxes, descent of the two partitions, facets.
//
// The descent's outcome is the one of the literal walk (every overlapping pair recorded
// for the display, every facet of two overlapping leaves tested against every other),
// computed with less work: world box centres once per check, the box/box test prepared
// once for the two placements' axes, the leaf pairs' facets compared in one descent of the
// two meshes' facet trees (whose nodes know which leaves their facets belong to), and the
// display results (last overlapping pair, facet lists of the last leaf pair tested)
// worked out once at the end instead of at every step.
#include "collision/controle_collision.h"

#include <algorithm>
#include <cmath>

#include "geometry/fonction.h"
#include "kinematics/placement.h"

namespace halvex {

namespace {

struct Paire {
    int P = -1, E = -1;
    bool Valide() const { return P >= 0; }
};

// The first child of a divided box, rounded from its single-precision number; -1 when it
// is not a box after `i` (numbers always grow downwards, which also rules out loops).
int Premier_Enfant(const std::vector<Boite>& boites, int i) {
    const float v = boites[static_cast<std::size_t>(i)].Enfants[0];
    if (!(v > static_cast<float>(i)) || v >= static_cast<float>(boites.size())) return -1;
    return static_cast<int>(std::lround(v));
}

bool Divisee(const std::vector<Boite>& boites, int i) {
    return boites[static_cast<std::size_t>(i)].NbEnfants > 0 && Premier_Enfant(boites, i) >= 0;
}

bool A_Des_Facettes(const std::vector<Boite>& boites, int i) {
    return boites[static_cast<std::size_t>(i)].NbFacettes > 0;
}

int Dernier(const std::vector<Boite>& boites, int premier) {
    return std::min(premier + 7, static_cast<int>(boites.size()) - 1);
}

bool Recouvrement(const Contexte_Collision& c, int i, int j) {
    return Intersection_Boite_Boite(c.Axes, c.Cache->Centres_Piece[static_cast<std::size_t>(i)],
                                    (*c.Boites_Piece)[static_cast<std::size_t>(i)].Volume.Demi_Longueurs,
                                    c.Cache->Centres_Element[static_cast<std::size_t>(j)],
                                    (*c.Boites_Element)[static_cast<std::size_t>(j)].Volume.Demi_Longueurs);
}

// The last pair the literal descent records (every overlapping pair, in descent order),
// found backwards: the last overlapping pair of this level, or the last one recorded
// below it when both boxes are divided. Only asked when no collision stopped the descent.
Paire Derniere_Paire(const Contexte_Collision& c, int iP, int iE) {
    const auto& bp = *c.Boites_Piece;
    const auto& be = *c.Boites_Element;
    if (iP < 0 || iE < 0) return {};
    for (int i = Dernier(bp, iP); i >= iP; --i)
        for (int j = Dernier(be, iE); j >= iE; --j) {
            if (!Recouvrement(c, i, j)) continue;
            if (Divisee(bp, i) && Divisee(be, j)) {
                const Paire dessous = Derniere_Paire(c, Premier_Enfant(bp, i), Premier_Enfant(be, j));
                if (dessous.Valide()) return dessous;
            }
            return {i, j};
        }
    return {};
}

void Centres_Monde(const std::vector<Boite>& boites, const Placement_Rigide& P,
                   std::vector<Vecteur>& sortie) {
    sortie.resize(boites.size());
    for (std::size_t k = 0; k < boites.size(); ++k)
        sortie[k] = Transforme_Point_3x3(P.R, P.t, boites[k].Volume.Centre);
}

// Bound on the magnitude of world coordinates of a placed box.
double Etendue(const Boite_Orientee& w, double echelle) {
    return std::max({std::fabs(w.Centre.X), std::fabs(w.Centre.Y), std::fabs(w.Centre.Z)}) +
           echelle * (w.Demi_Longueurs[0] + w.Demi_Longueurs[1] + w.Demi_Longueurs[2]);
}

} // namespace

Boite_Orientee Boite_Vers_Monde(const Boite_Orientee& volume, const Matrice3& R, const Vecteur& t) {
    Boite_Orientee w;
    w.Centre = Transforme_Point_3x3(R, t, volume.Centre);
    for (int i = 0; i < 3; ++i)
        w.Axes[static_cast<std::size_t>(i)] = {R[i][0], R[i][1], R[i][2]};
    w.Demi_Longueurs = volume.Demi_Longueurs;
    return w;
}

namespace {

// Whether piece box i and element box j are apart by more than the margin along one of
// the face axes of the box/box test: then no box inside either overlaps the other.
bool Eloignees(const Contexte_Collision& c, int i, int j) {
    return Separation_Boite_Boite(c.Axes, c.Cache->Centres_Piece[static_cast<std::size_t>(i)],
                                  (*c.Boites_Piece)[static_cast<std::size_t>(i)].Volume.Demi_Longueurs,
                                  c.Cache->Centres_Element[static_cast<std::size_t>(j)],
                                  (*c.Boites_Element)[static_cast<std::size_t>(j)].Volume.Demi_Longueurs, c.Marge,
                                  true);
}

// A box whose children lie inside it (half extents not negative, nor NaN).
bool Contient_Ses_Enfants(const std::vector<Boite>& boites, int i) {
    const auto& h = boites[static_cast<std::size_t>(i)].Volume.Demi_Longueurs;
    return h[0] >= 0.0 && h[1] >= 0.0 && h[2] >= 0.0;
}

// The leaf pairs the literal walk tests facet against facet, appended in its order: pairs
// of overlapping boxes that both hold facets and are not both divided, below pairs of
// overlapping divided boxes. The sibling boxes iP.. are the children of parent_p (-1:
// unknown), iE.. those of parent_e. A child of one side found far from the other side's
// parent overlaps none of that parent's children: its row (or column) of pairs is skipped
// without a test, which changes none of the answers.
void Collecter_Feuilles(Contexte_Collision& c, int iP, int iE, int parent_p, int parent_e) {
    const auto& bp = *c.Boites_Piece;
    const auto& be = *c.Boites_Element;
    if (iP < 0 || iE < 0) return;
    const bool par_lignes = parent_e >= 0 && Contient_Ses_Enfants(be, parent_e);
    const bool par_colonnes = parent_p >= 0 && Contient_Ses_Enfants(bp, parent_p);
    enum : uint8_t { Inconnue, Loin, Pres };
    uint8_t colonnes[8] = {Inconnue, Inconnue, Inconnue, Inconnue, Inconnue, Inconnue, Inconnue, Inconnue};
    for (int i = iP; i <= Dernier(bp, iP); ++i) {
        bool ligne_vue = false;
        for (int j = iE; j <= Dernier(be, iE); ++j) {
            const bool ouvrir = Divisee(bp, i) && Divisee(be, j);
            const bool tester = !ouvrir && A_Des_Facettes(bp, i) && A_Des_Facettes(be, j);
            if (!ouvrir && !tester) continue; // would only be recorded for the display
            if (!ligne_vue) {
                ligne_vue = true;
                if (par_lignes && Eloignees(c, i, parent_e)) break;
            }
            if (par_colonnes) {
                uint8_t& x = colonnes[j - iE];
                if (x == Inconnue) x = Eloignees(c, parent_p, j) ? Loin : Pres;
                if (x == Loin) continue;
            }
            if (!Recouvrement(c, i, j)) continue;
            if (ouvrir)
                Collecter_Feuilles(c, Premier_Enfant(bp, i), Premier_Enfant(be, j), i, j);
            else
                c.Cache->Paires_Feuilles.emplace_back(i, j);
        }
    }
}

// The first of the leaf pairs paires[0..n) whose facets meet: its index, n when none do.
// The regular facets of both meshes are compared in one descent of the two whole-mesh
// trees, whose groups are the leaf boxes: a pair of facets that meet is credited to the
// pair of leaves whose groups they were met in, and only pairs of nodes whose groups may
// still make a pair ranked before the first one found are opened. Then the pairs with a
// sliver, leaf pair by leaf pair, before that one.
class Rang_Feuilles final : public Paires_Touchees {
  public:
    Rang_Feuilles(Arbre_Facettes& p, Arbre_Facettes& e, const std::pair<int32_t, int32_t>* paires,
                  std::size_t n, Cache_Collision& cache)
        : groupes_e_(static_cast<int32_t>(e.Nombre_Groupes())), rangs_(cache.Rangs_Groupes),
          groupes_(cache.Paires_Groupes) {
        Classe = true;
        Borne = static_cast<int32_t>(n);
        const std::size_t taille = p.Nombre_Groupes() * e.Nombre_Groupes();
        if (rangs_.size() != taille) rangs_.assign(taille, Aucun);
        groupes_.clear();
        for (std::size_t k = 0; k < n; ++k) {
            const int32_t gp = p.Groupe_De_Boite(static_cast<std::size_t>(paires[k].first));
            const int32_t ge = e.Groupe_De_Boite(static_cast<std::size_t>(paires[k].second));
            groupes_.emplace_back(gp, ge);
            if (gp >= 0 && ge >= 0 && rangs_[Case(gp, ge)] == Aucun)
                rangs_[Case(gp, ge)] = static_cast<int32_t>(k);
        }
    }
    // The table of ranks is left as found: no pair ranked.
    ~Rang_Feuilles() {
        for (const auto& [gp, ge] : groupes_)
            if (gp >= 0 && ge >= 0) rangs_[Case(gp, ge)] = Aucun;
    }
    Rang_Feuilles(const Rang_Feuilles&) = delete;
    Rang_Feuilles& operator=(const Rang_Feuilles&) = delete;

    bool Touche(std::size_t, std::size_t, int32_t rang) override {
        Borne = std::min(Borne, rang);
        return Borne == 0;
    }
    int32_t Rang(int32_t gp, int32_t ge) const override { return rangs_[Case(gp, ge)]; }
    int32_t Rang_Min(int32_t p0, int32_t p1, int32_t e0, int32_t e1) const override {
        // gp in [p0, p1) and ge in [e0, e1), as unsigned differences (a pair without groups
        // holds -1, which no interval holds).
        const auto lp = static_cast<uint32_t>(p1 - p0), le = static_cast<uint32_t>(e1 - e0);
        const std::pair<int32_t, int32_t>* g = groupes_.data();
        for (int32_t k = 0; k < Borne; ++k)
            if ((static_cast<uint32_t>(g[k].first - p0) < lp) &
                (static_cast<uint32_t>(g[k].second - e0) < le))
                return k;
        return Aucun;
    }

  private:
    std::size_t Case(int32_t gp, int32_t ge) const {
        return static_cast<std::size_t>(gp) * static_cast<std::size_t>(groupes_e_) +
               static_cast<std::size_t>(ge);
    }
    int32_t groupes_e_;
    std::vector<int32_t>& rangs_;
    std::vector<std::pair<int32_t, int32_t>>& groupes_;
};

// Whether a sliver of one of the two leaves meets a facet of the other: every such pair
// is tested, as the literal walk tests them.
bool Minces_Touchent(Contexte_Collision& c, int iP, int iE) {
    Cache_Collision& cache = *c.Cache;
    Arbre_Facettes& tp = *cache.Piece.Global();
    Arbre_Facettes& te = *cache.Element.Global();
    const int32_t gp = tp.Groupe_De_Boite(static_cast<std::size_t>(iP));
    const int32_t ge = te.Groupe_De_Boite(static_cast<std::size_t>(iE));
    if (gp < 0 || ge < 0) return false; // a box listing no facet of its mesh
    const bool minces_p = tp.Debut_Minces(gp) < tp.Fin_Minces(gp);
    const bool minces_e = te.Debut_Minces(ge) < te.Fin_Minces(ge);
    if (!minces_p && !minces_e) return false;
    const Maillage& mp = *c.Maillage_Piece;
    const Maillage& me = *c.Maillage_Element;
    // Every facet a leaf lists, placed.
    auto placer_boite = [](const Maillage& m, const Boite& b, const Placement_Rigide& P,
                           std::vector<Facette>& sortie) {
        const std::size_t n =
            std::min(static_cast<std::size_t>(std::max(b.NbFacettes, 0)), b.Facettes.size());
        sortie.resize(n);
        sortie.resize(Placer_Facettes(m, b.Facettes.data(), n, P, sortie.data()));
    };
    auto placer_mince = [](const Maillage& m, const Arbre_Facettes& t, std::size_t k,
                           const Placement_Rigide& P) {
        const uint32_t numero = t.Numero(k);
        Facette f;
        Placer_Facettes(m, &numero, 1, P, &f);
        return f;
    };
    if (minces_e) {
        placer_boite(mp, (*c.Boites_Piece)[static_cast<std::size_t>(iP)], c.Placement_Piece,
                     cache.Monde_Piece);
        for (std::size_t k = te.Debut_Minces(ge); k < te.Fin_Minces(ge); ++k) {
            const Facette b = placer_mince(me, te, k, c.Placement_Element);
            for (const Facette& a : cache.Monde_Piece)
                if (Intersection_Triangle_Triangle(a, b)) return true;
        }
    }
    if (minces_p) {
        placer_boite(me, (*c.Boites_Element)[static_cast<std::size_t>(iE)], c.Placement_Element,
                     cache.Monde_Element);
        for (std::size_t k = tp.Debut_Minces(gp); k < tp.Fin_Minces(gp); ++k) {
            const Facette a = placer_mince(mp, tp, k, c.Placement_Piece);
            for (const Facette& b : cache.Monde_Element)
                if (Intersection_Triangle_Triangle(a, b)) return true;
        }
    }
    return false;
}

std::size_t Premiere_Paire_Touchee(Contexte_Collision& c, const std::pair<int32_t, int32_t>* paires,
                                   std::size_t n) {
    if (n == 0) return n;
    Cache_Collision& cache = *c.Cache;
    Arbre_Facettes& p = *cache.Piece.Global();
    Arbre_Facettes& e = *cache.Element.Global();
    Rang_Feuilles rang(p, e, paires, n, cache);
    Descendre_Reguliers(p, c.Placement_Piece, c.Epoque_Piece, e, c.Placement_Element, c.Epoque, c.Marge,
                        cache.Pile, rang);
    const auto premiere = static_cast<std::size_t>(rang.Borne);
    for (std::size_t k = 0; k < premiere; ++k)
        if (Minces_Touchent(c, paires[k].first, paires[k].second)) return k;
    return premiere;
}

} // namespace

bool Collision_Boites(Contexte_Collision& c, int iP, int iE) {
    auto& paires = c.Cache->Paires_Feuilles;
    paires.clear();
    // The parents of the two first boxes when they are the roots' children.
    const auto parent = [](const std::vector<Boite>& boites, int premier) {
        return !boites.empty() && Divisee(boites, 0) && Premier_Enfant(boites, 0) == premier ? 0 : -1;
    };
    Collecter_Feuilles(c, iP, iE, parent(*c.Boites_Piece, iP), parent(*c.Boites_Element, iE));
    if (paires.empty()) return false;
    const std::size_t k = Premiere_Paire_Touchee(c, paires.data(), paires.size());
    const auto [i, j] = paires[std::min(k, paires.size() - 1)];
    c.Feuille_Piece = i;
    c.Feuille_Element = j;
    return k < paires.size();
}

bool Collision_Facettes(Contexte_Collision& c, int iP, int iE) {
    c.Feuille_Piece = iP;
    c.Feuille_Element = iE;
    const std::pair<int32_t, int32_t> paire{iP, iE};
    return Premiere_Paire_Touchee(c, &paire, 1) == 0;
}

namespace {

// The collision element's check: root box against the floor, then root boxes and descent.
// True on a collision (resultat.Contre says against what).
bool Controle_Tete(const Requete_Collision& r, const Placement_Rigide& Pp, Cache_Collision& cache,
                   Resultat_Collision& res) {
    if (!r.Tete || r.Tete->Boites.empty()) return false;
    const Element_Machine& element = *r.Tete;

    const Placement_Rigide Pe = Placement_Depuis(element.Matrice);
    const Boite_Orientee We = Boite_Vers_Monde(element.Boites[0].Volume, Pe.R, Pe.t);
    res.Boite_Tete = We;
    res.Boite_Tete_Posee = true;
    if (r.Sol_1 && r.Sol_2 &&
        (Intersection_Triangle_Boite(*r.Sol_1, We) || Intersection_Triangle_Boite(*r.Sol_2, We))) {
        res.Contre = Obstacle_Collision::Sol;
        return true;
    }
    if (!r.Piece || r.Piece->Boites.empty()) return false;
    const Element_Machine& piece = *r.Piece;

    const Boite_Orientee Wp = Boite_Vers_Monde(piece.Boites[0].Volume, Pp.R, Pp.t);
    res.Boite_Piece = Wp;
    res.Boite_Piece_Posee = true;
    if (!Intersection_Boite_Boite(Wp, We)) return false;

    cache.Piece.Mettre_A_Jour(piece);
    cache.Element.Mettre_A_Jour(element);
    Contexte_Collision c;
    c.Boites_Piece = &piece.Boites;
    c.Boites_Element = &element.Boites;
    c.Maillage_Piece = &piece.Maillage;
    c.Maillage_Element = &element.Maillage;
    c.Placement_Piece = Pp;
    c.Placement_Element = Pe;
    c.Axes = Preparer_Axes_Boites(Wp.Axes, We.Axes);
    c.Cache = &cache;
    c.Epoque = cache.Epoque;
    c.Epoque_Piece = cache.Epoque_Piece;
    c.Marge = 1e-7 * (1.0 + std::max(Etendue(Wp, Pp.Echelle), Etendue(We, Pe.Echelle)));
    Centres_Monde(piece.Boites, Pp, cache.Centres_Piece);
    Centres_Monde(element.Boites, Pe, cache.Centres_Element);
    const bool reponse = Collision_Boites(c, 1, 1);

    // Display: with a collision the colliding leaf pair was the last one recorded;
    // otherwise the last overlapping pair of the whole walk, or, when it met none, the
    // boxes as they were before the check.
    const Paire montree = reponse ? Paire{c.Feuille_Piece, c.Feuille_Element} : Derniere_Paire(c, 1, 1);
    res.Boite_Piece_Posee = res.Boite_Tete_Posee = montree.Valide();
    if (montree.Valide()) {
        res.Boite_Piece =
            Boite_Vers_Monde(piece.Boites[static_cast<std::size_t>(montree.P)].Volume, Pp.R, Pp.t);
        res.Boite_Tete =
            Boite_Vers_Monde(element.Boites[static_cast<std::size_t>(montree.E)].Volume, Pe.R, Pe.t);
    }
    res.Feuille_Piece = c.Feuille_Piece;
    res.Feuille_Tete = c.Feuille_Element;
    res.Redessiner = true;
    if (reponse) res.Contre = Obstacle_Collision::Piece;
    return reponse;
}

// What the tool and the extra bodies are tested against, placed for this check: the floor
// tree, or the piece's facets (its whole-mesh tree, or the trees of its boxes when the
// partition does not follow the mesh), with a world box around everything it holds and
// the part of the margin it brings (its longest facet edge, the magnitude of its
// coordinates). The piece's trees are brought up to date only when a body comes near.
struct Obstacle {
    Arbre_Facettes* Arbre = nullptr;
    const Element_Machine* Piece = nullptr;
    const Placement_Rigide* Placement = nullptr;
    uint32_t Epoque = 0; // check number of its world forms
    double Boite[6];     // world centre and half extents, set with the rest
    double Etendue;
    double Marge;
    bool Present() const { return Arbre || Piece; }
    void Fixer_Marge(double diametre) {
        Marge = Tolerance_Contact * diametre * Placement->Echelle + 1e-6 * (1.0 + Etendue);
    }
};

double Etendue_Boite(const double* b) {
    return std::max({std::fabs(b[0]), std::fabs(b[1]), std::fabs(b[2])}) + b[3] + b[4] + b[5];
}

// The part of the margin a body within a ball of radius r brings, d its longest facet
// edge. The rounding part of the exact test's margin grows with the magnitude of the
// body's coordinates, which near the obstacle stay within the obstacle's plus 2r.
double Marge_Corps(double r, double d) {
    return Tolerance_Contact * d * (1.0 + 1e-6) + 1e-6 * (1.0 + 3.0 * r);
}

// Whether a body within the ball (centre c in machine coordinates, radius r, the body
// placed rigidly) comes near the obstacle: the cube around the ball, which holds the box
// the exact test starts from, within the largest margin that test may use (`marge`, the
// body's part of it). False: the exact test answers no.
bool Pres(const Vecteur& c, double r, double marge, const Obstacle& o) {
    if (!o.Present()) return false;
    const double m = r * (1.0 + 1e-9) + marge + o.Marge;
    return std::fabs(c.X - o.Boite[0]) <= m + o.Boite[3] && std::fabs(c.Y - o.Boite[1]) <= m + o.Boite[4] &&
           std::fabs(c.Z - o.Boite[2]) <= m + o.Boite[5];
}

// Bound on the magnitude of the world coordinates of a placed tree.
double Etendue_Arbre(const Arbre_Facettes& a, const Placement_Rigide& P) {
    double c[6];
    Boite_Alignee_Monde(a.Boite_Min(), a.Boite_Max(), P, c);
    return Etendue_Boite(c);
}

// The exact test of the body placed by M against one obstacle.
bool Contact(Arbre_Facettes& corps, const Matrice4& M, Obstacle& o, Cache_Collision& cache) {
    const Placement_Rigide P = Placement_Depuis(M);
    const double marge = 1e-7 * (1.0 + std::max(Etendue_Arbre(corps, P), o.Etendue));
    if (o.Arbre)
        return Contact_Arbres(corps, P, cache.Epoque, *o.Arbre, *o.Placement, o.Epoque, marge, cache.Pile);
    cache.Piece.Mettre_A_Jour(*o.Piece);
    return Contact_Arbres(corps, P, cache.Epoque, *cache.Piece.Global(), *o.Placement, cache.Epoque_Piece,
                          marge, cache.Pile);
}

// One body of the check: its tree, and the ball around it in machine coordinates.
struct Corps_Place {
    Arbre_Facettes* Arbre;
    Vecteur Centre;
    double Rayon;
};

// What a body placed by M touches: the floor, then (when `piece`) the piece. `pose` gives
// M, worked out only when the body's ball comes near an obstacle.
template <typename Pose>
Obstacle_Collision Tester_Corps(const Corps_Place& c, Pose pose, Obstacle& sol, Obstacle& piece_o, bool piece,
                                Cache_Collision& cache) {
    if (c.Arbre->Nombre_Facettes() == 0) return Obstacle_Collision::Aucun;
    const double marge = Marge_Corps(c.Rayon, c.Arbre->Diametre_Max());
    const bool pres_sol = Pres(c.Centre, c.Rayon, marge, sol);
    const bool pres_piece = piece && Pres(c.Centre, c.Rayon, marge, piece_o);
    if (!pres_sol && !pres_piece) return Obstacle_Collision::Aucun;
    const Matrice4& M = pose();
    if (pres_sol && Contact(*c.Arbre, M, sol, cache)) return Obstacle_Collision::Sol;
    if (pres_piece && Contact(*c.Arbre, M, piece_o, cache)) return Obstacle_Collision::Piece;
    return Obstacle_Collision::Aucun;
}

bool Noter(Resultat_Collision& res, Obstacle_Collision contre, Corps_Collision corps, int element) {
    if (contre == Obstacle_Collision::Aucun) return false;
    res.Touche = true;
    res.Corps = corps;
    res.Element = element;
    res.Contre = contre;
    return true;
}

// The ball (c1, r1) grown to hold the ball (c2, r2) too; r1 < 0: none yet.
void Reunir(Vecteur& c1, double& r1, const Vecteur& c2, double r2) {
    if (r1 < 0.0) {
        c1 = c2;
        r1 = r2;
        return;
    }
    const double d = Distance(c1, c2);
    if (d + r2 <= r1) return;
    if (d + r1 <= r2) {
        c1 = c2;
        r1 = r2;
        return;
    }
    const double r = (d + r1 + r2) / 2.0;
    c1 = Translater(c1, Soustraire(c2, c1), (r - r1) / d);
    r1 = r * (1.0 + 1e-12);
}

// A point of the frame an element of the main sequence is drawn in, in machine coordinates.
Vecteur Point_Principal(const Element_Machine& e, const Vecteur& p) {
    if (e.Type_axe == Axe_Rotatif_Local || e.Type_axe == Axe_Lineaire_Local || e.Type_axe == Axe_Magasin ||
        e.Type_axe == Axe_Piece)
        return Transforme_Point(Pose_Principale(e), p);
    return Transforme_Point(e.Matrice, p);
}

// Half the range of linear values a group's ball is made for (mm): the ball is made
// again once a value leaves it.
constexpr double Ecart_Boule = 25.0;

bool Lineaire(int16_t type) {
    return type == Axe_Lineaire_Chaine || type == Axe_Lineaire_Local;
}

// The extra bodies and their groups prepared for the plan: trees built, balls of their
// facets, the groups' elements in order.
void Preparer_Supplementaires(const Definition_Machine& m, Cache_Collision& cache) {
    const auto& el = m.Elements;
    const Plan_Dessin& plan = cache.Plan;
    if (cache.Supplementaires.size() < el.size()) cache.Supplementaires.resize(el.size());
    cache.Corps_Prepares.clear();
    cache.Noeuds_Prepares.clear();
    cache.Groupes_Prepares.assign(plan.Groupes().size(), Cache_Collision::Groupe_Prepare{});
    std::vector<int> corps_de(el.size(), -1);
    for (int16_t n : m.Elements_Collision_Supplementaires) {
        const auto i = static_cast<std::size_t>(n);
        if (n < 0 || i >= el.size() || plan.Parents()[i] == -2) continue; // not drawn
        Arbre_Maillage& a = cache.Supplementaires[i];
        a.Mettre_A_Jour(el[i].Maillage);
        corps_de[i] = static_cast<int>(cache.Corps_Prepares.size());
        cache.Corps_Prepares.push_back({n, plan.Groupe_De(i), &a.Arbre, a.Arbre.Centre_Boule(),
                                        a.Arbre.Rayon_Boule(), a.Arbre.Diametre_Max()});
    }
    for (std::size_t g = 0; g < plan.Groupes().size(); ++g) {
        const auto& groupe = plan.Groupes()[g];
        auto& gp = cache.Groupes_Prepares[g];
        gp.Ancre = groupe.Ancre;
        gp.Debut = static_cast<int>(cache.Noeuds_Prepares.size());
        for (int16_t x : groupe.Noeuds) {
            Cache_Collision::Noeud_Prepare n;
            n.Element = x;
            n.Corps = corps_de[static_cast<std::size_t>(x)];
            n.Lineaire = Lineaire(el[static_cast<std::size_t>(x)].Type_axe);
            cache.Noeuds_Prepares.push_back(n);
        }
        gp.Fin = static_cast<int>(cache.Noeuds_Prepares.size());
        for (int k = gp.Debut; k < gp.Fin; ++k) {
            const int16_t parent = plan.Parents()[static_cast<std::size_t>(
                cache.Noeuds_Prepares[static_cast<std::size_t>(k)].Element)];
            for (int j = gp.Debut; j < gp.Fin; ++j)
                if (cache.Noeuds_Prepares[static_cast<std::size_t>(j)].Element == parent)
                    cache.Noeuds_Prepares[static_cast<std::size_t>(k)].Parent = j;
        }
    }
    cache.Chemin.reserve(el.size());
    cache.Generation_Preparee = plan.Generation();
}

// The ball around every extra body of group g, in the frame of the element the group
// hangs from: carried up the group's elements without working out a turn, for every
// linear value within Ecart_Boule of the present one. Kept while it holds.
void Boule_Du_Groupe(const Definition_Machine& m, Cache_Collision::Groupe_Prepare& g,
                     Cache_Collision& cache) {
    const auto& el = m.Elements;
    auto* noeuds = cache.Noeuds_Prepares.data();
    if (g.Valide) {
        bool valide = true;
        for (int k = g.Debut; valide && k < g.Fin; ++k)
            valide = !noeuds[k].Lineaire || std::fabs(el[static_cast<std::size_t>(noeuds[k].Element)].Valeur -
                                                      noeuds[k].Valeur) <= Ecart_Boule;
        if (valide) return;
    }
    for (int k = g.Debut; k < g.Fin; ++k)
        noeuds[k].Rayon = -1.0;
    g.Rayon = -1.0;
    g.Diametre = 0.0;
    for (int k = g.Debut; k < g.Fin; ++k) {
        Cache_Collision::Noeud_Prepare& n = noeuds[k];
        const Element_Machine& e = el[static_cast<std::size_t>(n.Element)];
        n.Valeur = e.Valeur;
        Vecteur c = n.Centre;
        double r = n.Rayon;
        if (n.Corps >= 0) {
            const auto& corps = cache.Corps_Prepares[static_cast<std::size_t>(n.Corps)];
            if (corps.Arbre->Nombre_Facettes() > 0) {
                Reunir(c, r, corps.Centre, corps.Rayon);
                g.Diametre = std::max(g.Diametre, corps.Diametre);
            }
        }
        if (r < 0.0) continue;
        Borne_Transformation_Propre(e, c, r, Ecart_Boule);
        if (n.Parent < 0) {
            g.Centre = c;
            g.Rayon = r;
        } else {
            Reunir(noeuds[n.Parent].Centre, noeuds[n.Parent].Rayon, c, r);
        }
    }
    g.Valide = true;
}

// Whether any extra body of group g may be near an obstacle (worked out once per check).
bool Groupe_Pres(const Definition_Machine& m, int g, Obstacle& sol, Obstacle& piece, Cache_Collision& cache) {
    Cache_Collision::Groupe_Prepare& gp = cache.Groupes_Prepares[static_cast<std::size_t>(g)];
    if (gp.Epoque == cache.Epoque) return gp.Pres;
    Boule_Du_Groupe(m, gp, cache);
    bool pres = false;
    if (gp.Rayon >= 0.0) {
        const Vecteur w = Point_Principal(m.Elements[static_cast<std::size_t>(gp.Ancre)], gp.Centre);
        const double marge = Marge_Corps(gp.Rayon, gp.Diametre);
        pres = Pres(w, gp.Rayon, marge, sol) || Pres(w, gp.Rayon, marge, piece);
    }
    gp.Epoque = cache.Epoque;
    gp.Pres = pres;
    return pres;
}

// The extra bodies of the machine, in the order listed. They are prepared when the plan
// is worked out again (a machine load, another list of extra bodies).
bool Tester_Supplementaires(const Definition_Machine& m, Obstacle& sol, Obstacle& piece,
                            Cache_Collision& cache, Resultat_Collision& res) {
    const auto& el = m.Elements;
    const bool fidele = cache.Plan.Mettre_A_Jour(m);
    if (cache.Generation_Preparee != cache.Plan.Generation()) Preparer_Supplementaires(m, cache);
    if (!fidele) {
        // Drawn frames that do not follow the placement pass: the whole drawing is walked.
        Calcule_Poses_Dessin(m, cache.Poses_Dessin, cache.Poses_Placees);
        for (const auto& corps : cache.Corps_Prepares) {
            const auto i = static_cast<std::size_t>(corps.Element);
            if (i >= cache.Poses_Placees.size() || !cache.Poses_Placees[i]) continue;
            const Matrice4& M = cache.Poses_Dessin[i];
            const Corps_Place c{corps.Arbre, Transforme_Point(M, corps.Centre), corps.Rayon};
            if (Noter(res,
                      Tester_Corps(
                          c, [&]() -> const Matrice4& { return M; }, sol, piece, true, cache),
                      Corps_Collision::Supplementaire, corps.Element))
                return true;
        }
        return false;
    }
    const auto& parents = cache.Plan.Parents();
    for (const auto& corps : cache.Corps_Prepares) {
        if (corps.Groupe >= 0 && !Groupe_Pres(m, corps.Groupe, sol, piece, cache)) continue;
        // The ball carried up to the element of the main sequence the body hangs from.
        Corps_Place c{corps.Arbre, corps.Centre, corps.Rayon};
        auto& chemin = cache.Chemin;
        chemin.clear();
        int x = corps.Element;
        while (parents[static_cast<std::size_t>(x)] >= 0) {
            Borne_Transformation_Propre(el[static_cast<std::size_t>(x)], c.Centre, c.Rayon);
            chemin.push_back(static_cast<int16_t>(x));
            x = parents[static_cast<std::size_t>(x)];
        }
        const Element_Machine& ancre = el[static_cast<std::size_t>(x)];
        c.Centre = Point_Principal(ancre, c.Centre);
        Matrice4 M;
        const Obstacle_Collision contre = Tester_Corps(
            c,
            [&]() -> const Matrice4& {
                M = Pose_Principale(ancre);
                for (auto k = chemin.rbegin(); k != chemin.rend(); ++k)
                    Appliquer_Transformation_Propre(el[static_cast<std::size_t>(*k)], M);
                return M;
            },
            sol, piece, true, cache);
        if (Noter(res, contre, Corps_Collision::Supplementaire, corps.Element)) return true;
    }
    return false;
}

} // namespace

void Controle_Collision(const Requete_Collision& r, Cache_Collision& cache, Resultat_Collision& res) {
    // The boxes are read only where their flags say they were set.
    res.Touche = false;
    res.Corps = Corps_Collision::Aucun;
    res.Element = -1;
    res.Contre = Obstacle_Collision::Aucun;
    res.Boite_Tete_Posee = res.Boite_Piece_Posee = false;
    res.Feuille_Piece = res.Feuille_Tete = -1;
    res.Redessiner = false;
    cache.Nouvelle_Epoque();
    const bool avec_piece = r.Piece && !r.Piece->Boites.empty();
    // While the piece stands still its world forms are kept from check to check.
    if (avec_piece && (cache.Epoque_Piece == 0 || !(cache.Matrice_Piece == r.Piece->Matrice))) {
        cache.Epoque_Piece = cache.Epoque;
        cache.Matrice_Piece = r.Piece->Matrice;
    }
    const Placement_Rigide Pp = avec_piece ? Placement_Depuis(r.Piece->Matrice) : Placement_Rigide{};
    if (Controle_Tete(r, Pp, cache, res)) {
        Noter(res, res.Contre, Corps_Collision::Element_Collision, r.Numero_Tete);
        return;
    }

    const bool outil = r.Controle_Outil && (r.Outil_Broche || r.Porte);
    const bool supplementaires = r.Machine && !r.Machine->Elements_Collision_Supplementaires.empty();
    if (!outil && !supplementaires) return;

    Obstacle sol, piece;
    if (r.Sol_1 && r.Sol_2) {
        Arbre_Sol& a = cache.Sol;
        a.Mettre_A_Jour(*r.Sol_1, *r.Sol_2, cache.Epoque);
        sol.Arbre = &a.Arbre;
        sol.Epoque = a.Epoque;
        sol.Placement = &a.Placement;
        std::copy(a.Boite, a.Boite + 6, sol.Boite);
        sol.Etendue = a.Etendue;
        sol.Fixer_Marge(a.Arbre.Diametre_Max());
    }
    if (avec_piece) {
        // The root box bounds the whole mesh: every facet, so every facet edge, lies in it.
        const Boite_Orientee& v = r.Piece->Boites[0].Volume;
        const auto& h = v.Demi_Longueurs;
        const double bas[3] = {v.Centre.X - h[0], v.Centre.Y - h[1], v.Centre.Z - h[2]};
        const double haut[3] = {v.Centre.X + h[0], v.Centre.Y + h[1], v.Centre.Z + h[2]};
        piece.Piece = r.Piece;
        piece.Placement = &Pp;
        Boite_Alignee_Monde(bas, haut, Pp, piece.Boite);
        piece.Etendue = Etendue_Boite(piece.Boite);
        piece.Fixer_Marge(2.0 * std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]));
    }

    if (outil) {
        Preparer_Outil(r, cache);
        Solides_Outil& s = cache.Outil;
        const Matrice4& M = r.Repere_Outil ? *r.Repere_Outil : Matrice_Identite;
        auto pose = [&]() -> const Matrice4& { return M; };
        const struct {
            Solide_Outil& solide;
            Corps_Collision corps;
            bool piece;
        } solides[] = {{s.Porte, Corps_Collision::Porte_Outil, true},
                       {s.Corps, Corps_Collision::Corps_Outil, true},
                       {s.Coupe, Corps_Collision::Partie_Coupante, r.Deplacement_Rapide}};
        for (const auto& x : solides) {
            const Corps_Place c{&x.solide.Arbre, Transforme_Point(M, x.solide.Arbre.Centre_Boule()),
                                x.solide.Arbre.Rayon_Boule()};
            if (Noter(res, Tester_Corps(c, pose, sol, piece, x.piece, cache), x.corps, -1)) return;
        }
    }

    if (supplementaires) Tester_Supplementaires(*r.Machine, sol, piece, cache, res);
}

void Preparer_Outil(const Requete_Collision& r, Cache_Collision& cache) {
    if (cache.Outil_A_Revoir || cache.Outil_Vu != r.Outil_Broche || cache.Porte_Vue != r.Porte) {
        cache.Outil.Mettre_A_Jour(r.Outil_Broche, r.Porte);
        cache.Outil_Vu = r.Outil_Broche;
        cache.Porte_Vue = r.Porte;
        cache.Outil_A_Revoir = false;
    }
}

void Preparer_Corps_Supplementaires(const Definition_Machine& m, Cache_Collision& cache) {
    cache.Oublier_Outil();
    cache.Plan.Oublier();
    cache.Plan.Mettre_A_Jour(m);
    if (cache.Generation_Preparee != cache.Plan.Generation()) Preparer_Supplementaires(m, cache);
}

void Montrer_Feuilles(const Requete_Collision& r, const Resultat_Collision& res, Cache_Collision& cache,
                      std::vector<Facette>& Facettes_Piece) {
    if (res.Feuille_Piece < 0 || !r.Piece || !r.Tete) return;
    cache.Listes_Piece.Montrer(r.Piece->Maillage, r.Piece->Boites,
                               static_cast<std::size_t>(res.Feuille_Piece), r.Piece->Matrice,
                               Placement_Depuis(r.Piece->Matrice), cache.Piece.Generation(), Facettes_Piece);
    Cache_Collision::Feuille_Differee& d = cache.Element_Differe;
    d.En_Attente = true;
    d.Numero = r.Numero_Tete;
    d.Feuille = static_cast<std::size_t>(res.Feuille_Tete);
    d.Version = r.Tete->Maillage.Version;
    d.Generation = cache.Element.Generation();
    d.Matrice = r.Tete->Matrice;
}

void Montrer_Feuilles_Element(const Definition_Machine& m, Cache_Collision& cache,
                              std::vector<Facette>& Facettes_Element) {
    Cache_Collision::Feuille_Differee& d = cache.Element_Differe;
    if (!d.En_Attente) return;
    d.En_Attente = false;
    // A machine loaded since the check: its leaf is gone with it.
    if (d.Numero < 0 || static_cast<std::size_t>(d.Numero) >= m.Elements.size()) return;
    const Element_Machine& e = m.Elements[static_cast<std::size_t>(d.Numero)];
    if (e.Maillage.Version != d.Version || d.Feuille >= e.Boites.size()) return;
    cache.Listes_Element.Montrer(e.Maillage, e.Boites, d.Feuille, d.Matrice, Placement_Depuis(d.Matrice),
                                 d.Generation, Facettes_Element);
}

std::string Nom_Corps(const Resultat_Collision& res, const std::vector<Element_Machine>& Elements) {
    switch (res.Corps) {
    case Corps_Collision::Porte_Outil:
        return Nom_Porte_Outil;
    case Corps_Collision::Corps_Outil:
        return Nom_Corps_Outil;
    case Corps_Collision::Partie_Coupante:
        return res.Contre == Obstacle_Collision::Piece ? Nom_Partie_Coupante_Rapide : Nom_Partie_Coupante;
    case Corps_Collision::Element_Collision:
    case Corps_Collision::Supplementaire: {
        const auto i = static_cast<std::size_t>(res.Element);
        if (res.Element >= 0 && i < Elements.size() && !Elements[i].Nom.empty()) return Elements[i].Nom;
        return "Element" + std::to_string(res.Element);
    }
    case Corps_Collision::Aucun:
        break;
    }
    return {};
}

std::string Nom_Obstacle(const Resultat_Collision& res) {
    switch (res.Contre) {
    case Obstacle_Collision::Sol:
        return Nom_Sol;
    case Obstacle_Collision::Piece:
        return Nom_Piece;
    case Obstacle_Collision::Aucun:
        break;
    }
    return {};
}

} // namespace halvex
