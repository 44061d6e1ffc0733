// Facet trees of partition boxes and their exact pairwise facet test.
//
// A pair of facets is skipped only when their world bounding boxes are apart by more than
// a margin within which Intersection_Triangle_Triangle may still answer True for facets
// that do not touch: it takes facets whose planes are within 1/1000 (sine) of parallel as
// coplanar once one crosses the other's plane, which admits a gap of up to 1/1000 of the
// longer facet; rounding adds a little, covered by an absolute margin. Slivers, whose
// plane is ill-defined, are never skipped.
#include "collision/arbre_facettes.h"

#include <algorithm>
#include <cmath>

#include "geometry/fonction.h"
#include "geometry/intersection.h"

namespace halvex {

namespace {

// Gap admitted by the near-parallel rule, per unit of facet length (1/1000, rounded up).
constexpr double Tolerance_Parallele = Tolerance_Contact;
// A facet is a sliver when its height is under this fraction of its longest edge.
constexpr double Rapport_Mince = 1e-3;
constexpr int Facettes_Par_Feuille = 4;

double Diametre(const Facette& f, double& aire2) {
    const Vecteur e0 = Soustraire(f.Sommet2, f.Sommet1), e1 = Soustraire(f.Sommet3, f.Sommet1),
                  e2 = Soustraire(f.Sommet3, f.Sommet2);
    const double l2 =
        std::max({Produit_Scalaire(e0, e0), Produit_Scalaire(e1, e1), Produit_Scalaire(e2, e2)});
    const Vecteur n = Produit_Vectoriel(e0, e1);
    aire2 = Produit_Scalaire(n, n); // (twice the area)^2
    return std::sqrt(l2);
}

Vecteur Centre_Facette(const Facette& f) {
    return {(f.Sommet1.X + f.Sommet2.X + f.Sommet3.X) / 3, (f.Sommet1.Y + f.Sommet2.Y + f.Sommet3.Y) / 3,
            (f.Sommet1.Z + f.Sommet2.Z + f.Sommet3.Z) / 3};
}

double Composante(const Vecteur& v, int a) {
    return a == 0 ? v.X : (a == 1 ? v.Y : v.Z);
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
    p.Echelle = ecart < 1e-9 ? 1.0 + 1e-9 : std::sqrt(frobenius);
    return p;
}

void Placer_Facettes(const Facette* source, std::size_t n, const Placement_Rigide& P, Facette* sortie) {
    // Lanes hold (X, Y) of the result; each lane computes ((R0j x + R1j y) + R2j z) + tj as
    // Transforme_Point_3x3 does, so the values are the same to the last bit.
    using Paire = double __attribute__((vector_size(16)));
    const Paire c0{P.R[0][0], P.R[0][1]}, c1{P.R[1][0], P.R[1][1]}, c2{P.R[2][0], P.R[2][1]}, t{P.t.X, P.t.Y};
    const double z0 = P.R[0][2], z1 = P.R[1][2], z2 = P.R[2][2], tz = P.t.Z;
    auto placer = [&](const Vecteur& p) {
        const Paire xy = ((c0 * p.X + c1 * p.Y) + c2 * p.Z) + t;
        return Vecteur{xy[0], xy[1], ((z0 * p.X + z1 * p.Y) + z2 * p.Z) + tz};
    };
    for (std::size_t k = 0; k < n; ++k)
        sortie[k] = {placer(source[k].Sommet1), placer(source[k].Sommet2), placer(source[k].Sommet3)};
}

void Arbre_Facettes::Construire(const std::vector<Facette>& source, std::size_t nombre) {
    nombre = std::min(nombre, source.size());
    noeuds_.clear();
    facettes_.clear();
    diametres_.clear();
    std::vector<double> diametres(nombre);
    std::vector<uint32_t> reguliers, minces;
    for (std::size_t k = 0; k < nombre; ++k) {
        double aire2 = 0.0;
        diametres[k] = Diametre(source[k], aire2);
        const double l2 = diametres[k] * diametres[k];
        // height / longest edge = aire2^(1/2) / l2
        if (aire2 <= Rapport_Mince * Rapport_Mince * l2 * l2 || !std::isfinite(aire2))
            minces.push_back(static_cast<uint32_t>(k));
        else
            reguliers.push_back(static_cast<uint32_t>(k));
    }
    reguliers_ = reguliers.size();
    if (!reguliers.empty()) {
        noeuds_.reserve(2 * reguliers.size() / Facettes_Par_Feuille + 2);
        Construire_Noeuds(reguliers, source, diametres);
    }
    facettes_.reserve(nombre);
    diametres_.reserve(nombre);
    for (uint32_t k : reguliers) {
        facettes_.push_back(source[k]);
        diametres_.push_back(diametres[k]);
    }
    for (uint32_t k : minces) {
        facettes_.push_back(source[k]);
        diametres_.push_back(diametres[k]);
    }
    for (int a = 0; a < 3; ++a) {
        total_min_[a] = facettes_.empty() ? 0.0 : 1e300;
        total_max_[a] = facettes_.empty() ? 0.0 : -1e300;
    }
    diametre_max_ = 0.0;
    for (std::size_t k = 0; k < facettes_.size(); ++k) {
        const Facette& f = facettes_[k];
        for (const Vecteur* p : {&f.Sommet1, &f.Sommet2, &f.Sommet3})
            for (int a = 0; a < 3; ++a) {
                total_min_[a] = std::min(total_min_[a], Composante(*p, a));
                total_max_[a] = std::max(total_max_[a], Composante(*p, a));
            }
        diametre_max_ = std::max(diametre_max_, diametres_[k]);
    }
    const double dx = total_max_[0] - total_min_[0], dy = total_max_[1] - total_min_[1],
                 dz = total_max_[2] - total_min_[2];
    rayon_boule_ = std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
    monde_.assign(facettes_.size(), Facette{});
    epoque_facette_.assign(facettes_.size(), 0);
    triangles_.clear();
    epoque_triangle_.clear();
    plaques_.clear();
    plaques_monde_.clear();
    epoque_plaque_.clear();
    boites_monde_.assign(6 * noeuds_.size(), 0.0);
    epoque_noeud_.assign(noeuds_.size(), 0);
}

// Median splits along the widest spread of facet centres. Node 0 is the root; a node's
// two children are allocated together. Splitting only permutes `ordre` inside the range
// being split, so once done `ordre` is the tree order that the leaves' ranges index.
void Arbre_Facettes::Construire_Noeuds(std::vector<uint32_t>& ordre, const std::vector<Facette>& source,
                                       const std::vector<double>& diametres) {
    struct Tache {
        int32_t noeud;
        std::size_t debut, fin;
    };
    noeuds_.emplace_back();
    std::vector<Tache> taches{{0, 0, ordre.size()}};
    while (!taches.empty()) {
        const Tache t = taches.back();
        taches.pop_back();
        Noeud n{};
        for (int a = 0; a < 3; ++a) {
            n.Min[a] = 1e300;
            n.Max[a] = -1e300;
        }
        double cmin[3] = {1e300, 1e300, 1e300}, cmax[3] = {-1e300, -1e300, -1e300};
        n.Diametre = 0.0;
        for (std::size_t i = t.debut; i < t.fin; ++i) {
            const Facette& f = source[ordre[i]];
            for (const Vecteur* p : {&f.Sommet1, &f.Sommet2, &f.Sommet3})
                for (int a = 0; a < 3; ++a) {
                    n.Min[a] = std::min(n.Min[a], Composante(*p, a));
                    n.Max[a] = std::max(n.Max[a], Composante(*p, a));
                }
            const Vecteur c = Centre_Facette(f);
            for (int a = 0; a < 3; ++a) {
                cmin[a] = std::min(cmin[a], Composante(c, a));
                cmax[a] = std::max(cmax[a], Composante(c, a));
            }
            n.Diametre = std::max(n.Diametre, diametres[ordre[i]]);
        }
        n.Gauche = -1;
        n.Debut = static_cast<int32_t>(t.debut);
        n.Nombre = static_cast<int32_t>(t.fin - t.debut);
        if (t.fin - t.debut > static_cast<std::size_t>(Facettes_Par_Feuille)) {
            int axe = 0;
            for (int a = 1; a < 3; ++a)
                if (cmax[a] - cmin[a] > cmax[axe] - cmin[axe]) axe = a;
            const std::size_t milieu = (t.debut + t.fin) / 2;
            std::nth_element(ordre.begin() + static_cast<std::ptrdiff_t>(t.debut),
                             ordre.begin() + static_cast<std::ptrdiff_t>(milieu),
                             ordre.begin() + static_cast<std::ptrdiff_t>(t.fin), [&](uint32_t x, uint32_t y) {
                                 return Composante(Centre_Facette(source[x]), axe) <
                                        Composante(Centre_Facette(source[y]), axe);
                             });
            n.Gauche = static_cast<int32_t>(noeuds_.size());
            noeuds_.emplace_back();
            noeuds_.emplace_back();
            taches.push_back({n.Gauche + 1, milieu, t.fin});
            taches.push_back({n.Gauche, t.debut, milieu});
        }
        noeuds_[static_cast<std::size_t>(t.noeud)] = n;
    }
}

void Arbre_Facettes::Oublier() {
    std::fill(epoque_facette_.begin(), epoque_facette_.end(), 0u);
    std::fill(epoque_noeud_.begin(), epoque_noeud_.end(), 0u);
    std::fill(epoque_triangle_.begin(), epoque_triangle_.end(), 0u);
    std::fill(epoque_plaque_.begin(), epoque_plaque_.end(), 0u);
}

void Arbre_Facettes::Preparer_Plaques() {
    plaques_.assign(5 * noeuds_.size(), 0.0);
    plaques_monde_.assign(5 * noeuds_.size(), 0.0);
    epoque_plaque_.assign(noeuds_.size(), 0);
    for (std::size_t k = 0; k < noeuds_.size(); ++k) {
        const Noeud& n = noeuds_[k];
        // The facets' normals, each turned to agree with their sum so far, weighted by area:
        // across a smooth patch of surface, the direction it is thinnest along.
        Vecteur somme{};
        for (int32_t i = n.Debut; i < n.Debut + n.Nombre; ++i) {
            const Facette& f = facettes_[static_cast<std::size_t>(i)];
            Vecteur v = Produit_Vectoriel(Soustraire(f.Sommet2, f.Sommet1), Soustraire(f.Sommet3, f.Sommet1));
            if (Produit_Scalaire(v, somme) < 0.0) v = {-v.X, -v.Y, -v.Z};
            somme = {somme.X + v.X, somme.Y + v.Y, somme.Z + v.Z};
        }
        Vecteur u = Normaliser(somme);
        if (!(Produit_Scalaire(u, u) > 0.5)) u = {0, 0, 1};
        double mn = 1e300, mx = -1e300;
        for (int32_t i = n.Debut; i < n.Debut + n.Nombre; ++i) {
            const Facette& f = facettes_[static_cast<std::size_t>(i)];
            for (const Vecteur* p : {&f.Sommet1, &f.Sommet2, &f.Sommet3}) {
                const double d = Produit_Scalaire(u, *p);
                mn = std::min(mn, d);
                mx = std::max(mx, d);
            }
        }
        double* q = plaques_.data() + 5 * k;
        q[0] = u.X, q[1] = u.Y, q[2] = u.Z, q[3] = mn, q[4] = mx;
    }
}

const double* Arbre_Facettes::Plaque_Monde(int32_t n, const Placement_Rigide& P, uint32_t epoque) {
    if (epoque_plaque_.size() != noeuds_.size()) Preparer_Plaques();
    const std::size_t k = static_cast<std::size_t>(n);
    double* w = plaques_monde_.data() + 5 * k;
    if (epoque_plaque_[k] != epoque) {
        const double* q = plaques_.data() + 5 * k;
        // A rigid placement turns the direction and shifts the extent by its translation.
        const Vecteur u = Transforme_Point_3x3(P.R, Vecteur{}, {q[0], q[1], q[2]});
        const double decalage = Produit_Scalaire(u, P.t);
        w[0] = u.X, w[1] = u.Y, w[2] = u.Z, w[3] = q[3] + decalage, w[4] = q[4] + decalage;
        epoque_plaque_[k] = epoque;
    }
    return w;
}

const Triangle_Distance& Arbre_Facettes::Triangle_Monde(std::size_t k, const Placement_Rigide& P,
                                                        uint32_t epoque) {
    if (epoque_triangle_.size() != facettes_.size()) {
        triangles_.assign(facettes_.size(), Triangle_Distance{});
        epoque_triangle_.assign(facettes_.size(), 0);
    }
    if (epoque_triangle_[k] != epoque) {
        triangles_[k] = Preparer_Triangle(Monde(k, P, epoque));
        epoque_triangle_[k] = epoque;
    }
    return triangles_[k];
}

const Facette& Arbre_Facettes::Monde(std::size_t k, const Placement_Rigide& P, uint32_t epoque) {
    if (epoque_facette_[k] != epoque) {
        const Facette& f = facettes_[k];
        monde_[k] = {Transforme_Point_3x3(P.R, P.t, f.Sommet1), Transforme_Point_3x3(P.R, P.t, f.Sommet2),
                     Transforme_Point_3x3(P.R, P.t, f.Sommet3)};
        epoque_facette_[k] = epoque;
    }
    return monde_[k];
}

const double* Arbre_Facettes::Boite_Monde(int32_t i, const Placement_Rigide& P, uint32_t epoque) {
    const std::size_t k = static_cast<std::size_t>(i);
    double* b = boites_monde_.data() + 6 * k;
    if (epoque_noeud_[k] != epoque) {
        const Noeud& n = noeuds_[k];
        const Vecteur c{(n.Min[0] + n.Max[0]) / 2, (n.Min[1] + n.Max[1]) / 2, (n.Min[2] + n.Max[2]) / 2};
        const double h[3] = {(n.Max[0] - n.Min[0]) / 2, (n.Max[1] - n.Min[1]) / 2, (n.Max[2] - n.Min[2]) / 2};
        const Vecteur w = Transforme_Point_3x3(P.R, P.t, c);
        b[0] = w.X;
        b[1] = w.Y;
        b[2] = w.Z;
        for (int j = 0; j < 3; ++j)
            b[3 + j] =
                std::fabs(P.R[0][j]) * h[0] + std::fabs(P.R[1][j]) * h[1] + std::fabs(P.R[2][j]) * h[2];
        epoque_noeud_[k] = epoque;
    }
    return b;
}

// The facet pair test of two placed trees: world forms through the trees' caches, and,
// when asked, the pair skipped when the facets' world boxes are apart by more than the
// margin within which the triangle test may still answer True.
struct Paires_Facettes {
    Arbre_Facettes& p;
    const Placement_Rigide& Pp;
    Arbre_Facettes& e;
    const Placement_Rigide& Pe;
    uint32_t epoque_p, epoque_e; // check numbers of p's and e's world forms
    double marge;

