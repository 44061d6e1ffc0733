// Navigation of the 3D view: pointer events and keys against the view values, the
// presets read from the machine file, the stored views and the camera modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "machine/ini.h"
#include "simulation/chargement.h"
#include "simulation/navigation.h"
#include "test_support.h"

using namespace halvex;

namespace {

Etat_Souris Gauche(bool maj = false) {
    Etat_Souris e;
    e.Gauche = true;
    e.Maj = maj;
    return e;
}
Etat_Souris Droit(bool maj = false) {
    Etat_Souris e;
    e.Droit = true;
    e.Maj = maj;
    return e;
}

} // namespace

TEST(Navigation, EvenementsDuPointeur) {
    struct Evenement {
        float x, y;
        Etat_Souris etat;
    };
    struct Cas {
        const char* nom;
        std::vector<Evenement> evenements;
        Etat_Vue attendu; // Xm, Ym, Zm, Zoom, PosX, PosY (base values unused)
    };
    const Etat_Vue depart{10, 20, 30, 0.001f, 0, 0, 0, 0, 0, 0, 0, 0};
    auto vue = [&](float xm, float ym, float zm, float zoom, float px, float py) {
        return Etat_Vue{xm, ym, zm, zoom, px, py, 0, 0, 0, 0, 0, 0};
    };
    const std::vector<Cas> cas = {
        {"cinq glissements a droite, lents ou rapides",
         {{5, 0, Gauche()}, {6, 0, Gauche()}, {50, 1, Gauche()}, {51, 1, Gauche()}, {300, 2, Gauche()}},
         vue(10, 20, 30, 0.001f, 0, 100)},
        {"vers le bas puis sur place", {{0, 8, Gauche()}, {0, 8, Gauche()}}, vue(10, 20, 30, 0.001f, 0, 0)},
        {"vers le haut", {{0, -3, Gauche()}}, vue(10, 20, 30, 0.001f, 20, 0)},
        {"zoom vers le haut puis vers le bas",
         {{0, -5, Droit()}, {0, 5, Droit()}, {0, 9, Droit()}},
         vue(10, 20, 30, 0.0011f, 0, 0)},
        {"rotation proportionnelle a la position x", {{200, 0, Gauche(true)}}, vue(10, 19, 30, 0.001f, 0, 0)},
        {"rotation vers la gauche", {{-100, 0, Gauche(true)}}, vue(10, 19.5f, 30, 0.001f, 0, 0)},
        {"rotation sur y", {{0, 100, Gauche(true)}}, vue(9.5f, 20, 30, 0.001f, 0, 0)},
        {"rotation autour de z", {{400, 0, Droit(true)}}, vue(10, 20, 28, 0.001f, 0, 0)},
        {"sans bouton rien ne change", {{100, 100, Etat_Souris{}}}, vue(10, 20, 30, 0.001f, 0, 0)},
        {"deux boutons rien ne change",
         {{100, 0, Etat_Souris{true, true, false, false, false, false}}},
         vue(10, 20, 30, 0.001f, 0, 0)},
        {"ctrl rien ne change",
         {{100, 0, Etat_Souris{true, false, false, false, true, false}}},
         vue(10, 20, 30, 0.001f, 0, 0)},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        test::Interface_Test ui;
        Simulateur s(ui);
        s.Vue = depart;
        for (const auto& e : c.evenements)
            Mouvement_Souris(s, e.x, e.y, e.etat);
        EXPECT_FLOAT_EQ(s.Vue.Xm, c.attendu.Xm);
        EXPECT_FLOAT_EQ(s.Vue.Ym, c.attendu.Ym);
        EXPECT_FLOAT_EQ(s.Vue.Zm, c.attendu.Zm);
        EXPECT_NEAR(s.Vue.Zoom, c.attendu.Zoom, 1e-9);
        EXPECT_FLOAT_EQ(s.Vue.PosX, c.attendu.PosX);
        EXPECT_FLOAT_EQ(s.Vue.PosY, c.attendu.PosY);
        EXPECT_EQ(ui.Redessins, static_cast<long>(c.evenements.size()));
    }
}

TEST(Navigation, PositionGardeeSeulementBoutonEnfonce) {
    Simulateur s;
    Mouvement_Souris(s, 50, 60, Gauche());
    Mouvement_Souris(s, 300, 300, Etat_Souris{});
    EXPECT_EQ(s.Souris_X, 50);
    EXPECT_EQ(s.Souris_Y, 60);
    // The next drag compares with where the last one ended.
    EXPECT_EQ(s.Vue.PosX, -20);
    Mouvement_Souris(s, 10, 60, Gauche()); // 40 to the left of where the drag ended
    EXPECT_EQ(s.Vue.PosY, -20);
    EXPECT_EQ(s.Vue.PosX, -20);
}

TEST(Navigation, ZoomJamaisNegatif) {
    Simulateur s;
    s.Vue.Zoom = 0.0002f;
    std::vector<float> vus;
    for (int k = 1; k <= 3; ++k) {
        Mouvement_Souris(s, 0, -10.0f * k, Droit());
        vus.push_back(s.Vue.Zoom);
        EXPECT_GT(s.Vue.Zoom, -1e-12);
    }
    EXPECT_NEAR(vus[0], 0.0001, 1e-9);
    EXPECT_NEAR(vus[1], 0, 1e-9);
    EXPECT_NEAR(vus[2], 0.0001, 1e-9);
}

