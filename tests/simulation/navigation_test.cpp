// Navigation of the 3D view: pointer events and keys against the view values, the
// presets read from the machine file, the stored views and the camera modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "machine/ini.h"
#include "simulation/chargement.h"
#include "kinematics/transformation.h"
#include "simulation/navigation.h"
#include "test_support.h"

using namespace halvex;

namespace {

// Helpers for an event with only the left button (or only the right one below), shift optional.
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

// Table of pointer sequences: each case starts from depart in a fresh Simulateur, feeds its events
// to Mouvement_Souris in order and compares the six view values.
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
    // Xm 10, Ym 20, Zm 30, zoom 0.001, no pan; the six base values are zero and are not compared.
    const Etat_Vue depart{10, 20, 30, 0.001f, 0, 0, 0, 0, 0, 0, 0, 0};
    auto vue = [&](float xm, float ym, float zm, float zoom, float px, float py) {
        return Etat_Vue{xm, ym, zm, zoom, px, py, 0, 0, 0, 0, 0, 0};
    };
    // In the first case five rightward left-drags of any size give PosY 100, so each counts 20,
    // while the small downward changes of y do not move PosX.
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
        {"ctrl et gauche tournent autour de Z avec le pointeur",
         {{100, 0, Etat_Souris{true, false, false, false, true, false}},
          {100, 10, Etat_Souris{true, false, false, false, true, false}}},
         vue(14, 20, 70, 0.001f, 0, 0)},
        {"le bouton du milieu incline",
         {{-10, 50, Etat_Souris{false, false, true}}},
         vue(30, 20, 26, 0.001f, 0, 0)},
        {"l'inclinaison s'arrete a la vue de dessus",
         {{0, 1000, Etat_Souris{false, false, true}}},
         vue(90, 20, 30, 0.001f, 0, 0)},
        {"ctrl et maj rien ne change",
         {{100, 0, Etat_Souris{true, false, false, true, true, false}}},
         vue(10, 20, 30, 0.001f, 0, 0)},
        {"milieu et alt rien ne change",
         {{100, 0, Etat_Souris{false, false, true, false, false, true}}},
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
        // Each event, whatever its buttons, triggers exactly one redraw, including the cases that
        // change nothing.
        EXPECT_EQ(ui.Redessins, static_cast<long>(c.evenements.size()));
    }
}

// Souris_X and Souris_Y are updated only while a button is down, so the buttonless event at (300,
// 300) leaves 50 and 60.
TEST(Navigation, PositionGardeeSeulementBoutonEnfonce) {
    Simulateur s;
    Mouvement_Souris(s, 50, 60, Gauche());
    Mouvement_Souris(s, 300, 300, Etat_Souris{});
    EXPECT_EQ(s.Souris_X, 50);
    EXPECT_EQ(s.Souris_Y, 60);
    // The next drag compares with where the last one ended.
    EXPECT_EQ(s.Vue.PosX, -20);
    // Compared with (50, 60), x drops by 40 and y does not change, so PosY moves by -20 and PosX
    // keeps its -20.
    Mouvement_Souris(s, 10, 60, Gauche()); // 40 to the left of where the drag ended
    EXPECT_EQ(s.Vue.PosY, -20);
    EXPECT_EQ(s.Vue.PosX, -20);
}

// Three right-drags up from a zoom of 0.0002 give 0.0001, then 0, then 0.0001: the zoom never goes
// below zero.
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

// Two down, one up, one right and two left leave one step down and one step left, giving PosX 1
// and PosY -1; code 65 moves nothing. Together with Echap, the eight keys give eight redraws.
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

// Clicking a camera mode checks it and clears the other one, and clicking the checked mode again
// clears both; direction 3 looks along -Y and direction 2 along -X.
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

