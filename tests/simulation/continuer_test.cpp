// A run that goes on after faults, against one that stops: a collision is reported once
// per block and its move reaches its target; a refused target leaves the machine where the
// move found it and the next block starts there; a tool error leaves the spindle as it is.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

#include "geometry/fonction.h"
#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "simulation/chargement.h"
#include "simulation/execution_mouvement.h"
#include "test_support.h"

using namespace halvex;

namespace {

using Articulations = std::array<double, 16>;

// The demonstration machine with its piece, run in one mode or the other; the tool tip and
// every joint value where each motion block ended.
struct Essai {
    test::Interface_Test ui;
    Simulateur s{ui};
    std::map<int, Vecteur> pointes;
    std::map<int, Articulations> joints;

    explicit Essai(bool continuer) {
        EXPECT_TRUE(test::Charger_Machine_Demo(s));
        EXPECT_TRUE(Charger_Piece_Commande(s, test::Chemin_Demo("Piece_Demo.stl"), "mm"));
        s.Fichier_Iso_Courant = "essai.nc";
        s.Continuer_Apres_Defaut = continuer;
        s.Sur_Mouvement = [this](int ligne, const Position_Outil&, bool) {
            Calcule_Placements(s);
            pointes[ligne + 1] = s.Broche.Pointe_Outil;
            Articulations q{};
            for (std::size_t i = 1; i < q.size() && i < s.Machine_Courante.Elements.size(); ++i)
                q[i] = s.Machine_Courante.Elements[i].Valeur;
            joints[ligne + 1] = q;
        };
    }
    bool Executer(Editeur_Texte& ed) { return Execute_Programme(s, ed); }
    int Nombre(Genre_Evenement g, int ligne) const {
        int n = 0;
        for (const auto& e : s.Evenements.Liste())
            n += e.Genre == g && e.Ligne == ligne;
        return n;
    }
};

} // namespace

TEST(Continuer, UneCollisionParBlocEtLeMouvementVaASaCible) {
    const std::string programme = "G0 X0 Y0 Z300 A3=0 B3=0 C3=1\nG1 X0 Y0 Z0\nG1 X30 Y0 Z10\nG0 X0 Y0 Z300\n";
    Essai arret(false);
    arret.s.Panel.SliderIncrement = 5;
    Editeur_Texte ed_arret(programme);
    EXPECT_FALSE(arret.Executer(ed_arret));
    EXPECT_EQ(arret.Nombre(Genre_Evenement::Collision, 2), 1);
    // Stopped at the first step that touched, above the target.
    EXPECT_GT(arret.pointes.at(2).Z, 20);
    EXPECT_FALSE(arret.s.Cible_Atteinte);

    Essai suite(true);
    suite.s.Panel.SliderIncrement = 5;
    Editeur_Texte ed(programme);
    EXPECT_TRUE(suite.Executer(ed));
    // The same first fault; then one collision per block, however many steps touch.
    EXPECT_EQ(suite.s.Evenements.Liste().front().Lignes_Log, arret.s.Evenements.Liste().front().Lignes_Log);
    for (int ligne : {2, 3, 4})
        EXPECT_EQ(suite.Nombre(Genre_Evenement::Collision, ligne), 1) << ligne;
    EXPECT_EQ(suite.Nombre(Genre_Evenement::Collision, 5), 0);
    EXPECT_NEAR(Distance(suite.pointes.at(2), {0, 0, 0}), 0, 1e-6);
    EXPECT_NEAR(Distance(suite.pointes.at(3), {30, 0, 10}), 0, 1e-6);
    EXPECT_NEAR(Distance(suite.pointes.at(4), {0, 0, 300}), 0, 1e-6);
    // The lines with a fault are marked as when a run stops on them; the tool path keeps
    // every target reached.
    for (int i : {1, 2, 3})
        EXPECT_TRUE(ed.Gras(i)) << i;
    EXPECT_FALSE(ed.Gras(0));
    EXPECT_EQ(suite.s.Trajet_Outil.size(), 6u); // five blocks (the remainder repeats the last), one spare
    EXPECT_EQ(suite.s.Log.Lignes().back(),
              "Fin du programme : 5 blocs, 5 mouvements, 0 bloc non simulé, 3 défauts");
}

TEST(Continuer, CibleRefuseeLaMachineResteOuElleEtait) {
    // V1 cannot reach Y -760: a strut beyond its travel at the target.
    const std::string programme = "G0 X0 Y-250 Z150 A3=0 B3=0 C3=1\nG1 X0 Y-760 Z150\nG1 X0 Y-200 Z150\n";
    Essai arret(false), suite(true);
    Editeur_Texte ed_arret(programme), ed(programme);
    EXPECT_FALSE(arret.Executer(ed_arret));
    EXPECT_TRUE(suite.Executer(ed));
    for (Essai* e : {&arret, &suite}) {
        ASSERT_EQ(e->Nombre(Genre_Evenement::Cible_Refusee, 2), 1);
        EXPECT_EQ(e->s.Evenements.Liste().front().Element, 9);
    }
    // Stopping, the machine is shown in the refused pose; going on, it stays where the move
    // found it, and the next block starts there.
    EXPECT_NE(arret.joints.at(2), arret.joints.at(1));
    EXPECT_EQ(suite.joints.at(2), suite.joints.at(1));
    EXPECT_NEAR(Distance(suite.pointes.at(2), {0, -250, 150}), 0, 1e-6);
    EXPECT_NEAR(Distance(suite.pointes.at(3), {0, -200, 150}), 0, 1e-6);
    EXPECT_EQ(suite.Nombre(Genre_Evenement::Hors_Course_Trajet, 3), 0);
}

TEST(Continuer, ErreurOutilLaBrocheGardeSonOutil) {
    Essai suite(true);
    Editeur_Texte ed("T2 M6\nT15 M6\nG0 X0 Y0 Z300 A3=0 B3=0 C3=1\n");
    EXPECT_TRUE(suite.Executer(ed));
    EXPECT_EQ(suite.Nombre(Genre_Evenement::Erreur_Outil, 2), 1);
    EXPECT_EQ(suite.s.Machine_Courante.Outil_Broche, 2);
    EXPECT_NEAR(Distance(suite.pointes.at(3), {0, 0, 300}), 0, 1e-6);
    EXPECT_EQ(suite.s.Log.Lignes().back(),
              "Fin du programme : 4 blocs, 2 mouvements, 0 bloc non simulé, 1 défaut");
}
