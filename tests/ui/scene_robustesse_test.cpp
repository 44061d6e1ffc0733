// Strange machines drawn into an offscreen context: indices out of their lists, loops of
// children, incoherent meshes and profiles, magazines without places. This executable
// builds the renderer with the standard library's bounds checks, so any read out of range
// aborts; every frame must also leave no GL error and the modelview stack as it found it.
#include <QtTest>

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <GL/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "machine_essai.h"
#include "render/contexte_opengl.h"
#include "render/scene.h"

using namespace halvex;
using namespace halvex::test;

namespace {

// One named strange case: preparer takes a scene already filled by Scene_Complete and breaks one
// thing in it, and nom labels every failure message for that case.
struct Cas {
    std::string nom;
    std::function<void(Simulateur&)> preparer;
};

// Tool, holder, magazine and path in order, so that each case breaks one thing of a scene
// that draws everything.
void Scene_Complete(Simulateur& s) {
    // Starts from the four-element test machine, then adds magazine, tools, holders and path, so
    // each broken field is reached while everything else is drawn.
    Machine_Essai(s);
    Definition_Machine& M = s.Machine_Courante;
    M.PositionMagasin = 1;
    M.Magasin.Maillage = Plaque(-100, -100, 100, 100, 0);
    M.Magasin.Type_axe = Axe_Magasin;
    M.Magasin.Vecteur_Axe = {0, 1, 0};
    M.Magasin.Maxi_axe = 4;
    M.Magasin.Valeur = 2;
    // Three entries, and only indices 1 and 2 are filled below, so index 0 stays a default tool
    // and holder.
    s.Outils.assign(3, Outil{});
    s.Portes_Outils.assign(3, Porte_Outil{});
    for (int i = 1; i <= 2; ++i) {
        s.Outils[i].Type = 2;
        s.Outils[i].Diametre = 10;
        s.Outils[i].RayonCoin = 2;
        s.Outils[i].LG = 80;
        s.Outils[i].LG_Coupe = 20;
        s.Portes_Outils[i].NB_Point = 2;
        // NB_Point 2 with three points: entry 0 is left empty and the profile's points sit at 1
        // and 2.
        s.Portes_Outils[i].Points = {{}, {20, 0}, {25, 30}};
    }
    // The spindle tool is one of the two set up in the loop.
    M.Outil_Broche = 1;
    // The path ends with a default point, as the view tests' paths do, so the path draws one
    // segment.
    s.Trajet_Outil = {{0, 0, 0}, {100, 0, 0}, {}};
    s.Panel.OptionTracerParcours = true;
    s.Panel.CheckBox = true;
}

// Built once and returned by reference. Every case runs on a fresh Scene_Complete, so each breaks
// only its own field.
const std::vector<Cas>& Cas_Etranges() {
    static const std::vector<Cas> cas = {
        {"machine complète", [](Simulateur&) {}},
        {"enfants hors de la liste",
         [](Simulateur& s) {
             // Element 1 still lists three children, but 7, -2 and 32767 all fall outside the four
             // elements.
             auto& e = s.Machine_Courante.Elements[1];
             e.Element_Associe = 3;
             e.Element_V = {0, 7, -2, 32767};
         }},
        {"Element_V plus court que Element_Associe",
         [](Simulateur& s) {
             // Five children are announced and only two entries exist, so reads past index 1 would
             // leave the list.
             auto& e = s.Machine_Courante.Elements[1];
             e.Element_Associe = 5;
             e.Element_V = {0, 3};
         }},
        {"Element_V vide", [](Simulateur& s) { s.Machine_Courante.Elements[1].Element_V.clear(); }},
        {"élément enfant de lui-même",
         [](Simulateur& s) {
             // Element 3 becomes a parent whose Element_V names itself, a loop of children.
             auto& e = s.Machine_Courante.Elements[3];
             e.Type_axe = Axe_Rotatif_Local;
             e.Element_Associe = 1;
             e.Element_V = {0, 3};
         }},
        {"numéros de la machine hors de la liste",
         [](Simulateur& s) {
             // Every machine-wide index points past the four elements, and NB_axe is far above the
             // element count.
             auto& M = s.Machine_Courante;
             M.Element_Principaux = 50;
             M.PositionMagasin = 40;
             M.Element_Fixe = 30;
             M.Element_Collision = 9;
             M.NB_axe = 20;
         }},
        {"numéros négatifs",
         [](Simulateur& s) {
             // The same indices below zero.
             auto& M = s.Machine_Courante;
             M.Element_Principaux = -4;
             M.PositionMagasin = -2;
             M.Element_Fixe = -5;
             M.Element_Collision = -3;
             M.NB_axe = -1;
         }},
        {"outil en broche hors des listes", [](Simulateur& s) { s.Machine_Courante.Outil_Broche = 9; }},
        {"listes d'outils vides",
         [](Simulateur& s) {
             // Both lists are emptied while Outil_Broche is still 1.
             s.Outils.clear();
             s.Portes_Outils.clear();
         }},
        {"plus d'outils que de porte-outils",
         [](Simulateur& s) {
             // Only holder 0 is left, while tool 2 still exists, so the spindle tool has no
             // holder.
             s.Portes_Outils.resize(1);
             s.Machine_Courante.Outil_Broche = 2;
         }},
        {"profil plus court que NB_Point",
         [](Simulateur& s) {
             // Holder 1 claims five points but has three entries. Holder 2 claims three and has
             // none.
             s.Portes_Outils[1].NB_Point = 5;
             s.Portes_Outils[2].NB_Point = 3;
             s.Portes_Outils[2].Points.clear();
         }},
        {"trajet sans aucune case", [](Simulateur& s) { s.Trajet_Outil.clear(); }},
        {"maillage plus court que ses comptes",
         [](Simulateur& s) {
             // Element 0 counts 90 vertices but keeps 4 vertices and 1 normal. Element 2 keeps its
             // vertices with no normals. Element 3's vertex count is negative.
             auto& m = s.Machine_Courante.Elements[0].Maillage;
             m.NbSommets = 90;
             m.Sommets.resize(4);
             m.Normales.resize(1);
             auto& p = s.Machine_Courante.Elements[2].Maillage;
             p.Normales.clear();
             s.Machine_Courante.Elements[3].Maillage.NbSommets = -3;
         }},
        {"magasin et élément de magasin sans places",
         [](Simulateur& s) {
             // Zero places, both on the machine magazine and on element 2 turned into a magazine
             // standing on place 3.
             auto& M = s.Machine_Courante;
             M.Magasin.Maxi_axe = 0;
             M.Elements[2].Type_axe = Axe_Magasin;
             M.Elements[2].Maxi_axe = 0;
             M.Elements[2].Valeur = 3;
         }},
        {"vue machine et vue broche sur une pointe sans axes",
         [](Simulateur& s) {
             // Index 1 of VueFix selects the spindle camera, and the spindle frame is replaced by
             // a default one.
             s.Panel.VueFix = {false, true};
             s.Broche = Repere_Broche{};
         }},
        {"vue broche regardant à la verticale",
         [](Simulateur& s) {
             // The spindle's X axis is set along Z, so that camera looks straight down.
             s.Panel.VueFix = {false, true};
             s.Broche.Axe_Broche_X = {0, 0, 1};
         }},
        {"vue de collision",
         [](Simulateur& s) {
             // The collision view gets one facet whose three corners coincide.
             s.Visu_Collision = true;
             s.Facettes_Piece_Monde = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
         }},
    };
    return cas;
}

} // namespace

