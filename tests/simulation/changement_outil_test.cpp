// Tool change on a copy of the demonstration machine whose macro moves are told apart by
// the value they give axis A: the phases run in the stated order, around the magazine.
#include <gtest/gtest.h>

#include <filesystem>

#include "geometry/texte.h"
#include "machine/ini.h"
#include "simulation/chargement.h"
#include "simulation/gestion_outil.h"
#include "test_support.h"

using namespace halvex;

namespace {

class Changement : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::copy(HALVEX_DATA, dossier.Chemin(), fs::copy_options::recursive);
        s.Dossier_Programme = dossier.Chemin().string();
        Ouvrir_Choix_Machine(s);
        const std::string f = s.Fichier_Choisi;
        // Each phase moves axis A to its own value; D brings every axis back.
        for (const auto& [cle, valeur] :
             std::vector<std::pair<std::string, std::string>>{{"MvtA", "1"},
                                                              {"MvtA1", "#,#,#,#,11"},
                                                              {"MvtB", "1"},
                                                              {"MvtB1", "#,#,#,#,22"},
                                                              {"MvtC", "1"},
                                                              {"MvtC1", "#,#,#,#,33"},
                                                              {"MvtD", "1"},
                                                              {"MvtD1", "C,C,C,C,C"}})
            Ecrire_Ini("Macro_outil", cle, valeur, f);
        s.Panel.SliderIncrement = 50; // every macro move in one step
        s.Panel.CheckBox = false;
        ASSERT_TRUE(Fermer_Choix_Machine(s));
        depart = s.Machine_Courante.Elements[5].Valeur;
        ui.Sur_Evenement = [this] { a_vus.push_back(s.Machine_Courante.Elements[5].Valeur); };
    }

    test::Dossier_Temporaire dossier;
    test::Interface_Test ui;
    Simulateur s{ui};
    std::vector<double> a_vus; // axis A at each step of an axis move
    double depart = 0;
};

} // namespace

TEST_F(Changement, ChargementPuisEchange) {
    ASSERT_TRUE(Changer_Outil(s, 1));
    // Load with no tool in the spindle: A, B, move, C, move, D.
    EXPECT_EQ(a_vus, (std::vector<double>{11, 22, 22, 33, 33, depart}));
    EXPECT_EQ(s.Machine_Courante.Outil_Broche, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(s.Machine_Courante.Longueur_Outil_Broche), s.Outils[1].LG);
    EXPECT_EQ(s.Position_Courante.X, s.Broche.Pointe_Outil.X);
    EXPECT_EQ(s.Position_Courante.Z, s.Broche.Pointe_Outil.Z);

    // From tool 1 to tool 2: A, B, C (unload), B, move, C, move (load), D; the magazine
    // turns from slot 1 to slot 2 in five frames.
    a_vus.clear();
    const long redessins = ui.Redessins;
    ASSERT_TRUE(Changer_Outil(s, 2));
    EXPECT_EQ(a_vus, (std::vector<double>{11, 22, 33, 22, 22, 33, 33, depart}));
    EXPECT_EQ(s.Machine_Courante.Outil_Broche, 2);
    EXPECT_EQ(s.Panel.Magasin, "2");
    EXPECT_EQ(s.Machine_Courante.Magasin.Valeur, 2);
    EXPECT_GE(ui.Redessins - redessins, 5);
    EXPECT_NEAR(s.Broche.Pointe_Outil.Z - s.Position_Courante.Z, 0, 1e-9);

    // Unloading: A, B, C, D with the magazine turned back to the tool's slot.
    a_vus.clear();
    s.Panel.Magasin = "5";
    ASSERT_TRUE(Changer_Outil(s, 0));
    EXPECT_EQ(a_vus, (std::vector<double>{11, 22, 33, 33, depart}));
    EXPECT_EQ(s.Machine_Courante.Outil_Broche, 0);
    EXPECT_EQ(s.Machine_Courante.Longueur_Outil_Broche, 0);
    EXPECT_EQ(s.Panel.Magasin, "2");
}

TEST_F(Changement, RefusEtOutilIdentique) {
    struct Cas {
        const char* nom;
        int outil;
        bool resultat;
        const char* ligne;
    };
    s.Outils[4].Type = 0;
    const int au_dela = static_cast<int>(s.Outils.size());
    const std::vector<Cas> cas = {
        {"aucun outil a decharger", 0, true, "Outil Identique !!!!!"},
        {"au-dela de la bibliotheque", au_dela, false, "Outil inexistant sur Machine courante"},
        {"numero negatif", -1, false, "Outil inexistant sur Machine courante"},
        {"emplacement vide", 4, false, "Pas d'outil dans le magasin !!!!!"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        a_vus.clear();
        s.Log.Ecrit_Log("avant", 0);
        EXPECT_EQ(Changer_Outil(s, c.outil), c.resultat);
        EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{c.ligne}));
        EXPECT_EQ(s.Log.Voyant_Visible(), 2);
        EXPECT_TRUE(a_vus.empty());
        EXPECT_EQ(s.Machine_Courante.Outil_Broche, 0);
    }
}

TEST_F(Changement, BoiteMagasinEtArbre) {
    struct Cas {
        const char *texte, *attendu;
    };
    for (const Cas& c :
         std::vector<Cas>{{"12", "8"}, {"0", "1"}, {"abc", "1"}, {"3", "3"}, {"-2", "1"}, {"-32768", "1"}}) {
        SCOPED_TRACE(c.texte);
        Changer_Magasin(s, c.texte);
        EXPECT_EQ(s.Panel.Magasin, c.attendu);
        EXPECT_EQ(s.Machine_Courante.Magasin.Valeur, Lire_Reel(c.attendu));
    }
    // From slot 2 to slot 5: 15 frames of a fifth of a slot.
    Changer_Magasin(s, "2");
    const long redessins = ui.Redessins;
    Tourner_Magasin(s, 5);
    EXPECT_EQ(ui.Redessins - redessins, 15);
    EXPECT_EQ(s.Machine_Courante.Magasin.Valeur, 5);
    Tourner_Magasin(s, 5);
    EXPECT_EQ(ui.Redessins - redessins, 15);

    // A click on the third node shows slot 2; a double-click loads tool 2.
    Clic_Noeud_Outil(s, 3);
    EXPECT_EQ(s.Panel.Magasin, "2");
    Changer_Magasin(s, "6");
    Double_Clic_Noeud_Outil(s, 3);
    EXPECT_EQ(s.Machine_Courante.Outil_Broche, 2);
    // The buttons: load the box's tool, unload.
    Changer_Magasin(s, "3");
    Charger_Outil_Commande(s);
    EXPECT_EQ(s.Machine_Courante.Outil_Broche, 3);
    Decharger_Outil_Commande(s);
    EXPECT_EQ(s.Machine_Courante.Outil_Broche, 0);
}
