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

namespace {

// The collision element's check: root box against the floor, then root boxes and descent.
// True on a collision (resultat.Contre says against what).
bool Controle_Tete(const Requete_Collision& r, Cache_Collision& cache, Resultat_Collision& res) {
    if (!r.Tete || r.Tete->Boites.empty()) return false;
    const Element_Machine& element = *r.Tete;

    const Placement_Rigide Pe = Placement_Depuis(element.Matrice);
    const Boite_Orientee We = Boite_Vers_Monde(element.Boites[0].Volume, Pe.R, Pe.t);
    res.Boite_Tete = We;
    res.Boite_Tete_Posee = true;
    if (r.Avec_Sol && (Intersection_Triangle_Boite(r.Sol[0], We) || Intersection_Triangle_Boite(r.Sol[1], We))) {
        res.Contre = Obstacle_Collision::Sol;
        return true;
    }
    if (!r.Piece || r.Piece->Boites.empty()) return false;
    const Element_Machine& piece = *r.Piece;

    const Placement_Rigide Pp = Placement_Depuis(piece.Matrice);
    const Boite_Orientee Wp = Boite_Vers_Monde(piece.Boites[0].Volume, Pp.R, Pp.t);
    res.Boite_Piece = Wp;
    res.Boite_Piece_Posee = true;
    if (!Intersection_Boite_Boite(Wp, We)) return false;

    cache.Piece.Mettre_A_Jour(piece);
    cache.Element.Mettre_A_Jour(element);
    Contexte_Collision c;
    c.Boites_Piece = &piece.Boites;
    c.Boites_Element = &element.Boites;
    c.Placement_Piece = Pp;
    c.Placement_Element = Pe;
    c.Axes = Preparer_Axes_Boites(Wp.Axes, We.Axes);
    c.Cache = &cache;
    c.Epoque = cache.Epoque;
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
    // otherwise the last overlapping pair of the whole walk, or, when it met none, the
    // boxes as they were before the check.
    const Paire montree = reponse ? Paire{c.Feuille_Piece, c.Feuille_Element} : Derniere_Paire(c, 1, 1);
    res.Boite_Piece_Posee = res.Boite_Tete_Posee = montree.Valide();
    if (montree.Valide()) {
        res.Boite_Piece = Boite_Vers_Monde(piece.Boites[static_cast<std::size_t>(montree.P)].Volume, Pp.R, Pp.t);
        res.Boite_Tete = Boite_Vers_Monde(element.Boites[static_cast<std::size_t>(montree.E)].Volume, Pe.R, Pe.t);
    }
    res.Feuille_Piece = c.Feuille_Piece;
    res.Feuille_Tete = c.Feuille_Element;
    res.Redessiner = true;
    if (reponse) res.Contre = Obstacle_Collision::Piece;
    return reponse;
}

// What a body of the tool or an extra body is tested against: the floor tree and the
// piece's facets (its whole-mesh tree, or the trees of its boxes when the partition does
// not follow the mesh), each placed for this check.
struct Obstacles {
    Arbre_Facettes* Sol = nullptr;
    Placement_Rigide Placement_Sol;
    Partition_Acceleree* Piece = nullptr;
    Placement_Rigide Placement_Piece;
    double Etendue_Piece = 0.0;
};

// Bound on the magnitude of the world coordinates of a placed tree.
double Etendue_Arbre(const Arbre_Facettes& a, const Placement_Rigide& P) {
    double c[6];
    Boite_Alignee_Monde(a.Boite_Min(), a.Boite_Max(), P, c);
    return std::max({std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2])}) + c[3] + c[4] + c[5];
}

// The body `corps` placed by P against the floor, then (when `piece`) the piece.
Obstacle_Collision Tester_Corps(Arbre_Facettes& corps, const Placement_Rigide& P, const Obstacles& o, bool piece,
                                Cache_Collision& cache) {
    if (corps.Nombre_Facettes() == 0) return Obstacle_Collision::Aucun;
    const double etendue = Etendue_Arbre(corps, P);
    if (o.Sol) {
        const double marge = 1e-7 * (1.0 + std::max(etendue, Etendue_Arbre(*o.Sol, o.Placement_Sol)));
        if (Contact_Arbres(corps, P, *o.Sol, o.Placement_Sol, cache.Epoque, marge, cache.Pile))
            return Obstacle_Collision::Sol;
    }
    if (piece && o.Piece) {
        const double marge = 1e-7 * (1.0 + std::max(etendue, o.Etendue_Piece));
        if (Arbre_Facettes* global = o.Piece->Global()) {
            if (Contact_Arbres(corps, P, *global, o.Placement_Piece, cache.Epoque, marge, cache.Pile))
                return Obstacle_Collision::Piece;
        } else {
            for (std::size_t i = 0; i < o.Piece->Nombre_Boites(); ++i) {
                Arbre_Facettes* boite = o.Piece->Arbre(i);
                if (boite && Contact_Arbres(corps, P, *boite, o.Placement_Piece, cache.Epoque, marge, cache.Pile))
                    return Obstacle_Collision::Piece;
            }
        }
    }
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

} // namespace

