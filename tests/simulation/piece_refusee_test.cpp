// Work pieces that cannot be trusted are refused and the previous piece stays; the unit of
// a piece; the collision element without mesh; a view store that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "machine/ini.h"
#include "simulation/chargement.h"
#include "simulation/navigation.h"
#include "test_support.h"

using namespace halvex;
namespace fs = std::filesystem;

namespace {

// Test interface that records each question's title, text and choices, and answers with the index
// held in Reponse.
class Interface_Reponse : public test::Interface_Test {
  public:
    int Question(const std::string& titre, const std::string& texte,
                 const std::vector<std::string>& choix) override {
        Questions.push_back({titre, texte});
        Choix = choix;
        return Reponse;
    }
    int Reponse = 0;
    std::vector<test::Boite_Recue> Questions;
    std::vector<std::string> Choix;
};

// One ASCII STL facet whose vertices span 1.5 × 0.5 × 0.25.
const std::string Une_Facette =
    "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1.5 0 0\nvertex 0 0.5 0.25\n"
    "endloop\nendfacet\n";

} // namespace

TEST(PieceRefusee, LaPiecePrecedenteReste) {
    test::Dossier_Temporaire d;
    struct Cas {
        const char* nom;
        std::string contenu; // "" with `absent`: no file
        bool absent;
        const char* titre;  // of the message box
        const char* raison; // in the log line
    };
    // Each case gets a message box titled as given and a log line "Pièce refusée : reason : path";
    // the demo piece loaded first must survive every case.
    const std::vector<Cas> cas = {
        {"fichier vide", "", false, "Pièce refusée", "aucune facette"},
        {"texte sans facette", "solid x\nendsolid x\n", false, "Pièce refusée", "aucune facette"},
        {"fichier absent", "", true, "Pièce refusée", "fichier inexistant"},
        {"octets au hasard", std::string(100, '\x01'), false, "Error #6", "erreur de lecture (Error #6)"},
        {"coordonnee nan", "solid x\n" + Une_Facette + "facet normal 0 0 1\nouter loop\nvertex 0 nan 0\n",
         false, "Error #4", "erreur de lecture (Error #4)"},
    };
    Interface_Reponse ui;
    Simulateur s(ui);
    ASSERT_TRUE(test::Charger_Machine_Demo(s));
    const std::string demo = test::Chemin_Demo("Piece_Demo.stl");
    // The demo piece, 28 facets, is the one that must stay: facet count, mesh version and file
    // name are checked after each refusal.
    ASSERT_TRUE(Charger_Piece_Commande(s, demo));
    const auto version = s.Piece.Maillage.Version;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string f = c.absent ? (d.Chemin() / "absent.stl").string() : d.Ecrire("p.stl", c.contenu);
        ui.Boites.clear();
        EXPECT_FALSE(Charger_Piece_Commande(s, f));
        EXPECT_TRUE(s.Piece_Chargee);
        EXPECT_EQ(s.Piece.Maillage.NbFacettes, 28);
        EXPECT_EQ(s.Piece.Maillage.Version, version);
        EXPECT_EQ(s.Fichier_Piece, demo);
        ASSERT_EQ(ui.Boites.size(), 1u);
        EXPECT_EQ(ui.Boites[0].titre, c.titre);
        EXPECT_EQ(s.Log.Lignes().back(), "Pièce refusée : " + std::string(c.raison) + " : " + f);
        // A refused piece leaves the lamp at the journal's default.
        EXPECT_EQ(s.Log.Voyant_Visible(), Journal::Voyant_Defaut);
    }
}

TEST(PieceRefusee, UniteDemandeePourUnePetitePiece) {
    test::Dossier_Temporaire d;
    // 1.5 × 0.5 × 0.25: smaller than 2 in every direction, so probably not millimetres.
    const std::string petite = d.Ecrire("petite.stl", "solid p\n" + Une_Facette + "endsolid p\n");
    Interface_Reponse ui;
    Simulateur s(ui);
    ASSERT_TRUE(test::Charger_Machine_Demo(s));

    // Index 1 of the choices mm, m and pouce is "m": vertex 1.5 becomes 1500, normals are
    // unchanged, and the log prints sizes with a thousands separator.
    ui.Reponse = 1; // "m"
    ASSERT_TRUE(Charger_Piece_Commande(s, petite));
    ASSERT_EQ(ui.Questions.size(), 1u);
    EXPECT_EQ(ui.Choix, (std::vector<std::string>{"mm", "m", "pouce"}));
    EXPECT_NE(ui.Questions[0].texte.find("1.5 × 0.5 × 0.25"), std::string::npos) << ui.Questions[0].texte;
    EXPECT_EQ(s.Unite_Piece, "m");
    EXPECT_EQ(s.Piece.Maillage.Sommets[1], (Vecteur{1500, 0, 0}));
    EXPECT_EQ(s.Piece.Maillage.Normales[0], (Vecteur{0, 0, 1}));
    EXPECT_EQ(s.Log.Lignes().back(), "Pièce : 1 facettes, 1 500 × 500 × 250");

    // Index 2, "pouce", scales the vertices by 25.4.
    ui.Reponse = 2; // "pouce"
    ASSERT_TRUE(Charger_Piece_Commande(s, petite));
    EXPECT_EQ(s.Unite_Piece, "pouce");
    EXPECT_DOUBLE_EQ(s.Piece.Maillage.Sommets[1].X, 1.5 * 25.4);

    // A unit given is not asked; a piece of ordinary size is not asked either.
    ui.Questions.clear();
    // A unit passed as argument skips the question, and the demo piece is large enough not to ask;
    // Facteur_Unite_Piece gives no value for an unknown unit such as "cm".
    ASSERT_TRUE(Charger_Piece_Commande(s, petite, "mm"));
    ASSERT_TRUE(Charger_Piece_Commande(s, test::Chemin_Demo("Piece_Demo.stl")));
    EXPECT_TRUE(ui.Questions.empty());
    EXPECT_EQ(s.Unite_Piece, "mm");
    EXPECT_EQ(Facteur_Unite_Piece("pouce"), 25.4);
    EXPECT_FALSE(Facteur_Unite_Piece("cm").has_value());
}

