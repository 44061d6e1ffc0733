// Element placement: chained and local elements, the work piece's matrix, the tool tip
// with and without a tool, and the reduced pass of the collision check.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kinematics/composition.h"
#include "kinematics/placement.h"
#include "geometry/fonction.h"
#include "kinematics/transformation.h"
#include "machine_essai.h"

namespace halvex {
namespace {

using test::Element_Essai;

void Attendre_Proche(const Vecteur& a, const Vecteur& b, double tol = 1e-9) {
    EXPECT_NEAR(a.X, b.X, tol);
    EXPECT_NEAR(a.Y, b.Y, tol);
    EXPECT_NEAR(a.Z, b.Z, tol);
}

// Element 0 a fixed offset at (0, 0, 1000), element 1 a slide down, element 2 fixed.
Definition_Machine Trois_Elements() {
    Definition_Machine m;
    m.Elements.assign(3, Element_Machine{});
    m.Elements[0] = Element_Essai(99, {0, 0, 1000});
    m.Elements[1] = Element_Essai(2, {}, {0, 0, -1}, 200);
    return m;
}

TEST(Placement, ChaqueElementRecoitLaMatriceDeLaChaineASaPlace) {
    Definition_Machine m = Trois_Elements();
    Element_Machine piece;
    Repere_Broche broche;
    Calcule_Placements(m, piece, broche);
    Attendre_Proche(Origine_Matrice(m.Elements[0].Matrice), {0, 0, 1000});
    Attendre_Proche(Origine_Matrice(m.Elements[1].Matrice), {0, 0, 800});
    Attendre_Proche(Origine_Matrice(m.Elements[2].Matrice), {0, 0, 800});
    // No tool: the tip is the origin of the last element's frame, its axes the spindle axes.
    Attendre_Proche(broche.Pointe_Outil, {0, 0, 800});
    Attendre_Proche(broche.Axe_Broche_Z, {0, 0, 1});
}

TEST(Placement, UnElementLocalNeDeplacePasLesSuivants) {
    // Rotary chain 0 (about X by 30), local element 1 of any value, chained slide 2, fixed 3.
    auto machine = [](int16_t type_1, double valeur_1) {
        Definition_Machine m;
        m.Elements.assign(4, Element_Machine{});
        m.Elements[0] = Element_Essai(1, {10, 20, 30}, {1, 0, 0}, 30);
        m.Elements[1] = Element_Essai(type_1, {100, 0, 0}, {0, 0, 1}, valeur_1);
        m.Elements[2] = Element_Essai(2, {0, 5, 0}, {0, 1, 0}, 40);
        return m;
    };
    Element_Machine piece;
    Repere_Broche b_local, b_rien;
    Definition_Machine local = machine(4, 77), rien = machine(0, 0);
    Calcule_Placements(local, piece, b_local);
    Calcule_Placements(rien, piece, b_rien);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (std::size_t k = 0; k < 16; ++k)
            EXPECT_DOUBLE_EQ(local.Elements[i].Matrice[k], rien.Elements[i].Matrice[k]);
    }
    // The local element takes the chain's matrix at its place, without its own motion.
    for (std::size_t k = 0; k < 16; ++k)
        EXPECT_DOUBLE_EQ(local.Elements[1].Matrice[k], local.Elements[0].Matrice[k]);
    // The chain itself: (10, 20, 30) + Rx(30) (0, 45, 0).
    Attendre_Proche(b_local.Pointe_Outil, {10, 20 + 45 * std::cos(Pi / 6), 30 + 45 * std::sin(Pi / 6)});
}

TEST(Placement, OutilDansLaBroche) {
    struct Cas {
        std::string nom;
        Vecteur S;
        Vecteur pointe;
    };
    const std::vector<Cas> cas = {
        {"broche verticale", {0, 0, 1}, {0, 0, -100}},
        {"broche selon X : le quart de tour autour de Y d'abord", {1, 0, 0}, {100, 0, 0}},
        {"broche oblique avec Z : pas de quart de tour", {1, 0, 1}, {0, 0, -100}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Definition_Machine m;
        m.NB_axe = 0;
        m.Elements.assign(2, Element_Machine{});
        m.Elements[1].Vecteur_Axe = c.S; // the spindle, element NB_axe + 1
        m.Outil_Broche = 3;
        m.Longueur_Outil_Broche = 100;
        Element_Machine piece;
        Repere_Broche broche;
        Calcule_Placements(m, piece, broche);
        Attendre_Proche(broche.Pointe_Outil, c.pointe, 1e-12);
        // The spindle axes are those of the last element, whatever the tool.
        Attendre_Proche(broche.Axe_Broche_Z, {0, 0, 1});
    }
}

TEST(Placement, LongueurOutilEnSimplePrecision) {
    Definition_Machine m;
    m.Elements.assign(2, Element_Machine{});
    m.Elements[1].Vecteur_Axe = {0, 0, 1};
    m.Outil_Broche = 1;
    m.Longueur_Outil_Broche = 0.1;
    Element_Machine piece;
    Repere_Broche broche;
    Calcule_Placements(m, piece, broche);
    EXPECT_EQ(broche.Pointe_Outil.Z, -static_cast<double>(0.1f));
}

TEST(Placement, MatriceDeLaPiece) {
    struct Cas {
        std::string nom;
        Vecteur axe;
        Vecteur image_de_x; // where the piece's point (1, 0, 0) lands
    };
    const std::vector<Cas> cas = {
        {"axe Z non unitaire, normalise", {0, 0, 2}, {100, 51, 0}},
        {"axe nul : pas de rotation", {0, 0, 0}, {101, 50, 0}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Element_Machine piece;
        piece.Origine = {100, 50, 0};
        piece.Valeur = 90;
        piece.Vecteur_Axe = c.axe;
        Calcule_Matrice_Piece(piece);
        Attendre_Proche(Transforme_Point(piece.Matrice, {1, 0, 0}), c.image_de_x, 1e-12);
        Attendre_Proche(Transforme_Point(piece.Matrice, {0, 0, 0}), {100, 50, 0}, 1e-12);
    }
}

TEST(Placement, PasseCompleteEtPasseReduite) {
    Definition_Machine m = Trois_Elements();
    m.Outil_Broche = 1;
    m.Longueur_Outil_Broche = 50;
    Element_Machine piece;
    piece.Origine = {1, 2, 3};
    Repere_Broche broche;

    // The full pass computes the piece's matrix even without a piece loaded.
    Calcule_Placements(m, piece, broche);
    Attendre_Proche(Origine_Matrice(piece.Matrice), {1, 2, 3});
    const Repere_Broche avant = broche;

    // The reduced pass follows the new values, leaves the tip and the spindle axes alone,
    // and touches the piece only when one is loaded.
    m.Elements[1].Valeur = 500;
    piece.Origine = {7, 8, 9};
    Calcule_Matrices(m, piece, false);
    Attendre_Proche(Origine_Matrice(m.Elements[2].Matrice), {0, 0, 500});
    Attendre_Proche(Origine_Matrice(piece.Matrice), {1, 2, 3});
    Attendre_Proche(broche.Pointe_Outil, avant.Pointe_Outil);
    Calcule_Matrices(m, piece, true);
    Attendre_Proche(Origine_Matrice(piece.Matrice), {7, 8, 9});
    Attendre_Proche(broche.Pointe_Outil, {0, 0, 750});
}

TEST(Placement, MachineVide) {
    Definition_Machine m;
    Element_Machine piece;
    Repere_Broche broche;
    broche.Axe_Broche_Z = {0, 0, 1};
    Calcule_Placements(m, piece, broche);
    Attendre_Proche(broche.Pointe_Outil, {0, 0, 0});
    Attendre_Proche(broche.Axe_Broche_Z, {0, 0, 1});
}

} // namespace
} // namespace halvex

namespace halvex {
namespace {

// A machine as the drawing sees it: every element given a one-facet mesh, the struts
// hanging from element 0 (turn about Y, turn about X, slide), values at random.
Definition_Machine Machine_Dessinee(std::mt19937& g) {
    Definition_Machine m = test::Machine_Essai();
    std::uniform_real_distribution<double> angle(-40, 40), course(-100, 100);
    for (auto& e : m.Elements) {
        e.Maillage.Sommets = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
        e.Maillage.NbSommets = 3;
        e.Valeur =
            (e.Type_axe == Axe_Lineaire_Chaine || e.Type_axe == Axe_Lineaire_Local) ? course(g) : angle(g);
    }
    m.Elements[0].Element_Associe = 3;
    m.Elements[0].Element_V = {0, 7, 10, 13};
    for (int k = 0; k < 3; ++k) {
        const auto b = static_cast<std::size_t>(7 + 3 * k);
        m.Elements[b].Type_axe = Axe_Rotatif_Local;
        m.Elements[b].Vecteur_Axe = {0, 1, 0};
        m.Elements[b].Element_Associe = 1;
        m.Elements[b].Element_V = {0, static_cast<int16_t>(b + 1)};
        m.Elements[b + 1].Type_axe = Axe_Rotatif_Local;
        m.Elements[b + 1].Vecteur_Axe = {1, 0, 0};
        m.Elements[b + 1].Element_Associe = 1;
        m.Elements[b + 1].Element_V = {0, static_cast<int16_t>(b + 2)};
        m.Elements[b + 2].Type_axe = Axe_Lineaire_Local;
        m.Elements[b + 2].Origine = {0, 0, -800};
        m.Elements[b + 2].Vecteur_Axe = {0, 0, 1};
    }
    return m;
}

TEST(PosesDessin, ArbreDuDessinCommeLaMarche) {
    // The frames the drawing's walk gives every element, and the ones composed from the
    // drawing's tree (main sequence from the placement pass, children from their parent).
    std::mt19937 g(3);
    for (int essai = 0; essai < 20; ++essai) {
        SCOPED_TRACE(essai);
        Definition_Machine m = Machine_Dessinee(g);
        Element_Machine piece;
        Calcule_Matrices(m, piece, false);
        std::vector<Matrice4> poses;
        std::vector<uint8_t> placees;
        Calcule_Poses_Dessin(m, poses, placees);
        std::vector<int16_t> parents;
        ASSERT_TRUE(Arbre_Dessin(m, parents));
        for (std::size_t i = 0; i < m.Elements.size(); ++i) {
            ASSERT_EQ(placees[i] != 0, parents[i] != -2) << i;
            if (!placees[i]) continue;
            Matrice4 M;
            if (parents[i] == -1) {
                M = Pose_Principale(m.Elements[i]);
            } else {
                M = poses[static_cast<std::size_t>(parents[i])];
                Appliquer_Transformation_Propre(m.Elements[i], M);
            }
            for (std::size_t k = 0; k < 16; ++k)
                EXPECT_NEAR(M[k], poses[i][k], 1e-9) << i;
        }
        // The struts hang from element 0 through their joints.
        EXPECT_EQ(parents[7], 0);
        EXPECT_EQ(parents[8], 7);
        EXPECT_EQ(parents[9], 8);
    }
}

TEST(PosesDessin, MaillageVideEtChaineSousUnElement) {
    std::mt19937 g(5);
    Definition_Machine m = Machine_Dessinee(g);
    std::vector<int16_t> parents;
    // An element without mesh hides itself and what hangs from it.
    m.Elements[8].Maillage.NbSommets = 0;
    EXPECT_TRUE(Arbre_Dessin(m, parents));
    EXPECT_EQ(parents[8], -2);
    EXPECT_EQ(parents[9], -2);
    std::vector<Matrice4> poses;
    std::vector<uint8_t> placees;
    Calcule_Poses_Dessin(m, poses, placees);
    EXPECT_FALSE(placees[9]);
    // A chained element of the main sequence without mesh: the drawing leaves its motion
    // out, the placement pass does not; so does a chained element hung below another.
    m.Elements[8].Maillage.NbSommets = 3;
    m.Elements[2].Maillage.NbSommets = 0;
    EXPECT_FALSE(Arbre_Dessin(m, parents));
    m.Elements[2].Maillage.NbSommets = 3;
    m.Elements[9].Type_axe = Axe_Lineaire_Chaine;
    EXPECT_FALSE(Arbre_Dessin(m, parents));
}

TEST(PosesDessin, BouleSansCalculDeRotation) {
    // A ball carried up an element's own transform holds the image of every point of the
    // ball, whatever the turn, and for a slide whatever the value within the range.
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(-50, 50), angle(-180, 180), ecart(-20, 20);
    std::normal_distribution<double> n;
    for (int essai = 0; essai < 200; ++essai) {
        SCOPED_TRACE(essai);
        Element_Machine e = test::Element_Essai(essai % 2 == 0 ? Axe_Rotatif_Local : Axe_Lineaire_Local,
                                                {u(g), u(g), u(g)}, {n(g), n(g), n(g)}, angle(g));
        const Vecteur c{u(g), u(g), u(g)};
        const double r = std::fabs(u(g));
        Vecteur centre = c;
        double rayon = r;
        Borne_Transformation_Propre(e, centre, rayon, 20);
        for (int k = 0; k < 20; ++k) {
            const Vecteur p = Translater(c, Normaliser({n(g), n(g), n(g)}), r);
            Element_Machine f = e;
            if (e.Type_axe == Axe_Lineaire_Local)
                f.Valeur += ecart(g);
            else
                f.Valeur = angle(g);
            Matrice4 M = Matrice_Identite;
            Appliquer_Transformation_Propre(f, M);
            EXPECT_LE(Distance(Transforme_Point(M, p), centre), rayon * (1 + 1e-12) + 1e-9);
        }
    }
}

} // namespace
} // namespace halvex
