// The tool and holder solids: their profiles against the drawn shapes, the enclosing
// tessellation (clear 0.005 mm outside the true surface, touching 0.005 mm inside), the
// exact test of two facet trees against all facet pairs, and when the solids are rebuilt.
#include "collision/solides_outil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "collision/arbre_facettes.h"
#include "geometry/fonction.h"
#include "geometry/intersection.h"
#include "kinematics/composition.h"
#include "maillages_essai.h"

namespace halvex {
namespace {

Outil Un_Outil(int16_t type, float D, float R, float Lc, float Dc, float Lu, float L) {
    Outil o;
    o.Type = type;
    o.Diametre = D;
    o.RayonCoin = R;
    o.LgCone = Lc;
    o.DiametreCorp = Dc;
    o.LG_Coupe = Lu;
    o.LG = L;
    return o;
}

// The holder of the demonstration machine.
Porte_Outil Porte_Demo() {
    Porte_Outil p;
    p.Dec_Z = 50;
    p.Points = {{}, {16, 0}, {22, 20}, {22, 32}, {32, 32}, {32, 45}, {20, 45}, {14, 75}};
    p.NB_Point = 7;
    return p;
}

double Z_Min(const std::vector<Point_Profil>& p) {
    double z = 1e300;
    for (const auto& q : p)
        z = std::min(z, q.Hauteur);
    return z;
}
double Z_Max(const std::vector<Point_Profil>& p) {
    double z = -1e300;
    for (const auto& q : p)
        z = std::max(z, q.Hauteur);
    return z;
}

TEST(SolidesOutil, ProfilsCommeLeDessin) {
    // The drawn tool: reference point LG below the top, end shape below it, cutting part
    // LG_Coupe long above it, body up to the top; the holder Dec_Z lower.
    const double e = 0.002;
    struct Cas {
        const char* nom;
        Outil outil;
        double bas_coupe, haut_coupe, bas_corps;
    };
    const std::vector<Cas> cas = {
        {"fraise boule", Un_Outil(1, 10, 0, 0, 8, 30, 100), -105, -70, -70},
        {"fraise torique", Un_Outil(2, 10, 2, 0, 10, 20, 90), -92, -70, -70},
        {"fraise plate", Un_Outil(2, 16, 0, 0, 16, 35, 110), -110, -75, -75},
        {"foret", Un_Outil(3, 8.5f, 0, 5, 8.5f, 70, 130), -135, -60, -60},
        {"sans forme", Un_Outil(5, 12, 0, 0, 12, 20, 95), -95, -75, -75},
    };
    const Porte_Outil porte = Porte_Demo();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto coupe = Profil_Partie_Coupante(c.outil, e);
        EXPECT_NEAR(Z_Min(coupe), c.bas_coupe, 1e-9);
        EXPECT_NEAR(Z_Max(coupe), c.haut_coupe, 1e-9);
        // Closed on the axis at both ends.
        EXPECT_EQ(coupe.front().Rayon, 0.0);
        EXPECT_EQ(coupe.back().Rayon, 0.0);
        const auto corps = Profil_Corps_Outil(c.outil, &porte);
        ASSERT_EQ(corps.size(), 4u);
        EXPECT_NEAR(Z_Min(corps), c.bas_corps, 1e-9);
        EXPECT_EQ(Z_Max(corps), -50.0); // up to the holder's lowest point
        EXPECT_EQ(corps[1].Rayon, c.outil.DiametreCorp / 2.0);
        EXPECT_EQ(Z_Max(Profil_Corps_Outil(c.outil, nullptr)), 0.0); // without holder: to the top
    }
    const auto p = Profil_Porte_Outil(porte);
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(Z_Min(p), -50.0);
    EXPECT_EQ(Z_Max(p), 25.0);
    // No tool in an empty slot; a holder needs two points; a body hidden in the holder is none.
    EXPECT_TRUE(Profil_Partie_Coupante(Un_Outil(0, 10, 0, 0, 10, 20, 90), e).empty());
    Porte_Outil un_point = porte;
    un_point.NB_Point = 1;
    EXPECT_TRUE(Profil_Porte_Outil(un_point).empty());
    EXPECT_TRUE(Profil_Corps_Outil(Un_Outil(2, 10, 0, 0, 10, 40, 80), &porte).empty());
}

TEST(SolidesOutil, ArcEnglobant) {
    // The polyline stays outside the arc and within the error of it.
    std::vector<Point_Profil> p{{0, -10}};
    Profil_Arc(p, 0, 0, 10, -Pi / 2, 0, 0.002);
    ASSERT_GT(p.size(), 3u);
    EXPECT_NEAR(p.back().Rayon, 10, 1e-12);
    EXPECT_NEAR(p.back().Hauteur, 0, 1e-12);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        // Each segment lies on a tangent: its distance to the centre is the radius.
        const double dx = p[i + 1].Rayon - p[i].Rayon, dz = p[i + 1].Hauteur - p[i].Hauteur;
        const double d = std::fabs(p[i].Rayon * dz - p[i].Hauteur * dx) / std::hypot(dx, dz);
        EXPECT_NEAR(d, 10, 1e-9);
        EXPECT_LE(std::hypot(p[i].Rayon, p[i].Hauteur), 10.002 + 1e-12);
    }
}

