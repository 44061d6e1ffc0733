// Project files: what is saved, in which order, and what opening restores; foreign
// content kept; missing keys and files skipped.
#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/texte.h"
#include "iso/editeur_texte.h"
#include "machine/ini.h"
#include "simulation/chargement.h"
#include "simulation/commandes.h"
#include "simulation/gestion_outil.h"
#include "simulation/execution_mouvement.h"
#include "simulation/projet.h"
#include "test_support.h"

using namespace halvex;

namespace {

// The keys of a project in the order they are written.
const std::vector<std::string> Cles_Dans_L_Ordre = {"Fichier_Machine",
                                                    "Outil_Courant",
                                                    "Position_Actuelle",
                                                    "Xm",
                                                    "Ym",
                                                    "Zm",
                                                    "Zoom",
                                                    "PosX",
                                                    "PosY",
                                                    "TracerParcours",
                                                    "Increment",
                                                    "Transparence",
                                                    "Light0",
                                                    "Light1",
                                                    "Light2",
                                                    "Grille",
                                                    "ZGrille",
                                                    "Collision",
                                                    "AxeOrigine1",
                                                    "AxeOrigine2",
                                                    "AxeOrigine3",
                                                    "AxeOrigine4",
                                                    "Fichier_Piece",
                                                    "Couleur_Piece_Rouge",
                                                    "Couleur_Piece_Vert",
                                                    "Couleur_Piece_Bleu",
                                                    "Fichier_Iso"};

} // namespace

