// Vector, angle, rounding and colour arithmetic: the documented values and the
// degenerate cases.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/fonction.h"

using namespace halvex;

namespace {
void Attendu_Vecteur(const Vecteur& v, const Vecteur& attendu) {
    EXPECT_NEAR(v.X, attendu.X, 1e-12);
    EXPECT_NEAR(v.Y, attendu.Y, 1e-12);
    EXPECT_NEAR(v.Z, attendu.Z, 1e-12);
}
} // namespace

TEST(Constantes, CalculeesDepuisArctan) {
    EXPECT_DOUBLE_EQ(Pi, M_PI);
    EXPECT_DOUBLE_EQ(Rad_Vers_Deg * Deg_Vers_Rad, 1.0);
    EXPECT_DOUBLE_EQ(Rad_Vers_Deg, 180.0 / M_PI);
}

TEST(Vecteurs, OperationsDeBase) {
    const Vecteur a{1, 2, 3}, b{4, -5, 6};
    EXPECT_DOUBLE_EQ(Produit_Scalaire(a, b), 4 - 10 + 18);
    Attendu_Vecteur(Produit_Vectoriel(a, b), {2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4});
    Attendu_Vecteur(Retrancher_Multiple(a, b, 2), {1 - 8, 2 + 10, 3 - 12});
    Attendu_Vecteur(Translater(a, b, 0.5), {3, -0.5, 6});
    Attendu_Vecteur(Milieu(a, b), {2.5, -1.5, 4.5});
    EXPECT_DOUBLE_EQ(Distance({0, 0, 0}, {3, 4, 0}), 5);
    Attendu_Vecteur(Normaliser({0, 0, 0}), {0, 0, 0});
    Attendu_Vecteur(Normaliser({0, 0, 2}), {0, 0, 1});
}

// The expected signs match the cross product of (first − second) and (third − second):
// (1,0,0)×(0,1,0) gives +Z, and swapping the outer points flips it.
TEST(Vecteurs, NormaleTriangleSensOppose) {
    Attendu_Vecteur(Normale_Triangle({1, 0, 0}, {0, 0, 0}, {0, 1, 0}), {0, 0, 1});
    Attendu_Vecteur(Normale_Triangle({0, 1, 0}, {0, 0, 0}, {1, 0, 0}), {0, 0, -1});
    // Three collinear points have no normal; the zero vector comes back instead of a division by a
    // zero length.
    Attendu_Vecteur(Normale_Triangle({1, 1, 1}, {1, 1, 1}, {2, 2, 2}), {0, 0, 0});
}

TEST(Arrondis, DemiVersPlusInfiniEtVersPair) {
    struct Cas {
        double x;
        int16_t n;
        double attendu;
    };
    for (const Cas& c : std::vector<Cas>{
             {2.5, 0, 3}, {-2.5, 0, -2}, {1.2345, 3, 1.235}, {-1.2346, 3, -1.235}, {-1.2345, 3, -1.234}}) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(Arrondi(c.x, c.n), c.attendu, 1e-12);
    }
    // Arrondi_Pair sends exact halves to the even neighbour (2.5→2, 3.5→4, −0.5→0, −1.5→−2); any
    // other value goes to the nearest integer.
    EXPECT_EQ(Arrondi_Pair(2.5), 2);
    EXPECT_EQ(Arrondi_Pair(3.5), 4);
    EXPECT_EQ(Arrondi_Pair(-0.5), 0);
    EXPECT_EQ(Arrondi_Pair(-1.5), -2);
    EXPECT_EQ(Arrondi_Pair(2.4999), 2);
    EXPECT_EQ(Arrondi_Pair(-2.6), -3);
}

// The colour integer holds red in its low byte, green in the next and blue in the third: 33023 is
// 0x80FF, so red 255 and green 128.
TEST(Couleurs, ConversionOctets) {
    EXPECT_EQ(Couleur_Vers_RGB(33023), (Couleur_RGB{255, 128, 0}));
    EXPECT_EQ(Couleur_Vers_RGB(0xFF0000), (Couleur_RGB{0, 0, 255}));
    EXPECT_EQ(Couleur_Vers_RGB(255), (Couleur_RGB{255, 0, 0}));
    // RGB_Vers_Couleur is the inverse packing, red + green·256 + blue·65536.
    EXPECT_EQ(RGB_Vers_Couleur({12, 34, 56}), 12 + 34 * 256 + 56 * 65536);
}