// A large triangle in the plane {x : n.x = h}, centred on the point c of that plane.
Facette Triangle_Plan(const Vecteur& n, const Vecteur& c) {
    const Vecteur a = std::fabs(n.Z) < 0.9 ? Vecteur{0, 0, 1} : Vecteur{1, 0, 0};
    const Vecteur u = Normaliser(Produit_Vectoriel(n, a)), v = Produit_Vectoriel(n, u);
    auto p = [&](double x, double y) { return Translater(Translater(c, u, x), v, y); };
    return {p(0, 50), p(-43.3, -25), p(43.3, -25)};
}

bool Touche_Plan(Solide_Outil& solide, const Vecteur& n, const Vecteur& point) {
    Arbre_Facettes plan;
    plan.Construire({Triangle_Plan(n, point)}, 1);
    Pile_Arbres pile;
    static uint32_t epoque = 0;
    const Placement_Rigide P = Placement_Depuis(Matrice_Identite);
    ++epoque;
    return Contact_Arbres(solide.Arbre, P, epoque, plan, P, epoque, 1e-9, pile);
}

TEST(SolidesOutil, TessellationEnglobante) {
    // For each solid and direction n, the support point s of the true solid (where the
    // plane of normal n last touches it): a facet in that plane moved 0.005 mm out is
    // clear, 0.005 mm in touches. Directions on a corner of the section polygons (angle 0)
    // and between two corners.
    struct Cas {
        const char* nom;
        Outil outil;
        int solide; // 0 cutting part, 1 body, 2 holder
        double phi; // angle of n from -Z (0: straight down, 90: horizontal), degrees
        // support point in the profile plane (radius, height) for that angle
        double rayon, hauteur;
    };
    const double c45 = std::sqrt(0.5);
    const std::vector<Cas> cas = {
        {"cylindre de rayon 8", Un_Outil(2, 16, 0, 0, 16, 35, 110), 0, 90, 8, -90},
        {"cylindre de rayon 20", Un_Outil(2, 40, 0, 0, 25, 12, 80), 0, 90, 20, -75},
        {"fond plat", Un_Outil(2, 16, 0, 0, 16, 35, 110), 0, 0, 4, -110},
        {"boule dessous", Un_Outil(1, 10, 0, 0, 8, 30, 100), 0, 0, 0, -105},
        {"boule à 45 degrés", Un_Outil(1, 10, 0, 0, 8, 30, 100), 0, 45, 5 * c45, -100 - 5 * c45},
        {"rayon de coin à 45 degrés", Un_Outil(2, 20, 2, 0, 20, 40, 120), 0, 45, 8 + 2 * c45, -120 - 2 * c45},
        {"corps", Un_Outil(2, 40, 0, 0, 25, 12, 80), 1, 90, 12.5, -60},
        {"porte-outil", Un_Outil(2, 16, 0, 0, 16, 35, 110), 2, 90, 32, -10},
    };
    for (const auto& c : cas) {
        Solides_Outil s;
        const Porte_Outil porte = Porte_Demo();
        s.Mettre_A_Jour(&c.outil, &porte);
        Solide_Outil& solide = c.solide == 0 ? s.Coupe : (c.solide == 1 ? s.Corps : s.Porte);
        ASSERT_TRUE(solide.Present()) << c.nom;
        const double phi = c.phi * Deg_Vers_Rad;
        for (double angle : {0.0, 0.5}) {
            const double a = angle * 2 * Pi / solide.Cotes;
            const Vecteur n{std::sin(phi) * std::cos(a), std::sin(phi) * std::sin(a), -std::cos(phi)};
            const Vecteur point{c.rayon * std::cos(a), c.rayon * std::sin(a), c.hauteur};
            for (double d : {0.005, -0.005}) {
                SCOPED_TRACE(std::string(c.nom) + (angle == 0 ? ", sur un coin" : ", entre deux coins") +
                             (d > 0 ? ", dehors" : ", dedans"));
                EXPECT_EQ(Touche_Plan(solide, n, Translater(point, n, d)), d < 0);
            }
        }
    }
}