// Sets almost every saved setting away from its default in one simulator, saves, then opens the
// file in a fresh simulator and checks that each value, the placement and the loaded files come
// back.
TEST(Projet, SauverPuisOuvrirDansUnSimulateurNeuf) {
    test::Dossier_Temporaire d;
    test::Interface_Test ui;
    Simulateur s(ui);
    ASSERT_TRUE(test::Charger_Machine_Demo(s));
    ASSERT_TRUE(Changer_Outil(s, 2));
    // Tip at 40, -30, 250 with the axis along Z, so the saved pose differs from the machine's
    // start.
    Position_Outil cible{40, -30, 250, 0, 0, 1};
    ASSERT_TRUE(Deplacer_Outil(s, cible, s.Position_UVW, false));
    // The box text "12,5" is stored as typed: it reopens as the same text, while the piece origin
    // X reads 12.
    Changer_AxeOrigine(s, 1, "12,5");
    Changer_AxeOrigine(s, 2, "-20");
    Changer_AxeOrigine(s, 4, "90");
    Charger_Piece_Commande(s, test::Chemin_Demo("Piece_Demo.stl"));
    // The colour splits by byte from the low end: 0x30 (48) is red, 0x20 green and 0x10 blue, as
    // the checks on Couleur_Piece_Rouge and Piece.Couleur show.
    Changer_Couleur_Piece(s, 0x102030);
    s.Fichier_Iso_Courant = test::Chemin_Demo("Demo_5axes.nc");
    s.Vue = Etat_Vue{12.5f, -3, 45, 0.0015f, 20, -40, 30, 0, 45, 0.001f, 0, 0};
    s.Panel.OptionTracerParcours = true;
    s.Panel.SliderIncrement = 20;
    // A transparency of 30 reopens as opacity 0.7, that is 1 - 30/100.
    Changer_Transparence(s, 30);
    s.Panel.Light = {"650", "3300", "-1000"};
    s.Panel.HScroll = {650, 3300, -1000};
    s.Panel.CHK = false;
    // The grid height text also moves the floor grid: its first triangle's vertex Z reopens at -5.
    Changer_Zgrille(s, "-5");
    s.Panel.CheckBox = false;
    // Placement is captured before saving, so the reopened simulator can be compared with it.
    const Vecteur pointe = s.Broche.Pointe_Outil, axe = s.Broche.Axe_Broche_Z;

    // Keys are searched in list order, each from where the previous one was found, so a key
    // written earlier than its place fails the search; the leading newline makes each match start
    // a line.
    const std::string f = (d.Chemin() / "essai.prj").string();
    ASSERT_TRUE(Sauver_Projet(s, f));
    const std::string texte = test::Lire_Tout(f);
    std::size_t position = 0;
    for (const auto& cle : Cles_Dans_L_Ordre) {
        const auto p = texte.find("\n" + cle + "=", position);
        ASSERT_NE(p, std::string::npos) << cle;
        position = p;
    }
    // These checks fix the section each key lives in: origin boxes and Collision under
    // Machine_Simu, the colour under Piece.
    EXPECT_EQ(Lire_Ini("Machine_Simu", "AxeOrigine1", f), "12,5");
    EXPECT_EQ(Lire_Ini("Machine_Simu", "Collision", f), "0");
    EXPECT_EQ(Lire_Ini("Piece", "Couleur_Piece_Rouge", f), "48");

    // The second simulator gets the data folder before opening; nothing is carried over from the
    // first but the file.
    test::Interface_Test ui2;
    Simulateur n(ui2);
    n.Dossier_Programme = HALVEX_DATA;
    Editeur_Texte ed;
    Ouvrir_Projet(n, f, ed);
    ASSERT_TRUE(n.Machine_Chargee);
    EXPECT_EQ(n.Fichier_Machine, s.Fichier_Machine);
    // Tool 2, from the change made before saving.
    EXPECT_EQ(n.Machine_Courante.Outil_Broche, 2);
    EXPECT_NEAR(n.Broche.Pointe_Outil.X, pointe.X, 1e-6);
    EXPECT_NEAR(n.Broche.Pointe_Outil.Y, pointe.Y, 1e-6);
    EXPECT_NEAR(n.Broche.Pointe_Outil.Z, pointe.Z, 1e-6);
    // The axis is held to a tighter tolerance than the tip.
    EXPECT_NEAR(n.Broche.Axe_Broche_Z.Z, axe.Z, 1e-9);
    EXPECT_EQ(n.Vue.Xm, 12.5f);
    EXPECT_EQ(n.Vue.Zoom, 0.0015f);
    EXPECT_EQ(n.Vue.PosY, -40);
    EXPECT_TRUE(n.Panel.OptionTracerParcours);
    EXPECT_EQ(n.Panel.SliderIncrement, 20);
    EXPECT_EQ(n.Panel.sldAlpha, 30);
    EXPECT_DOUBLE_EQ(n.Opacite, 0.7);
    EXPECT_EQ(n.Panel.HScroll[2], -1000);
    EXPECT_EQ(n.Panel.Light[1], "3300");
    EXPECT_FALSE(n.Panel.CHK);
    EXPECT_EQ(n.Panel.Zgrille, "-5");
    EXPECT_EQ(n.Grille_Sol.Triangle_Grille_1.Sommet1.Z, -5);
    EXPECT_FALSE(n.Panel.CheckBox);
    EXPECT_EQ(n.Panel.AxeOrigine[1], "12,5");
    EXPECT_EQ(n.Piece.Origine.X, 12);
    // The fourth origin box, "90", becomes the piece turn.
    EXPECT_EQ(n.Piece.Valeur, 90);
    EXPECT_TRUE(n.Piece_Chargee);
    EXPECT_EQ(n.Fichier_Piece, s.Fichier_Piece);
    EXPECT_GT(n.Piece.Maillage.NbFacettes, 0);
    EXPECT_EQ(n.Piece.Couleur, (Couleur_RGB{0x30, 0x20, 0x10}));
    EXPECT_EQ(n.Fichier_Iso_Courant, s.Fichier_Iso_Courant);
    // Opening also reads the named program into the editor and shows the program panel.
    EXPECT_EQ(ed.Texte(), test::Lire_Tout(s.Fichier_Iso_Courant));
    EXPECT_TRUE(n.Panel.Programme_Visible);
}

// Position_Actuelle holds the tip then the spindle axis, comma separated: tip {100, 200, 300} and
// axis {0, 0, 1} give "100,200,300,0,0,1".
TEST(Projet, PositionActuelleEnSixNombres) {
    test::Dossier_Temporaire d;
    Simulateur s;
    s.Broche.Pointe_Outil = {100, 200, 300};
    s.Broche.Axe_Broche_Z = {0, 0, 1};
    const std::string f = (d.Chemin() / "p.prj").string();
    ASSERT_TRUE(Sauver_Projet(s, f));
    EXPECT_EQ(Lire_Ini("Machine", "Position_Actuelle", f), "100,200,300,0,0,1");
}

