// The program runner on the demonstration machine: the walk over the lines, the modal
// motion, tool changes, the program origin, the stop on a refused move and on request,
// and the timing lines.
#include <gtest/gtest.h>

#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "simulation/chargement.h"
#include "test_support.h"

using namespace halvex;

namespace {

class Execution : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::Charger_Machine_Demo(s));
        s.Fichier_Iso_Courant = "essai.nc";
        s.Sur_Mouvement = [this](int ligne, const Position_Outil& p, bool ok) {
            mouvements.push_back({ligne, p, ok});
        };
    }
    struct Mouvement_Vu {
        int ligne;
        Position_Outil pose;
        bool ok;
    };
    test::Interface_Test ui;
    Simulateur s{ui};
    std::vector<Mouvement_Vu> mouvements;
};

long Horloge_Fixe() {
    return 3600;
}

const char* const Haut = "G0 X0 Y0 Z300 A3=0 B3=0 C3=1";

} // namespace

TEST_F(Execution, ProgrammeVideEtLignesDeTemps) {
    Editeur_Texte ed("");
    EXPECT_TRUE(Simulation_Fichier(s, ed, Horloge_Fixe));
    EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{"temps departs 01:00:00", "temps fin 01:00:00",
                                                        "temps diff 00:00:00"}));
    EXPECT_TRUE(mouvements.empty());
}

TEST(ExecutionRefusee, SansMachineOuSansFichier) {
    Simulateur s;
    Editeur_Texte ed("G0 X0");
    EXPECT_FALSE(Simulation_Fichier(s, ed));
    EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{"Vous devez charger le machine !!!!!"}));
    ASSERT_TRUE(test::Charger_Machine_Demo(s));
    EXPECT_FALSE(Simulation_Fichier(s, ed));
    EXPECT_EQ(s.Log.Lignes(),
              (std::vector<std::string>{"Vous devez ouvrir un fichier Iso pour le simuler !!!!!"}));
}

TEST_F(Execution, DerniereLigneSansFinPuisResteVide) {
    Editeur_Texte ed(std::string(Haut) + "\r\n(remarque)\r\nX10");
    EXPECT_TRUE(Execute_Programme(s, ed));
    // Every line moves in the mode in force: the comment repeats the move, the last line
    // moves X, and the empty remainder repeats it once more.
    ASSERT_EQ(mouvements.size(), 4u);
    EXPECT_EQ(mouvements[1].pose, mouvements[0].pose);
    EXPECT_EQ(mouvements[2].ligne, 2);
    EXPECT_EQ(mouvements[2].pose.X, 10);
    EXPECT_EQ(mouvements[3].ligne, 3);
    EXPECT_EQ(mouvements[3].pose, mouvements[2].pose);
    ASSERT_EQ(s.Trajet_Outil.size(), 5u); // four points and the spare slot
    EXPECT_EQ(s.Trajet_Outil[1].Z, s.Trajet_Outil[0].Z);
    EXPECT_NEAR(s.Trajet_Outil[3].X, 10, 1e-6);
    EXPECT_EQ(ed.Couleur(0), 255);     // G0 red
    EXPECT_EQ(ed.Couleur(1), 4144959); // comment dark grey
    EXPECT_EQ(ed.Couleur(2), 255);
}

TEST_F(Execution, OutilsEtFinDeProgramme) {
    Editeur_Texte ed(std::string(Haut) + "\nT2 M6\nX5\n" + Haut + "\nM30\nG0 X0 Y0 Z290\n");
    EXPECT_TRUE(Execute_Programme(s, ed));
    // M6 leaves G9999: the X5 line moves nothing; M30 unloads and the run goes on.
    EXPECT_EQ(ed.Couleur(1), 32768);
    EXPECT_EQ(ed.Couleur(2), 0);
    EXPECT_EQ(ed.Couleur(4), 16711935);
    EXPECT_EQ(s.Machine_Courante.Outil_Broche, 0);
    ASSERT_EQ(mouvements.size(), 4u); // lines 0, 3, 5 and the empty last line
    EXPECT_EQ(mouvements[1].ligne, 3);
    EXPECT_NEAR(s.Broche.Pointe_Outil.Z, 290, 1e-6);
}

TEST_F(Execution, OutilImpossibleArreteAvantToutMouvement) {
    s.Outils[3].Type = 0;
    Editeur_Texte ed(std::string(Haut) + "\nG1 T3 M6 X50\nX60\n");
    EXPECT_FALSE(Execute_Programme(s, ed));
    EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{"Pas d'outil dans le magasin !!!!!",
                                                        "Arret simulation sur erreur chargement outil"}));
    EXPECT_EQ(mouvements.size(), 1u);
    EXPECT_EQ(ed.Couleur(1), 32768); // the line keeps its parse colour
    EXPECT_FALSE(ed.Gras(1));
}

TEST_F(Execution, MouvementRefuseEnRougeEtGras) {
    Editeur_Texte ed(std::string(Haut) + "\nG1 X0 Y-900 Z20\nG1 X0 Y0 Z300\n");
    ed.Colorer_Ligne(2, 12345);
    EXPECT_FALSE(Execute_Programme(s, ed));
    EXPECT_EQ(s.Log.Lignes().back(), "Erreur sur  : G1 X0 Y-900 Z20");
    EXPECT_EQ(ed.Couleur(1), 255);
    EXPECT_TRUE(ed.Gras(1));
    EXPECT_EQ(ed.Couleur(2), 12345);
    EXPECT_FALSE(ed.Gras(2));
    EXPECT_EQ(s.Log.Voyant_Visible(), 2);
    ASSERT_EQ(mouvements.size(), 2u);
    EXPECT_FALSE(mouvements[1].ok);
}

