// The collision check: floor plane, root boxes, descent of the two partitions, facets.
//
// The descent's outcome is the one of the literal walk (every overlapping pair recorded
// for the display, every facet of two overlapping leaves tested against every other),
// computed with less work: world box centres once per check, the box/box test prepared
// once for the two placements' axes, facet pairs through per-box facet trees, and the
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

bool Collision_Boites(Contexte_Collision& c, int iP, int iE) {
    const auto& bp = *c.Boites_Piece;
    const auto& be = *c.Boites_Element;
    if (iP < 0 || iE < 0) return false;
    for (int i = iP; i <= Dernier(bp, iP); ++i)
        for (int j = iE; j <= Dernier(be, iE); ++j) {
            const bool ouvrir = Divisee(bp, i) && Divisee(be, j);
            const bool tester = !ouvrir && A_Des_Facettes(bp, i) && A_Des_Facettes(be, j);
            if (!ouvrir && !tester) continue; // would only be recorded for the display
            if (!Recouvrement(c, i, j)) continue;
            if (ouvrir) {
                if (Collision_Boites(c, Premier_Enfant(bp, i), Premier_Enfant(be, j))) return true;
                continue;
            }
            if (Collision_Facettes(c, i, j)) return true;
        }
    return false;
}

bool Collision_Facettes(Contexte_Collision& c, int iP, int iE) {
    c.Feuille_Piece = iP;
    c.Feuille_Element = iE;
    Arbre_Facettes* p = c.Cache->Piece.Arbre(static_cast<std::size_t>(iP));
    Arbre_Facettes* e = c.Cache->Element.Arbre(static_cast<std::size_t>(iE));
    if (!p || !e) return false;
    return Collision_Arbres(*p, c.Placement_Piece, *e, c.Placement_Element, c.Epoque, c.Marge, c.Cache->Pile,
                            c.Reguliers_Possibles, true);
}

bool Controle_Collision(Simulateur& s) {
    Definition_Machine& m = s.Machine_Courante;
    Calcule_Matrices(m, s.Piece, s.Piece_Chargee);
    const int ie = m.Element_Collision;
    if (ie < 0 || static_cast<std::size_t>(ie) >= m.Elements.size()) return false;
    Element_Machine& element = m.Elements[static_cast<std::size_t>(ie)];
    Element_Machine& piece = s.Piece;
    if (element.Boites.empty()) return false;

    const Boite_Orientee avant_piece = piece.Boite_Englobante;
    const Boite_Orientee avant_element = element.Boite_Englobante;

    const Placement_Rigide Pe = Placement_Depuis(element.Matrice);
    const Boite_Orientee We = Boite_Vers_Monde(element.Boites[0].Volume, Pe.R, Pe.t);
    element.Boite_Englobante = We;
    if (s.Panel.CHK && (Intersection_Triangle_Boite(s.Grille_Sol.Triangle_Grille_1, We) ||
                        Intersection_Triangle_Boite(s.Grille_Sol.Triangle_Grille_2, We)))
        return true;
    if (!s.Piece_Chargee || piece.Boites.empty()) return false;

    const Placement_Rigide Pp = Placement_Depuis(piece.Matrice);
    const Boite_Orientee Wp = Boite_Vers_Monde(piece.Boites[0].Volume, Pp.R, Pp.t);
    piece.Boite_Englobante = Wp;
    if (!Intersection_Boite_Boite(Wp, We)) return false;

    Cache_Collision& cache = s.Acceleration_Collision;
    cache.Piece.Mettre_A_Jour(piece);
    cache.Element.Mettre_A_Jour(element);
    Contexte_Collision c;
    c.Boites_Piece = &piece.Boites;
    c.Boites_Element = &element.Boites;
    c.Placement_Piece = Pp;
    c.Placement_Element = Pe;
    c.Axes = Preparer_Axes_Boites(Wp.Axes, We.Axes);
    c.Cache = &cache;
    c.Epoque = cache.Nouvelle_Epoque();
    c.Marge = 1e-7 * (1.0 + std::max(Etendue(Wp, Pp.Echelle), Etendue(We, Pe.Echelle)));
    Centres_Monde(piece.Boites, Pp, cache.Centres_Piece);
    Centres_Monde(element.Boites, Pe, cache.Centres_Element);

    // First the whole meshes against each other: when no two regular facets meet at all,
    // no leaf pair's regular facets can, whatever the descent reaches.
    Arbre_Facettes* global_p = cache.Piece.Global();
    Arbre_Facettes* global_e = cache.Element.Global();
    if (global_p && global_e)
        c.Reguliers_Possibles =
            Collision_Arbres(*global_p, Pp, *global_e, Pe, c.Epoque, c.Marge, cache.Pile, true, false);
    const bool reponse = Collision_Boites(c, 1, 1);

    // Display: with a collision the colliding leaf pair was the last one recorded;
    // otherwise the last overlapping pair of the whole walk.
    const Paire montree = reponse ? Paire{c.Feuille_Piece, c.Feuille_Element} : Derniere_Paire(c, 1, 1);
    if (montree.Valide()) {
        piece.Boite_Englobante =
            Boite_Vers_Monde(piece.Boites[static_cast<std::size_t>(montree.P)].Volume, Pp.R, Pp.t);
        element.Boite_Englobante =
            Boite_Vers_Monde(element.Boites[static_cast<std::size_t>(montree.E)].Volume, Pe.R, Pe.t);
    } else {
        piece.Boite_Englobante = avant_piece;
        element.Boite_Englobante = avant_element;
    }
    if (c.Feuille_Piece >= 0) {
        cache.Listes_Piece.Montrer(piece.Boites, static_cast<std::size_t>(c.Feuille_Piece), piece.Matrice, Pp,
                                   cache.Piece.Generation(), s.Facettes_Piece_Monde);
        cache.Listes_Element.Montrer(element.Boites, static_cast<std::size_t>(c.Feuille_Element),
                                     element.Matrice, Pe, cache.Element.Generation(),
                                     s.Facettes_Element_Monde);
    }
    s.Ui->Redessiner();
    return reponse;
}

} // namespace halvex
