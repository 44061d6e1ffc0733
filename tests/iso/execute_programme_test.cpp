// The program runner on the demonstration machine: the walk over the lines, the modal
// motion, tool changes, the program origin, the stop on a refused move and on request,
// the blocks not simulated, the extended reading, and the closing and timing lines.
#include <gtest/gtest.h>

#include <cmath>

#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "simulation/chargement.h"
#include "simulation/execution_mouvement.h"
#include "simulation/gestion_outil.h"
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
    EXPECT_EQ(s.Log.Lignes(),
              (std::vector<std::string>{"temps departs 01:00:00",
                                        "Fin du programme : 1 bloc, 0 mouvement, 0 bloc non simulé",
                                        "temps fin 01:00:00", "temps diff 00:00:00"}));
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
    EXPECT_EQ(s.Log.Lignes(),
              (std::vector<std::string>{"Pas d'outil dans le magasin !!!!!", "Outil T3 demandé ligne 2",
                                        "Arret simulation sur erreur chargement outil",
                                        "Arrêt ligne 2 : erreur outil"}));
    EXPECT_EQ(mouvements.size(), 1u);
    EXPECT_EQ(ed.Couleur(1), 32768); // the line keeps its parse colour
    EXPECT_FALSE(ed.Gras(1));
}

TEST_F(Execution, MouvementRefuseEnRougeEtGras) {
    Editeur_Texte ed(std::string(Haut) + "\nG1 X0 Y-900 Z20\nG1 X0 Y0 Z300\n");
    ed.Colorer_Ligne(2, 12345);
    EXPECT_FALSE(Execute_Programme(s, ed));
    const auto& lignes = s.Log.Lignes();
    ASSERT_GE(lignes.size(), 2u);
    EXPECT_EQ(lignes[lignes.size() - 2], "Erreur sur  : G1 X0 Y-900 Z20");
    EXPECT_EQ(lignes.back(), "Arrêt ligne 2 : mouvement refusé");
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
    EXPECT_EQ(l[l.size() - 3], "Arrêt demandé ligne 2");
    EXPECT_EQ(l[l.size() - 2], "temps fin 01:00:00");
    EXPECT_EQ(l.back(), "temps diff 00:00:00");
    EXPECT_EQ(ed.Couleur(2), 0); // never reached
}

// Each fault of a run is recorded with its program line, its block and the log lines it
// wrote; the rapid-move flag follows the motion code of the block and is off afterwards.
TEST_F(Execution, EvenementsDuRunAvecLeurLigne) {
    bool rapide_vu = false, lent_vu = false;
    ui.Sur_Evenement = [&] { (s.Deplacement_Rapide ? rapide_vu : lent_vu) = true; };
    Editeur_Texte ed(std::string(Haut) + "\nG1 X0 Y0 Z290\nT99 M6\n");
    EXPECT_FALSE(Execute_Programme(s, ed));
    EXPECT_TRUE(rapide_vu);
    EXPECT_TRUE(lent_vu);
    EXPECT_FALSE(s.Deplacement_Rapide);
    ASSERT_EQ(s.Evenements.Liste().size(), 1u);
    const Evenement_Execution& e = s.Evenements.Liste()[0];
    EXPECT_EQ(e.Genre, Genre_Evenement::Erreur_Outil);
    EXPECT_EQ(e.Ligne, 3);
    EXPECT_EQ(e.Bloc, "T99 M6");
    EXPECT_EQ(e.Lignes_Log, std::vector<std::string>{"Outil inexistant sur Machine courante"});
    EXPECT_EQ(s.Evenements.Ligne(), 0);

    Editeur_Texte hors("G0 X0 Y-760 Z20 A3=0 B3=0 C3=1\n");
    EXPECT_FALSE(Execute_Programme(s, hors));
    ASSERT_EQ(s.Evenements.Liste().size(), 1u);
    const Evenement_Execution& h = s.Evenements.Liste()[0];
    EXPECT_EQ(h.Genre, Genre_Evenement::Cible_Refusee);
    EXPECT_EQ(h.Ligne, 1);
    EXPECT_EQ(h.Element, 3);
    ASSERT_EQ(h.Lignes_Log.size(), 3u);
    EXPECT_EQ(h.Lignes_Log[0], " Attention Axe 3 Hors Course");
    EXPECT_EQ(std::vector<std::string>(s.Log.Lignes().begin(), s.Log.Lignes().begin() + 3), h.Lignes_Log);
    EXPECT_EQ(s.Evenements.Defauts(), 1);
}