bool Toutes_Paires(const std::vector<Facette>& a, const Matrice4& Ma, const Maillage& b, const Matrice4& Mb) {
    Matrice3 Ra, Rb;
    Vecteur ta, tb;
    Placement_Depuis_Matrice(Ma, Ra, ta);
    Placement_Depuis_Matrice(Mb, Rb, tb);
    std::vector<Facette> wb;
    for (std::size_t k = 0; k + 2 < b.Sommets.size(); k += 3)
        wb.push_back({Transforme_Point_3x3(Rb, tb, b.Sommets[k]),
                      Transforme_Point_3x3(Rb, tb, b.Sommets[k + 1]),
                      Transforme_Point_3x3(Rb, tb, b.Sommets[k + 2])});
    for (const Facette& f : a) {
        const Facette w{Transforme_Point_3x3(Ra, ta, f.Sommet1), Transforme_Point_3x3(Ra, ta, f.Sommet2),
                        Transforme_Point_3x3(Ra, ta, f.Sommet3)};
        for (const Facette& g : wb)
            if (Intersection_Triangle_Triangle(w, g)) return true;
    }
    return false;
}

// Each solid placed by M against the piece's tree placed by Mp: the trees answer as the
// test of every pair of facets does, and the same the other way round; the answers are
// counted into oui and non.
void Comparer_Contacts(std::vector<Solide_Outil>& solides, const Matrice4& M, Arbre_Facettes& arbre_piece,
                       const Maillage& piece, const Matrice4& Mp, uint32_t epoque, Pile_Arbres& pile, int& oui,
                       int& non) {
    const Placement_Rigide P = Placement_Depuis(M), Pp = Placement_Depuis(Mp);
    for (Solide_Outil& solide : solides) {
        const bool r = Contact_Arbres(solide.Arbre, P, epoque, arbre_piece, Pp, epoque, 1e-9, pile);
        EXPECT_EQ(r, Toutes_Paires(solide.Facettes, M, piece, Mp));
        EXPECT_EQ(Contact_Arbres(arbre_piece, Pp, epoque, solide.Arbre, P, epoque, 1e-9, pile), r);
        (r ? oui : non)++;
    }
}

TEST(SolidesOutil, ArbresCommeToutesLesPaires) {
    // The tool's three solids (profiles of the solids, fewer sides to keep the all-pairs
    // test short) at random poses near a bumpy mesh with degenerate facets: the trees
    // answer as the test of every pair of facets does.
    std::mt19937 g(15);
    Maillage piece = Boule(g, 40, 10, 14, 24);
    std::vector<Facette> fp;
    for (std::size_t k = 0; k + 2 < piece.Sommets.size(); k += 3)
        fp.push_back({piece.Sommets[k], piece.Sommets[k + 1], piece.Sommets[k + 2]});
    Arbre_Facettes arbre_piece;
    arbre_piece.Construire(fp, fp.size());
    const Outil outil = Un_Outil(2, 20, 2, 0, 14, 30, 90);
    const Porte_Outil porte = Porte_Demo();
    std::vector<Solide_Outil> solides(3);
    solides[0].Construire(Solide_Revolution(Profil_Porte_Outil(porte), 20));
    solides[1].Construire(Solide_Revolution(Profil_Corps_Outil(outil, &porte), 20));
    solides[2].Construire(Solide_Revolution(Profil_Partie_Coupante(outil, 0.05), 20));
    std::normal_distribution<double> n;
    std::uniform_real_distribution<double> angle(-180, 180), hauteur(-140, 40);
    Pile_Arbres pile;
    uint32_t epoque = 0;
    int oui = 0, non = 0;
    for (int k = 0; k < 120; ++k) {
        SCOPED_TRACE(k);
        // The tool axis through a point near the mesh, turned at random.
        Matrice4 M = Matrice_Identite;
        Translater_Matrice(M, {n(g) * 15, n(g) * 15, n(g) * 15});
        Tourner_Matrice(M, angle(g), {n(g), n(g), n(g)});
        Translater_Matrice(M, {0, 0, -hauteur(g)});
        Matrice4 Mp = Matrice_Identite;
        Tourner_Matrice(Mp, angle(g), {n(g), n(g), n(g)});
        Comparer_Contacts(solides, M, arbre_piece, piece, Mp, ++epoque, pile, oui, non);
    }
    EXPECT_GT(oui, 40); // both answers well represented
    EXPECT_GT(non, 40);
}

