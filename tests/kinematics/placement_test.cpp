// Element placement: chained and local elements, the work piece's matrix, the tool tip
// with and without a tool, and the reduced pass of the collision check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kinematics/composition.h"
#include "kinematics/placement.h"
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