// Blocks the default reading does not simulate are reported, marked and counted, and the
// run goes on; the extended reading simulates the same program in full and takes the
// marks off.
TEST_F(Execution, BlocsNonSimulesSignalesPuisLectureEtendue) {
    Editeur_Texte ed(std::string(Haut) + "\nG1 X20 Y0 Z280\nG2 X0 Y20 I-20 J0\nG91 G1 X5\nG90 G1 X7 (cut)\n");
    EXPECT_TRUE(Execute_Programme(s, ed));
    const std::vector<std::string> attendu = {
        " Bloc non simulé ligne 3 : G2 non pris en charge",
        " Bloc non simulé ligne 4 : G91 non pris en charge",
        " Bloc non simulé ligne 5 : bloc lu comme commentaire : mots hors parenthèses ignorés",
        "Fin du programme : 6 blocs, 5 mouvements, 3 blocs non simulés"};
    const auto& log = s.Log.Lignes();
    ASSERT_GE(log.size(), attendu.size());
    EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(attendu.size()), log.end()), attendu);
    EXPECT_EQ(s.Log.Voyant_Visible(), 1); // the lamp of the last move, unchanged
    const auto& ev = s.Evenements.Liste();
    ASSERT_EQ(ev.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(ev[k].Genre, Genre_Evenement::Bloc_Non_Simule);
        EXPECT_EQ(ev[k].Ligne, static_cast<int>(k) + 3);
        EXPECT_EQ(ev[k].Bloc, ed.Ligne(static_cast<int>(k) + 2));
        EXPECT_EQ(ev[k].Lignes_Log, std::vector<std::string>{attendu[k]});
    }
    EXPECT_EQ(s.Evenements.Non_Simules(), 3);
    EXPECT_EQ(s.Evenements.Defauts(), 0);
    for (int i = 0; i < ed.Nombre_Lignes(); ++i) {
        EXPECT_EQ(ed.Non_Simule(i), i >= 2 && i <= 4) << i;
        EXPECT_FALSE(ed.Gras(i));
    }
    EXPECT_EQ(ed.Couleur(2), 0); // G2: the colour of no M word, as the block parser gives it

    s.Panel.Iso_Etendu = true;
    mouvements.clear();
    EXPECT_TRUE(Execute_Programme(s, ed));
    EXPECT_EQ(s.Log.Lignes().back(), "Fin du programme : 6 blocs, 5 mouvements, 0 bloc non simulé");
    EXPECT_EQ(s.Evenements.Non_Simules(), 0);
    for (int i = 0; i < ed.Nombre_Lignes(); ++i)
        EXPECT_FALSE(ed.Non_Simule(i)) << i;
    ASSERT_EQ(mouvements.size(), 5u);
    EXPECT_EQ(mouvements[2].pose, (Position_Outil{0, 20, 280, 0, 0, 1}));
    EXPECT_EQ(mouvements[3].pose, (Position_Outil{5, 20, 280, 0, 0, 1})); // G91: from the arc's end
    EXPECT_EQ(mouvements[4].pose, (Position_Outil{7, 20, 280, 0, 0, 1})); // the words before "(cut)"
    EXPECT_NEAR(s.Broche.Pointe_Outil.X, 7, 1e-6);
    EXPECT_NEAR(s.Broche.Pointe_Outil.Y, 20, 1e-6);
}

