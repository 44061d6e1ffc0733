// The clearance query: poses of known distance (a box over a plane, a holder by a wedge),
// the trees' answer against all facet pairs over random poses (slivers included), and
// the body that gives the least distance among several.
#include "collision/calcul_jeu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/distance.h"
#include "geometry/fonction.h"
#include "kinematics/transformation.h"
#include "maillages_essai.h"

namespace halvex {
namespace {

// The facets of an axis-aligned box.
std::vector<Facette> Pave(const Vecteur& mn, const Vecteur& mx) {
    std::vector<Facette> f;
    auto quad = [&](Vecteur a, Vecteur b, Vecteur c, Vecteur d) {
        f.push_back({a, b, c});
        f.push_back({a, c, d});
    };
    const double x0 = mn.X, y0 = mn.Y, z0 = mn.Z, x1 = mx.X, y1 = mx.Y, z1 = mx.Z;
    quad({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0});
    quad({x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1});
    quad({x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0});
    quad({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1});
    quad({x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1});
    quad({x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0});
    return f;
}

// A prism on a regular polygon of `cotes` corners at `rayon` about Z (the first corner at
// angle `phase`, degrees), from z = 0 to `hauteur`, closed at both ends.
std::vector<Facette> Prisme(int cotes, double rayon, double hauteur, double phase) {
    std::vector<Facette> f;
    auto coin = [&](int k, double z) {
        const double a = (phase + 360.0 * k / cotes) * Deg_Vers_Rad;
        return Vecteur{rayon * std::cos(a), rayon * std::sin(a), z};
    };
    for (int k = 0; k < cotes; ++k) {
        const Vecteur a0 = coin(k, 0), a1 = coin(k + 1, 0), b0 = coin(k, hauteur), b1 = coin(k + 1, hauteur);
        f.push_back({a0, a1, b1});
        f.push_back({a0, b1, b0});
        f.push_back({{0, 0, 0}, a1, a0});
        f.push_back({{0, 0, hauteur}, b0, b1});
    }
    return f;
}

// A wedge: the triangle (0, 0), (100, 0), (0, 100) of the XZ plane from y = -200 to 200;
// its slanted face is x + z = 100.
std::vector<Facette> Coin() {
    std::vector<Facette> f;
    const Vecteur p[3] = {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}};
    auto at = [](Vecteur v, double y) { return Vecteur{v.X, y, v.Z}; };
    f.push_back({at(p[0], -200), at(p[1], -200), at(p[2], -200)});
    f.push_back({at(p[0], 200), at(p[2], 200), at(p[1], 200)});
    for (int k = 0; k < 3; ++k) {
        const Vecteur a = p[k], b = p[(k + 1) % 3];
        f.push_back({at(a, -200), at(b, 200), at(b, -200)});
        f.push_back({at(a, -200), at(a, 200), at(b, 200)});
    }
    return f;
}

// A placement: a turn of `angle` degrees about `axe`, then the translation t.
Placement_Rigide Placement(const Vecteur& axe, double angle, const Vecteur& t) {
    const Vecteur u = Normaliser(axe);
    const double c = std::cos(angle * Deg_Vers_Rad), s = std::sin(angle * Deg_Vers_Rad), C = 1 - c;
    // World = Rot p; row i of R is where axis i goes, R[i][j] = Rot(j, i).
    const double rot[3][3] = {{c + u.X * u.X * C, u.X * u.Y * C - u.Z * s, u.X * u.Z * C + u.Y * s},
                              {u.Y * u.X * C + u.Z * s, c + u.Y * u.Y * C, u.Y * u.Z * C - u.X * s},
                              {u.Z * u.X * C - u.Y * s, u.Z * u.Y * C + u.X * s, c + u.Z * u.Z * C}};
    Placement_Rigide P;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            P.R[i][j] = rot[j][i];
    P.t = t;
    return P;
}

std::vector<Facette> Placer(const std::vector<Facette>& f, const Placement_Rigide& P) {
    std::vector<Facette> w;
    for (const Facette& x : f)
        w.push_back({Transforme_Point_3x3(P.R, P.t, x.Sommet1), Transforme_Point_3x3(P.R, P.t, x.Sommet2),
                     Transforme_Point_3x3(P.R, P.t, x.Sommet3)});
    return w;
}

// Every pair of facets.
double Toutes_Paires(const std::vector<Facette>& a, const std::vector<Facette>& b) {
    double d = INFINITY;
    for (const Facette& x : a)
        for (const Facette& y : b)
            d = std::min(d, Distance_Triangle_Triangle(x, y));
    return d;
}

struct Deux_Arbres {
    Arbre_Facettes A, B;
    std::vector<Paire_Distance> pile;
    uint32_t epoque = 0;
    Deux_Arbres(const std::vector<Facette>& a, const std::vector<Facette>& b) {
        A.Construire(a, a.size());
        B.Construire(b, b.size());
    }
    double Distance(const Placement_Rigide& Pa, const Placement_Rigide& Pb, Vecteur* pa = nullptr,
                    Vecteur* pb = nullptr) {
        ++epoque;
        return Distance_Arbres(A, Pa, epoque, B, Pb, epoque, INFINITY, pile, pa, pb);
    }
};

TEST(CalculJeu, PaveAuDessusDUnPlan) {
    const std::vector<Facette> pave = Pave({-10, -20, 0}, {10, 20, 30});
    const std::vector<Facette> plan = {{{-500, -500, 0}, {500, -500, 0}, {500, 500, 0}},
                                       {{-500, -500, 0}, {500, 500, 0}, {-500, 500, 0}}};
    Deux_Arbres t(pave, plan);
    const Placement_Rigide fixe = Placement({0, 0, 1}, 0, {});
    struct Cas {
        const char* nom;
        Placement_Rigide P;
        double attendu;
    };
    const double s45 = std::sin(45 * Deg_Vers_Rad);
    const std::vector<Cas> cas = {
        {"posé à plat 5 au-dessus", Placement({0, 0, 1}, 0, {0, 0, 5}), 5},
        {"tourné de 30° sur X, arête basse à 5", Placement({1, 0, 0}, 30, {0, 0, 15}), 5},
        {"tourné de 45° sur X, arête à 0.25", Placement({1, 0, 0}, 45, {0, 0, 20 * s45 + 0.25}), 0.25},
        {"tourné sur Z seulement", Placement({0, 0, 1}, 33, {40, -70, 1e-3}), 1e-3},
        {"arête posée sur le plan", Placement({1, 0, 0}, 45, {0, 0, 20 * s45}), 0},
        {"enfoncé", Placement({0, 0, 1}, 10, {0, 0, -5}), 0},
        {"au-delà du bord du plan", Placement({0, 0, 1}, 0, {600, 0, -15}), 90},
        {"sous le plan", Placement({1, 0, 0}, 180, {0, 0, -2.5}), 2.5},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Vecteur pa, pb;
        const double d = t.Distance(c.P, fixe, &pa, &pb);
        EXPECT_NEAR(d, c.attendu, 1e-6);
        EXPECT_NEAR(Distance(pa, pb), d, 1e-9);
        EXPECT_DOUBLE_EQ(d, Toutes_Paires(Placer(pave, c.P), plan));
    }
}

TEST(CalculJeu, PorteOutilPresDUnCoin) {
    const std::vector<Facette> coin = Coin();
    const Placement_Rigide fixe = Placement({0, 0, 1}, 0, {});
    const double r2 = std::sqrt(2.0), c225 = std::cos(22.5 * Deg_Vers_Rad);
    struct Cas {
        const char* nom;
        double phase;
        Vecteur t;
        double attendu;
    };
    // The holder, an octagonal prism of radius 20 and height 60, its foot at t.
    const std::vector<Cas> cas = {
        {"coin de l'octogone face au pan incliné", 0, {70, 0, 60}, 10 / r2},
        {"arête de l'octogone face au pan incliné", 22.5, {70, 0, 60}, (130 - 20 * c225 - 100) / r2},
        {"presque au contact", 0, {70, 50, 50.001}, 0.001 / r2},
        {"au-dessus de l'arête haute du coin", 0, {-30, 0, 110}, 10 * r2},
        {"au contact", 0, {60, -120, 60}, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::vector<Facette> porte = Prisme(8, 20, 60, c.phase);
        Deux_Arbres t(porte, coin);
        const Placement_Rigide P = Placement({0, 0, 1}, 0, c.t);
        EXPECT_NEAR(t.Distance(P, fixe), c.attendu, 1e-6);
        // The same, both turned together about an axis: the distance stays.
        const Placement_Rigide tour = Placement({1, 2, 3}, 37, {5, -8, 13});
        Placement_Rigide Pt = tour;
        const Vecteur tt = Transforme_Point_3x3(tour.R, tour.t, c.t);
        Pt.t = tt;
        EXPECT_NEAR(t.Distance(Pt, tour), c.attendu, 1e-6);
    }
}

// The facets of a closed, bumpy sphere-like mesh with degenerate facets on its surface.
std::vector<Facette> Facettes_Boule(std::mt19937& g, double rayon, int n_lat, int n_lon, int minces) {
    const Maillage m = Boule(g, rayon, n_lat, n_lon, minces);
    std::vector<Facette> f;
    for (std::size_t k = 0; k + 2 < m.Sommets.size(); k += 3)
        f.push_back({m.Sommets[k], m.Sommets[k + 1], m.Sommets[k + 2]});
    return f;
}

Vecteur Direction(std::mt19937& g) {
    std::normal_distribution<double> n;
    return Normaliser({n(g), n(g), n(g)});
}

// Random poses from deep overlap to far apart: the trees give the all-pairs answer.
TEST(CalculJeu, ArbresContreToutesLesPaires) {
    std::mt19937 g(5);
    std::uniform_real_distribution<double> angle(-180, 180), distance(0, 140);
    const std::vector<Facette> a = Facettes_Boule(g, 40, 7, 10, 9), b = Facettes_Boule(g, 55, 8, 12, 6);
    Deux_Arbres t(a, b);
    int touche = 0;
    for (int k = 0; k < 80; ++k) {
        SCOPED_TRACE(k);
        const Placement_Rigide Pa =
            Placement(Direction(g), angle(g), Translater({}, Direction(g), distance(g)));
        const Placement_Rigide Pb = Placement(Direction(g), angle(g), {1, 2, 3});
        const double attendu = Toutes_Paires(Placer(a, Pa), Placer(b, Pb));
        EXPECT_EQ(t.Distance(Pa, Pb), attendu);
        if (attendu == 0) ++touche;
    }
    EXPECT_GT(touche, 5); // some poses overlap
}

// Several bodies (one split into trees of its own), the piece in two trees: the least
// distance, from the right body; a bound the answer stays under.
TEST(CalculJeu, PlusieursCorps) {
    const std::vector<Facette> piece1 = Pave({-100, -100, -50}, {0, 100, 0}),
                               piece2 = Pave({0, -100, -50}, {100, 100, 0});
    Arbre_Facettes p1, p2, loin, pres1, pres2;
    p1.Construire(piece1, piece1.size());
    p2.Construire(piece2, piece2.size());
    const auto f_loin = Pave({-10, -10, 0}, {10, 10, 10});
    loin.Construire(f_loin, f_loin.size());
    const auto f1 = Pave({-10, -10, 0}, {0, 10, 10}), f2 = Pave({0, -10, 0}, {10, 10, 10});
    pres1.Construire(f1, f1.size());
    pres2.Construire(f2, f2.size());
    Arbre_Facettes* arbres_piece[] = {&p1, &p2};
    Arbre_Facettes* arbres_loin[] = {&loin};
    Arbre_Facettes* arbres_pres[] = {&pres1, nullptr, &pres2};
    const Placement_Rigide fixe = Placement({0, 0, 1}, 0, {});
    Solide_Jeu piece{arbres_piece, 2, fixe, 1};
    const Solide_Jeu corps[] = {{arbres_loin, 1, Placement({0, 0, 1}, 0, {50, 0, 30}), 1},
                                {arbres_pres, 3, Placement({0, 1, 0}, 90, {70, 0, 12}), 1},
                                {arbres_loin, 1, Placement({0, 0, 1}, 0, {-50, 0, 20}), 1}};
    Cache_Jeu cache;
    const Resultat_Jeu r = Calculer_Jeu(corps, 3, piece, cache);
    ASSERT_TRUE(r.Mesure());
    // The second body, turned a quarter about Y, reaches down to z = 2 at most.
    EXPECT_EQ(r.Corps, 1);
    EXPECT_NEAR(r.Jeu, 2, 1e-9);
    EXPECT_NEAR(r.Point_Corps.Z - r.Point_Piece.Z, 2, 1e-9);
    const Resultat_Jeu vide = Calculer_Jeu(corps, 0, piece, cache);
    EXPECT_FALSE(vide.Mesure());
    EXPECT_TRUE(std::isinf(vide.Jeu));
}

} // namespace
} // namespace halvex