TEST(SolidesOutil, ArbresDUnBlocCommeToutesLesPaires) {
    // A block of stock (a wavy top, tall side facets along its edges, a base of two big
    // facets, and a stack of copies of one facet) under the tool's solids at random poses
    // about its top and edges: the trees answer as the test of every pair of facets does,
    // both ways round. The block's tree holds nodes whose facets fall apart in clusters
    // (the sides and the top near an edge) and nodes whose facets all have one centre.
    std::mt19937 g(23);
    const Maillage piece = Bloc(24, 2.5, 40);
    std::vector<Facette> fp;
    for (std::size_t k = 0; k + 2 < piece.Sommets.size(); k += 3)
        fp.push_back({piece.Sommets[k], piece.Sommets[k + 1], piece.Sommets[k + 2]});
    Arbre_Facettes arbre_piece;
    arbre_piece.Construire(fp, fp.size());
    const Outil outil = Un_Outil(2, 8, 2, 0, 8, 20, 60);
    std::vector<Solide_Outil> solides(2);
    solides[0].Construire(Solide_Revolution(Profil_Corps_Outil(outil, nullptr), 16));
    solides[1].Construire(Solide_Revolution(Profil_Partie_Coupante(outil, 0.05), 16));
    std::normal_distribution<double> n;
    std::uniform_real_distribution<double> xy(-5, 65), dz(-3, 3), angle(-30, 30);
    Pile_Arbres pile;
    uint32_t epoque = 0;
    int oui = 0, non = 0;
    const Matrice4 Mp = Matrice_Identite;
    for (int k = 0; k < 100; ++k) {
        SCOPED_TRACE(k);
        // The tool's tip near the top (or beside an edge), tilted a little.
        Matrice4 M = Matrice_Identite;
        Translater_Matrice(M, {xy(g), xy(g), 12 + dz(g)});
        Tourner_Matrice(M, angle(g), {n(g), n(g), 0});
        Comparer_Contacts(solides, M, arbre_piece, piece, Mp, ++epoque, pile, oui, non);
    }
    EXPECT_GT(oui, 30); // both answers well represented
    EXPECT_GT(non, 30);
}

TEST(SolidesOutil, BoitesEntieresPuisArbres) {
    // A tree holding a sliver: its whole box apart from the other's, clear; brought
    // together, touching, whichever tree comes first.
    Arbre_Facettes a, b;
    a.Construire({{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 0, 0}, {0, 0, 0}, {5, 5, 0}}}, 2);
    b.Construire({{{2, 2, -5}, {3, 3, 5}, {2, 3, 5}}}, 1);
    Pile_Arbres pile;
    const Placement_Rigide ici = Placement_Depuis(Matrice_Identite);
    Matrice4 M = Matrice_Identite;
    Translater_Matrice(M, {0, 0, 100});
    EXPECT_FALSE(Contact_Arbres(a, ici, 1, b, Placement_Depuis(M), 1, 1e-9, pile));
    EXPECT_TRUE(Contact_Arbres(a, ici, 2, b, ici, 2, 1e-9, pile));
    EXPECT_TRUE(Contact_Arbres(b, ici, 3, a, ici, 3, 1e-9, pile));
}

TEST(SolidesOutil, ReconstruitsQuandLOutilChange) {
    Solides_Outil s;
    Outil outil = Un_Outil(1, 10, 0, 0, 8, 30, 100);
    Porte_Outil porte = Porte_Demo();
    EXPECT_TRUE(s.Mettre_A_Jour(&outil, &porte));
    const std::size_t facettes = s.Coupe.Facettes.size();
    EXPECT_FALSE(s.Mettre_A_Jour(&outil, &porte)); // same dimensions: kept
    Outil autre = outil;
    autre.Nom = "12";
    EXPECT_FALSE(s.Mettre_A_Jour(&autre, &porte)); // a name is not a dimension
    autre.LG = 120;
    EXPECT_TRUE(s.Mettre_A_Jour(&autre, &porte));
    porte.Points[3].Rayon = 23;
    EXPECT_TRUE(s.Mettre_A_Jour(&autre, &porte));
    EXPECT_TRUE(s.Mettre_A_Jour(&autre, nullptr));
    EXPECT_FALSE(s.Porte.Present());
    EXPECT_TRUE(s.Mettre_A_Jour(nullptr, nullptr));
    EXPECT_FALSE(s.Coupe.Present() || s.Corps.Present());
    EXPECT_GT(facettes, 0u);
    // The number of sides keeps the largest radius within the error.
    EXPECT_LE(32.0 / std::cos(Pi / Cotes_Polygone(32, 0.002)) - 32.0, 0.002);
    EXPECT_GT(32.0 / std::cos(Pi / (Cotes_Polygone(32, 0.002) - 1)) - 32.0, 0.002);
}

} // namespace
} // namespace halvex
