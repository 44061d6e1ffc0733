// Facet trees and the exact pairwise facet tests that descend two of them.
//
// A pair of facets is skipped only when their world bounding boxes are apart by more than
// a margin within which Intersection_Triangle_Triangle may still answer True for facets
// that do not touch: it takes facets whose planes are within 1/1000 (sine) of parallel as
// coplanar once one crosses the other's plane, which admits a gap of up to 1/1000 of the
// longer facet; rounding adds a little, covered by an absolute margin. Slivers, whose
// plane is ill-defined, are never skipped by the collision element's check.
//
// Two trees are compared in the frame of the larger one: its node boxes as stored, the
// other's mapped there once per node reached (the relative placement of two rigid
// placements keeps distances). Facets are compared in machine coordinates, on the world
// forms that the triangle test itself receives.
#include "collision/arbre_facettes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "base/parallele.h"
#include "geometry/fonction.h"
#include "geometry/intersection.h"

namespace halvex {

namespace {

// Gap admitted by the near-parallel rule, per unit of facet length (1/1000, rounded up).
constexpr double Tolerance_Parallele = Tolerance_Contact;
// A facet is a sliver when its height is under this fraction of its longest edge.
constexpr double Rapport_Mince = 1e-3;
// Facets per leaf at most (a leaf's link holds up to 7). With the oriented boxes near the
// leaves, leaves of 6 check as fast as leaves of 4, with a third fewer nodes: less memory
// and a shorter build.
constexpr int Facettes_Par_Feuille = 6;
// Bounds of the stores of world forms (slots; a tree with fewer places has one each).
constexpr std::size_t Formes_Maxi = 16384, Boites_Maxi = 4096;
// Placements whose rows are orthonormal within this are taken as rigid (Placement_Depuis).
constexpr double Ecart_Rigide = 1e-9;

double Diametre(const Facette& f, double& aire2) {
    const Vecteur e0 = Soustraire(f.Sommet2, f.Sommet1), e1 = Soustraire(f.Sommet3, f.Sommet1),
                  e2 = Soustraire(f.Sommet3, f.Sommet2);
    const double l2 =
        std::max({Produit_Scalaire(e0, e0), Produit_Scalaire(e1, e1), Produit_Scalaire(e2, e2)});
    const Vecteur n = Produit_Vectoriel(e0, e1);
    aire2 = Produit_Scalaire(n, n); // (twice the area)^2
    return std::sqrt(l2);
}

bool Mince(const Facette& f, double& diametre) {
    double aire2 = 0.0;
    diametre = Diametre(f, aire2);
    const double l2 = diametre * diametre;
    // height / longest edge = aire2^(1/2) / l2
    return aire2 <= Rapport_Mince * Rapport_Mince * l2 * l2 || !std::isfinite(aire2);
}

// Single precision bounds that hold the double value.
float Vers_Bas(double x) {
    float f = static_cast<float>(x);
    if (static_cast<double>(f) > x) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}
float Vers_Haut(double x) {
    float f = static_cast<float>(x);
    if (static_cast<double>(f) < x) f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

// Centre (c[0..2]) and half extents (c[3..5]) of two boxes: do they come within `marge`?
bool Proches(const double* a, const double* b, double marge) {
    return std::fabs(a[0] - b[0]) <= a[3] + b[3] + marge && std::fabs(a[1] - b[1]) <= a[4] + b[4] + marge &&
           std::fabs(a[2] - b[2]) <= a[5] + b[5] + marge;
}

void Boite_Facette(const Facette& f, double* b) {
    const double mx = std::min({f.Sommet1.X, f.Sommet2.X, f.Sommet3.X}),
                 Mx = std::max({f.Sommet1.X, f.Sommet2.X, f.Sommet3.X});
    const double my = std::min({f.Sommet1.Y, f.Sommet2.Y, f.Sommet3.Y}),
                 My = std::max({f.Sommet1.Y, f.Sommet2.Y, f.Sommet3.Y});
    const double mz = std::min({f.Sommet1.Z, f.Sommet2.Z, f.Sommet3.Z}),
                 Mz = std::max({f.Sommet1.Z, f.Sommet2.Z, f.Sommet3.Z});
    b[0] = (mx + Mx) / 2;
    b[1] = (my + My) / 2;
    b[2] = (mz + Mz) / 2;
    b[3] = (Mx - mx) / 2;
    b[4] = (My - my) / 2;
    b[5] = (Mz - mz) / 2;
}

// Transforme_Point_3x3 for a point given as a facet's vertex, two coordinates at a time:
// lanes hold (X, Y); each lane computes ((R0j x + R1j y) + R2j z) + tj as
// Transforme_Point_3x3 does, so the values are the same to the last bit.
struct Placeur {
    using Paire = double __attribute__((vector_size(16)));
    Paire c0, c1, c2, t;
    double z0, z1, z2, tz;
    explicit Placeur(const Placement_Rigide& P)
        : c0{P.R[0][0], P.R[0][1]}, c1{P.R[1][0], P.R[1][1]}, c2{P.R[2][0], P.R[2][1]}, t{P.t.X, P.t.Y},
          z0(P.R[0][2]), z1(P.R[1][2]), z2(P.R[2][2]), tz(P.t.Z) {}
    Vecteur operator()(const Vecteur& p) const {
        const Paire xy = ((c0 * p.X + c1 * p.Y) + c2 * p.Z) + t;
        return Vecteur{xy[0], xy[1], ((z0 * p.X + z1 * p.Y) + z2 * p.Z) + tz};
    }
    Facette operator()(const Facette& f) const {
        return {(*this)(f.Sommet1), (*this)(f.Sommet2), (*this)(f.Sommet3)};
    }
};

std::size_t Taille_Store(std::size_t places, std::size_t maxi) {
    std::size_t n = 1;
    while (n < places && n < maxi)
        n *= 2;
    return n;
}

// A regular facet while the tree is built: the centre of its box (single precision) and
// its number.
struct Element_Tri {
    float Centre[3];
    uint32_t Numero;
};

} // namespace

Placement_Rigide Placement_Depuis(const Matrice4& M) {
    Placement_Rigide p;
    Placement_Depuis_Matrice(M, p.R, p.t);
    // A rotation keeps lengths; any other map is bounded by its Frobenius norm.
    double ecart = 0.0, frobenius = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double d = p.R[i][0] * p.R[j][0] + p.R[i][1] * p.R[j][1] + p.R[i][2] * p.R[j][2];
            ecart = std::max(ecart, std::fabs(d - (i == j ? 1.0 : 0.0)));
            frobenius += p.R[i][j] * p.R[i][j];
        }
    p.Echelle = ecart < Ecart_Rigide ? 1.0 + Ecart_Rigide : std::sqrt(frobenius);
    return p;
}

std::size_t Placer_Facettes(const Maillage& m, const uint32_t* numeros, std::size_t n,
                            const Placement_Rigide& P, Facette* sortie) {
    const Placeur placer(P);
    const std::size_t total = Facettes_Completes(m);
    std::size_t ecrites = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (numeros[k] < total) sortie[ecrites++] = placer(Facette_Maillage(m, numeros[k]));
    return ecrites;
}

// ---- Building

void Arbre_Facettes::Construire(const std::vector<Facette>& source, std::size_t nombre) {
    nombre = std::min(nombre, source.size());
    propres_.resize(3 * nombre);
    for (std::size_t k = 0; k < nombre; ++k) {
        propres_[3 * k] = source[k].Sommet1;
        propres_[3 * k + 1] = source[k].Sommet2;
        propres_[3 * k + 2] = source[k].Sommet3;
    }
    propres_.shrink_to_fit();
    sommets_ = nullptr;
    Batir(nombre, nullptr);
}

void Arbre_Facettes::Construire(const Maillage& m, const std::vector<Boite>* boites) {
    std::vector<Vecteur>().swap(propres_);
    sommets_ = m.Sommets.data();
    Batir(Facettes_Completes(m), boites);
}

namespace {

// A node's link alone (Arbre_Facettes::Noeud::Lien), while a tree's shape is worked out.
struct Lien_Noeud {
    int32_t Lien = 0;
    void Feuille(int32_t debut, int32_t nombre) { Lien = -1 - (8 * debut + nombre); }
};

// The box of no point.
void Vider_Boite(Arbre_Facettes::Noeud& n) {
    for (int a = 0; a < 3; ++a) {
        n.Min[a] = std::numeric_limits<float>::infinity();
        n.Max[a] = -std::numeric_limits<float>::infinity();
    }
}

// A split leaves at least 1/Part_Mini of a node's elements on either side.
constexpr std::size_t Part_Mini = 32;

// The nodes of a tree over elements[debut, fin), appended to `noeuds`: the tree's root, an
// unused node, then the two children of each parent allocated together (after their
// parent), so that siblings share a cache line when the root sits at an even place. Each
// node is split across the widest spread of its elements' centres, at the middle of that
// spread (which keeps apart clusters that a split at the median would mix in the same
// leaves: a piece's side facets with the top facets along its edge), or at the median
// when the middle leaves fewer than 1/Part_Mini of them on one side; leaves of at most
// `feuille` elements. Node numbers are those of `noeuds`; Debut counts from `debut` (the
// range is permuted into tree order). Boxes are left to the caller.
template <class Noeuds>
void Diviser(std::vector<Element_Tri>& elements, std::size_t debut, std::size_t fin, std::size_t feuille,
             Noeuds& noeuds) {
    struct Tache {
        std::size_t noeud, debut, fin;
    };
    std::vector<Tache> taches{{noeuds.size(), debut, fin}};
    noeuds.emplace_back();
    typename Noeuds::value_type vide{};
    if constexpr (std::is_same_v<typename Noeuds::value_type, Arbre_Facettes::Noeud>) Vider_Boite(vide);
    vide.Feuille(0, 0);
    noeuds.push_back(vide);
    while (!taches.empty()) {
        const Tache t = taches.back();
        taches.pop_back();
        noeuds[t.noeud].Feuille(static_cast<int32_t>(t.debut - debut), static_cast<int32_t>(t.fin - t.debut));
        if (t.fin - t.debut <= feuille) continue;
        float cmin[3] = {elements[t.debut].Centre[0], elements[t.debut].Centre[1],
                         elements[t.debut].Centre[2]};
        float cmax[3] = {cmin[0], cmin[1], cmin[2]};
        for (std::size_t i = t.debut + 1; i < t.fin; ++i)
            for (int a = 0; a < 3; ++a) {
                cmin[a] = std::min(cmin[a], elements[i].Centre[a]);
                cmax[a] = std::max(cmax[a], elements[i].Centre[a]);
            }
        int axe = 0;
        for (int a = 1; a < 3; ++a)
            if (cmax[a] - cmin[a] > cmax[axe] - cmin[axe]) axe = a;
        const auto debut_t = elements.begin() + static_cast<std::ptrdiff_t>(t.debut);
        const auto fin_t = elements.begin() + static_cast<std::ptrdiff_t>(t.fin);
        const float moitie = cmin[axe] + (cmax[axe] - cmin[axe]) / 2;
        std::size_t milieu = static_cast<std::size_t>(
            std::partition(debut_t, fin_t, [axe, moitie](const Element_Tri& x) { return x.Centre[axe] < moitie; }) -
            elements.begin());
        const std::size_t n = t.fin - t.debut, k = milieu - t.debut;
        if (k * Part_Mini < n || (n - k) * Part_Mini < n) {
            milieu = t.debut + n / 2;
            std::nth_element(debut_t, elements.begin() + static_cast<std::ptrdiff_t>(milieu), fin_t,
                             [axe](const Element_Tri& x, const Element_Tri& y) { return x.Centre[axe] < y.Centre[axe]; });
        }
        const auto gauche = noeuds.size();
        noeuds[t.noeud].Lien = static_cast<int32_t>(gauche);
        noeuds.emplace_back();
        noeuds.emplace_back();
        taches.push_back({gauche + 1, milieu, t.fin});
        taches.push_back({gauche, t.debut, milieu});
    }
}

// The box and longest edge of facets (single precision, outwards).
struct Borne_Facettes {
    double Bas[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
    double Haut[3] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity()};
    double Diametre = 0.0;
    void Ajouter(const Vecteur* p, double diametre) {
        for (int v = 0; v < 3; ++v) {
            Bas[0] = std::min(Bas[0], p[v].X), Haut[0] = std::max(Haut[0], p[v].X);
            Bas[1] = std::min(Bas[1], p[v].Y), Haut[1] = std::max(Haut[1], p[v].Y);
            Bas[2] = std::min(Bas[2], p[v].Z), Haut[2] = std::max(Haut[2], p[v].Z);
        }
        Diametre = std::max(Diametre, diametre);
    }
    void Ajouter(const Borne_Facettes& b) {
        for (int a = 0; a < 3; ++a) {
            Bas[a] = std::min(Bas[a], b.Bas[a]);
            Haut[a] = std::max(Haut[a], b.Haut[a]);
        }
        Diametre = std::max(Diametre, b.Diametre);
    }
    void Poser(Arbre_Facettes::Noeud& n) const {
        for (int a = 0; a < 3; ++a) {
            n.Min[a] = Vers_Bas(Bas[a]);
            n.Max[a] = Vers_Haut(Haut[a]);
        }
        n.Diametre = Vers_Haut(Diametre);
    }
};

// Facets below which a node gets a slab (Arbre_Facettes::Noeud::Plaque): small enough to
// be near a plane, and few enough that the slabs cost a few passes over each facet.
constexpr int32_t Facettes_Plaque_Maxi = 256;
// Facets below which a node with a slab gets an oriented box too (they pay near the leaves:
// up to 64 or 256 facets the checks of the comparison bench went no faster).
constexpr int32_t Facettes_Boite_Plate_Maxi = 16;

// First and second moments of points: their count, sums of coordinates and of products of
// coordinates (xx, xy, xz, yy, yz, zz).
struct Moments {
    double Nombre = 0.0;
    double S[3] = {0.0, 0.0, 0.0};
    double SS[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    void Ajouter(const Vecteur& p) {
        Nombre += 1.0;
        S[0] += p.X, S[1] += p.Y, S[2] += p.Z;
        SS[0] += p.X * p.X, SS[1] += p.X * p.Y, SS[2] += p.X * p.Z;
        SS[3] += p.Y * p.Y, SS[4] += p.Y * p.Z, SS[5] += p.Z * p.Z;
    }
    // e^T C f for the covariance C of the points.
    double Covariance(const Vecteur& e, const Vecteur& f) const {
        const double m[3] = {S[0] / Nombre, S[1] / Nombre, S[2] / Nombre};
        const double c[3][3] = {{SS[0] / Nombre - m[0] * m[0], SS[1] / Nombre - m[0] * m[1],
                                 SS[2] / Nombre - m[0] * m[2]},
                                {SS[1] / Nombre - m[0] * m[1], SS[3] / Nombre - m[1] * m[1],
                                 SS[4] / Nombre - m[1] * m[2]},
                                {SS[2] / Nombre - m[0] * m[2], SS[4] / Nombre - m[1] * m[2],
                                 SS[5] / Nombre - m[2] * m[2]}};
        const double x[3] = {e.X, e.Y, e.Z}, y[3] = {f.X, f.Y, f.Z};
        double r = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r += x[i] * c[i][j] * y[j];
        return r;
    }
};

// Centre and half extent in single precision of the values bas..haut: every value in
// [bas, haut] lies within Demi of Centre (in double).
void Intervalle_Simple(double bas, double haut, float& centre, float& demi) {
    centre = static_cast<float>((bas + haut) / 2);
    demi = Vers_Haut(std::max(haut - static_cast<double>(centre), static_cast<double>(centre) - bas));
}

// The slab of facets places[debut, fin) whose normals (twice their area long) add up to
// `somme`: the normal is their mean normal (single precision), the bounds those of their
// vertices' dot products with it, rounded outwards. None when the normals cancel out.
// With Orientee, the node's oriented box too: its first axis across the normal along the
// widest spread of the vertices, the bounds of the dot products of the vertices with it
// and with the second axis.
template <bool Orientee>
void Poser_Plaque(Arbre_Facettes::Noeud& n, Arbre_Facettes::Boite_Plate& plate, const Vecteur& somme,
                  const Element_Tri* places, int32_t debut, int32_t fin, const Vecteur* sommets) {
    plate = Arbre_Facettes::Boite_Plate{};
    const double l = std::sqrt(Produit_Scalaire(somme, somme));
    if (!(l > 0.0) || !std::isfinite(l)) return;
    const float u[3] = {static_cast<float>(somme.X / l), static_cast<float>(somme.Y / l),
                        static_cast<float>(somme.Z / l)};
    if constexpr (Orientee) {
        Moments moments;
        for (int32_t k = debut; k < fin; ++k) {
            const Vecteur* p = sommets + 3 * static_cast<std::size_t>(places[k].Numero);
            for (int i = 0; i < 3; ++i)
                moments.Ajouter(p[i]);
        }
        // Two directions across the normal, then the one of widest spread between them.
        const Vecteur w{u[0], u[1], u[2]};
        const Vecteur e1 = Normaliser(std::fabs(w.X) < 0.6 ? Produit_Vectoriel(w, {1, 0, 0})
                                                           : Produit_Vectoriel(w, {0, 1, 0}));
        const Vecteur e2 = Normaliser(Produit_Vectoriel(w, e1));
        const double angle = 0.5 * std::atan2(2 * moments.Covariance(e1, e2),
                                              moments.Covariance(e1, e1) - moments.Covariance(e2, e2));
        const double c = std::isfinite(angle) ? std::cos(angle) : 1.0;
        const double s = std::isfinite(angle) ? std::sin(angle) : 0.0;
        plate.U[0] = static_cast<float>(c * e1.X + s * e2.X);
        plate.U[1] = static_cast<float>(c * e1.Y + s * e2.Y);
        plate.U[2] = static_cast<float>(c * e1.Z + s * e2.Z);
    }
    const Vecteur v = Arbre_Facettes::Axe_V(u, plate.U);
    const double pu[3] = {plate.U[0], plate.U[1], plate.U[2]};
    double bas = std::numeric_limits<double>::infinity(), haut = -bas;
    double bas_u = bas, haut_u = haut, bas_v = bas, haut_v = haut;
    for (int32_t k = debut; k < fin; ++k) {
        const Vecteur* p = sommets + 3 * static_cast<std::size_t>(places[k].Numero);
        for (int i = 0; i < 3; ++i) {
            const double x = static_cast<double>(u[0]) * p[i].X + static_cast<double>(u[1]) * p[i].Y +
                             static_cast<double>(u[2]) * p[i].Z;
            bas = std::min(bas, x);
            haut = std::max(haut, x);
            if constexpr (!Orientee) continue;
            const double xu = pu[0] * p[i].X + pu[1] * p[i].Y + pu[2] * p[i].Z;
            bas_u = std::min(bas_u, xu);
            haut_u = std::max(haut_u, xu);
            const double xv = v.X * p[i].X + v.Y * p[i].Y + v.Z * p[i].Z;
            bas_v = std::min(bas_v, xv);
            haut_v = std::max(haut_v, xv);
        }
    }
    if (!(bas <= haut) || !std::isfinite(bas) || !std::isfinite(haut)) return;
    for (int a = 0; a < 3; ++a)
        n.Normale[a] = u[a];
    n.Bas = Vers_Bas(bas);
    n.Haut = Vers_Haut(haut);
    if (!Orientee || !(bas_u <= haut_u) || !std::isfinite(bas_u - haut_u) || !(bas_v <= haut_v) ||
        !std::isfinite(bas_v - haut_v))
        return;
    Intervalle_Simple(bas_u, haut_u, plate.Centre_U, plate.Demi_U);
    Intervalle_Simple(bas_v, haut_v, plate.Centre_V, plate.Demi_V);
    plate.Valide = std::isfinite(plate.Demi_U) && std::isfinite(plate.Demi_V) ? 1 : 0;
}

// Boxes and slabs of nodes[debut, fin), children after their parents: a leaf's box from
// its facets, a parent's from its children; the oriented boxes of the nodes with a slab
// into plates[debut, fin). `places` gives the number of the facet at each place of the
// leaves.
template <class Noeuds, class Plates>
void Borner(Noeuds& noeuds, Plates& plates, std::size_t debut, std::size_t fin, const Element_Tri* places,
            const Vecteur* sommets) {
    // The places below each node: a leaf's own, a parent's from its first child's first to
    // its second child's last.
    std::vector<std::pair<int32_t, int32_t>> etendue(fin - debut, {0, 0});
    auto places_de = [&](std::size_t i) -> std::pair<int32_t, int32_t>& { return etendue[i - debut]; };
    // The sum of the normals (twice the area long) of the facets below each node.
    std::vector<Vecteur> normales(fin - debut, Vecteur{0, 0, 0});
    auto normale_de = [&](std::size_t i) -> Vecteur& { return normales[i - debut]; };
    for (std::size_t i = fin; i-- > debut;) {
        Arbre_Facettes::Noeud& n = noeuds[i];
        if (n.Gauche() >= 0) {
            const auto gauche = static_cast<std::size_t>(n.Gauche());
            const Arbre_Facettes::Noeud &g = noeuds[gauche], &d = noeuds[gauche + 1];
            for (int a = 0; a < 3; ++a) {
                n.Min[a] = std::min(g.Min[a], d.Min[a]);
                n.Max[a] = std::max(g.Max[a], d.Max[a]);
            }
            n.Diametre = std::max(g.Diametre, d.Diametre);
            places_de(i) = {places_de(gauche).first, places_de(gauche + 1).second};
            normale_de(i) = Translater(normale_de(gauche), normale_de(gauche + 1), 1.0);
        } else {
            if (n.Nombre() == 0) continue; // the unused node
            Borne_Facettes b;
            for (int32_t k = n.Debut(); k < n.Debut() + n.Nombre(); ++k) {
                const Vecteur* p = sommets + 3 * static_cast<std::size_t>(places[k].Numero);
                double aire2 = 0.0;
                b.Ajouter(p, Diametre({p[0], p[1], p[2]}, aire2));
                normale_de(i) = Translater(
                    normale_de(i), Produit_Vectoriel(Soustraire(p[1], p[0]), Soustraire(p[2], p[0])), 1.0);
            }
            b.Poser(n);
            places_de(i) = {n.Debut(), n.Debut() + n.Nombre()};
        }
        const auto [premiere, fin_places] = places_de(i);
        if (fin_places - premiere <= Facettes_Boite_Plate_Maxi)
            Poser_Plaque<true>(n, plates[i], normale_de(i), places, premiere, fin_places, sommets);
        else if (fin_places - premiere <= Facettes_Plaque_Maxi)
            Poser_Plaque<false>(n, plates[i], normale_de(i), places, premiere, fin_places, sommets);
    }
}

// One group while the tree is built.
struct Groupe_A_Batir {
    int32_t Boite = -1;
    std::vector<uint32_t> Numeros;     // its facets, as listed
    std::vector<Element_Tri> Elements; // its regular facets
    std::vector<uint32_t> Minces;      // its slivers
    Borne_Facettes Borne;              // every facet of the group
    std::size_t Premier_Noeud = 0;     // where its nodes other than its root go
    std::size_t Premiere_Place = 0;    // where its regular facets go
    Arbre_Facettes::Noeud Racine{};
    Arbre_Facettes::Boite_Plate Racine_Plate{};
    std::vector<Lien_Noeud> Liens;     // the shape of its subtree (see Diviser)
};

} // namespace

void Arbre_Facettes::Batir(std::size_t nombre, const std::vector<Boite>* boites) {
    noeuds_.clear();
    plates_.clear();
    facettes_.clear();
    intervalles_.clear();
    groupes_.clear();
    groupe_de_boite_.clear();
    const Vecteur* s = Sommets();

    // The groups: each box's facets, then the facets no box lists.
    std::vector<Groupe_A_Batir> a_batir;
    if (boites) {
        groupe_de_boite_.assign(boites->size(), -1);
        std::vector<uint8_t> listee(nombre, 0);
        for (std::size_t i = 0; i < boites->size(); ++i) {
            const Boite& b = (*boites)[i];
            const std::size_t nb =
                std::min(static_cast<std::size_t>(std::max(b.NbFacettes, 0)), b.Facettes.size());
            Groupe_A_Batir g;
            g.Boite = static_cast<int32_t>(i);
            for (std::size_t k = 0; k < nb; ++k)
                if (b.Facettes[k] < nombre) {
                    g.Numeros.push_back(b.Facettes[k]);
                    listee[b.Facettes[k]] = 1;
                }
            if (!g.Numeros.empty()) a_batir.push_back(std::move(g));
        }
        Groupe_A_Batir orphelines;
        for (std::size_t t = 0; t < nombre; ++t)
            if (!listee[t]) orphelines.Numeros.push_back(static_cast<uint32_t>(t));
        if (!orphelines.Numeros.empty()) a_batir.push_back(std::move(orphelines));
    } else if (nombre > 0) {
        a_batir.emplace_back();
        a_batir.back().Numeros.resize(nombre);
        for (std::size_t t = 0; t < nombre; ++t)
            a_batir.back().Numeros[t] = static_cast<uint32_t>(t);
    }

    // Each group on the first free core: its facets sorted out (regular or sliver), then
    // (once every group's count is known and the arrays made) its subtree built in place.
    std::atomic<std::size_t> suivant{0};
    const std::size_t parties =
        std::min(Parties_Paralleles(nombre, 1 << 15), std::max<std::size_t>(a_batir.size(), 1));
    auto pour_chaque_groupe = [&](auto&& travail) {
        suivant = 0;
        Executer_Parties(parties, [&](std::size_t) {
            for (std::size_t g; (g = suivant++) < a_batir.size();)
                travail(a_batir[g]);
        });
    };
    pour_chaque_groupe([&](Groupe_A_Batir& g) {
        g.Elements.reserve(g.Numeros.size());
        for (uint32_t t : g.Numeros) {
            const Vecteur* p = s + 3 * static_cast<std::size_t>(t);
            double d = 0.0;
            const bool mince = Mince({p[0], p[1], p[2]}, d);
            g.Borne.Ajouter(p, d);
            if (mince) {
                g.Minces.push_back(t);
                continue;
            }
            Element_Tri e{{}, t};
            for (int a = 0; a < 3; ++a) {
                const double x = a == 0 ? p[0].X : (a == 1 ? p[0].Y : p[0].Z);
                const double y = a == 0 ? p[1].X : (a == 1 ? p[1].Y : p[1].Z);
                const double z = a == 0 ? p[2].X : (a == 1 ? p[2].Y : p[2].Z);
                e.Centre[a] = static_cast<float>((std::min({x, y, z}) + std::max({x, y, z})) / 2);
            }
            g.Elements.push_back(e);
        }
        std::vector<uint32_t>().swap(g.Numeros);
    });

    // Totals over every facet.
    Borne_Facettes total;
    for (const Groupe_A_Batir& g : a_batir)
        total.Ajouter(g.Borne);
    for (int a = 0; a < 3; ++a) {
        total_min_[a] = nombre == 0 ? 0.0 : total.Bas[a];
        total_max_[a] = nombre == 0 ? 0.0 : total.Haut[a];
    }
    diametre_max_ = total.Diametre;
    const double dx = total_max_[0] - total_min_[0], dy = total_max_[1] - total_min_[1],
                 dz = total_max_[2] - total_min_[2];
    rayon_boule_ = std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
    etendue_ = 0.0;
    for (int a = 0; a < 3; ++a)
        etendue_ += std::max(std::fabs(total_min_[a]), std::fabs(total_max_[a]));
    if (!std::isfinite(etendue_)) etendue_ = std::numeric_limits<double>::max();

    // The tree of the groups that have regular facets: splits of their centres (Diviser), one
    // group per leaf; its leaves become the groups' roots. Groups are numbered in its order
    // (those with slivers only after), so each of its nodes holds consecutive groups.
    std::vector<Element_Tri> tete;
    for (std::size_t g = 0; g < a_batir.size(); ++g) {
        if (a_batir[g].Elements.empty()) continue;
        Borne_Facettes b;
        for (const Element_Tri& e : a_batir[g].Elements) {
            const Vecteur* p = s + 3 * static_cast<std::size_t>(e.Numero);
            b.Ajouter(p, 0.0);
        }
        tete.push_back(
            {{static_cast<float>((b.Bas[0] + b.Haut[0]) / 2), static_cast<float>((b.Bas[1] + b.Haut[1]) / 2),
              static_cast<float>((b.Bas[2] + b.Haut[2]) / 2)},
             static_cast<uint32_t>(g)});
    }
    if (!tete.empty()) Diviser(tete, 0, tete.size(), 1, noeuds_);
    const std::size_t haut = noeuds_.size(); // the tree of groups and the unused node
    std::vector<std::size_t> ordre;          // groups in their numbering
    for (const Element_Tri& e : tete)
        ordre.push_back(e.Numero);
    for (std::size_t g = 0; g < a_batir.size(); ++g)
        if (a_batir[g].Elements.empty()) ordre.push_back(g);

    // Room for every node and place, then each group's subtree: its root aside, its other
    // nodes (pairs of siblings) in a range of its own starting at an even place.
    // Each group's shape first (its facets put in tree order), as the count of its nodes
    // depends on it.
    pour_chaque_groupe([&](Groupe_A_Batir& g) {
        if (!g.Elements.empty()) Diviser(g.Elements, 0, g.Elements.size(), Facettes_Par_Feuille, g.Liens);
    });
    std::size_t noeuds = haut, places = 0, minces = 0;
    for (std::size_t g : ordre) {
        Groupe_A_Batir& x = a_batir[g];
        x.Premiere_Place = places;
        places += x.Elements.size();
        minces += x.Minces.size();
        x.Premier_Noeud = noeuds;
        if (!x.Elements.empty()) noeuds += x.Liens.size() - 2;
    }
    if (places + minces >= Places_Maxi) throw std::length_error("Arbre_Facettes : trop de facettes");
    reguliers_ = places;
    // One group with regular facets and nothing else (a tree of a whole mesh in one group):
    // its own nodes are the tree's, with the same numbers (its root at 0, where the tree of
    // groups has its one leaf), and they are taken as they are made instead of copied.
    const bool seul = ordre.size() == 1 && haut == 2;
    if (!seul) {
        noeuds_.resize(noeuds);
        plates_.assign(noeuds, Boite_Plate{});
    }
    facettes_.resize(places + minces);
    pour_chaque_groupe([&](Groupe_A_Batir& g) {
        if (g.Elements.empty()) return;
        decltype(noeuds_) local(g.Liens.size());
        for (std::size_t k = 0; k < local.size(); ++k)
            local[k].Lien = g.Liens[k].Lien;
        if (local.size() > 1) Vider_Boite(local[1]); // the unused node
        std::vector<Lien_Noeud>().swap(g.Liens);
        decltype(plates_) plates_locales(local.size());
        Borner(local, plates_locales, 0, local.size(), g.Elements.data(), s);
        // Local node k (k > 1) goes to Premier_Noeud + k - 2; the root is placed later.
        const auto place = [&](int32_t k) { return static_cast<int32_t>(g.Premier_Noeud) + k - 2; };
        for (std::size_t k = 0; k < local.size() && !seul; ++k) {
            if (k == 1) continue;
            Noeud n = local[k];
            if (n.Gauche() >= 0)
                n.Lien = place(n.Gauche());
            else
                n.Feuille(n.Debut() + static_cast<int32_t>(g.Premiere_Place), n.Nombre());
            if (k == 0) {
                g.Racine = n;
                g.Racine_Plate = plates_locales[k];
            } else {
                noeuds_[static_cast<std::size_t>(place(static_cast<int32_t>(k)))] = n;
                plates_[static_cast<std::size_t>(place(static_cast<int32_t>(k)))] = plates_locales[k];
            }
        }
        if (seul) { // Premier_Noeud is 2 and Premiere_Place 0: every number stays
            g.Racine = local[0];
            g.Racine_Plate = plates_locales[0];
            noeuds_.swap(local);
            plates_.swap(plates_locales);
        }
        for (std::size_t k = 0; k < g.Elements.size(); ++k)
            facettes_[g.Premiere_Place + k] = g.Elements[k].Numero;
        std::vector<Element_Tri>().swap(g.Elements);
    });

    // The groups in order, their roots in the leaves of the tree of groups, their slivers.
    groupes_.resize(ordre.size());
    std::size_t place_mince = reguliers_;
    for (std::size_t k = 0; k < ordre.size(); ++k) {
        Groupe_A_Batir& x = a_batir[ordre[k]];
        Groupe& g = groupes_[k];
        g.Boite = x.Boite;
        if (x.Boite >= 0) groupe_de_boite_[static_cast<std::size_t>(x.Boite)] = static_cast<int32_t>(k);
        g.Debut_Minces = place_mince;
        for (uint32_t t : x.Minces)
            facettes_[place_mince++] = t;
        g.Fin_Minces = place_mince;
    }
    // Each node of the tree of groups holds consecutive groups: a leaf its own, a parent
    // its children's.
    intervalles_.assign(haut, {0, 0});
    if (seul) {
        intervalles_[0] = {0, 1};
        groupes_[0].Racine = 0;
    }
    for (std::size_t i = seul ? 0 : haut; i-- > 0;) {
        if (i == 1) continue; // the unused node
        Noeud& n = noeuds_[i];
        if (n.Gauche() < 0) {
            const int32_t g = n.Debut();
            intervalles_[i] = {g, g + 1};
            groupes_[static_cast<std::size_t>(g)].Racine = static_cast<int32_t>(i);
            n = a_batir[ordre[static_cast<std::size_t>(g)]].Racine;
            plates_[i] = a_batir[ordre[static_cast<std::size_t>(g)]].Racine_Plate;
            continue;
        }
        const auto gauche = static_cast<std::size_t>(n.Gauche());
        intervalles_[i] = {intervalles_[gauche].first, intervalles_[gauche + 1].second};
        const Noeud &g = noeuds_[gauche], &d = noeuds_[gauche + 1];
        for (int a = 0; a < 3; ++a) {
            n.Min[a] = std::min(g.Min[a], d.Min[a]);
            n.Max[a] = std::max(g.Max[a], d.Max[a]);
        }
        n.Diametre = std::max(g.Diametre, d.Diametre);
    }
    std::vector<Forme_Monde>(Taille_Store(facettes_.size(), Formes_Maxi)).swap(formes_);
    std::vector<Triangle_Monde_Place>().swap(triangles_);
    std::vector<Plaque_Monde_Noeud>().swap(plaques_monde_);
    std::vector<Boite_Monde_Noeud>(Taille_Store(noeuds_.size(), Boites_Maxi)).swap(boites_monde_);
}

void Arbre_Facettes::Oublier() {
    for (Forme_Monde& f : formes_)
        f.Epoque = 0;
    for (Boite_Monde_Noeud& b : boites_monde_)
        b.Epoque = 0;
    for (Triangle_Monde_Place& t : triangles_)
        t.Epoque = 0;
    for (Plaque_Monde_Noeud& p : plaques_monde_)
        p.Epoque = 0;
}

const Triangle_Distance& Arbre_Facettes::Triangle_Monde(std::size_t k, const Placement_Rigide& P,
                                                        uint32_t epoque) {
    if (triangles_.empty()) triangles_.resize(Taille_Store(facettes_.size(), Formes_Maxi));
    Triangle_Monde_Place& t = triangles_[k & (triangles_.size() - 1)];
    if (t.Place != k || t.Epoque != epoque) {
        t.T = Preparer_Triangle(Monde(k, P, epoque));
        t.Place = static_cast<uint32_t>(k);
        t.Epoque = epoque;
    }
    return t.T;
}

const double* Arbre_Facettes::Plaque_Monde(int32_t n, const Placement_Rigide& P, uint32_t epoque) {
    const Noeud& x = noeuds_[static_cast<std::size_t>(n)];
    if (!x.Plaque()) return nullptr;
    if (plaques_monde_.empty()) plaques_monde_.resize(Taille_Store(noeuds_.size(), Boites_Maxi));
    Plaque_Monde_Noeud& p = plaques_monde_[static_cast<std::size_t>(n) & (plaques_monde_.size() - 1)];
    if (p.Noeud != n || p.Epoque != epoque) {
        // The stored normal made a unit vector (its extent scaled alike); a rigid placement
        // turns the direction and shifts the extent by its translation.
        const Vecteur v{x.Normale[0], x.Normale[1], x.Normale[2]};
        const double l = std::sqrt(Produit_Scalaire(v, v));
        const Vecteur u = Transforme_Point_3x3(P.R, Vecteur{}, {v.X / l, v.Y / l, v.Z / l});
        const double decalage = Produit_Scalaire(u, P.t);
        p.W[0] = u.X, p.W[1] = u.Y, p.W[2] = u.Z;
        p.W[3] = x.Bas / l + decalage;
        p.W[4] = x.Haut / l + decalage;
        p.Noeud = n;
        p.Epoque = epoque;
    }
    return p.W;
}

const Arbre_Facettes::Forme_Monde& Arbre_Facettes::Forme(std::size_t k, const Placement_Rigide& P,
                                                         uint32_t epoque) {
    Forme_Monde& f = formes_[k & (formes_.size() - 1)];
    if (f.Place != k || f.Epoque != epoque) {
        f.F = Placeur(P)(Source(facettes_[k]));
        Boite_Facette(f.F, f.Boite);
        f.Place = static_cast<uint32_t>(k);
        f.Epoque = epoque;
    }
    return f;
}

const double* Arbre_Facettes::Boite_Monde(int32_t i, const Placement_Rigide& P, uint32_t epoque) {
    Boite_Monde_Noeud& b = boites_monde_[static_cast<std::size_t>(i) & (boites_monde_.size() - 1)];
    if (b.Noeud != i || b.Epoque != epoque) {
        const Noeud& n = noeuds_[static_cast<std::size_t>(i)];
        const double bas[3] = {n.Min[0], n.Min[1], n.Min[2]}, haut[3] = {n.Max[0], n.Max[1], n.Max[2]};
        Boite_Alignee_Monde(bas, haut, P, b.B);
        b.Noeud = i;
        b.Epoque = epoque;
    }
    return b.B;
}

void Boite_Alignee_Monde(const double* min, const double* max, const Placement_Rigide& P, double* c) {
    const Vecteur centre{(min[0] + max[0]) / 2, (min[1] + max[1]) / 2, (min[2] + max[2]) / 2};
    const double h[3] = {(max[0] - min[0]) / 2, (max[1] - min[1]) / 2, (max[2] - min[2]) / 2};
    const Vecteur w = Transforme_Point_3x3(P.R, P.t, centre);
    c[0] = w.X;
    c[1] = w.Y;
    c[2] = w.Z;
    for (int j = 0; j < 3; ++j)
        c[3 + j] = std::fabs(P.R[0][j]) * h[0] + std::fabs(P.R[1][j]) * h[1] + std::fabs(P.R[2][j]) * h[2];
}

// ---- Descents

// How much larger a's node must be than b's box in the frame of a descent to be opened
// first: b opened that much more often than their sizes say made the near-contact checks
// of the comparison bench about 6% faster on average (1.25 to 1.6 alike, 2 slower).
constexpr double Poids_B = 1.4;

// Two trees compared in the frame of `a` (both placements rigid: b's boxes mapped by the
// relative placement) or in machine coordinates (a's boxes placed too).
struct Descente_Arbres {
    Arbre_Facettes& a;
    const Placement_Rigide& Pa;
    uint32_t ea;
    Arbre_Facettes& b;
    const Placement_Rigide& Pb;
    uint32_t eb;
    double marge;
    bool inverse; // the triangle test takes b's facet first
    bool monde;
    double M[3][3], AbsM[3][3], u[3]; // b's element coordinates into the frame
    double marge_cadre;               // what the frame adds to the margin of a node pair
    // What the oriented boxes add to it: their single precision axes are orthonormal only
    // within about 3e-7, so a box taken as centre plus half extents along them is off the
    // true one by less than 1e-6 of the magnitude of coordinates.
    double marge_plates = 0.0;
    // An oriented box in the frame: axes (U, V, normal), centre, half extents. The last
    // box made on each side is kept: the two children of a pair share the other node.
    struct Plate_Cadre {
        int32_t Noeud = -1;
        double Axes[3][3], Centre[3], Demi[3];
    };
    Plate_Cadre plate_a, plate_b;