    bool operator()(std::size_t a, std::size_t b, bool filtrer) const {
        const Facette& fa = p.Monde(a, Pp, epoque_p);
        const Facette& fb = e.Monde(b, Pe, epoque_e);
        if (filtrer) {
            double ba[6], bb[6];
            Boite_Facette(fa, ba);
            Boite_Facette(fb, bb);
            const double m =
                Tolerance_Parallele * (p.diametres_[a] * Pp.Echelle + e.diametres_[b] * Pe.Echelle) + marge;
            if (!Proches(ba, bb, m)) return false;
        }
        return Intersection_Triangle_Triangle(fa, fb);
    }

    // Every facet of leaf na against every facet of leaf nb, each facet's world box made
    // once for the pair of leaves.
    bool Feuilles(const Arbre_Facettes::Noeud& na, const Arbre_Facettes::Noeud& nb) const {
        const int n_a = na.Nombre, n_b = nb.Nombre;
        if (n_a > Facettes_Par_Feuille || n_b > Facettes_Par_Feuille) { // not made by Construire_Noeuds
            for (int32_t i = na.Debut; i < na.Debut + n_a; ++i)
                for (int32_t j = nb.Debut; j < nb.Debut + n_b; ++j)
                    if ((*this)(static_cast<std::size_t>(i), static_cast<std::size_t>(j), true)) return true;
            return false;
        }
        double boites_a[Facettes_Par_Feuille][6], boites_b[Facettes_Par_Feuille][6];
        for (int i = 0; i < n_a; ++i)
            Boite_Facette(p.Monde(static_cast<std::size_t>(na.Debut + i), Pp, epoque_p), boites_a[i]);
        for (int j = 0; j < n_b; ++j)
            Boite_Facette(e.Monde(static_cast<std::size_t>(nb.Debut + j), Pe, epoque_e), boites_b[j]);
        for (int i = 0; i < n_a; ++i) {
            const auto a = static_cast<std::size_t>(na.Debut + i);
            for (int j = 0; j < n_b; ++j) {
                const auto b = static_cast<std::size_t>(nb.Debut + j);
                const double m =
                    Tolerance_Parallele * (p.diametres_[a] * Pp.Echelle + e.diametres_[b] * Pe.Echelle) +
                    marge;
                if (Proches(boites_a[i], boites_b[j], m) &&
                    Intersection_Triangle_Triangle(p.Monde(a, Pp, epoque_p), e.Monde(b, Pe, epoque_e)))
                    return true;
            }
        }
        return false;
    }

