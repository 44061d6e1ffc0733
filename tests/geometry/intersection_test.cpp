// Separating-axis tests against the documented configurations, and triangle/triangle
// against an independent exact check on random triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/fonction.h"
#include "geometry/intersection.h"

using namespace halvex;

namespace {
// Cube leaves Axes at its default, so the cases below that use it unrotated depend on that default
// for their axis-aligned expectations.
Boite_Orientee Cube(Vecteur centre, double demi = 0.5) {
    Boite_Orientee b;
    b.Centre = centre;
    b.Demi_Longueurs = {demi, demi, demi};
    return b;
}
// Only the axes change, to a rotation about Z; the centre and half-lengths pass through unchanged.
Boite_Orientee Tourne_Z(Boite_Orientee b, double degres) {
    const double a = degres * Deg_Vers_Rad;
    b.Axes = {Vecteur{std::cos(a), std::sin(a), 0}, Vecteur{-std::sin(a), std::cos(a), 0}, Vecteur{0, 0, 1}};
    return b;
}
} // namespace

// Each case runs in both argument orders, which checks that the test is symmetric. Cubes of
// half-size 0.5 whose centres are 1.0 apart share a face, and the expectation counts that touching
// as an intersection. Turned 45° about Z, a cube reaches 0.5·√2 ≈ 0.707 along X, so its faces stop
// at 0.5 + 0.707 ≈ 1.207: centres 1.2 apart overlap and 1.25 apart do not. Zero half-lengths make
// a point box.
TEST(BoiteBoite, CasDocumentes) {
    struct Cas {
        const char* nom;
        Boite_Orientee a, b;
        bool attendu;
    };
    const std::vector<Cas> cas = {
        {"cubes a 1.0 se touchent", Cube({0, 0, 0}), Cube({1.0, 0, 0}), true},
        {"cubes a 1.0001 separes", Cube({0, 0, 0}), Cube({1.0001, 0, 0}), false},
        {"cube tourne 45 a 1.2", Cube({0, 0, 0}), Tourne_Z(Cube({1.2, 0, 0}), 45), true},
        {"cube tourne 45 a 1.25", Cube({0, 0, 0}), Tourne_Z(Cube({1.25, 0, 0}), 45), false},
        {"contenu", Cube({0, 0, 0}, 5), Cube({1, 1, 1}), true},
        {"demi-longueurs nulles dedans", Cube({0, 0, 0}), Cube({0.2, 0.2, 0.2}, 0), true},
        {"demi-longueurs nulles dehors", Cube({0, 0, 0}), Cube({2, 0, 0}, 0), false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Intersection_Boite_Boite(c.a, c.b), c.attendu);
        EXPECT_EQ(Intersection_Boite_Boite(c.b, c.a), c.attendu);
    }
}

// b's long axis runs along (0,1,−1)/√2 and its centre moves along (0,1,1)/√2. At (0,0.3,0.3) the
// gap along that diagonal is 0.3·√2 ≈ 0.424. The reaches add up to 0.1·√2 + 0.1 ≈ 0.241, so the
// boxes are separated. At (0,0.1,0.1) the gap is ≈ 0.141 and the boxes overlap.
TEST(BoiteBoite, BatonsCroises) {
    // A long thin box along X, and one along the YZ diagonal crossing it at right angles,
    // moved apart along the other diagonal.
    Boite_Orientee a;
    a.Centre = {0, 0, 0};
    a.Demi_Longueurs = {5, 0.1, 0.1};
    Boite_Orientee b;
    b.Demi_Longueurs = {5, 0.1, 0.1};
    const double s = std::sqrt(0.5);
    b.Axes = {Vecteur{0, s, -s}, Vecteur{0, s, s}, Vecteur{1, 0, 0}};
    b.Centre = {0, 0.3, 0.3};
    EXPECT_FALSE(Intersection_Boite_Boite(a, b));
    b.Centre = {0, 0.1, 0.1};
    EXPECT_TRUE(Intersection_Boite_Boite(a, b));
}

// A triangle lying in the top face plane z = 0.5 counts as meeting the box. Lifting it by 1e-9
// separates it, so the test allows no tolerance.
TEST(TriangleBoite, FaceSuperieure) {
    const Boite_Orientee b = Cube({0, 0, 0});
    Facette t{{-0.2, -0.2, 0.5}, {0.2, -0.2, 0.5}, {0, 0.2, 0.5}};
    EXPECT_TRUE(Intersection_Triangle_Boite(t, b));
    t.Sommet1.Z = t.Sommet2.Z = t.Sommet3.Z = 0.5 + 1e-9;
    EXPECT_FALSE(Intersection_Triangle_Boite(t, b));
    // A large triangle passing through the box without a vertex inside.
    EXPECT_TRUE(Intersection_Triangle_Boite({{-10, -10, 0}, {10, -10, 0}, {0, 10, 0}}, b));
    // A triangle near a corner, separated only by an edge-pair axis.
    EXPECT_FALSE(Intersection_Triangle_Boite({{0.9, 0.5, 0.5}, {0.5, 0.9, 0.5}, {0.5, 0.5, 0.9}}, b));
    // Degenerate triangle (a point) inside and outside.
    EXPECT_TRUE(Intersection_Triangle_Boite({{0.1, 0.1, 0.1}, {0.1, 0.1, 0.1}, {0.1, 0.1, 0.1}}, b));
    // A point triangle at x = 1.1 lies beyond the face at x = 0.5.
    EXPECT_FALSE(Intersection_Triangle_Boite({{1.1, 0.1, 0.1}, {1.1, 0.1, 0.1}, {1.1, 0.1, 0.1}}, b));
}