TEST(PieceRefusee, ElementDeCollisionSansMaillageRefuseLesRuns) {
    test::Dossier_Temporaire d;
    // Only Machine_def and Halvex.ini are copied into a fresh program folder, so the collision
    // mesh of TR600 can be replaced without touching the shared data.
    const fs::path dossier = d.Chemin() / "prog";
    fs::create_directories(dossier);
    fs::copy(fs::path(HALVEX_DATA) / "Machine_def", dossier / "Machine_def", fs::copy_options::recursive);
    fs::copy_file(fs::path(HALVEX_DATA) / "Halvex.ini", dossier / "Halvex.ini");
    // The collision element's mesh holds no facet (a missing mesh is the other case).
    d.Ecrire("prog/Machine_def/TR600/Broche.stl", "solid vide\nendsolid vide\n");
    test::Interface_Test ui;
    Simulateur s(ui);
    s.Dossier_Programme = dossier.string();
    Ouvrir_Choix_Machine(s);
    // Loading still succeeds; it logs that element 6 has no mesh and leaves the lamp at the
    // default.
    ASSERT_TRUE(Fermer_Choix_Machine(s));
    const std::string ligne = "Contrôle de collision impossible : l'élément 6 n'a pas de maillage";
    EXPECT_EQ(s.Log.Lignes().back(), ligne);
    EXPECT_EQ(s.Log.Voyant_Visible(), Journal::Voyant_Defaut);
    EXPECT_EQ(Controle_Collision_Impossible(s), ligne);

    Editeur_Texte ed("G1 X0 Y0 Z300 A3=0 B3=0 C3=1\n");
    s.Fichier_Iso_Courant = "essai.nc";
    s.Panel.CheckBox = true;
    // With the box checked the run is refused before it starts, and the log holds only the
    // collision line.
    EXPECT_FALSE(Simulation_Fichier(s, ed));
    EXPECT_EQ(s.Log.Lignes(), std::vector<std::string>{ligne});
    // "Box controle" off: the run is no collision check and goes.
    s.Panel.CheckBox = false;
    EXPECT_TRUE(Simulation_Fichier(s, ed));
}

// The machine file is made read-only; storing the base view must leave it byte for byte unchanged
// and report the failure in a box and in the log.
TEST(PieceRefusee, VueNonEnregistreeDite) {
    test::Dossier_Temporaire d;
    test::Interface_Test ui;
    Simulateur s(ui);
    const std::string contenu = "[Machine]\r\nXm_base=30\r\n";
    s.Fichier_Machine = d.Ecrire("m.ini", contenu);
    fs::permissions(s.Fichier_Machine, fs::perms::owner_read);
    s.Vue.Xm = 12;
    Stocker_Vue_Base(s);
    EXPECT_EQ(test::Lire_Tout(s.Fichier_Machine), contenu);
    ASSERT_EQ(ui.Boites.size(), 1u);
    EXPECT_EQ(ui.Boites[0].titre, "Vue non enregistrée");
    EXPECT_NE(ui.Boites[0].texte.find("fichier en lecture seule"), std::string::npos);
    EXPECT_EQ(s.Log.Lignes().back(),
              "Vue non enregistrée : " + s.Fichier_Machine + " : fichier en lecture seule");
    EXPECT_EQ(s.Log.Voyant_Visible(), Journal::Voyant_Defaut);
    // Writable again: stored, and nothing said.
    fs::permissions(s.Fichier_Machine, fs::perms::owner_read | fs::perms::owner_write);
    ui.Boites.clear();
    Stocker_Vue_Auxiliaire(s);
    EXPECT_TRUE(ui.Boites.empty());
    EXPECT_EQ(Lire_Ini("Machine", "Xm_Auxiliaire", s.Fichier_Machine), "12");
}
