// The 3D view drawn into a real context under Xvfb, read back pixel by pixel: background,
// grid, element colours where the camera puts them, render modes, tool path, hidden
// children, collision view, magazine turns, stability of a frame, display lists.
#include <QtTest>

#include <QMatrix4x4>

#include <GL/gl.h>

#include <memory>

#include "machine_essai.h"
#include "test_support.h"
#include "simulation/chargement.h"
#include "ui/vue_3d.h"
#include "vue_image.h"

using namespace halvex;
using namespace halvex::test;

namespace {

constexpr int W = 400, H = 400;

bool Rouge(const QColor& c) {
    return Couleur(255, 0, 0)(c);
}

// The collision view's lines: (0, 0.4, 0.9) or (0, 0.9, 0.1) lit and half blended over
// the grey background, so red is half the background's.
bool Bleu_Translucide(const QColor& c) {
    return Proche(c.red(), 64, 4) && c.blue() >= 180 && c.blue() > c.green() + 10;
}
bool Vert_Translucide(const QColor& c) {
    return Proche(c.red(), 64, 4) && c.green() >= 180 && c.green() > c.blue() + 10;
}
// A lit red of the tool and holder drawn for a collision: red well above green and blue.
bool Rouge_Vif(const QColor& c) {
    return c.red() >= 120 && c.green() <= 40 && c.blue() <= 40;
}
// The holders' dark blue (0, 0.3, 0.6), lit.
bool Bleu_Porte_Outil(const QColor& c) {
    return c.red() <= 5 && c.blue() >= 150 && c.blue() > c.green();
}

} // namespace

class Vue_3D_Test : public QObject {
    Q_OBJECT

    std::unique_ptr<Simulateur> s;
    std::unique_ptr<Vue_3D> vue;

    QImage Image() { return vue->grabFramebuffer(); }
    QPointF P(double x, double y, double z) const { return P(Vecteur{x, y, z}); }
    QPointF P(const Vecteur& p) const { return Pixel_Vue_Dessus(p, s->Vue.Zoom, W, H); }
    // Inside the test machine's plate of centre (x, y), at its height.
    QPointF Q(double x, double y) const { return P(Dans_Plaque(x, y, 20)); }

    // Everything the scene can hold: fixed element frame, magazine with tools and holders,
    // a tool in the spindle, a tool path, control boxes.
    void Scene_Complete() {
        Definition_Machine& M = s->Machine_Courante;
        M.Element_Fixe = 1;
        M.Elements[2].Vecteur_Axe = {0, 0, 1}; // the spindle (NB_axe + 1)
        M.Elements[1].Type_axe = Axe_Rotatif_Chaine;
        M.Elements[1].Vecteur_Axe = {0, 0, 1};
        M.Elements[1].Valeur = 30;
        M.PositionMagasin = 1;
        M.Magasin.Maillage = Plaque(-100, -100, 100, 100, 0);
        M.Magasin.Couleur = Palette(7);
        M.Magasin.Type_axe = Axe_Magasin;
        M.Magasin.Origine = {0, -500, 100};
        M.Magasin.Vecteur_Axe = {1, 0, 0};
        M.Magasin.Maxi_axe = 8;
        M.Magasin.Valeur = 2;
        s->Outils.assign(4, Outil{});
        s->Portes_Outils.assign(4, Porte_Outil{});
        for (int i = 1; i <= 3; ++i) {
            Outil& o = s->Outils[i];
            o.Type = static_cast<int16_t>(i);
            o.Diametre = 20;
            o.RayonCoin = 3;
            o.LgCone = 10;
            o.DiametreCorp = 16;
            o.LG_Coupe = 40;
            o.LG = 120;
            o.Position = {100.0 * i, 0, 0};
            Porte_Outil& p = s->Portes_Outils[i];
            p.NB_Point = 3;
            p.Points = {{}, {30, 0}, {30, 40}, {20, 40}};
            p.Dec_Z = 40;
            p.Position = {100.0 * i, 0, 0};
        }
        M.Outil_Broche = 2;
        s->Trajet_Outil = {{-300, -800, 0}, {-300, 0, 0}, {-200, 100, 0}, {}};
        s->Panel.OptionTracerParcours = true;
        s->Panel.CheckBox = true;
        M.Element_Collision = 0;
        M.Elements[0].Boite_Englobante.Centre = {500, 500, 200};
        M.Elements[0].Boite_Englobante.Demi_Longueurs = {220, 220, 220};
        s->Opacite = 0.7;
    }