TEST(TriangleTriangle, CasDocumentes) {
    struct Cas {
        const char* nom;
        Facette a, b;
        bool attendu;
    };
    const std::vector<Cas> cas = {
        {"coplanaires sommet commun",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}},
         true},
        {"coplanaires ecartes",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{0.6, 0.6, 0}, {2, 0.6, 0}, {0.6, 2, 0}},
         false},
        {"plans paralleles",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{0, 0, 0.01}, {1, 0, 0.01}, {0, 1, 0.01}},
         false},
        {"maillons de chaine",
         {{0, 0, 0}, {2, 0, 0}, {1, 0, 2}},
         {{1.6, -1, 1}, {1.6, 1, 1}, {3.6, 0, 1}},
         false},
        {"se percent", {{0, 0, 0}, {2, 0, 0}, {1, 0, 2}}, {{1, -1, 1}, {1, 1, 1}, {3, 0, 1}}, true},
        {"premier degenere sur le second",
         {{0.2, 0.2, 0}, {0.2, 0.2, 0}, {0.2, 0.2, 0}},
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Intersection_Triangle_Triangle(c.a, c.b), c.attendu);
        EXPECT_EQ(Intersection_Triangle_Triangle(c.b, c.a), c.attendu);
    }
}

namespace {
// Independent check for non-coplanar triangles: they meet exactly when an edge of one
// crosses the other (segment/triangle test), in general position.
bool Segment_Triangle(const Vecteur& p, const Vecteur& q, const Facette& t) {
    // Segment_Triangle solves p + t·(q − p) = Sommet1 + u·e1 + v·e2 with Cramer's rule through
    // cross products, giving barycentric u, v and segment parameter t.
    const Vecteur e1 = Soustraire(t.Sommet2, t.Sommet1), e2 = Soustraire(t.Sommet3, t.Sommet1);
    const Vecteur d = Soustraire(q, p);
    const Vecteur h = Produit_Vectoriel(d, e2);
    const double a = Produit_Scalaire(e1, h);
    // A segment parallel to the triangle's plane is reported as not crossing. Coplanar pairs
    // therefore come out false, which is why the check holds only in general position.
    if (std::fabs(a) < 1e-14) return false;
    const Vecteur s = Soustraire(p, t.Sommet1);
    const double u = Produit_Scalaire(s, h) / a;
    // u outside [0, 1] puts the plane hit outside the triangle, and so does v < 0 or u + v > 1
    // below.
    if (u < 0 || u > 1) return false;
    const Vecteur qv = Produit_Vectoriel(s, e1);
    const double v = Produit_Scalaire(d, qv) / a;
    if (v < 0 || u + v > 1) return false;
    // tt in [0, 1] means the plane hit lies between p and q, not on the line beyond them.
    const double tt = Produit_Scalaire(e2, qv) / a;
    return tt >= 0 && tt <= 1;
}
// Each of the six edges is tested against the other triangle, and the first crossing found answers
// true.
bool Reference(const Facette& a, const Facette& b) {
    const Vecteur va[3] = {a.Sommet1, a.Sommet2, a.Sommet3}, vb[3] = {b.Sommet1, b.Sommet2, b.Sommet3};
    for (int i = 0; i < 3; ++i) {
        if (Segment_Triangle(va[i], va[(i + 1) % 3], b)) return true;
        if (Segment_Triangle(vb[i], vb[(i + 1) % 3], a)) return true;
    }
    return false;
}
} // namespace

TEST(TriangleTriangle, AleatoireContreReference) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> u(-1, 1);
    // Triangle vertices are drawn uniformly in the cube [−1, 1]³, so coplanar pairs are
    // practically never drawn.
    auto point = [&] { return Vecteur{u(gen), u(gen), u(gen)}; };
    int vrais = 0;
    for (int k = 0; k < 20000; ++k) {
        const Facette a{point(), point(), point()}, b{point(), point(), point()};
        const bool attendu = Reference(a, b);
        vrais += attendu;
        // ASSERT stops at the first disagreement and reports its index k, which replays with the
        // same seed.
        ASSERT_EQ(Intersection_Triangle_Triangle(a, b), attendu) << "cas " << k;
    }
    EXPECT_GT(vrais, 1000); // both answers are exercised
}
