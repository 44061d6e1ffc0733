// Segment and triangle distances: cases with known answers, and random pairs against an
// independent closest-point routine sampled over one triangle.
#include "geometry/distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "geometry/fonction.h"

namespace halvex {
namespace {

// The closest point of triangle abc to p by its Voronoi regions (vertices, edges, face),
// written apart from the code under test.
Vecteur Point_Proche_Triangle(const Vecteur& p, const Vecteur& a, const Vecteur& b, const Vecteur& c) {
    const Vecteur ab = Soustraire(b, a), ac = Soustraire(c, a), ap = Soustraire(p, a);
    const double d1 = Produit_Scalaire(ab, ap), d2 = Produit_Scalaire(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vecteur bp = Soustraire(p, b);
    const double d3 = Produit_Scalaire(ab, bp), d4 = Produit_Scalaire(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return Translater(a, ab, d1 / (d1 - d3));
    const Vecteur cp = Soustraire(p, c);
    const double d5 = Produit_Scalaire(ab, cp), d6 = Produit_Scalaire(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return Translater(a, ac, d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return Translater(b, Soustraire(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double den = 1.0 / (va + vb + vc);
    return Translater(Translater(a, ab, vb * den), ac, vc * den);
}

double Distance_Point_Segment(const Vecteur& p, const Vecteur& a, const Vecteur& b) {
    const Vecteur ab = Soustraire(b, a);
    const double l2 = Produit_Scalaire(ab, ab);
    const double t = l2 > 0 ? std::clamp(Produit_Scalaire(Soustraire(p, a), ab) / l2, 0.0, 1.0) : 0.0;
    return Distance(p, Translater(a, ab, t));
}

// A flat triangle (a segment or a point) is its edges.
double Distance_Point_Triangle(const Vecteur& p, const Facette& t) {
    const Vecteur n = Produit_Vectoriel(Soustraire(t.Sommet2, t.Sommet1), Soustraire(t.Sommet3, t.Sommet1));
    if (Produit_Scalaire(n, n) == 0.0)
        return std::min({Distance_Point_Segment(p, t.Sommet1, t.Sommet2),
                         Distance_Point_Segment(p, t.Sommet2, t.Sommet3),
                         Distance_Point_Segment(p, t.Sommet3, t.Sommet1)});
    return Distance(p, Point_Proche_Triangle(p, t.Sommet1, t.Sommet2, t.Sommet3));
}

// Least distance from points spread over `a` (a grid of n steps per edge) to `b`: never
// below the true distance, and above it by at most the spacing of the grid.
double Distance_Echantillonnee(const Facette& a, const Facette& b, int n) {
    double d = INFINITY;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; i + j <= n; ++j) {
            const double u = double(i) / n, v = double(j) / n;
            const Vecteur p = Translater(Translater(a.Sommet1, Soustraire(a.Sommet2, a.Sommet1), u),
                                         Soustraire(a.Sommet3, a.Sommet1), v);
            d = std::min(d, Distance_Point_Triangle(p, b));
        }
    return d;
}

double Plus_Longue_Arete(const Facette& f) {
    return std::max(
        {Distance(f.Sommet1, f.Sommet2), Distance(f.Sommet2, f.Sommet3), Distance(f.Sommet3, f.Sommet1)});
}

TEST(Distance, CasConnus) {
    struct Cas {
        const char* nom;
        Facette a, b;
        double attendu;
    };
    const Facette sol{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const std::vector<Cas> cas = {
        {"parallèles l'une au-dessus de l'autre", sol, {{1, 1, 5}, {4, 1, 5}, {1, 4, 5}}, 5},
        {"sommet au-dessus de la face", sol, {{2, 2, 3}, {2, 2, 9}, {3, 3, 9}}, 3},
        {"arêtes croisées à distance",
         {{-5, 2, 0}, {5, 2, 0}, {0, 2, -4}},
         {{2, -5, 3}, {2, 5, 3}, {2, 0, 7}},
         3},
        {"maillons enlacés", {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}}, {{0, -5, 0}, {0, 5, 0}, {9, 0, 0}}, 0},
        {"coplanaires séparées", sol, {{12, 0, 0}, {20, 0, 0}, {12, 5, 0}}, 2},
        {"coplanaires qui se recouvrent", sol, {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}}, 0},
        {"sommet commun", sol, {{0, 0, 0}, {-3, -1, 2}, {-1, -3, 4}}, 0},
        {"arête posée sur la face", sol, {{1, 1, 0}, {3, 1, 0}, {2, 2, 6}}, 0},
        {"segment au-dessus de la face", sol, {{1, 1, 4}, {3, 1, 4}, {2, 1, 4}}, 4},
        {"point au-dessus d'une arête", sol, {{5, -3, 4}, {5, -3, 4}, {5, -3, 4}}, 5},
        {"segment contre segment", {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}, {{5, 3, 4}, {5, 3, -4}, {5, 3, 0}}, 3},
        {"sommet près d'un sommet", sol, {{-3, -4, 0}, {-10, -4, 0}, {-3, -10, 0}}, 5},
        {"traversée par une arête", sol, {{2, 2, -1}, {2, 2, 1}, {-8, 2, 1}}, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Vecteur pa, pb;
        const double d = Distance_Triangle_Triangle(c.a, c.b, &pa, &pb);
        EXPECT_NEAR(d, c.attendu, 1e-12);
        EXPECT_NEAR(Distance_Triangle_Triangle(c.b, c.a), c.attendu, 1e-12);
        // The closest points are that far apart and lie on their triangles.
        EXPECT_NEAR(Distance(pa, pb), d, 1e-12);
        EXPECT_NEAR(Distance_Point_Triangle(pa, c.a), 0.0, 1e-12);
        EXPECT_NEAR(Distance_Point_Triangle(pb, c.b), 0.0, 1e-12);
    }
}

TEST(Distance, SegmentsParallelesEtPoints) {
    Vecteur c1, c2;
    EXPECT_NEAR(Distance2_Segment_Segment({0, 0, 0}, {10, 0, 0}, {3, 2, 0}, {20, 2, 0}, c1, c2), 4, 1e-12);
    EXPECT_NEAR(Distance2_Segment_Segment({0, 0, 0}, {10, 0, 0}, {12, 0, 0}, {20, 0, 0}, c1, c2), 4, 1e-12);
    EXPECT_NEAR(Distance2_Segment_Segment({1, 1, 1}, {1, 1, 1}, {4, 5, 1}, {4, 5, 1}, c1, c2), 25, 1e-12);
    EXPECT_NEAR(Distance2_Segment_Segment({1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 4, 0}, c1, c2), 2, 1e-12);
    // Nearly parallel, long: the answer is the gap between them.
    EXPECT_NEAR(
        std::sqrt(Distance2_Segment_Segment({0, 0, 0}, {1000, 1e-9, 0}, {0, 1, 0}, {1000, 1, 1e-9}, c1, c2)),
        1.0 - 1e-9, 1e-9);
}

// Random pairs at all scales of gap, some crossing: never above the sampled distance,
// never below it by more than the grid spacing.
TEST(Distance, PairesAleatoiresContreEchantillonnage) {
    std::mt19937 g(11);
    std::uniform_real_distribution<double> u(-10, 10), ecart(-3, 6);
    constexpr int N = 60;
    for (int k = 0; k < 300; ++k) {
        SCOPED_TRACE(k);
        Facette a{{u(g), u(g), u(g)}, {u(g), u(g), u(g)}, {u(g), u(g), u(g)}};
        const Vecteur d{ecart(g), ecart(g), ecart(g)};
        Facette b{Translater({u(g), u(g), u(g)}, d, 1), Translater({u(g), u(g), u(g)}, d, 1),
                  Translater({u(g), u(g), u(g)}, d, 1)};
        if (k % 10 == 0) b.Sommet3 = b.Sommet2; // a segment
        const double exacte = Distance_Triangle_Triangle(a, b);
        const double ea = Distance_Echantillonnee(a, b, N), eb = Distance_Echantillonnee(b, a, N);
        EXPECT_LE(exacte, std::min(ea, eb) + 1e-9);
        EXPECT_GE(exacte, ea - Plus_Longue_Arete(a) / N - 1e-9);
        EXPECT_GE(exacte, eb - Plus_Longue_Arete(b) / N - 1e-9);
    }
}

} // namespace
} // namespace halvex