// The data folder is copied to a temporary folder, so storing views writes only to the copy of the
// machine file.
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

    // "Vue Dessus" takes the file's base zoom and brings the pan back to zero.
    s.Vue.PosX = 33;
    s.Vue.PosY = -7;
    // Vue Dessus puts Xm at 90 and Zm at 0, takes the loaded base zoom and resets both pans to 0.
    Vue_Dessus(s);
    EXPECT_EQ(s.Vue.Xm, 90);
    EXPECT_EQ(s.Vue.Zm, 0);
    EXPECT_EQ(s.Vue.Zoom, chargee.Zoom_base);
    EXPECT_EQ(s.Vue.PosX, 0);
    EXPECT_EQ(s.Vue.PosY, 0);
    s.Vue.PosX = 33;
    s.Vue.PosY = -7;

    // Store as base view, then "Vue Base" restores it; the double-click restores the view
    // loaded with the machine.
    s.Vue.Xm = 12.25f;
    s.Vue.Zoom = 0.0025f;
    // Stocker_Vue_Base logs the view as Info_Vue does and writes the six _base keys to the
    // [Machine] section.
    Stocker_Vue_Base(s);
    EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{"INFO VUE", "========", "Zoom : 0.0025", "xm : 12.25",
                                                        "ym : 0", "zm : 0", "PosX : 33", "PosY : -7"}));
    EXPECT_EQ(Lire_Ini("Machine", "Xm_base", s.Fichier_Machine), "12.25");
    // The current six values become 1 to 6 while the base six are kept, so getting 12.25, 0.0025
    // and 33 back can only come from what was just stored.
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
    // The double-click returns to the base values loaded with the machine, not to those just
    // stored.
    Double_Clic_Vue(s);
    EXPECT_EQ(s.Vue.Xm, chargee.Xm_base);
    EXPECT_EQ(s.Vue.Zoom, chargee.Zoom_base);
    // Only the six keys changed in the file.
    const std::string apres = test::Lire_Tout(s.Fichier_Machine);
    // Splits on CRLF, drops every line holding "_base=" and ignores any text after the last CRLF;
    // equal lists plus equal newline counts show that only the base keys changed.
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

// The previous left-drag leaves the pointer at x 500; an orbit measured from there would turn by
// 480 pixels instead of 10.
TEST(Navigation, OrbiteDepuisLAppui) {
    // An orbit starts where the button goes down, not where the last drag ended.
    Simulateur s;
    s.Vue.Zm = 0;
    Mouvement_Souris(s, 500, 0, Gauche());
    Etat_Souris orbite;
    orbite.Milieu = true;
    Appui_Souris(s, 10, 10, orbite);
    Mouvement_Souris(s, 20, 10, orbite);
    EXPECT_FLOAT_EQ(s.Vue.Zm, static_cast<float>(10 * Degres_Par_Pixel));
    // A press of the other bindings keeps the Part's comparison with the last drag's end.
    Appui_Souris(s, 300, 300, Gauche());
    EXPECT_EQ(s.Souris_X, 20);
}

// Each wheel unit multiplies the zoom by 1.2: 0.001 gives 0.0012, then -2 divides by 1.44 to reach
// 0.001/1.2, then 0.5 multiplies by the square root of 1.2. The pan is untouched and each call
// redraws once.
TEST(Navigation, MoletteAutourDuCentre) {
    test::Interface_Test ui;
    Simulateur s(ui);
    s.Vue.Zoom = 0.001f;
    s.Vue.PosX = 12;
    s.Vue.PosY = -3;
    Molette_Vue(s, 1);
    EXPECT_FLOAT_EQ(s.Vue.Zoom, 0.0012f);
    Molette_Vue(s, -2);
    EXPECT_NEAR(s.Vue.Zoom, 0.001 / 1.2, 1e-9);
    Molette_Vue(s, 0.5); // a touch pad's finer step
    EXPECT_NEAR(s.Vue.Zoom, 0.001 / 1.2 * std::sqrt(1.2), 1e-9);
    EXPECT_EQ(s.Vue.PosX, 12);
    EXPECT_EQ(s.Vue.PosY, -3);
    EXPECT_EQ(ui.Redessins, 3);
    // Never zero nor endless.
    Molette_Vue(s, -1000);
    EXPECT_GT(s.Vue.Zoom, 0);
    Molette_Vue(s, 1e6);
    EXPECT_LE(s.Vue.Zoom, 1);
    EXPECT_TRUE(std::isfinite(s.Vue.Zoom));
}