// Saving over an existing file keeps its comment line, unknown section and unknown key; only keys
// the project writes change, so Outil_Courant 9 becomes the new simulator's 0.
TEST(Projet, SauverGardeLeContenuEtranger) {
    test::Dossier_Temporaire d;
    const std::string f = d.Ecrire(
        "p.prj", "; notes\r\n[Autre]\r\nx=1\r\n[Machine]\r\nCommentaire=garde\r\nOutil_Courant=9\r\n");
    Simulateur s;
    ASSERT_TRUE(Sauver_Projet(s, f));
    EXPECT_EQ(Lire_Ini("Autre", "x", f), "1");
    EXPECT_EQ(Lire_Ini("Machine", "Commentaire", f), "garde");
    EXPECT_EQ(Lire_Ini("Machine", "Outil_Courant", f), "0");
    // The prefix check at offset 0 proves the lines before the first rewritten key stay byte for
    // byte, CRLF endings included.
    EXPECT_EQ(test::Lire_Tout(f).rfind("; notes\r\n[Autre]\r\nx=1\r\n[Machine]\r\nCommentaire=garde\r\n", 0),
              0u);
}

// Opening a sparse project applies only what it can: a refused Increment, a non-numeric
// Transparence and Grille=5 leave the previous values, Xm and the tool are taken, an empty
// Fichier_Iso leaves the editor alone, and no message box appears.
TEST(Projet, ClesManquantesOuRefuseesSautees) {
    test::Dossier_Temporaire d;
    test::Interface_Test ui;
    Simulateur s(ui);
    ASSERT_TRUE(test::Charger_Machine_Demo(s));
    const std::string machine = s.Fichier_Machine;
    s.Panel.SliderIncrement = 7;
    s.Panel.sldAlpha = 40;
    const std::string f = d.Ecrire("p.prj", "[Machine_Simu]\r\nIncrement=0\r\nXm=12\r\nTransparence=abc\r\n"
                                            "Grille=5\r\n[Machine]\r\nFichier_Machine=" +
                                                machine + "\r\nOutil_Courant=3\r\n[Iso]\r\nFichier_Iso=\r\n");
    Editeur_Texte ed("G1 X1");
    EXPECT_TRUE(Ouvrir_Projet(s, f, ed));
    EXPECT_EQ(s.Panel.SliderIncrement, 7); // 0 is refused by the slider
    EXPECT_EQ(s.Panel.sldAlpha, 40);
    // Grille=5 does not clear CHK.
    EXPECT_TRUE(s.Panel.CHK);
    EXPECT_EQ(s.Vue.Xm, 12);
    EXPECT_EQ(s.Fichier_Machine, machine);
    EXPECT_EQ(s.Machine_Courante.Outil_Broche, 3); // the machine took the stored tool
    EXPECT_TRUE(s.Panel.CheckBox);                 // restored as it was
    EXPECT_EQ(ed.Texte(), "G1 X1");
    // No Piece section, so no piece is loaded.
    EXPECT_FALSE(s.Piece_Chargee);
    EXPECT_TRUE(ui.Boites.empty());
}