    Descente_Arbres(Arbre_Facettes& a_, const Placement_Rigide& Pa_, uint32_t ea_, Arbre_Facettes& b_,
                    const Placement_Rigide& Pb_, uint32_t eb_, double marge_, bool inverse_)
        : a(a_), Pa(Pa_), ea(ea_), b(b_), Pb(Pb_), eb(eb_), marge(marge_), inverse(inverse_) {
        monde = !(Pa.Echelle <= 1.0 + Ecart_Rigide && Pb.Echelle <= 1.0 + Ecart_Rigide);
        const auto& Ra = Pa.R;
        const auto& Rb = Pb.R;
        if (monde) {
            // World coordinate i of b's point q: sum over k of Rb[k][i] q_k, plus t.
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k)
                    M[i][k] = Rb[k][i];
            u[0] = Pb.t.X, u[1] = Pb.t.Y, u[2] = Pb.t.Z;
            marge_cadre = 0.0;
        } else {
            // a's coordinate i of the world point w: rows of Ra, as Ra is orthonormal.
            const double d[3] = {Pb.t.X - Pa.t.X, Pb.t.Y - Pa.t.Y, Pb.t.Z - Pa.t.Z};
            for (int i = 0; i < 3; ++i) {
                for (int k = 0; k < 3; ++k)
                    M[i][k] = Ra[i][0] * Rb[k][0] + Ra[i][1] * Rb[k][1] + Ra[i][2] * Rb[k][2];
                u[i] = Ra[i][0] * d[0] + Ra[i][1] * d[1] + Ra[i][2] * d[2];
            }
            // Rows orthonormal within 1e-9 stretch lengths by less than 1e-8 (a's own points
            // too); the mapping's rounding is far below 1e-7 of the magnitudes.
            const double t = std::fabs(Pa.t.X) + std::fabs(Pa.t.Y) + std::fabs(Pa.t.Z) + std::fabs(Pb.t.X) +
                             std::fabs(Pb.t.Y) + std::fabs(Pb.t.Z);
            marge_cadre = 1e-7 * (1.0 + a.etendue_ + b.etendue_ + t);
            marge_plates = 4e-6 * (1.0 + a.etendue_ + b.etendue_ + t);
        }
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                AbsM[i][k] = std::fabs(M[i][k]);
    }