TEST(Navigation, Touches) {
    test::Interface_Test ui;
    Simulateur s(ui);
    for (int code : {Touche_Bas, Touche_Bas, Touche_Haut, Touche_Droite, Touche_Gauche, Touche_Gauche, 65})
        Touche_Appuyee(s, code);
    EXPECT_EQ(s.Vue.PosX, 1);
    EXPECT_EQ(s.Vue.PosY, -1);
    EXPECT_FALSE(s.Arret_Demande);
    Touche_Appuyee(s, Touche_Echap);
    EXPECT_TRUE(s.Arret_Demande);
    EXPECT_EQ(ui.Redessins, 8);
}

TEST(Navigation, ModesDeCameraEtDirections) {
    Simulateur s;
    Clic_VueFix(s, 1);
    EXPECT_TRUE(s.Panel.VueFix[1]);
    Clic_VueFix(s, 0);
    EXPECT_TRUE(s.Panel.VueFix[0]);
    EXPECT_FALSE(s.Panel.VueFix[1]);
    Clic_VueFix(s, 0);
    EXPECT_FALSE(s.Panel.VueFix[0]);
    EXPECT_FALSE(s.Panel.VueFix[1]);
    Choisir_Direction_Vue(s, 3);
    EXPECT_EQ(s.Direction_Vue, (Vecteur{0, -1, 0}));
    Choisir_Direction_Vue(s, 2);
    EXPECT_EQ(s.Direction_Vue, (Vecteur{-1, 0, 0}));
}

TEST(Navigation, VuesDuFichierEtVuesStockees) {
    test::Dossier_Temporaire d;
    std::filesystem::copy(HALVEX_DATA, d.Chemin(), std::filesystem::copy_options::recursive);
    test::Interface_Test ui;
    Simulateur s(ui);
    s.Dossier_Programme = d.Chemin().string();
    Ouvrir_Choix_Machine(s);
    ASSERT_TRUE(Fermer_Choix_Machine(s));
    const Etat_Vue chargee = s.Vue;
    const std::string avant = test::Lire_Tout(s.Fichier_Machine);

    // "Vue Dessus" keeps the pan and takes the file's base zoom.
    s.Vue.PosX = 33;
    s.Vue.PosY = -7;
    Vue_Dessus(s);
    EXPECT_EQ(s.Vue.Xm, 90);
    EXPECT_EQ(s.Vue.Zm, 0);
    EXPECT_EQ(s.Vue.Zoom, chargee.Zoom_base);
    EXPECT_EQ(s.Vue.PosX, 33);
    EXPECT_EQ(s.Vue.PosY, -7);

    // Store as base view, then "Vue Base" restores it; the double-click restores the view
    // loaded with the machine.
    s.Vue.Xm = 12.25f;
    s.Vue.Zoom = 0.0025f;
    Stocker_Vue_Base(s);
    EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{"INFO VUE", "========", "Zoom : 0.0025", "xm : 12.25",
                                                        "ym : 0", "zm : 0", "PosX : 33", "PosY : -7"}));
    EXPECT_EQ(Lire_Ini("Machine", "Xm_base", s.Fichier_Machine), "12.25");
    s.Vue = Etat_Vue{1,
                     2,
                     3,
                     4,
                     5,
                     6,
                     s.Vue.Xm_base,
                     s.Vue.Ym_base,
                     s.Vue.Zm_base,
                     s.Vue.Zoom_base,
                     s.Vue.PosX_base,
                     s.Vue.PosY_base};
    Vue_Base_Fichier(s);
    EXPECT_EQ(s.Vue.Xm, 12.25f);
    EXPECT_EQ(s.Vue.Zoom, 0.0025f);
    EXPECT_EQ(s.Vue.PosX, 33);
    Double_Clic_Vue(s);
    EXPECT_EQ(s.Vue.Xm, chargee.Xm_base);
    EXPECT_EQ(s.Vue.Zoom, chargee.Zoom_base);
    // Only the six keys changed in the file.
    const std::string apres = test::Lire_Tout(s.Fichier_Machine);
    auto lignes = [](const std::string& t) {
        std::vector<std::string> l;
        std::size_t p = 0, q;
        while ((q = t.find("\r\n", p)) != std::string::npos) {
            const std::string ligne = t.substr(p, q - p);
            if (ligne.find("_base=") == std::string::npos) l.push_back(ligne);
            p = q + 2;
        }
        return l;
    };
    EXPECT_EQ(lignes(apres), lignes(avant));
    EXPECT_EQ(std::count(apres.begin(), apres.end(), '\n'), std::count(avant.begin(), avant.end(), '\n'));

    // The auxiliary view: all zeros when the file has none, then the stored one.
    Vue_Auxiliaire(s);
    EXPECT_EQ(s.Vue.Zoom, 0);
    s.Vue = chargee;
    Stocker_Vue_Auxiliaire(s);
    s.Vue.Zoom = 1;
    Vue_Auxiliaire(s);
    EXPECT_EQ(s.Vue.Zoom, chargee.Zoom);
}