// A program that never gives the tool axis moves with the machine's; with no axis at all
// it moves with +Z.
TEST_F(Execution, PremierMouvementAvecLAxeOutilCourant) {
    Position_Outil incline{0, 0, 300, 0.2588, 0, 0.9659};
    ASSERT_TRUE(Deplacer_Outil(s, incline, s.Position_UVW, false));
    for (bool etendu : {false, true}) {
        SCOPED_TRACE(etendu);
        s.Panel.Iso_Etendu = etendu;
        mouvements.clear();
        Editeur_Texte ed("G1 X10 Y0 Z300");
        EXPECT_TRUE(Execute_Programme(s, ed));
        ASSERT_FALSE(mouvements.empty());
        EXPECT_EQ(mouvements[0].pose, (Position_Outil{10, 0, 300, 0.2588, 0, 0.9659}));
        EXPECT_TRUE(mouvements[0].ok);
        EXPECT_NEAR(s.Broche.Axe_Broche_Z.X, 0.2588 / std::hypot(0.2588, 0.9659), 1e-6);
    }
    s.Position_Courante.I = s.Position_Courante.J = s.Position_Courante.K = 0;
    mouvements.clear();
    Editeur_Texte ed("G1 X0 Y0 Z300");
    EXPECT_TRUE(Execute_Programme(s, ed));
    ASSERT_FALSE(mouvements.empty());
    EXPECT_EQ(mouvements[0].pose, (Position_Outil{0, 0, 300, 0, 0, 1}));
}

// An arc of the extended reading: one pose move per chord, each chord end in the tool path
// on the circle, one motion record for the block, feed steps; the rapid block before it
// moves in rapid steps.
TEST_F(Execution, ArcEnCordesDansLeRunner) {
    s.Panel.Iso_Etendu = true;
    struct Pas_Vu {
        Position_Outil pose;
        int pas, nombre;
        bool rapide;
        int ligne;
    };
    std::vector<Pas_Vu> pas;
    s.Sur_Pas = [&](const Position_Outil& p, int k, int n) {
        pas.push_back({p, k, n, s.Deplacement_Rapide, s.Evenements.Ligne()});
    };
    Editeur_Texte ed("G0 X50 Y0 Z280 A3=0 B3=0 C3=1\nG3 X0 Y50 I-50 J0");
    EXPECT_TRUE(Execute_Programme(s, ed));
    ASSERT_EQ(mouvements.size(), 2u);
    EXPECT_EQ(mouvements[1].pose, (Position_Outil{0, 50, 280, 0, 0, 1}));
    // The start point, the chord ends, and the spare slot.
    ASSERT_GT(s.Trajet_Outil.size(), 30u);
    for (std::size_t k = 1; k + 1 < s.Trajet_Outil.size(); ++k) {
        const Vecteur& p = s.Trajet_Outil[k];
        EXPECT_NEAR(std::hypot(p.X, p.Y), 50, 1e-6) << k;
        EXPECT_NEAR(p.Z, 280, 1e-6);
    }
    const Vecteur& fin = s.Trajet_Outil[s.Trajet_Outil.size() - 2];
    EXPECT_NEAR(fin.X, 0, 1e-6);
    EXPECT_NEAR(fin.Y, 50, 1e-6);
    bool rapide_ligne_1 = false;
    for (const auto& p : pas) {
        EXPECT_GE(p.pas, 1);
        EXPECT_LE(p.pas, p.nombre);
        if (p.ligne == 1) rapide_ligne_1 = rapide_ligne_1 || p.rapide;
        if (p.ligne == 2) {
            EXPECT_FALSE(p.rapide);
            EXPECT_NEAR(std::hypot(p.pose.X, p.pose.Y), 50, 0.01);
        }
    }
    EXPECT_TRUE(rapide_ligne_1);
    EXPECT_FALSE(s.Deplacement_Rapide);
}