    // Node n of b's box in the frame.
    void Boite_B(const Arbre_Facettes::Noeud& n, double* c, double* h) const {
        const double lc[3] = {(static_cast<double>(n.Min[0]) + n.Max[0]) / 2,
                              (static_cast<double>(n.Min[1]) + n.Max[1]) / 2,
                              (static_cast<double>(n.Min[2]) + n.Max[2]) / 2};
        const double lh[3] = {(static_cast<double>(n.Max[0]) - n.Min[0]) / 2,
                              (static_cast<double>(n.Max[1]) - n.Min[1]) / 2,
                              (static_cast<double>(n.Max[2]) - n.Min[2]) / 2};
        for (int i = 0; i < 3; ++i) {
            c[i] = M[i][0] * lc[0] + M[i][1] * lc[1] + M[i][2] * lc[2] + u[i];
            h[i] = AbsM[i][0] * lh[0] + AbsM[i][1] * lh[1] + AbsM[i][2] * lh[2];
        }
    }

    // Whether node na of a and node nb of b (its box in the frame: p.Centre, p.Demi) are
    // apart by more than m across the slab of either (Arbre_Facettes::Noeud::Plaque): b's
    // box against a's slab, a's box against b's slab carried into the frame.
    bool Separes_Plaques(const Arbre_Facettes::Noeud& na, const Arbre_Facettes::Noeud& nb,
                         const Paire_Noeuds& p, double m) const {
        if (na.Plaque()) {
            const double n[3] = {na.Normale[0], na.Normale[1], na.Normale[2]};
            const double c = n[0] * p.Centre[0] + n[1] * p.Centre[1] + n[2] * p.Centre[2];
            double r = 0.0;
            for (int k = 0; k < 3; ++k)
                r += (static_cast<double>(nb.Max[k]) - nb.Min[k]) / 2 *
                     std::fabs(n[0] * M[0][k] + n[1] * M[1][k] + n[2] * M[2][k]);
            if (c - r > na.Haut + m || c + r < na.Bas - m) return true;
        }
        if (nb.Plaque()) {
            // b's normal in the frame; b's coordinates of a frame point x: M^T (x - u).
            double n[3], c = 0.0, r = 0.0;
            for (int i = 0; i < 3; ++i) {
                n[i] = M[i][0] * nb.Normale[0] + M[i][1] * nb.Normale[1] + M[i][2] * nb.Normale[2];
                c += n[i] * ((static_cast<double>(na.Min[i]) + na.Max[i]) / 2 - u[i]);
                r += std::fabs(n[i]) * (static_cast<double>(na.Max[i]) - na.Min[i]) / 2;
            }
            if (c - r > nb.Haut + m || c + r < nb.Bas - m) return true;
        }
        return false;
    }