TEST(Angles, ArcsEtCasLimites) {
    EXPECT_DOUBLE_EQ(Arc_Sinus(1), Pi / 2);
    EXPECT_DOUBLE_EQ(Arc_Sinus(-1), -Pi / 2);
    EXPECT_NEAR(Arc_Sinus(0.5), Pi / 6, 1e-15);
    EXPECT_DOUBLE_EQ(Arc_Cosinus(1), 0);
    EXPECT_DOUBLE_EQ(Arc_Cosinus(-1), Pi);
    EXPECT_NEAR(Arc_Cosinus(0.5), Pi / 3, 1e-15);
    // A cosine rounded just beyond +-1 is taken as +-1, never NaN.
    EXPECT_DOUBLE_EQ(Arc_Cosinus(1.0000000000000002), 0);
    EXPECT_DOUBLE_EQ(Arc_Cosinus(-1.0000000000000002), Pi);
    EXPECT_DOUBLE_EQ(Arc_Sinus(1.0000000000000002), Pi / 2);

    // Arc_Tangente2 takes x first and y second: (−1, 0) lies on the negative X axis and gives Pi,
    // while (0, −2) gives −Pi/2; the origin gives 0.
    EXPECT_DOUBLE_EQ(Arc_Tangente2(-1, 0), Pi);
    EXPECT_DOUBLE_EQ(Arc_Tangente2(0, -2), -Pi / 2);
    EXPECT_DOUBLE_EQ(Arc_Tangente2(-1, -1), -3 * Pi / 4);
    EXPECT_DOUBLE_EQ(Arc_Tangente2(-1, 1), 3 * Pi / 4);
    EXPECT_DOUBLE_EQ(Arc_Tangente2(0, 0), 0);
    EXPECT_DOUBLE_EQ(Arc_Tangente2(2, 2), Pi / 4);
}

// Angle_Oriente returns degrees, with its sign taken from which side of the reference u×v points.
// A reference perpendicular to u×v, opposite vectors and a null vector all make that sign factor
// zero, so they give 0 even when the unsigned angle is not 0.
TEST(Angles, AngleOriente) {
    struct Cas {
        const char* nom;
        Vecteur u, v, r;
        double attendu;
    };
    const std::vector<Cas> cas = {
        {"90 autour de +Z", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 90},
        {"reference opposee", {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, -90},
        {"reference perpendiculaire", {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0},
        {"vecteurs opposes", {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 0},
        {"vecteur nul", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},
        {"vecteurs egaux", {1, 2, 3}, {1, 2, 3}, {0, 0, 1}, 0},
        {"45 non normes", {2, 0, 0}, {3, 3, 0}, {0, 0, 5}, 45},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_NEAR(Angle_Oriente(c.u, c.v, c.r), c.attendu, 1e-12);
    }
    // Nearly parallel vectors: the cosine may round past 1, the angle stays finite.
    const double a = Angle_Oriente({1, 1e-9, 0}, {1, 2e-9, 0}, {0, 0, 1});
    EXPECT_TRUE(std::isfinite(a));
    EXPECT_NEAR(a, 0, 1e-6);
}

// Angle_Deviation measures the turn at the middle point between the directions first→second and
// second→third. Going straight gives 0, a right-angle turn gives 90, and coming back to the first
// point gives 180. A zero-length leg gives 0.
TEST(Angles, AngleDeviation) {
    EXPECT_NEAR(Angle_Deviation({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 0, 1e-12);
    EXPECT_NEAR(Angle_Deviation({0, 0, 0}, {1, 0, 0}, {1, 1, 0}), 90, 1e-12);
    EXPECT_EQ(Angle_Deviation({3, 1, 2}, {1, 0, 0}, {3, 1, 2}), 180);
    EXPECT_EQ(Angle_Deviation({0, 0, 0}, {0, 0, 0}, {1, 0, 0}), 0);
    EXPECT_EQ(Angle_Deviation({0, 0, 0}, {1, 0, 0}, {1, 0, 0}), 0);
}

// The counts and both arrays are filled so that the test can check that Vider_Maillage resets each
// one.
TEST(Maillages, ViderRemetAZero) {
    Maillage m;
    m.NbSommets = 3;
    m.NbFacettes = 1;
    m.Normales = {{0, 0, 1}};
    m.Sommets = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    Vider_Maillage(m);
    EXPECT_EQ(m.NbSommets, 0);
    EXPECT_EQ(m.NbFacettes, 0);
    EXPECT_TRUE(m.Sommets.empty());
    EXPECT_TRUE(m.Normales.empty());
}