// A machine, piece or program the project names but that cannot be loaded stops the opening
// before anything changes, with a message naming the key and the file (no silent half-open).
TEST(Projet, FichierNommeInutilisableArreteLOuverture) {
    // Each case breaks one named file in an otherwise good project; every open must fail with
    // nothing applied.
    test::Dossier_Temporaire d;
    const std::string machine = test::Chemin_Demo("Machine_def/TR600/TR600.ini");
    const std::string piece = test::Chemin_Demo("Piece_Demo.stl");
    const std::string programme = test::Chemin_Demo("Demo_5axes.nc");
    // An empty file, unreadable bytes and an ASCII facet with a nan vertex give three distinct
    // piece failures.
    const std::string vide = d.Ecrire("vide.stl", "");
    const std::string bruit = d.Ecrire("bruit.stl", std::string("\x01\x02") + std::string(200, '\0'));
    const std::string nan = d.Ecrire("nan.stl", "solid s\nfacet normal 0 0 1\nouter loop\nvertex nan 0 0\n"
                                                "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n");
    // A machine definition with Element=-1 exists but is refused.
    const std::string definition = d.Ecrire("m/Refusee.ini", "[Machine]\nElement=-1\n");
    // A folder named like a program file, so the path exists but cannot be read as one.
    std::filesystem::create_directories(d.Chemin() / "dossier.nc");
    struct Cas {
        const char* nom;
        std::string machine, piece, programme, unite;
        const char* motif; // part of the message
    };
    // For a missing file the message reads "[Section] Key : path : ", followed by the reason.
    const std::vector<Cas> cas = {
        {"machine absente", "/absent/x.ini", piece, programme, "",
         "[Machine] Fichier_Machine : /absent/x.ini : "},
        {"definition refusee", definition, piece, programme, "", "[Machine] Fichier_Machine : "},
        {"piece absente", machine, "/absent/p.stl", programme, "",
         "[Piece] Fichier_Piece : /absent/p.stl : "},
        {"piece vide", machine, vide, programme, "", "aucune facette"},
        {"piece illisible", machine, bruit, programme, "", "erreur de lecture (Error #6)"},
        {"piece nan", machine, nan, programme, "", "erreur de lecture (Error #4)"},
        {"unite inconnue", machine, piece, programme, "cm", "[Piece] Unite_Piece : cm : unité inconnue"},
        {"programme absent", machine, piece, "/absent.nc", "", "[Iso] Fichier_Iso : /absent.nc : "},
        {"programme dossier", machine, piece, (d.Chemin() / "dossier.nc").string(), "",
         "[Iso] Fichier_Iso : "},
    };
    test::Interface_Test ui;
    Simulateur s(ui);
    // The baseline differs from what the project holds (Increment 30, AxeOrigine1 100, tool 2), so
    // any partial apply shows in the checks below.
    ASSERT_TRUE(test::Charger_Machine_Demo(s));
    s.Panel.SliderIncrement = 7;
    s.Panel.AxeOrigine[1] = "5";
    // One simulator serves every case, so each case also proves earlier failed opens left no
    // trace.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string f = d.Ecrire(
            "p.prj", "[Machine]\nFichier_Machine=" + c.machine +
                         "\nOutil_Courant=2\n[Machine_Simu]\nIncrement=30\nAxeOrigine1=100\n[Piece]\n"
                         "Fichier_Piece=" +
                         c.piece + "\nUnite_Piece=" + c.unite + "\n[Iso]\nFichier_Iso=" + c.programme + "\n");
        // Cleared so that back() is this case's box.
        ui.Boites.clear();
        Editeur_Texte ed("G1 X1");
        EXPECT_FALSE(Ouvrir_Projet(s, f, ed));
        // Nothing changed: the window keeps what was loaded before.
        EXPECT_EQ(s.Panel.SliderIncrement, 7);
        EXPECT_EQ(s.Panel.AxeOrigine[1], "5");
        EXPECT_EQ(s.Machine_Courante.Outil_Broche, 0);
        EXPECT_FALSE(s.Piece_Chargee);
        EXPECT_EQ(ed.Texte(), "G1 X1");
        // The failure appears three ways: a box titled "Projet non ouvert" naming the fragment and
        // project path, a log line starting with the same title and path, and the indicator left
        // at its default.
        ASSERT_FALSE(ui.Boites.empty());
        EXPECT_EQ(ui.Boites.back().titre, "Projet non ouvert");
        EXPECT_NE(ui.Boites.back().texte.find(c.motif), std::string::npos) << ui.Boites.back().texte;
        EXPECT_NE(ui.Boites.back().texte.find(f), std::string::npos);
        ASSERT_FALSE(s.Log.Lignes().empty());
        EXPECT_EQ(s.Log.Lignes().back().rfind("Projet non ouvert : " + f + " ", 0), 0u)
            << s.Log.Lignes().back();
        EXPECT_EQ(s.Log.Voyant_Visible(), Journal::Voyant_Defaut);
    }
}