    // Node n's oriented box of tree t (Valide) into x, its axes and centre carried by the
    // frame's mapping when `b_`.
    void Plate(const Arbre_Facettes& t, int32_t n, bool b_, Plate_Cadre& x) const {
        const Arbre_Facettes::Noeud& noeud = t.noeuds_[static_cast<std::size_t>(n)];
        const Arbre_Facettes::Boite_Plate& q = t.plates_[static_cast<std::size_t>(n)];
        const Vecteur v = Arbre_Facettes::Axe_V(noeud.Normale, q.U);
        const double axes[3][3] = {{q.U[0], q.U[1], q.U[2]},
                                   {v.X, v.Y, v.Z},
                                   {noeud.Normale[0], noeud.Normale[1], noeud.Normale[2]}};
        const double centres[3] = {q.Centre_U, q.Centre_V,
                                   (static_cast<double>(noeud.Bas) + noeud.Haut) / 2};
        x.Demi[0] = q.Demi_U;
        x.Demi[1] = q.Demi_V;
        x.Demi[2] = (static_cast<double>(noeud.Haut) - noeud.Bas) / 2;
        double c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = axes[0][i] * centres[0] + axes[1][i] * centres[1] + axes[2][i] * centres[2];
        if (b_) {
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 3; ++i)
                    x.Axes[k][i] = M[i][0] * axes[k][0] + M[i][1] * axes[k][1] + M[i][2] * axes[k][2];
            for (int i = 0; i < 3; ++i)
                x.Centre[i] = M[i][0] * c[0] + M[i][1] * c[1] + M[i][2] * c[2] + u[i];
        } else {
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 3; ++i)
                    x.Axes[k][i] = axes[k][i];
            for (int i = 0; i < 3; ++i)
                x.Centre[i] = c[i];
        }
        x.Noeud = n;
    }

    // Whether the oriented boxes of nodes na of a and nb of b (both Valide) are apart by
    // more than m along one of their six axes.
    bool Separes_Plates(int32_t na, int32_t nb, double m) {
        if (plate_a.Noeud != na) Plate(a, na, false, plate_a);
        if (plate_b.Noeud != nb) Plate(b, nb, true, plate_b);
        const Plate_Cadre &A = plate_a, &B = plate_b;
        const double T[3] = {B.Centre[0] - A.Centre[0], B.Centre[1] - A.Centre[1], B.Centre[2] - A.Centre[2]};
        double R[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                R[i][j] = std::fabs(A.Axes[i][0] * B.Axes[j][0] + A.Axes[i][1] * B.Axes[j][1] +
                                    A.Axes[i][2] * B.Axes[j][2]);
        for (int i = 0; i < 3; ++i) {
            const double t = A.Axes[i][0] * T[0] + A.Axes[i][1] * T[1] + A.Axes[i][2] * T[2];
            if (std::fabs(t) > A.Demi[i] + B.Demi[0] * R[i][0] + B.Demi[1] * R[i][1] + B.Demi[2] * R[i][2] + m)
                return true;
        }
        for (int j = 0; j < 3; ++j) {
            const double t = B.Axes[j][0] * T[0] + B.Axes[j][1] * T[1] + B.Axes[j][2] * T[2];
            if (std::fabs(t) > B.Demi[j] + A.Demi[0] * R[0][j] + A.Demi[1] * R[1][j] + A.Demi[2] * R[2][j] + m)
                return true;
        }
        return false;
    }

    // The margin of two facets below nodes of longest edges da and db, in machine coordinates.
    double Marge_Facettes(double da, double db) const {
        return Tolerance_Parallele * (da * Pa.Echelle + db * Pb.Echelle) + marge;
    }

    // Every facet of leaf na against every facet of leaf nb (their groups ranked `rang`).
    bool Feuilles(const Arbre_Facettes::Noeud& na, const Arbre_Facettes::Noeud& nb, int32_t rang,
                  Paires_Touchees& paires) {
        const double m = Marge_Facettes(na.Diametre, nb.Diametre);
        for (int32_t i = na.Debut(), fin_i = i + na.Nombre(); i < fin_i; ++i) {
            const auto ka = static_cast<std::size_t>(i);
            const Arbre_Facettes::Forme_Monde& fa = a.Forme(ka, Pa, ea);
            for (int32_t j = nb.Debut(), fin_j = j + nb.Nombre(); j < fin_j; ++j) {
                const auto kb = static_cast<std::size_t>(j);
                const Arbre_Facettes::Forme_Monde& fb = b.Forme(kb, Pb, eb);
                
                if (!Proches(fa.Boite, fb.Boite, m)) continue;
                
                if (!(inverse ? Intersection_Triangle_Triangle(fb.F, fa.F)
                              : Intersection_Triangle_Triangle(fa.F, fb.F)))
                    continue;
                if (inverse ? paires.Touche(kb, ka, rang) : paires.Touche(ka, kb, rang)) return true;
            }
        }
        return false;
    }

    // The group of node n of tree t when known: its parent's (`groupe`, -1 above the
    // groups), or its own when it is a group's root.
    static int32_t Groupe(const Arbre_Facettes& t, int32_t groupe, int32_t n) {
        if (groupe >= 0 || static_cast<std::size_t>(n) >= t.intervalles_.size()) return groupe;
        const auto& iv = t.intervalles_[static_cast<std::size_t>(n)];
        return iv.second - iv.first == 1 ? iv.first : -1;
    }

    // The smallest rank of a pair of groups below nodes na (group ga) and nb (group gb).
    int32_t Rang(const Paires_Touchees& paires, int32_t na, int32_t ga, int32_t nb, int32_t gb) const {
        if (ga >= 0 && gb >= 0) return inverse ? paires.Rang(gb, ga) : paires.Rang(ga, gb);
        const auto ia =
            ga >= 0 ? std::pair<int32_t, int32_t>{ga, ga + 1} : a.intervalles_[static_cast<std::size_t>(na)];
        const auto ib =
            gb >= 0 ? std::pair<int32_t, int32_t>{gb, gb + 1} : b.intervalles_[static_cast<std::size_t>(nb)];
        return inverse ? paires.Rang_Min(ib.first, ib.second, ia.first, ia.second)
                       : paires.Rang_Min(ia.first, ia.second, ib.first, ib.second);
    }

    // Whether the facets below the two nodes of pair p (b's box in the frame) may come
    // within the margin their longest edges allow: their boxes, then their slabs.
    bool Proches_Noeuds(const Paire_Noeuds& p, const Arbre_Facettes::Noeud& na,
                        const Arbre_Facettes::Noeud& nb) {
        const double m = Marge_Facettes(na.Diametre, nb.Diametre) * (1.0 + 1e-8) + marge_cadre;
        if (monde) {
            const double* w = a.Boite_Monde(p.A, Pa, ea);
            return std::fabs(w[0] - p.Centre[0]) <= w[3] + p.Demi[0] + m &&
                   std::fabs(w[1] - p.Centre[1]) <= w[4] + p.Demi[1] + m &&
                   std::fabs(w[2] - p.Centre[2]) <= w[5] + p.Demi[2] + m;
        }
        for (int k = 0; k < 3; ++k)
            if (p.Centre[k] - p.Demi[k] - m > na.Max[k] || p.Centre[k] + p.Demi[k] + m < na.Min[k])
                return false;
        if (Separes_Plaques(na, nb, p, m)) return false;
        return !(a.plates_[static_cast<std::size_t>(p.A)].Valide && b.plates_[static_cast<std::size_t>(p.B)].Valide &&
                 Separes_Plates(p.A, p.B, m + marge_plates));
    }

    // With Classe, pairs of nodes are taken only while their pair of groups may still rank
    // below the receiver's Borne, the lower ranked child pair first. A pair is tested
    // before it is stacked.
    template <bool Classe> bool Reguliers(Pile_Arbres& pile, Paires_Touchees& paires) {
        if (a.noeuds_.empty() || b.noeuds_.empty()) return false;
        pile.clear();
        Paire_Noeuds racine{0, 0, {}, {}, -1, -1, 0};
        Boite_B(b.noeuds_[0], racine.Centre, racine.Demi);
        if constexpr (Classe) {
            racine.Groupe_A = Groupe(a, -1, 0);
            racine.Groupe_B = Groupe(b, -1, 0);
            racine.Rang = Rang(paires, 0, racine.Groupe_A, 0, racine.Groupe_B);
            if (racine.Rang >= paires.Borne) return false;
        }
        if (!Proches_Noeuds(racine, a.noeuds_[0], b.noeuds_[0])) return false;
        pile.push_back(racine);
        while (!pile.empty()) {
            const Paire_Noeuds p = pile.back();
            pile.pop_back();
            if (Classe && p.Rang >= paires.Borne) continue;
            const Arbre_Facettes::Noeud& na = a.noeuds_[static_cast<std::size_t>(p.A)];
            const Arbre_Facettes::Noeud& nb = b.noeuds_[static_cast<std::size_t>(p.B)];
            
            if (na.Lien < 0 && nb.Lien < 0) {
                
                if (Feuilles(na, nb, p.Rang, paires)) return true;
                continue;
            }
            double taille_a;
            if (monde) {
                const double* w = a.Boite_Monde(p.A, Pa, ea);
                taille_a = w[3] + w[4] + w[5];
            } else {
                taille_a = (static_cast<double>(na.Max[0]) - na.Min[0] + na.Max[1] - na.Min[1] + na.Max[2] -
                            na.Min[2]) /
                           2;
            }
            // The larger node is opened. b's box in the frame is the box around its turned
            // box, up to 1.7 times as large as b's own, and is weighed with Poids_B.
            const bool ouvrir_a =
                nb.Lien < 0 || (na.Lien >= 0 && taille_a >= Poids_B * (p.Demi[0] + p.Demi[1] + p.Demi[2]));
            Paire_Noeuds q[2] = {p, p};
            bool garder[2];
            for (int c = 0; c < 2; ++c) {
                if (ouvrir_a) {
                    q[c].A = na.Lien + c;
                } else {
                    q[c].B = nb.Lien + c;
                    Boite_B(b.noeuds_[static_cast<std::size_t>(q[c].B)], q[c].Centre, q[c].Demi);
                }
                if constexpr (Classe) {
                    const int32_t ga = Groupe(a, p.Groupe_A, q[c].A), gb = Groupe(b, p.Groupe_B, q[c].B);
                    if (ga != p.Groupe_A || gb != p.Groupe_B || ga < 0 || gb < 0)
                        q[c].Rang = Rang(paires, q[c].A, ga, q[c].B, gb);
                    q[c].Groupe_A = ga;
                    q[c].Groupe_B = gb;
                    garder[c] = q[c].Rang < paires.Borne;
                } else {
                    garder[c] = true;
                }
                garder[c] = garder[c] && Proches_Noeuds(q[c], a.noeuds_[static_cast<std::size_t>(q[c].A)],
                                                        b.noeuds_[static_cast<std::size_t>(q[c].B)]);
            }
            // The second pushed is taken first.
            const int premier = Classe && q[1].Rang < q[0].Rang ? 1 : 0;
            if (garder[1 - premier]) pile.push_back(q[1 - premier]);
            if (garder[premier]) {
                pile.push_back(q[premier]);
                // It is taken next: the children it may be opened into are fetched meanwhile.
                const Arbre_Facettes::Noeud& xa = a.noeuds_[static_cast<std::size_t>(q[premier].A)];
                const Arbre_Facettes::Noeud& xb = b.noeuds_[static_cast<std::size_t>(q[premier].B)];
                if (xa.Lien >= 0) {
                    __builtin_prefetch(&a.noeuds_[static_cast<std::size_t>(xa.Lien)]);
                    __builtin_prefetch(&a.noeuds_[static_cast<std::size_t>(xa.Lien) + 1]);
                }
                if (xb.Lien >= 0) {
                    __builtin_prefetch(&b.noeuds_[static_cast<std::size_t>(xb.Lien)]);
                    __builtin_prefetch(&b.noeuds_[static_cast<std::size_t>(xb.Lien) + 1]);
                }
            }
        }
        return false;
    }
};