void Controle_Collision(const Requete_Collision& r, Cache_Collision& cache, Resultat_Collision& res) {
    res = Resultat_Collision{};
    cache.Nouvelle_Epoque();
    if (Controle_Tete(r, cache, res)) {
        Noter(res, res.Contre, Corps_Collision::Element_Collision, r.Numero_Tete);
        return;
    }

    const bool outil = r.Controle_Outil && (r.Outil_Broche || r.Porte);
    const bool supplementaires = r.Supplementaires && !r.Supplementaires->empty() && r.Elements && r.Poses &&
                                 r.Placees;
    if (!outil && !supplementaires) return;

    Obstacles o;
    if (r.Avec_Sol) {
        cache.Sol.Mettre_A_Jour(r.Sol[0], r.Sol[1]);
        o.Sol = &cache.Sol.Arbre;
        o.Placement_Sol = Placement_Depuis(Matrice_Identite);
    }
    if (r.Piece && !r.Piece->Boites.empty()) {
        cache.Piece.Mettre_A_Jour(*r.Piece);
        o.Piece = &cache.Piece;
        o.Placement_Piece = Placement_Depuis(r.Piece->Matrice);
        o.Etendue_Piece = Etendue(Boite_Vers_Monde(r.Piece->Boites[0].Volume, o.Placement_Piece.R,
                                                   o.Placement_Piece.t),
                                  o.Placement_Piece.Echelle);
    }

    if (outil) {
        Solides_Outil& s = cache.Outil;
        s.Mettre_A_Jour(r.Outil_Broche, r.Porte);
        const Placement_Rigide P = Placement_Depuis(r.Repere_Outil);
        if (Noter(res, Tester_Corps(s.Porte.Arbre, P, o, true, cache), Corps_Collision::Porte_Outil, -1)) return;
        if (Noter(res, Tester_Corps(s.Corps.Arbre, P, o, true, cache), Corps_Collision::Corps_Outil, -1)) return;
        if (Noter(res, Tester_Corps(s.Coupe.Arbre, P, o, r.Deplacement_Rapide, cache),
                  Corps_Collision::Partie_Coupante, -1))
            return;
    }

    if (supplementaires) {
        const auto& elements = *r.Elements;
        if (cache.Supplementaires.size() < elements.size()) cache.Supplementaires.resize(elements.size());
        for (int16_t n : *r.Supplementaires) {
            const auto i = static_cast<std::size_t>(n);
            if (n < 0 || i >= elements.size() || i >= r.Placees->size() || !(*r.Placees)[i]) continue;
            Arbre_Maillage& a = cache.Supplementaires[i];
            a.Mettre_A_Jour(elements[i].Maillage);
            const Placement_Rigide P = Placement_Depuis((*r.Poses)[i]);
            if (Noter(res, Tester_Corps(a.Arbre, P, o, true, cache), Corps_Collision::Supplementaire, n)) return;
        }
    }
}

void Montrer_Feuilles(const Requete_Collision& r, const Resultat_Collision& res, Cache_Collision& cache,
                      std::vector<Facette>& Facettes_Piece, std::vector<Facette>& Facettes_Element) {
    if (res.Feuille_Piece < 0 || !r.Piece || !r.Tete) return;
    cache.Listes_Piece.Montrer(r.Piece->Boites, static_cast<std::size_t>(res.Feuille_Piece), r.Piece->Matrice,
                               Placement_Depuis(r.Piece->Matrice), cache.Piece.Generation(), Facettes_Piece);
    cache.Listes_Element.Montrer(r.Tete->Boites, static_cast<std::size_t>(res.Feuille_Tete), r.Tete->Matrice,
                                 Placement_Depuis(r.Tete->Matrice), cache.Element.Generation(), Facettes_Element);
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