TEST_F(Execution, G55DeplaceLOrigineAuBlocSuivant) {
    Editeur_Texte ed("G55 X100 Y-20 Z5\nG1 X0 Y0 Z300 A3=0 B3=0 C3=1\n");
    EXPECT_TRUE(Execute_Programme(s, ed));
    EXPECT_EQ(s.Panel.AxeOrigine[1], "100");
    EXPECT_EQ(s.Panel.AxeOrigine[2], "-20");
    EXPECT_EQ(s.Panel.AxeOrigine[3], "5");
    EXPECT_EQ(ed.Couleur(0), 14653050);
    EXPECT_NEAR(s.Broche.Pointe_Outil.X, 100, 1e-6);
    EXPECT_NEAR(s.Broche.Pointe_Outil.Y, -20, 1e-6);
    EXPECT_NEAR(s.Broche.Pointe_Outil.Z, 305, 1e-6);
    // G55 is not modal: the line after it is a G1 of its own, the empty remainder
    // repeats it.
    EXPECT_EQ(mouvements.size(), 2u);
}

TEST_F(Execution, EchapArreteApresLeBlocEnCours) {
    Editeur_Texte ed(std::string(Haut) + "\nG1 Z280\nG1 Z260\nG1 Z240\n");
    s.Arret_Demande = true; // pressed while no run was in progress: no effect
    ui.Sur_Evenement = [this] {
        if (mouvements.size() == 1) s.Arret_Demande = true; // during the second block's move
    };
    EXPECT_FALSE(Simulation_Fichier(s, ed, Horloge_Fixe));
    EXPECT_EQ(mouvements.size(), 2u);
    const auto& l = s.Log.Lignes();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[l.size() - 2], "temps fin 01:00:00");
    EXPECT_EQ(l.back(), "temps diff 00:00:00");
    EXPECT_EQ(ed.Couleur(2), 0); // never reached
}

TEST_F(Execution, DepuisUneLigneAvecLEtatModalDesPrecedentes) {
    // The lines before the start are read, not run: no move, no tool change, no origin;
    // a line that only gives Z takes X, Y and the tool axis from them, as a whole run would.
    const std::string texte = std::string(Haut) + "\nG1 X40 Y-20 Z280\nT2 M6\nG55 X5 Y5 Z5\nG1 X30\nZ260\n";
    Editeur_Texte ed(texte);
    const Etat_Modal avant = Etat_Modal_Avant(ed, 5);
    EXPECT_EQ(avant.Code_G, 1);
    EXPECT_EQ(avant.Numero_Outil, 2);
    EXPECT_EQ(avant.Pose.X, 30);
    EXPECT_EQ(avant.Pose.Y, 5); // the G55 block's words are read too
    EXPECT_EQ(avant.Pose.K, 1);
    // After a G55 block no motion is in force, as in a run.
    EXPECT_EQ(Etat_Modal_Avant(ed, 4).Code_G, Code_G_Depart);
    EXPECT_EQ(Etat_Modal_Avant(ed, 0), Etat_Modal{});
    const auto redessins = ui.Redessins;
    EXPECT_TRUE(Simulation_Fichier(s, ed, Horloge_Fixe, 5));
    ASSERT_EQ(mouvements.size(), 2u); // Z260, then the empty last line
    EXPECT_EQ(mouvements[0].ligne, 5);
    EXPECT_EQ(mouvements[0].pose.X, 30);
    EXPECT_EQ(mouvements[0].pose.Y, 5);
    EXPECT_EQ(mouvements[0].pose.Z, 260);
    EXPECT_TRUE(mouvements[0].ok);
    EXPECT_GT(ui.Redessins, redessins);
    EXPECT_EQ(s.Machine_Courante.Outil_Broche, 0);
    EXPECT_EQ(s.Panel.AxeOrigine[1], "0");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ed.Couleur(i), 0) << i;
    // The whole text from line 0, and past its end nothing but the timing lines.
    mouvements.clear();
    EXPECT_TRUE(Simulation_Fichier(s, ed, Horloge_Fixe, 99));
    EXPECT_TRUE(mouvements.empty());
    EXPECT_TRUE(Simulation_Fichier(s, ed, Horloge_Fixe, -3));
    EXPECT_EQ(mouvements.front().ligne, 0);
}

TEST_F(Execution, ArretDemandeAvantUnBloc) {
    // A stop asked while the run stands before a block (the window's pause) stops it there:
    // that block is neither painted nor run.
    class Editeur_Arret : public Editeur_Texte {
      public:
        using Editeur_Texte::Editeur_Texte;
        Simulateur* s = nullptr;
        void Selectionner_Ligne(int i) override {
            Editeur_Texte::Selectionner_Ligne(i);
            if (i == 2) s->Arret_Demande = true;
        }
    };
    Editeur_Arret ed(std::string(Haut) + "\nG1 Z280\nG1 Z260\n");
    ed.s = &s;
    EXPECT_FALSE(Execute_Programme(s, ed));
    EXPECT_EQ(mouvements.size(), 2u);
    EXPECT_EQ(ed.Couleur(2), 0);
    EXPECT_NEAR(s.Broche.Pointe_Outil.Z, 280, 1e-6);
}