  private slots:
    void init() {
        s = std::make_unique<Simulateur>();
        Machine_Essai(*s);
        vue = std::make_unique<Vue_3D>(*s);
        vue->resize(W, H);
        vue->show();
        QVERIFY(QTest::qWaitForWindowExposed(vue.get()));
        QVERIFY(vue->isValid());
    }

    void cleanup() {
        vue.reset();
        s.reset();
    }

    void fond_gris_et_zoom_nul() {
        QImage img = Image();
        QCOMPARE(img.size(), QSize(W, H));
        // The grid covers +-1000 mm, about +-115 pixels around the centre: the corners are empty.
        for (QPointF coin : {QPointF(5, 5), QPointF(W - 6, 5), QPointF(5, H - 6), QPointF(W - 6, H - 6)})
            QVERIFY(Tous_Pixels(img, coin, 3, Gris_Fond));

        // Zoom 0 collapses the whole scene, tool and grid included, to a point.
        Scene_Complete();
        s->Vue.Zoom = 0;
        img = Image();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!Gris_Fond(img.pixelColor(x, y)))
                    QFAIL(qPrintable(QString("pixel %1, %2 dessiné").arg(x).arg(y)));
    }

    void grille_et_couleurs_des_elements() {
        const QImage img = Image();
        // Grid lines every 200 mm: along X at y = 200, along Y at x = -400; none at y = 300.
        QVERIFY(Un_Pixel(img, P(-500, 200, 0), 1, Blanc));
        QVERIFY(Un_Pixel(img, P(-400, -700, 0), 1, Blanc));
        QVERIFY(Tous_Pixels(img, P(-500, 300, 0), 2, [](const QColor& c) { return !Blanc(c); }));
        // Palette colours where the camera puts the elements (red box top, yellow plate,
        // blue plate moved by element 1's offset, green child inside element 1's frame).
        QVERIFY(Tous_Pixels(img, P(600, 400, 400), 2, Rouge));
        QVERIFY(Tous_Pixels(img, Q(-600, 600), 2, Couleur(255, 255, 0)));
        QVERIFY(Tous_Pixels(img, Q(-600, -600), 2, Couleur(0, 0, 255)));
        QVERIFY(Tous_Pixels(img, Q(-600, 850), 2, Couleur(0, 255, 0)));
        QVERIFY(!Un_Pixel(img, Q(0, 250), 3, Couleur(0, 255, 0)));
    }

    void camera_suit_la_pointe_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Vue Machine") << 0;
        QTest::newRow("Vue Broche   X") << 1;
    }
    void camera_suit_la_pointe() {
        QFETCH(int, mode);
        // The tool tip in the middle of the red box: both cameras look at it from the side,
        // so the middle of the picture is a red side of the box (probed above the centre,
        // off the diagonals of the side's two facets).
        s->Broche.Pointe_Outil = {500, 500, 200};
        s->Broche.Axe_Broche_X = {0, 1, 0};
        s->Direction_Vue = {1, 0, 0};
        const QPointF milieu(W / 2, H / 2 - 15);
        QVERIFY(!Un_Pixel(Image(), milieu, 2, Rouge));
        s->Panel.VueFix[static_cast<std::size_t>(mode)] = true;
        QVERIFY(Tous_Pixels(Image(), milieu, 2, Rouge));
    }

    void modes_de_rendu_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("faces");
        QTest::addColumn<bool>("aretes_noires");
        QTest::newRow("Trait caché") << 1 << true << true;
        QTest::newRow("Fil de fer") << 2 << false << false;
        QTest::newRow("Ombrée") << 3 << true << false;
    }
    void modes_de_rendu() {
        QFETCH(int, mode);
        QFETCH(bool, faces);
        QFETCH(bool, aretes_noires);
        s->Mode_Rendu = mode;
        const QImage img = Image();
        // Inside a facet of the box's top, away from its edges.
        QCOMPARE(Tous_Pixels(img, P(600, 400, 400), 2, Rouge), faces);
        QCOMPARE(Un_Pixel(img, P(600, 400, 400), 2, Rouge), faces);
        // Around the top's edge at x = 300: red faces or red edges, black edges in mode 1.
        QVERIFY(Un_Pixel(img, P(300, 500, 400), 2, Rouge));
        QCOMPARE(Un_Pixel(img, P(300, 500, 400), 2, Noir), aretes_noires);
        QCOMPARE(s->Mode_Rendu, mode);
    }

    void trajet_outil_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("parcours");
        QTest::addColumn<bool>("trace");
        QTest::newRow("deux points") << 2 << true << true;
        QTest::newRow("un point") << 1 << true << false;
        QTest::newRow("Parcours décoché") << 2 << false << false;
    }
    void trajet_outil() {
        QFETCH(int, points);
        QFETCH(bool, parcours);
        QFETCH(bool, trace);
        // Recorded points along x = -300, then the spare slot, further along.
        s->Trajet_Outil.clear();
        for (int i = 0; i < points; ++i)
            s->Trajet_Outil.push_back({-300, -800.0 + 800.0 * i, 0});
        s->Trajet_Outil.push_back({-300, 800, 0});
        s->Panel.OptionTracerParcours = parcours;
        const QImage img = Image();
        QCOMPARE(Un_Pixel(img, P(-300, -300, 0), 1, Rouge), trace);
        // The spare slot is not a point of the path.
        QVERIFY(!Un_Pixel(img, P(-300, 300, 0), 2, Rouge));
        QVERIFY(!Un_Pixel(img, P(-300, 700, 0), 2, Rouge));
    }

    void maillage_vide_cache_element_et_enfants() {
        Vider_Maillage(s->Machine_Courante.Elements[1].Maillage);
        const QImage img = Image();
        QVERIFY(!Un_Pixel(img, Q(-600, 600), 3, Couleur(255, 255, 0)));
        QVERIFY(!Un_Pixel(img, Q(-600, 850), 3, Couleur(0, 255, 0)));
        // Nor does its offset carry the elements after it: the blue plate stays in its own place.
        QVERIFY(Tous_Pixels(img, Q(0, -1200), 2, Couleur(0, 0, 255)));
        QVERIFY(!Un_Pixel(img, Q(-600, -600), 3, Couleur(0, 0, 255)));
    }

    void vue_collision() {
        s->Panel.CHK = false;
        s->Visu_Collision = true;
        // Nothing checked yet: nothing drawn at all.
        QImage img = Image();
        QVERIFY(Tous_Pixels(img, QPointF(W / 2, H / 2), W / 2, Gris_Fond));
        QCOMPARE(s->Mode_Rendu, 2);

        s->Mode_Rendu = 1;
        s->Facettes_Piece_Monde = {{{-500, -500, 0}, {-500, -100, 0}, {-100, -500, 0}}};
        s->Facettes_Element_Monde = {{{500, -100, 0}, {500, -500, 0}, {100, -500, 0}}};
        img = Image();
        QVERIFY(Un_Pixel(img, P(-500, -300, 0), 2, Bleu_Translucide));
        QVERIFY(Un_Pixel(img, P(500, -300, 0), 2, Vert_Translucide));
        // The edges only: inside the triangles the background shows.
        QVERIFY(Tous_Pixels(img, P(-400, -400, 0), 2, Gris_Fond));
        // The scene itself is not drawn, and the caller's mode is forced to "Fil de fer".
        QVERIFY(!Un_Pixel(img, P(600, 400, 400), 3, Rouge));
        QCOMPARE(s->Mode_Rendu, 2);

        // Switched off again, the scene comes back in "Fil de fer".
        s->Visu_Collision = false;
        img = Image();
        QVERIFY(!Un_Pixel(img, P(-500, -300, 0), 2, Bleu_Translucide));
        QVERIFY(Un_Pixel(img, P(300, 500, 400), 2, Rouge));
        QVERIFY(!Un_Pixel(img, P(600, 400, 400), 2, Rouge));
        QCOMPARE(s->Mode_Rendu, 2);
    }

    void paire_en_collision_en_rouge() {
        // The two bodies of the last collision reported are drawn red: a machine element
        // (the yellow plate of element 1), the work piece, the floor plane.
        const QPointF jaune = Q(-600, 600), vide = P(-500, 300, 0);
        QVERIFY(Tous_Pixels(Image(), jaune, 2, Couleur(255, 255, 0)));
        const QColor sol_avant = Image().pixelColor(vide.toPoint());
        s->Piece.Maillage = Plaque(-100, -100, 100, 100, 30);
        s->Piece.Couleur = Palette(10);
        s->Piece_Chargee = true;
        const QPointF piece = P(Dans_Plaque(0, 0, 30));
        QVERIFY(Tous_Pixels(Image(), piece, 2, Couleur(0, 255, 0)));

        s->Paire_Collision = {Corps_Collision::Supplementaire, 1, Obstacle_Collision::Piece};
        QImage img = Image();
        QVERIFY(Tous_Pixels(img, jaune, 2, Rouge));
        QVERIFY(Tous_Pixels(img, piece, 2, Rouge));
        QVERIFY(Tous_Pixels(img, Q(-600, -600), 2, Couleur(0, 0, 255))); // the other bodies as they are

        s->Paire_Collision = {Corps_Collision::Element_Collision, 1, Obstacle_Collision::Sol};
        img = Image();
        QVERIFY(Tous_Pixels(img, jaune, 2, Rouge));
        QVERIFY(Tous_Pixels(img, piece, 2, Couleur(0, 255, 0)));
        const QColor sol = img.pixelColor(vide.toPoint());
        QVERIFY(sol.red() > sol_avant.red() + 20 && sol.red() > sol.blue());

        // Gone with the next move.
        s->Paire_Collision = {};
        img = Image();
        QVERIFY(Tous_Pixels(img, jaune, 2, Couleur(255, 255, 0)));
        QCOMPARE(img.pixelColor(vide.toPoint()), sol_avant);
    }

    void outil_et_porte_outil_en_rouge() {
        // The tool in the spindle: its holder, its body, its cutting part, each red alone.
        // The spindle 200 mm over the origin, seen from the side and closer: holder,
        // body and cutting part one above the other.
        Scene_Complete();
        s->Machine_Courante.Elements[1].Origine = {0, 0, 200};
        s->Vue.Xm = 0;
        s->Vue.Zoom = 0.003f;
        s->Machine_Courante.Element_Fixe = 0;
        s->Panel.OptionTracerParcours = false;
        s->Panel.CheckBox = false;
        s->Opacite = 1;
        auto rouges = [&] {
            const QImage img = Image();
            int n = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    n += Rouge_Vif(img.pixelColor(x, y));
            return n;
        };
        const int avant = rouges();
        std::vector<int> comptes;
        for (Corps_Collision c :
             {Corps_Collision::Porte_Outil, Corps_Collision::Corps_Outil, Corps_Collision::Partie_Coupante}) {
            s->Paire_Collision = {c, -1, Obstacle_Collision::Piece};
            comptes.push_back(rouges() - avant);
        }
        for (int n : comptes)
            QVERIFY2(n > 0, qPrintable(QString("%1 %2 %3").arg(comptes[0]).arg(comptes[1]).arg(comptes[2])));
        // Each part alone: three different areas.
        QVERIFY(comptes[0] != comptes[1] && comptes[1] != comptes[2]);
    }

    void magasin_tourne_par_places_data() {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<int>("places");
        QTest::addColumn<double>("angle");
        QTest::newRow("place 1") << 1.0 << 8 << 0.0;
        QTest::newRow("place 3 sur 8") << 3.0 << 8 << 90.0;
        QTest::newRow("place 5 sur 8") << 5.0 << 8 << 180.0;
        QTest::newRow("sans places") << 3.0 << 0 << 0.0;
    }
    void magasin_tourne_par_places() {
        QFETCH(double, valeur);
        QFETCH(int, places);
        QFETCH(double, angle);
        // A kind-6 element drawn after element 1 (whose offset it undoes by its origin), so
        // turning about the machine's Z through the origin: a magenta plate 300 mm out.
        Definition_Machine& M = s->Machine_Courante;
        M.Elements.resize(5);
        M.Element_Principaux = 4;
        Element_Machine& e = M.Elements[4];
        e.Type_axe = Axe_Magasin;
        e.Origine = {600, -600, 0};
        e.Vecteur_Axe = {0, 0, 1};
        e.Valeur = valeur;
        e.Maxi_axe = places;
        e.Maillage = Plaque(200, -100, 400, 100, 20);
        e.Couleur = Palette(13);
        const QImage img = Image();
        auto tourne = [](const Vecteur& p, double degres) {
            const double a = degres * std::acos(-1.0) / 180.0;
            return Vecteur{p.X * std::cos(a) - p.Y * std::sin(a), p.X * std::sin(a) + p.Y * std::cos(a), p.Z};
        };
        const Vecteur dedans = Dans_Plaque(300, 0, 20);
        QVERIFY(Tous_Pixels(img, P(tourne(dedans, angle)), 2, Couleur(255, 0, 255)));
        QVERIFY(!Un_Pixel(img, P(tourne(dedans, angle + 90)), 3, Couleur(255, 0, 255)));
    }

    void porte_outils_d_un_magasin_horizontal() {
        // Magazine axis along X: every holder is turned -90 degrees about Y, so its profile
        // runs along -X. Slot 2 must be turned once, whether slot 1 holds a holder or not.
        Definition_Machine& M = s->Machine_Courante;
        M.PositionMagasin = 1;
        M.Magasin.Maillage = Plaque(-10, -10, 10, 10, 0);
        M.Magasin.Type_axe = Axe_Magasin;
        M.Magasin.Origine = {0, -600, 0};
        M.Magasin.Vecteur_Axe = {1, 0, 0};
        M.Magasin.Maxi_axe = 8;
        M.Magasin.Valeur = 1;
        // The magazine is drawn before element 1 moves the chain.
        s->Outils.assign(3, Outil{});
        s->Portes_Outils.assign(3, Porte_Outil{});
        Porte_Outil p;
        p.NB_Point = 2;
        p.Points = {{}, {60, 0}, {60, 100}};
        s->Portes_Outils[2] = p;
        s->Portes_Outils[2].Position = {150, 300, 0}; // turned: (0, 300, 150) from the magazine
        // Seen from above: the side of the cylinder from x = 0 to -100 at y = -300, top at z 210.
        const QPointF ici = P(-50, -300, 210);
        QVERIFY(Un_Pixel(Image(), ici, 1, Bleu_Porte_Outil));

        s->Portes_Outils[1] = p;
        s->Portes_Outils[1].Position = {300, 0, 0};
        const QImage img = Image();
        QVERIFY(Un_Pixel(img, ici, 1, Bleu_Porte_Outil));
        QVERIFY(Un_Pixel(img, P(-50, -600, 360), 1, Bleu_Porte_Outil));
    }

    void meme_image_deux_fois_et_matrice_identite() {
        Scene_Complete();
        const QImage a = Image();
        const QImage b = Image();
        QCOMPARE(a, b);
        QVERIFY(!Tous_Pixels(a, QPointF(W / 2, H / 2), W / 2, Gris_Fond));

        vue->makeCurrent();
        GLdouble m[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(m[i], (i % 5 == 0) ? 1.0 : 0.0);
        GLint profondeur = 0, mode = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &profondeur);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        QCOMPARE(profondeur, 1);
        QCOMPARE(mode, GL_MODELVIEW);
        QCOMPARE(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        vue->doneCurrent();
    }

    void listes_comme_dessin_direct_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("opacite");
        QTest::newRow("Trait caché opaque") << 1 << 1.0;
        QTest::newRow("Trait caché translucide") << 1 << 0.5;
        QTest::newRow("Fil de fer") << 2 << 0.7;
        QTest::newRow("Ombrée translucide") << 3 << 0.4;
    }
    void listes_comme_dessin_direct() {
        QFETCH(int, mode);
        QFETCH(double, opacite);
        Scene_Complete();
        s->Mode_Rendu = mode;
        s->Opacite = opacite;
        const QImage listes = Image();
        QVERIFY(vue->Scene().Listes().Nombre_Maillages() > 0);
        vue->Scene().Utiliser_Listes(false);
        const QImage direct = Image();
        QCOMPARE(listes, direct);
    }

    void listes_suivent_les_maillages() {
        Image();
        const auto& L = vue->Scene().Listes();
        QCOMPARE(L.Nombre_Maillages(), std::size_t{4});
        QCOMPARE(L.Compilations(), 8L); // faces and edges of four meshes in mode 1
        Image();
        QCOMPARE(L.Compilations(), 8L); // replayed, not compiled again

        // A new mesh for element 0 (as a reload gives): its list is made, the old one goes,
        // and the picture shows the new mesh, not the old list.
        s->Machine_Courante.Elements[0].Maillage = Boite_Pleine({-900, 300, 0}, {-700, 500, 100});
        QImage img = Image();
        QCOMPARE(L.Compilations(), 10L);
        QCOMPARE(L.Nombre_Maillages(), std::size_t{4});
        QVERIFY(Tous_Pixels(img, P(-760, 360, 100), 2, Rouge));
        QVERIFY(!Un_Pixel(img, P(600, 400, 400), 2, Rouge));

        // An element gone from the machine takes its lists with it.
        s->Machine_Courante.Elements.resize(3);
        s->Machine_Courante.Elements[1].Element_Associe = 0;
        Image();
        QCOMPARE(L.Nombre_Maillages(), std::size_t{3});
    }

    void machine_de_demonstration() {
        // The demonstration machine as loaded from data/, with its work piece, in its base
        // view; HALVEX_CAPTURE names a PNG file to keep the picture in.
        Simulateur d;
        QVERIFY(Charger_Machine_Demo(d));
        Charger_Piece_Commande(d, Chemin_Demo("Piece_Demo.stl"));
        QVERIFY(d.Piece_Chargee);
        d.Panel.HScroll = {650, 3300, -1000};
        Vue_3D v(d);
        v.resize(640, 480);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QImage img = v.grabFramebuffer();
        if (qEnvironmentVariableIsSet("HALVEX_CAPTURE"))
            QVERIFY(img.save(qEnvironmentVariable("HALVEX_CAPTURE")));

        // The red spindle (element 6, palette 12) just above the tool tip, where the free
        // view's transforms, composed here with Qt's own matrices, put it (faces only, so
        // that no edge covers it).
        d.Mode_Rendu = 3;
        const QImage faces = v.grabFramebuffer();
        const Etat_Vue& V = d.Vue;
        QMatrix4x4 m;
        m.perspective(10, 640.0f / 480.0f, 1, 1000);
        m.lookAt({20, 0, 0}, {0, 0, 0}, {0, 0, 20});
        m.rotate(V.Xm, 0, 1, 0);
        m.rotate(V.Ym, 1, 0, 0);
        m.rotate(V.Zm, 0, 0, 1);
        m.translate(V.PosY * V.Zoom, V.PosY * V.Zoom, V.PosX * V.Zoom);
        m.scale(V.Zoom);
        const Vecteur& T = d.Broche.Pointe_Outil;
        const Vecteur& A = d.Broche.Axe_Broche_Z;
        for (double h : {20.0, 50.0, 80.0}) {
            const QVector3D n = m.map(QVector3D(T.X + h * A.X, T.Y + h * A.Y, T.Z + h * A.Z));
            const QPointF p((n.x() + 1) / 2 * 640, (1 - n.y()) / 2 * 480);
            QVERIFY(Tous_Pixels(faces, p, 1, Rouge));
        }
        // The base's grey corner of the picture is the background.
        QVERIFY(Tous_Pixels(faces, QPointF(5, 5), 3, Gris_Fond));

        // Display lists give the facet-by-facet picture of the whole machine in every mode.
        for (int mode = 1; mode <= 3; ++mode) {
            d.Mode_Rendu = mode;
            v.Scene().Utiliser_Listes(true);
            const QImage listes = v.grabFramebuffer();
            v.Scene().Utiliser_Listes(false);
            QVERIFY2(listes == v.grabFramebuffer(), qPrintable(QString("mode %1").arg(mode)));
        }
    }

    void format_de_pixels_inconnu() {
        // A context nobody can make (OpenGL 9.9): the view says so once and stays blank.
        Interface_Test ui;
        Simulateur s2(ui);
        Vue_3D v(s2);
        QSurfaceFormat f = Vue_3D::Format_Demande();
        f.setRenderableType(QSurfaceFormat::OpenVG);
        v.setFormat(f);
        v.resize(100, 100);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.resize(120, 100);
        QTRY_COMPARE(v.width(), 120);
        v.Pic_Paint();
        QVERIFY(!v.isValid());
        QCOMPARE(ui.Boites.size(), std::size_t{1});
        QCOMPARE(ui.Boites[0].texte, std::string("format de pixels inconnu"));
        QVERIFY(vue->isValid());
    }

    void dessin_du_chargement() {
        // The loader's first frame: no grid, mode 1, no path, boxes, whatever the panel says;
        // the view keeps showing it until the next redraw asked for.
        s->Mode_Rendu = 2;
        s->Trajet_Outil = {{-300, -800, 0}, {-300, 0, 0}, {}};
        s->Panel.OptionTracerParcours = true;
        vue->Dessine_Chargement();
        QImage img = Image();
        QVERIFY(!Un_Pixel(img, P(-500, 200, 0), 1, Blanc));
        QVERIFY(!Un_Pixel(img, P(-300, -300, 0), 1, Rouge));
        QVERIFY(Tous_Pixels(img, P(600, 400, 400), 2, Rouge));
        QCOMPARE(s->Mode_Rendu, 2);

        vue->Pic_Paint();
        img = Image();
        QVERIFY(Un_Pixel(img, P(-500, 200, 0), 1, Blanc));
        QVERIFY(Un_Pixel(img, P(-300, -300, 0), 1, Rouge));
        QVERIFY(!Un_Pixel(img, P(600, 400, 400), 2, Rouge));
    }
};

QTEST_MAIN(Vue_3D_Test)
#include "vue_3d_test.moc"