bool Descendre_Reguliers(Arbre_Facettes& a, const Placement_Rigide& Pa, uint32_t epoque_a, Arbre_Facettes& b,
                         const Placement_Rigide& Pb, uint32_t epoque_b, double marge, Pile_Arbres& pile,
                         Paires_Touchees& paires) {
    if (a.reguliers_ == 0 || b.reguliers_ == 0) return false;
    // The frame of the tree with more nodes: fewer boxes to map.
    const bool inverse = b.noeuds_.size() > a.noeuds_.size();
    Descente_Arbres d(inverse ? b : a, inverse ? Pb : Pa, inverse ? epoque_b : epoque_a, inverse ? a : b,
                      inverse ? Pa : Pb, inverse ? epoque_a : epoque_b, marge, inverse);
    return paires.Classe ? d.Reguliers<true>(pile, paires) : d.Reguliers<false>(pile, paires);
}

// The slivers of one tree against the facets of the other that come near them.
struct Contact_Facettes {
    Arbre_Facettes& a;
    const Placement_Rigide& Pa;
    uint32_t ea;
    Arbre_Facettes& b;
    const Placement_Rigide& Pb;
    uint32_t eb;
    double marge;

    // Facet k of `source` (a sliver) against the regular facets of `cible` whose boxes come
    // near it, found down cible's tree, then (when `minces_aussi`) against cible's slivers;
    // the triangle test takes a's facet first.
    bool Mince_Contre_Arbre(bool de_a, std::size_t k, bool minces_aussi, Pile_Arbres& pile) {
        Arbre_Facettes& source = de_a ? a : b;
        Arbre_Facettes& cible = de_a ? b : a;
        const Placement_Rigide& Ps = de_a ? Pa : Pb;
        const Placement_Rigide& Pc = de_a ? Pb : Pa;
        const uint32_t es = de_a ? ea : eb, ec = de_a ? eb : ea;
        // The sliver's world form, kept aside: the other tree's forms come and go.
        const Arbre_Facettes::Forme_Monde f = source.Forme(k, Ps, es);
        double aire2 = 0.0;
        const double d = Diametre(source.Source(source.facettes_[k]), aire2) * Ps.Echelle;
        // A pair with a sliver counts only within the margin of the two facets' own edges.
        auto tester = [&](std::size_t j) {
            const Arbre_Facettes::Forme_Monde& g = cible.Forme(j, Pc, ec);
            double aj = 0.0;
            const double dj = Diametre(cible.Source(cible.facettes_[j]), aj);
            if (!Proches(f.Boite, g.Boite, Tolerance_Parallele * (d + dj * Pc.Echelle) + marge)) return false;
            return de_a ? Intersection_Triangle_Triangle(f.F, g.F) : Intersection_Triangle_Triangle(g.F, f.F);
        };
        if (cible.reguliers_ > 0) {
            pile.clear();
            pile.push_back({0, 0, {}, {}, -1, -1, 0});
            while (!pile.empty()) {
                const int32_t n = pile.back().A;
                pile.pop_back();
                const Arbre_Facettes::Noeud& nn = cible.noeuds_[static_cast<std::size_t>(n)];
                const double m = Tolerance_Parallele * (d + nn.Diametre * Pc.Echelle) + marge;
                if (!Proches(f.Boite, cible.Boite_Monde(n, Pc, ec), m)) continue;
                if (nn.Lien < 0) {
                    for (int32_t j = nn.Debut(); j < nn.Debut() + nn.Nombre(); ++j)
                        if (tester(static_cast<std::size_t>(j))) return true;
                    continue;
                }
                pile.push_back({nn.Lien + 1, 0, {}, {}, -1, -1, 0});
                pile.push_back({nn.Lien, 0, {}, {}, -1, -1, 0});
            }
        }
        if (minces_aussi)
            for (std::size_t j = cible.reguliers_; j < cible.facettes_.size(); ++j)
                if (tester(j)) return true;
        return false;
    }
};