// A drilling cycle: rapid down to R, feed to the depth, rapid back.
TEST_F(Execution, CycleDePercageRapideEtTravail) {
    s.Panel.Iso_Etendu = true;
    std::vector<std::pair<Position_Outil, bool>> pas;
    s.Sur_Pas = [&](const Position_Outil& p, int, int) { pas.emplace_back(p, s.Deplacement_Rapide); };
    Editeur_Texte ed(std::string(Haut) + "\nG81 X10 Y5 R250 Z230\nX20\nG80\n");
    EXPECT_TRUE(Execute_Programme(s, ed));
    EXPECT_EQ(s.Log.Lignes().back(), "Fin du programme : 5 blocs, 3 mouvements, 0 bloc non simulé");
    int travail = 0;
    for (const auto& [p, rapide] : pas) {
        // Feed only between the R plane and the depth, over a hole.
        if (!rapide) {
            ++travail;
            EXPECT_LE(p.Z, 250 + 1e-9);
            EXPECT_GE(p.Z, 230 - 1e-9);
            EXPECT_TRUE(p.X == 10 || p.X == 20) << p.X;
        }
    }
    EXPECT_GT(travail, 0);
    EXPECT_NEAR(s.Broche.Pointe_Outil.X, 20, 1e-6);
    EXPECT_NEAR(s.Broche.Pointe_Outil.Z, 300, 1e-6); // back to the start level (G98)
}

// The steps of a tool change's axis moves give the tool pose in program coordinates.
TEST_F(Execution, PasDUnChangementDOutilEnCoordonneesProgramme) {
    Changer_AxeOrigine(s, 1, "100");
    Changer_AxeOrigine(s, 2, "-20");
    std::vector<Position_Outil> poses;
    int derniers = 0;
    s.Sur_Pas = [&](const Position_Outil& p, int k, int n) {
        poses.push_back(p);
        if (k == n) ++derniers;
    };
    Editeur_Texte ed("T2 M6\n");
    EXPECT_TRUE(Execute_Programme(s, ed));
    ASSERT_GT(poses.size(), 3u);
    EXPECT_GT(derniers, 1); // several axis moves, each to its last step
    const Position_Outil& p = poses.back();
    EXPECT_NEAR(p.X, s.Broche.Pointe_Outil.X - 100, 1e-9);
    EXPECT_NEAR(p.Y, s.Broche.Pointe_Outil.Y + 20, 1e-9);
    EXPECT_NEAR(p.Z, s.Broche.Pointe_Outil.Z, 1e-9);
    EXPECT_NEAR(p.K, s.Broche.Axe_Broche_Z.Z, 1e-9);
}

namespace {

// A port that shows no panel, as halvex-sim's.
class Interface_Sans_Panneau : public test::Interface_Test {
  public:
    bool Panneau_Visible() const override { return false; }
};

} // namespace

TEST(ExecutionSansPanneau, BoitesDePositionCommeAvecLePanneau) {
    // Without a panel the position boxes are written once, when the run ends: they must then
    // read as after a run that wrote them at every move, also when the run stops on a refused
    // target (the machine is left in the refused pose, which the boxes never showed) or on a
    // collision. The log and the travel graph are the same.
    for (const char* programme : {"Demo_5axes.nc", "Demo_Collision.nc", "Demo_Hors_Course.nc"}) {
        SCOPED_TRACE(programme);
        test::Interface_Test avec;
        Interface_Sans_Panneau sans;
        Simulateur a{avec}, b{sans};
        std::vector<std::string> lignes_a, lignes_b;
        for (Simulateur* s : {&a, &b}) {
            ASSERT_TRUE(test::Charger_Machine_Demo(*s));
            ASSERT_TRUE(Charger_Piece_Commande(*s, test::Chemin_Demo("Piece_Demo.stl")));
            s->Fichier_Iso_Courant = test::Chemin_Demo(programme);
            auto& lignes = s == &a ? lignes_a : lignes_b;
            s->Log.Fixer_Capacite(100000);
            s->Log.Sur_Ligne = [&lignes](const std::string& l) { lignes.push_back(l); };
        }
        const auto avant = b.Panel.AxeAbsolu;
        Editeur_Texte ed_a(test::Lire_Tout(test::Chemin_Demo(programme))),
            ed_b(test::Lire_Tout(test::Chemin_Demo(programme)));
        EXPECT_EQ(Simulation_Fichier(a, ed_a, Horloge_Fixe), Simulation_Fichier(b, ed_b, Horloge_Fixe));
        EXPECT_NE(a.Panel.AxeAbsolu, avant); // the run moved the machine
        EXPECT_EQ(a.Panel.AxeAbsolu, b.Panel.AxeAbsolu);
        EXPECT_EQ(a.Panel.AxeMachine, b.Panel.AxeMachine);
        EXPECT_EQ(a.Historique_Axes, b.Historique_Axes);
        EXPECT_EQ(lignes_a, lignes_b);
    }
}

