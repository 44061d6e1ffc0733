// Pose and axis moves on the demonstration machine: refusals, collisions, what moved and
// what did not, the lamps and the exact log lines.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "kinematics/calcul_position.h"
#include "simulation/chargement.h"
#include "simulation/execution_mouvement.h"
#include "simulation/gestion_outil.h"
#include "test_support.h"
#include "verins.h"

using namespace halvex;

namespace {

// Fixture for the move tests: SetUp loads the demonstration machine into s, and a failed load
// aborts the test before its body runs.
class Mouvement : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(test::Charger_Machine_Demo(s)); }

    // Copies the Valeur of elements 1 to 6 into slots 1 to 6, so a test can compare every axis
    // before and after a move in one EXPECT; the other slots stay zero from the
    // value-initialisation.
    Valeurs_Axes Axes() const {
        Valeurs_Axes a{};
        for (int i = 1; i <= 6; ++i)
            a[static_cast<std::size_t>(i)] = s.Machine_Courante.Elements[static_cast<std::size_t>(i)].Valeur;
        return a;
    }
    // Returns a reference, so a test can change a limit such as Maxi_axe on the loaded machine
    // itself.
    Element_Machine& El(int i) { return s.Machine_Courante.Elements[static_cast<std::size_t>(i)]; }

    // Declared before s because s is built with a reference to ui, and members are initialised in
    // declaration order.
    test::Interface_Test ui;
    Simulateur s{ui};
};

// Tool tip 300 above the origin, with the last three fields giving the orientation +Z, the same
// order the destination boxes use below.
const Position_Outil Haut{0, 0, 300, 0, 0, 1};

} // namespace

// Loading ends with a move to the machine's Position0 and Orientation0: the destination boxes show
// them, the tip and Position_Courante sit there, and the lamp stays at 1.
TEST_F(Mouvement, ChargementFaitLeDeplacementInitial) {
    EXPECT_TRUE(s.Machine_Chargee);
    EXPECT_EQ(s.Log.Voyant_Visible(), 1);
    const auto& m = s.Machine_Courante;
    EXPECT_EQ(s.Panel.AxeDestination[1], Texte_Decimal(m.Position0.X));
    EXPECT_EQ(s.Panel.AxeDestination[6], Texte_Decimal(m.Orientation0.Z));
    EXPECT_NEAR(s.Broche.Pointe_Outil.Z, m.Position0.Z, 1e-6);
    EXPECT_EQ(s.Position_Courante.Z, m.Position0.Z);
    // Magazine slots on the circle of radius 280, slot 1 on +Y, clockwise seen from +Z.
    ASSERT_GE(s.Outils.size(), 9u);
    // Slot 1 lies at (0, 280), slot 3 at (280, 0), slot 5 at (0, -280) and slot 7 at (-280, 0), so
    // two slots apart is a quarter turn, clockwise seen from +Z.
    EXPECT_NEAR(s.Outils[1].Position.Y, 280, 1e-9);
    EXPECT_NEAR(s.Outils[3].Position.X, 280, 1e-9);
    EXPECT_NEAR(s.Portes_Outils[5].Position.Y, -280, 1e-9);
    EXPECT_NEAR(s.Outils[7].Position.X, -280, 1e-9);
    EXPECT_EQ(s.Machine_Courante.Magasin.Valeur, 1);
}

TEST_F(Mouvement, RefusSurUnAxe) {
    Position_Outil cible = Haut;
    ASSERT_TRUE(Deplacer_Outil(s, cible, s.Position_UVW, false));
    const Valeurs_Axes avant = Axes();
    const Position_Outil position = s.Position_Courante;
    const std::vector<std::string> boites(s.Panel.AxeMachine.begin(), s.Panel.AxeMachine.end());
    // The upper limit of axis 3 becomes one below the floor of its current value, so the same pose
    // now asks for more than the limit; for example, a value of 412.7 gives a limit of 411.
    El(3).Maxi_axe = static_cast<int32_t>(std::floor(avant[3])) - 1;
    const long redessins = ui.Redessins;
    Position_Outil meme = Haut;
    // A refusal must leave everything as it was: axes, Position_Courante, the Info Axes boxes and
    // the redraw count are all checked below.
    EXPECT_FALSE(Deplacer_Outil(s, meme, s.Position_UVW, false));
    // The limits are printed as integers through std::to_string and the requested value through
    // Texte_Milliers, so the expected lines are built the same way.
    EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{" Attention Axe 3 Hors Course",
                                                        " Axe " + El(3).Nom + " Limité entre " +
                                                            std::to_string(El(3).Mini_axe) + " et " +
                                                            std::to_string(El(3).Maxi_axe),
                                                        " Valeur demandée " + Texte_Milliers(avant[3])}));
    EXPECT_EQ(s.Log.Voyant_Visible(), 2);
    EXPECT_EQ(Axes(), avant);
    EXPECT_EQ(s.Position_Courante, position);
    EXPECT_EQ(std::vector<std::string>(s.Panel.AxeMachine.begin(), s.Panel.AxeMachine.end()), boites);
    EXPECT_EQ(ui.Redessins, redessins);
    // The destination button reaches the same refusal.
    s.Panel.AxeDestination = {"", "0", "0", "300", "0", "0", "1"};
    CommandGoto(s);
    EXPECT_EQ(s.Log.Lignes().front(), " Attention Axe 3 Hors Course");
}