// One offscreen surface and one context serve every case. They are made current once in
// initTestCase and stay current for all frames.
class Scene_Robustesse_Test : public QObject {
    Q_OBJECT

    QOffscreenSurface surface;
    QOpenGLContext contexte;

  private slots:
    // The surface is created before the context is made current on it; the case fails if either
    // the context or makeCurrent fails.
    void initTestCase() {
        surface.create();
        QVERIFY(contexte.create());
        QVERIFY(contexte.makeCurrent(&surface));
    }

    // 17 cases, times modes 1 to 3, times three mesh send methods, gives 153 scenes.
    void machines_etranges() {
        for (const Cas& cas : Cas_Etranges()) {
            for (int mode = 1; mode <= 3; ++mode) {
                for (const Envoi_Maillages envoi :
                     {Envoi_Maillages::Listes, Envoi_Maillages::Tableaux, Envoi_Maillages::Facettes}) {
                    // The failure label carries the case name, the mode and the send method as an
                    // integer.
                    const QByteArray nom = QByteArray::fromStdString(cas.nom) + " mode " +
                                           QByteArray::number(mode) + " envoi " +
                                           QByteArray::number(static_cast<int>(envoi));
                    // A new simulator and scene for each combination, so nothing one case breaks
                    // reaches the next.
                    Simulateur s;
                    Scene_Complete(s);
                    cas.preparer(s);
                    Scene_3D scene;
                    scene.Utiliser_Envoi(envoi);
                    // The GL state is reset from the panel for a 64 by 64 picture before each
                    // scene.
                    Init_OpenGL(s.Panel, 64, 64);
                    // A local copy is passed as the mode, so the loop counter is never handed to
                    // the call.
                    int m = mode;
                    // Two frames: the second runs on whatever the first left behind, such as
                    // meshes already sent in list form.
                    scene.Dessine_Scene(s, true, m, true, true);
                    scene.Dessine_Scene(s, true, m, true, true);
                    GLint profondeur = 0;
                    // A depth of 1 means every push of the modelview stack in both frames was
                    // matched by a pop.
                    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &profondeur);
                    QVERIFY2(profondeur == 1, nom.constData());
                    QVERIFY2(glGetError() == GL_NO_ERROR, nom.constData());
                    // The scene's GL resources are released while the shared context is still
                    // current.
                    scene.Liberer();
                }
            }
        }
    }
};

// QTEST_MAIN builds the Qt application that QOffscreenSurface and QOpenGLContext need.
QTEST_MAIN(Scene_Robustesse_Test)
#include "scene_robustesse_test.moc"