    // The regular facets of both trees, by descending both.
    bool Reguliers(std::vector<std::pair<int32_t, int32_t>>& pile) const {
        if (p.reguliers_ == 0 || e.reguliers_ == 0) return false;
        pile.clear();
        pile.emplace_back(0, 0);
        while (!pile.empty()) {
            const auto [a, b] = pile.back();
            pile.pop_back();
            const Arbre_Facettes::Noeud& na = p.noeuds_[static_cast<std::size_t>(a)];
            const Arbre_Facettes::Noeud& nb = e.noeuds_[static_cast<std::size_t>(b)];
            const double* ba = p.Boite_Monde(a, Pp, epoque_p);
            const double* bb = e.Boite_Monde(b, Pe, epoque_e);
            const double m =
                Tolerance_Parallele * (na.Diametre * Pp.Echelle + nb.Diametre * Pe.Echelle) + marge;
            if (!Proches(ba, bb, m)) continue;
            if (na.Gauche < 0 && nb.Gauche < 0) {
                if (Feuilles(na, nb)) return true;
                continue;
            }
            const bool ouvrir_a =
                nb.Gauche < 0 || (na.Gauche >= 0 && ba[3] + ba[4] + ba[5] >= bb[3] + bb[4] + bb[5]);
            if (ouvrir_a) {
                pile.emplace_back(na.Gauche + 1, b);
                pile.emplace_back(na.Gauche, b);
            } else {
                pile.emplace_back(a, nb.Gauche + 1);
                pile.emplace_back(a, nb.Gauche);
            }
        }
        return false;
    }