// Info_Vue prints seven significant digits without an exponent: 0.0011999999 shows as 0.0012, the
// float nearest 123456789 as 123456800, and 1e-7 as 0.0000001.
TEST(Navigation, InfoVueSeptChiffres) {
    test::Interface_Test ui;
    Simulateur s(ui);
    s.Vue.Zoom = 0.001f + 0.0001f + 0.0001f; // 0.0011999999 in single precision
    s.Vue.Xm = 1.0f / 3.0f;
    s.Vue.Ym = 123456789.0f;
    s.Vue.Zm = -45;
    s.Vue.PosX = 1e-7f;
    s.Vue.PosY = 2.5f;
    Info_Vue(s);
    EXPECT_EQ(s.Log.Lignes(),
              (std::vector<std::string>{"INFO VUE", "========", "Zoom : 0.0012", "xm : 0.3333333",
                                        "ym : 123456800", "zm : -45", "PosX : 0.0000001", "PosY : 2.5"}));
}

TEST(Navigation, RecadrerVueDeDessus) {
    // Seen from above, the framed machine and piece fill the picture, centred: checked by
    // projecting every vertex with the picture's formula of the view from above.
    test::Interface_Test ui;
    Simulateur s(ui);
    ASSERT_TRUE(test::Charger_Machine_Demo(s));
    Charger_Piece(s, test::Chemin_Demo("Piece_Demo.stl"), 0, Vecteur{});
    struct Cas {
        const char* nom;
        int largeur, hauteur;
    };
    // Two picture shapes, one wide and one tall; the view is first set far off, with a tiny zoom,
    // to show that Recadrer_Vue sets both zoom and pan itself.
    for (const Cas& c : {Cas{"large", 900, 400}, Cas{"haute", 300, 700}}) {
        SCOPED_TRACE(c.nom);
        s.Vue.Xm = 90;
        s.Vue.Ym = 0;
        s.Vue.Zm = 0;
        s.Vue.Zoom = 1e-5f;
        s.Vue.PosX = 5000;
        s.Vue.PosY = -5000;
        s.Panel.VueFix = {true, false};
        Recadrer_Vue(s, static_cast<double>(c.largeur) / c.hauteur);
        // Framing clears the first camera mode that was checked before.
        EXPECT_FALSE(s.Panel.VueFix[0]);
        // The view from above pans by (-PosX, PosY) in the machine's X and Y.
        const double t = std::tan(5.0 * std::acos(-1.0) / 180.0);
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        auto voir = [&](const Maillage& m, const Matrice4& place) {
            for (const Vecteur& p0 : m.Sommets) {
                const Vecteur p = Transforme_Point(place, p0);
                // Depth from the eye, 20 minus Z scaled by the zoom; X and Y are divided by it,
                // and the horizontal term also by the width-to-height ratio.
                const double d = 20.0 - p.Z * s.Vue.Zoom;
                const double nx = (p.Y + s.Vue.PosY) * s.Vue.Zoom / (d * t * c.largeur / c.hauteur);
                const double ny = -(p.X - s.Vue.PosX) * s.Vue.Zoom / (d * t);
                x0 = std::min(x0, nx);
                x1 = std::max(x1, nx);
                y0 = std::min(y0, ny);
                y1 = std::max(y1, ny);
            }
        };
        // The elements drawn on the chain (the frame, the column, the head) and the piece.
        for (int i = 0; i <= s.Machine_Courante.Element_Principaux; ++i)
            if (s.Machine_Courante.Elements[static_cast<std::size_t>(i)].Type_axe != Axe_Rotatif_Local &&
                s.Machine_Courante.Elements[static_cast<std::size_t>(i)].Type_axe != Axe_Lineaire_Local)
                voir(s.Machine_Courante.Elements[static_cast<std::size_t>(i)].Maillage,
                     s.Machine_Courante.Elements[static_cast<std::size_t>(i)].Matrice);
        voir(s.Piece.Maillage, s.Piece.Matrice);
        // Everything projected must stay inside 0.901 of the half-width, so framing leaves a
        // margin of about a tenth.
        EXPECT_GE(x0, -0.901);
        EXPECT_LE(x1, 0.901);
        EXPECT_GE(y0, -0.901);
        EXPECT_LE(y1, 0.901);
        // The frame's ring is the widest part from above: it touches the margin.
        EXPECT_GT(std::max(x1 - x0, y1 - y0), 1.6);
        EXPECT_NEAR((x0 + x1) / 2, 0, 0.1);
        EXPECT_NEAR((y0 + y1) / 2, 0, 0.1);
    }
    // Without a machine there is nothing to frame.
    Simulateur vide;
    vide.Vue.Zoom = 0.5f;
    Recadrer_Vue(vide, 1.5);
    EXPECT_EQ(vide.Vue.Zoom, 0.5f);
}