TEST_F(Mouvement, RefusSurUnVerinMontreLaPoseRefusee) {
    // With the 100 mm ball mill the column reaches the target; strut V1 does not.
    ASSERT_TRUE(Changer_Outil(s, 2));
    const Position_Outil position = s.Position_Courante;
    Position_Outil loin{0, -760, 20, 0, 0, 1};
    // CalculPosition runs on a copy, so the expected axes and the strut value of element 9 are
    // known without moving s.
    Definition_Machine copie = s.Machine_Courante;
    const Valeurs_Axes attendu = CalculPosition(copie, s.Piece, loin, s.Position_UVW);
    const double v1 = copie.Elements[9].Valeur;
    ASSERT_LT(v1, El(9).Mini_axe);
    const long redessins = ui.Redessins;
    EXPECT_FALSE(Deplacer_Outil(s, loin, s.Position_UVW, false));
    EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{" Attention Axe Tripode 9 Hors Course",
                                                        " Axe Tripode" + El(9).Nom + " Limité entre " +
                                                            std::to_string(El(9).Mini_axe) + " et " +
                                                            std::to_string(El(9).Maxi_axe),
                                                        " Valeur demandée " + Texte_Milliers(v1)}));
    EXPECT_EQ(s.Log.Voyant_Visible(), 2);
    // Unlike the axis refusal above, axes 1 to 5 are set to the computed pose and drawn once, so
    // the refused pose is shown, while Position_Courante keeps the previous pose.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(El(i).Valeur, attendu[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(s.Position_Courante, position);
    EXPECT_EQ(ui.Redessins, redessins + 1);
    // The caller's target is left as given.
    EXPECT_EQ(loin.Y, -760);
}