bool Contact_Arbres(Arbre_Facettes& a, const Placement_Rigide& Pa, uint32_t epoque_a, Arbre_Facettes& b,
                    const Placement_Rigide& Pb, uint32_t epoque_b, double marge, Pile_Arbres& pile) {
    if (a.facettes_.empty() || b.facettes_.empty()) return false;
    double ba[6], bb[6];
    Boite_Alignee_Monde(a.total_min_, a.total_max_, Pa, ba);
    Boite_Alignee_Monde(b.total_min_, b.total_max_, Pb, bb);
    const double m =
        Tolerance_Parallele * (a.diametre_max_ * Pa.Echelle + b.diametre_max_ * Pb.Echelle) + marge;
    if (!Proches(ba, bb, m)) return false;
    struct Premiere final : Paires_Touchees {
        bool Touche(std::size_t, std::size_t, int32_t) override { return true; }
        int32_t Rang(int32_t, int32_t) const override { return 0; }
        int32_t Rang_Min(int32_t, int32_t, int32_t, int32_t) const override { return 0; }
    } premiere;
    if (Descendre_Reguliers(a, Pa, epoque_a, b, Pb, epoque_b, marge, pile, premiere)) return true;
    Contact_Facettes c{a, Pa, epoque_a, b, Pb, epoque_b, marge};
    // a's slivers against all of b; b's slivers against a's regular facets (they met a's
    // slivers the other way).
    for (std::size_t k = a.reguliers_; k < a.facettes_.size(); ++k)
        if (c.Mince_Contre_Arbre(true, k, true, pile)) return true;
    for (std::size_t k = b.reguliers_; k < b.facettes_.size(); ++k)
        if (c.Mince_Contre_Arbre(false, k, false, pile)) return true;
    return false;
}

} // namespace halvex