    // Facet `k` of p (a sliver) against the regular facets of e that come near it, found
    // down e's tree, then against e's slivers; pairs filtered by their boxes. With
    // `inverse` the roles are swapped: k is a sliver of e, tested against p's tree (p's
    // slivers are left out: they met e's slivers the other way).
    bool Mince_Contre_Arbre(std::size_t k, bool inverse,
                            std::vector<std::pair<int32_t, int32_t>>& pile) const {
        Arbre_Facettes& source = inverse ? e : p;
        Arbre_Facettes& cible = inverse ? p : e;
        const Placement_Rigide& Ps = inverse ? Pe : Pp;
        const Placement_Rigide& Pc = inverse ? Pp : Pe;
        auto tester = [&](std::size_t j) { return inverse ? (*this)(j, k, true) : (*this)(k, j, true); };
        double bf[6];
        Boite_Facette(source.Monde(k, Ps, inverse ? epoque_e : epoque_p), bf);
        const double d = source.diametres_[k] * Ps.Echelle;
        if (cible.reguliers_ > 0) {
            pile.clear();
            pile.emplace_back(0, 0);
            while (!pile.empty()) {
                const int32_t n = pile.back().first;
                pile.pop_back();
                const Arbre_Facettes::Noeud& nn = cible.noeuds_[static_cast<std::size_t>(n)];
                const double m = Tolerance_Parallele * (d + nn.Diametre * Pc.Echelle) + marge;
                if (!Proches(bf, cible.Boite_Monde(n, Pc, inverse ? epoque_p : epoque_e), m)) continue;
                if (nn.Gauche < 0) {
                    for (int32_t j = nn.Debut; j < nn.Debut + nn.Nombre; ++j)
                        if (tester(static_cast<std::size_t>(j))) return true;
                    continue;
                }
                pile.emplace_back(nn.Gauche + 1, 0);
                pile.emplace_back(nn.Gauche, 0);
            }
        }
        if (!inverse)
            for (std::size_t j = cible.reguliers_; j < cible.facettes_.size(); ++j)
                if (tester(j)) return true;
        return false;
    }
};

bool Collision_Arbres(Arbre_Facettes& p, const Placement_Rigide& Pp, Arbre_Facettes& e,
                      const Placement_Rigide& Pe, uint32_t epoque, double marge,
                      std::vector<std::pair<int32_t, int32_t>>& pile, bool reguliers, bool minces) {
    const Paires_Facettes paire{p, Pp, e, Pe, epoque, epoque, marge};
    if (reguliers && paire.Reguliers(pile)) return true;
    if (!minces) return false;
    // Slivers of the piece against every facet of the element, then the piece's regular
    // facets against the element's slivers.
    for (std::size_t i = p.reguliers_; i < p.facettes_.size(); ++i)
        for (std::size_t j = 0; j < e.facettes_.size(); ++j)
            if (paire(i, j, false)) return true;
    if (e.reguliers_ < e.facettes_.size())
        for (std::size_t i = 0; i < p.reguliers_; ++i)
            for (std::size_t j = e.reguliers_; j < e.facettes_.size(); ++j)
                if (paire(i, j, false)) return true;
    return false;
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

bool Contact_Arbres(Arbre_Facettes& a, const Placement_Rigide& Pa, uint32_t epoque_a, Arbre_Facettes& b,
                    const Placement_Rigide& Pb, uint32_t epoque_b, double marge,
                    std::vector<std::pair<int32_t, int32_t>>& pile) {
    if (a.facettes_.empty() || b.facettes_.empty()) return false;
    double ba[6], bb[6];
    Boite_Alignee_Monde(a.total_min_, a.total_max_, Pa, ba);
    Boite_Alignee_Monde(b.total_min_, b.total_max_, Pb, bb);
    const double m =
        Tolerance_Parallele * (a.diametre_max_ * Pa.Echelle + b.diametre_max_ * Pb.Echelle) + marge;
    if (!Proches(ba, bb, m)) return false;
    const Paires_Facettes paire{a, Pa, b, Pb, epoque_a, epoque_b, marge};
    if (paire.Reguliers(pile)) return true;
    for (std::size_t k = a.reguliers_; k < a.facettes_.size(); ++k)
        if (paire.Mince_Contre_Arbre(k, false, pile)) return true;
    for (std::size_t k = b.reguliers_; k < b.facettes_.size(); ++k)
        if (paire.Mince_Contre_Arbre(k, true, pile)) return true;
    return false;
}

} // namespace halvex