TEST_F(Mouvement, CollisionLaisseLaMachineAuPasFautif) {
    // The demonstration piece is placed so that the plunge below runs into it.
    Charger_Piece(s, test::Chemin_Demo("Piece_Demo.stl"), 0, Vecteur{});
    Position_Outil cible = Haut;
    ASSERT_TRUE(Deplacer_Outil(s, cible, s.Position_UVW, false));
    Position_Outil plonge{0, 0, 0, 0, 0, 1};
    Definition_Machine copie = s.Machine_Courante;
    const Valeurs_Axes cibles = CalculPosition(copie, s.Piece, plonge, s.Position_UVW);
    // Deplacer_Outil writes the tip it really reached back into its target argument, which is why
    // plonge is checked against the tip afterwards.
    EXPECT_FALSE(Deplacer_Outil(s, plonge, s.Position_UVW, false));
    // Without a tool in the spindle the head is the first body to touch.
    EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{" Collision", " Collision Broche / Pièce"}));
    EXPECT_EQ(s.Log.Voyant_Visible(), 2);
    // Stopped on the way down: the slide did not reach the target, the state says where.
    EXPECT_NE(El(3).Valeur, cibles[3]);
    EXPECT_EQ(s.Axes_Courants[3], El(3).Valeur);
    EXPECT_EQ(s.Position_Courante, (Position_Outil{0, 0, 0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(plonge.Z, s.Broche.Pointe_Outil.Z);
    EXPECT_GT(plonge.Z, 0);

    // With "Box controle" off nothing collides.
    s.Panel.CheckBox = false;
    Position_Outil encore{0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(Deplacer_Outil(s, encore, s.Position_UVW, false));
    EXPECT_EQ(s.Log.Voyant_Visible(), 1);
    EXPECT_NEAR(encore.Z, 0, 1e-6);
}

TEST_F(Mouvement, SansControleDeCourse) {
    // Same Y of -760 that strut V1 refused above, here without a tool change; with the box off and
    // the last argument true, the move is accepted and Y is kept.
    Position_Outil loin{0, -760, 20, 0, 0, 1};
    s.Panel.CheckBox = false;
    EXPECT_TRUE(Deplacer_Outil(s, loin, s.Position_UVW, true));
    EXPECT_NEAR(loin.Y, -760, 1e-6);
    EXPECT_EQ(s.Log.Voyant_Visible(), 1);
}

TEST_F(Mouvement, PasVisiblesEtRedessins) {
    s.Panel.SliderIncrement = 10;
    Position_Outil cible = Haut;
    ASSERT_TRUE(Deplacer_Outil(s, cible, s.Position_UVW, false));
    const double z3 = El(3).Valeur;
    // Counters are read after the first move, so only the 35 mm descent is measured; Nombre_Pas
    // rounds 3.5 increments to 4 steps.
    const long redessins = ui.Redessins, evenements = ui.Evenements;
    // 35 mm straight down: the slide changes by 35 mm, 4 steps, one redraw each, plus
    // the final placement's redraw; one yield at the end.
    Position_Outil bas{0, 0, 265, 0, 0, 1};
    ASSERT_TRUE(Deplacer_Outil(s, bas, s.Position_UVW, false));
    EXPECT_NEAR(std::fabs(El(3).Valeur - z3), 35, 1e-6);
    EXPECT_EQ(ui.Redessins - redessins, 4 + 1);
    EXPECT_EQ(ui.Evenements - evenements, 1);
    // Info Axes: struts then C and A; the graph got one more sample.
    EXPECT_EQ(s.Panel.AxeMachine[1], Texte_Decimal(El(9).Valeur));
    EXPECT_EQ(s.Panel.AxeMachine[4], Texte_Decimal(El(4).Valeur));
    // Row 99 of the history is the row checked for the newest sample, holding the strut's travel
    // as a whole percentage.
    EXPECT_EQ(s.Historique_Axes[99][1], Pourcentage_Course(El(9).Valeur, El(9).Mini_axe, El(9).Maxi_axe));
    EXPECT_EQ(s.Panel.AxeAbsolu[2], Texte_Decimal(Arrondi(s.Broche.Pointe_Outil.Z, 3)));
}

TEST_F(Mouvement, MouvementDAxesEtCourse) {
    // Execute_mouvement moves from Axes_Precedents to Axes_Courants, and both start at the element
    // values, so only slot 5 changes, by 20.
    s.Axes_Precedents = Axes();
    s.Axes_Courants = Axes();
    s.Axes_Courants[5] += 20;
    s.Panel.SliderIncrement = 10;
    const long evenements = ui.Evenements;
    EXPECT_TRUE(Execute_mouvement(s, false));
    EXPECT_EQ(ui.Evenements - evenements, 2); // 20 degrees at 10 a step
    EXPECT_EQ(s.Panel.AxeMachine[5], Texte_Decimal(El(5).Valeur));
    EXPECT_EQ(s.Panel.AxeMachine[1], Texte_Decimal(El(9).Valeur)); // the box labelled V1
    EXPECT_EQ(s.Log.Voyant_Visible(), 1);
    // Swinging the column by an axis move: the struts stay on the platform.
    s.Axes_Precedents = Axes();
    s.Axes_Courants = Axes();
    s.Axes_Courants[1] += 10;
    s.Axes_Courants[3] -= 60;
    EXPECT_TRUE(Execute_mouvement(s, false));
    // After the column moves through axes 1 and 3, each strut end must meet its platform ball
    // joint within 1e-6, which shows the struts are recomputed from the platform.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(Distance(test::Bout_Du_Verin(s.Machine_Courante, k),
                             test::Rotule_Plateforme(s.Machine_Courante, k)),
                    0, 1e-6)
            << "verin " << k + 1;
    s.Axes_Precedents = Axes();
    s.Axes_Courants = Axes();
    // One past Maxi_axe on axis 1 gives a single log line, unlike the three-line pose refusal, and
    // the red lamp.
    s.Axes_Courants[1] = El(1).Maxi_axe + 1;
    EXPECT_FALSE(Execute_mouvement(s, false));
    EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{" Attention Axe 1 Hors Course"}));
    EXPECT_EQ(s.Log.Voyant_Visible(), 2);
}

// A default Simulateur has no machine loaded, so the destination command only logs the message and
// raises the lamp.
TEST(Destination, SansMachine) {
    Simulateur s;
    CommandGoto(s);
    EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{"Vous devez charger le machine !!!!!"}));
    EXPECT_EQ(s.Log.Voyant_Visible(), 2);
}