// Paths are read back whole: a project in a deep folder comes back (the 254-character cut
// of the settings operation would have lost the machine, the piece and the program).
TEST(Projet, CheminsLongsRelusEntiers) {
    // Six folders of 60 letters each push the machine path past 254 characters.
    test::Dossier_Temporaire d;
    std::filesystem::path profond = d.Chemin();
    for (int k = 0; k < 6; ++k)
        profond /= std::string(60, static_cast<char>('a' + k));
    std::filesystem::create_directories(profond / "TR600");
    // The whole demo machine folder is copied so the definition's files sit beside it in the deep
    // folder.
    for (const auto& e : std::filesystem::directory_iterator(test::Chemin_Demo("Machine_def/TR600")))
        std::filesystem::copy_file(e.path(), profond / "TR600" / e.path().filename());
    std::filesystem::copy_file(test::Chemin_Demo("Piece_Demo.stl"), profond / "Piece_Demo.stl");
    std::filesystem::copy_file(test::Chemin_Demo("Demo_5axes.nc"), profond / "Demo_5axes.nc");
    const std::string machine = (profond / "TR600" / "TR600.ini").string();
    ASSERT_GT(machine.size(), 254u);
    test::Interface_Test ui;
    Simulateur s(ui);
    s.Dossier_Programme = profond.string();
    ASSERT_TRUE(Charger_Machine(s, "TR600", machine));
    // Set by hand so the saved Fichier_Machine holds the long path.
    s.Fichier_Machine = machine;
    ASSERT_TRUE(Charger_Piece_Commande(s, (profond / "Piece_Demo.stl").string(), "mm"));
    s.Fichier_Iso_Courant = (profond / "Demo_5axes.nc").string();
    const std::string f = (profond / "travail.prj").string();
    ASSERT_TRUE(Sauver_Projet(s, f));

    // The second simulator shares the interface but gets no Dossier_Programme, so the machine is
    // found from the full stored path.
    Simulateur t(ui);
    Editeur_Texte ed("");
    ASSERT_TRUE(Ouvrir_Projet(t, f, ed));
    EXPECT_EQ(t.Fichier_Machine, machine);
    EXPECT_EQ(t.Fichier_Piece, (profond / "Piece_Demo.stl").string());
    EXPECT_TRUE(t.Piece_Chargee);
    EXPECT_EQ(t.Fichier_Iso_Courant, (profond / "Demo_5axes.nc").string());
    EXPECT_EQ(ed.Texte(), test::Lire_Tout((profond / "Demo_5axes.nc").string()));
}

// The reading of programs goes with the project; a project without the key reads them
// as the block parser does.
TEST(Projet, LectureIsoEtendue) {
    // The flag is written as "1" or "0" under Machine_Simu and restored on open.
    test::Dossier_Temporaire d;
    test::Interface_Test ui;
    Simulateur s(ui);
    ASSERT_TRUE(test::Charger_Machine_Demo(s));
    const std::string f = (d.Chemin() / "etendu.prj").string();
    s.Panel.Iso_Etendu = true;
    ASSERT_TRUE(Sauver_Projet(s, f));
    EXPECT_EQ(Lire_Ini("Machine_Simu", "Iso_Etendu", f), "1");
    s.Panel.Iso_Etendu = false;
    Editeur_Texte ed;
    Ouvrir_Projet(s, f, ed);
    EXPECT_TRUE(s.Panel.Iso_Etendu);
    // Unlike the keys skipped elsewhere, an absent Iso_Etendu does not keep the previous true:
    // opening a project without it sets the flag to false.
    Ouvrir_Projet(s, d.Ecrire("ancien.prj", "[Machine_Simu]\r\nIncrement=20\r\n"), ed);
    EXPECT_FALSE(s.Panel.Iso_Etendu);
    // Saving false then writes "0", not an empty or missing key.
    s.Panel.Iso_Etendu = false;
    ASSERT_TRUE(Sauver_Projet(s, f));
    EXPECT_EQ(Lire_Ini("Machine_Simu", "Iso_Etendu", f), "0");
}