// A run from a later line, in either reading: the lines before it are read, not run (no
// move, no tool change, no origin, no mark), and its moves are those of a whole run.
TEST_F(Execution, DepuisUneLigneAvecLEtatModalDesPrecedentes) {
    const std::string texte = std::string(Haut) + "\nG1 X40 Y-20 Z280\nT2 M6\nG55 X5 Y5 Z5\nG1 X30\nZ260\n";
    for (const bool etendue : {false, true}) {
        SCOPED_TRACE(etendue ? "lecture etendue" : "lecture du parseur");
        s.Panel.Iso_Etendu = etendue;
        Editeur_Texte entier(texte);
        ASSERT_TRUE(Simulation_Fichier(s, entier, Horloge_Fixe));
        const std::vector<Mouvement_Vu> tous = mouvements;
        const int outil = s.Machine_Courante.Outil_Broche;
        // Back to the start, without the tool, the origin at zero again.
        for (int i = 1; i <= 3; ++i)
            Changer_AxeOrigine(s, i, "0");
        Changer_Outil(s, 0);
        mouvements.clear();
        Editeur_Texte ed(texte);
        ASSERT_TRUE(Simulation_Fichier(s, ed, Horloge_Fixe, 5));
        ASSERT_FALSE(mouvements.empty());
        EXPECT_EQ(mouvements[0].ligne, 5);
        std::size_t k = 0;
        while (k < tous.size() && tous[k].ligne < 5)
            ++k;
        ASSERT_EQ(mouvements.size(), tous.size() - k);
        for (std::size_t j = 0; j < mouvements.size(); ++j, ++k) {
            EXPECT_EQ(mouvements[j].ligne, tous[k].ligne);
            EXPECT_NEAR(mouvements[j].pose.X, tous[k].pose.X, 1e-9);
            EXPECT_NEAR(mouvements[j].pose.Y, tous[k].pose.Y, 1e-9);
            EXPECT_NEAR(mouvements[j].pose.Z, tous[k].pose.Z, 1e-9);
            EXPECT_NEAR(mouvements[j].pose.K, tous[k].pose.K, 1e-9);
        }
        // Z260 takes X from the G1 above it, Y from the G55 block's word.
        EXPECT_NEAR(mouvements[0].pose.Z, 260, 1e-9);
        EXPECT_NE(outil, 0);
        EXPECT_EQ(s.Machine_Courante.Outil_Broche, 0);
        EXPECT_EQ(s.Panel.AxeOrigine[1], "0");
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ed.Couleur(i), 0) << i;
        const auto& l = s.Log.Lignes();
        ASSERT_GE(l.size(), 3u);
        EXPECT_EQ(l[l.size() - 3].rfind("Fin du programme : 2 blocs, ", 0), 0u) << l[l.size() - 3];
        mouvements.clear();
    }
    s.Panel.Iso_Etendu = false;
    // Past the end: nothing but the remainder; before the start: the whole text.
    Editeur_Texte ed(texte);
    EXPECT_TRUE(Simulation_Fichier(s, ed, Horloge_Fixe, 99));
    EXPECT_TRUE(mouvements.empty());
    EXPECT_TRUE(Simulation_Fichier(s, ed, Horloge_Fixe, -3));
    EXPECT_EQ(mouvements.front().ligne, 0);
}

// A stop asked while the run stands before a block (the window's pause) stops it there:
// that block is neither painted nor run, and the closing line names the last block run.
TEST_F(Execution, ArretDemandeAvantUnBloc) {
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
    EXPECT_FALSE(Simulation_Fichier(s, ed, Horloge_Fixe));
    EXPECT_EQ(mouvements.size(), 2u);
    EXPECT_EQ(ed.Couleur(2), 0);
    EXPECT_NEAR(s.Broche.Pointe_Outil.Z, 280, 1e-6);
    const auto& l = s.Log.Lignes();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[l.size() - 3], "Arrêt demandé ligne 2");
}
