// The run control of the window driven through the keyboard as a user drives it: Escape
// over several runs, repeated arrows, pause and resume, block by block, a run from the
// line under the cursor; the moves of each match those of a plain run of the same program.
// The display controls stay live during a run, the others do not; closing the window
// stops a run at once.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTextBlock>

#include "fenetre_essai.h"
#include "geometry/texte.h"
#include "iso/execute_programme.h"
#include "ui/controle_execution.h"
#include "ui/editeur_qt.h"
#include "ui/vue_3d.h"

using namespace halvex;
using namespace halvex::test;

namespace {

int Ligne_Commencant(const Editeur_Qt& e, const std::string& debut) {
    for (int i = 0; i < e.Nombre_Lignes(); ++i)
        if (e.Ligne(i).compare(0, debut.size(), debut) == 0) return i;
    return -1;
}

// Runs `f` from the event loop, once the current handler has returned.
void Plus_Tard(std::function<void()> f) {
    QTimer::singleShot(0, qApp, std::move(f));
}

const char* const Programme_Court = "G0 X0 Y0 Z300 A3=0 B3=0 C3=1\r\n"
                                    "G1 X20 Y0 Z300 A3=0 B3=0 C3=1\r\n"
                                    "G1 X40 Y0 Z300 A3=0 B3=0 C3=1\r\n"
                                    "G1 X60 Y0 Z300 A3=0 B3=0 C3=1\r\n"
                                    "G1 X80 Y0 Z300 A3=0 B3=0 C3=1\r\n";

} // namespace

class Controle_Execution_Test : public QObject {
    Q_OBJECT

    Fenetre_Essai e;
    std::vector<Mouvement_Csv> reference; // a plain run of Demo_5axes.nc

    Simulateur& s() { return e.s(); }
    HALVEX_FRM& f() { return *e.f; }

    // The moves of the reference run from line `ligne` on.
    std::vector<Mouvement_Csv> Reference_Depuis(int ligne) const {
        std::vector<Mouvement_Csv> r;
        for (const auto& m : reference)
            if (m.ligne >= ligne) r.push_back(m);
        return r;
    }

    // The machine loaded again: the start pose of the reference run (a vertical tool axis
    // keeps the wrist's C where it was, so the runs to compare start alike).
    void Recharger_Machine() {
        f().mnuChargerMachine->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(f().Choix_Machine));
        QTest::mouseClick(f().Choix_Machine->Bouton_Charger, Qt::LeftButton);
        QVERIFY(!f().Choix_Machine->isVisible());
        QCOMPARE(s().Machine_Courante.Outil_Broche, 0);
    }

    void Comparer(const std::vector<Mouvement_Csv>& vus, const std::vector<Mouvement_Csv>& attendus) {
        QCOMPARE(vus.size(), attendus.size());
        for (std::size_t k = 0; k < vus.size(); ++k)
            QVERIFY2(Memes_Mouvements(vus[k], attendus[k]), qPrintable(QStringLiteral("bloc %1").arg(k)));
    }

  private slots:
    void initTestCase() {
        // A small view: fewer pixels to draw at every step.
        e.Ouvrir_Fenetre(QSize(800, 560));
        e.Charger_Machine();
        e.Charger_Piece();
        QVERIFY(s().Piece_Chargee);
        e.Activer();
        // The longest step: the fewest redraws.
        f().SliderIncrement->setValue(50);
        e.Ouvrir_Iso(e.Donnee("Demo_5axes.nc"));
        e.Enregistrer_Mouvements();
        QTest::keyClick(f().Programme, Qt::Key_F5);
        reference = e.mouvements;
        QVERIFY(reference.size() > 40);
        QVERIFY(std::all_of(reference.begin(), reference.end(), [](const Mouvement_Csv& m) { return m.ok; }));
        // The status bar gives the run's outcome with its counts, and the time it took.
        QCOMPARE(f().Execution().Texte_Etat().left(f().Execution().Texte_Etat().size() - 11),
                 QString::fromStdString(Texte_Etat_Execution(s().Evenements)));
        QVERIFY(f().Execution().Texte_Etat().startsWith(
            QStringLiteral("Fin du programme : %1 blocs, ").arg(f().Editeur().Nombre_Lignes())));
    }

    void echap_arrete_chaque_simulation() {
        // Three runs in a row, each stopped by Escape typed in the editor during its second
        // block: every press counts, however Qt allocates its key events.
        e.Ouvrir_Iso(e.dossier.Ecrire("echap.nc", Programme_Court));
        f().Programme->setFocus();
        for (int run = 0; run < 3; ++run) {
            int blocs = 0;
            bool occupe = false, ouvrir_actif = true, pause_active = false;
            e.Enregistrer_Mouvements([&] {
                if (++blocs != 1) return;
                occupe = f().Occupe();
                ouvrir_actif = f().mnuOuvrir->isEnabled();
                pause_active = f().mnuPause->isEnabled() && f().mnuArret->isEnabled();
                Plus_Tard([this] { QTest::keyClick(f().Programme, Qt::Key_Escape); });
            });
            QTest::keyClick(f().Programme, Qt::Key_F5);
            QVERIFY2(blocs == 2, qPrintable(QStringLiteral("simulation %1 : %2 blocs").arg(run).arg(blocs)));
            QVERIFY(occupe && !ouvrir_actif && pause_active);
            QVERIFY(!f().Occupe() && f().mnuOuvrir->isEnabled() && !f().mnuArret->isEnabled());
            QVERIFY(f().Execution().Texte_Etat().startsWith(
                QStringLiteral("Arrêt demandé ligne 2, 0 défaut, 0 avertissement — ")));
            QCOMPARE(f().Editeur().Couleur(2), 0);
            QVERIFY(s().Log.Lignes().back().rfind("temps diff ", 0) == 0);
            // The focus stays where the user put it.
            QCOMPARE(f().focusWidget(), f().Programme);
        }
        s().Sur_Mouvement = nullptr;
    }

    void fleches_repetees() {
        // Five presses pan five times, from the editor and from a box of the panel.
        const float x = s().Vue.PosX, y = s().Vue.PosY;
        for (int k = 0; k < 5; ++k)
            QTest::keyClick(f().Programme, Qt::Key_Down);
        QCOMPARE(s().Vue.PosX, x + 5);
        f().AxeDestination[1]->setFocus();
        for (int k = 0; k < 5; ++k)
            QTest::keyClick(f().AxeDestination[1], Qt::Key_Right);
        QCOMPARE(s().Vue.PosY, y + 5);
        // Pressed three times without a release between: three steps.
        for (int k = 0; k < 3; ++k)
            QTest::keyPress(f().AxeDestination[1], Qt::Key_Up, Qt::NoModifier, -1);
        QTest::keyRelease(f().AxeDestination[1], Qt::Key_Up);
        QCOMPARE(s().Vue.PosX, x + 2);
        f().Programme->setFocus();
    }

    void pause_et_reprise() {
        // Space pauses between two steps; nothing moves meanwhile, the display controls
        // work and the others do not; F6 resumes. The run ends with the plain run's moves.
        Recharger_Machine();
        e.Ouvrir_Iso(e.Donnee("Demo_5axes.nc"));
        f().Programme->setFocus();
        bool pause_vue = false;
        std::size_t pendant = 0;
        QString etat;
        e.Enregistrer_Mouvements([&] {
            if (e.mouvements.size() == 5) QTest::keyClick(f().Programme, Qt::Key_Space);
        });
        bool immobile = false, affichage = false, autres_eteints = false;
        auto connexion = connect(&f().Execution(), &Controle_Execution::Etat_Change, this, [&] {
            if (!f().Execution().En_Pause() || pause_vue) return;
            pause_vue = true;
            pendant = e.mouvements.size();
            etat = f().Execution().Texte_Etat();
            Plus_Tard([&] {
                QTest::qWait(50);
                immobile = e.mouvements.size() == pendant && f().mnuPause->isChecked();
                // Display controls: live.
                QTest::mouseClick(f().OPT[2], Qt::LeftButton);
                const bool ombree = s().Mode_Rendu == 3;
                QTest::mouseClick(f().VueFix[0], Qt::LeftButton);
                const bool camera = s().Panel.VueFix[0];
                QTest::mouseClick(f().VueFix[0], Qt::LeftButton);
                f().sldAlpha->setValue(30);
                const bool transparence = s().Opacite == 0.7;
                f().sldAlpha->setValue(0);
                QTest::mouseClick(f().OPT[0], Qt::LeftButton);
                affichage = ombree && camera && transparence && f().mnuVueDessus->isEnabled() &&
                            f().mnuRecadrer->isEnabled();
                // What would change the machine or start another command: off.
                autres_eteints = !f().CommandGoto->isEnabled() && !f().CheckBox->isEnabled() &&
                                 !f().mnuOuvrir->isEnabled() && !f().mnuChargerMachine->isEnabled() &&
                                 !f().mnuExecuteDepuisLigne->isEnabled() && f().AxeOrigine[1]->isReadOnly();
                QTest::keyClick(f().Programme, Qt::Key_F6);
            });
        });
        QTest::keyClick(f().Programme, Qt::Key_F5);
        disconnect(connexion);
        s().Sur_Mouvement = nullptr;
        QVERIFY(pause_vue);
        QCOMPARE(pendant, std::size_t{5});
        QVERIFY(immobile);
        QVERIFY(affichage);
        QVERIFY(autres_eteints);
        QVERIFY2(etat.startsWith(QStringLiteral("En pause — bloc ")), qPrintable(etat));
        QVERIFY(!f().Execution().En_Cours());
        Comparer(e.mouvements, reference);
    }

    void bloc_a_bloc() {
        // F10 from rest runs the first block and pauses; each F10 then runs one more block;
        // F5 runs on to the end. The moves are those of the plain run.
        std::vector<int> arrets;
        std::vector<std::size_t> mouvements_aux_arrets;
        const int pas = 12;
        Recharger_Machine();
        f().Programme->setFocus();
        e.Enregistrer_Mouvements();
        auto connexion = connect(&f().Execution(), &Controle_Execution::Etat_Change, this, [&] {
            if (!f().Execution().En_Pause()) return;
            arrets.push_back(f().Execution().Ligne_En_Cours());
            mouvements_aux_arrets.push_back(e.mouvements.size());
            const bool encore = static_cast<int>(arrets.size()) < pas;
            Plus_Tard([this, encore] { QTest::keyClick(f().Programme, encore ? Qt::Key_F10 : Qt::Key_F5); });
        });
        QTest::keyClick(f().Programme, Qt::Key_F10);
        disconnect(connexion);
        s().Sur_Mouvement = nullptr;
        QCOMPARE(static_cast<int>(arrets.size()), pas);
        // A pause before each block from the second on: lines 1, 2, 3...
        for (int k = 0; k < pas; ++k)
            QCOMPARE(arrets[static_cast<std::size_t>(k)], k + 1);
        // At each pause, the moves of the blocks already run, and not one more.
        for (int k = 0; k < pas; ++k) {
            const auto attendus = static_cast<std::size_t>(std::count_if(
                reference.begin(), reference.end(), [k](const Mouvement_Csv& m) { return m.ligne <= k; }));
            QCOMPARE(mouvements_aux_arrets[static_cast<std::size_t>(k)], attendus);
        }
        Comparer(e.mouvements, reference);
    }

    void depuis_la_ligne_du_curseur() {
        // From the line after the second tool change, with that tool in the spindle: the
        // moves from there on are those of the plain run; the lines before are not run.
        const Editeur_Qt& ed = f().Editeur();
        const int n170 = Ligne_Commencant(ed, "N170");
        QVERIFY(n170 > 0);
        f().Magasin->selectAll();
        QTest::keyClicks(f().Magasin, "2");
        QTest::mouseClick(f().CommandLoadTool, Qt::LeftButton);
        QCOMPARE(s().Machine_Courante.Outil_Broche, 2);
        QTextCursor c(f().Programme->document()->findBlockByNumber(n170));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        f().Programme->setTextCursor(c);
        f().Programme->setFocus();
        e.Enregistrer_Mouvements();
        QTest::keyClick(f().Programme, Qt::Key_F5, Qt::ControlModifier);
        s().Sur_Mouvement = nullptr;
        Comparer(e.mouvements, Reference_Depuis(n170));
        QVERIFY(f().Execution().Texte_Etat().startsWith(QStringLiteral("Fin du programme : ")));

        // A line that only moves along Z reads X, Y and the tool axis from the lines above.
        e.Ouvrir_Iso(e.dossier.Ecrire("modal.nc", "G0 X0 Y0 Z300 A3=0 B3=0 C3=1\r\nG1 X40 Y-20 Z280\r\n"
                                                  "Z260\r\nZ240\r\n"));
        c = QTextCursor(f().Programme->document()->findBlockByNumber(2));
        f().Programme->setTextCursor(c);
        e.Enregistrer_Mouvements();
        f().mnuExecuteDepuisLigne->trigger();
        s().Sur_Mouvement = nullptr;
        QVERIFY(e.mouvements.size() >= 2);
        QCOMPARE(e.mouvements[0].ligne, 2);
        QCOMPARE(e.mouvements[0].pose.X, 40.0);
        QCOMPARE(e.mouvements[0].pose.Y, -20.0);
        QCOMPARE(e.mouvements[0].pose.Z, 260.0);
        QCOMPARE(e.mouvements[0].pose.K, 1.0);
        QVERIFY(e.mouvements[0].ok);
        QCOMPARE(f().Editeur().Couleur(1), 0); // never run
    }

    void barre_d_etat_et_arret_en_pause() {
        // Stopped from a pause: the run ends after its block, the status says where.
        e.Ouvrir_Iso(e.dossier.Ecrire("echap.nc", Programme_Court));
        auto connexion = connect(&f().Execution(), &Controle_Execution::Etat_Change, this, [&] {
            if (f().Execution().En_Pause())
                Plus_Tard([this] {
                    QTest::mouseClick(f().Barre_Simulation->widgetForAction(f().mnuArret), Qt::LeftButton);
                });
        });
        QTest::keyClick(f().Programme, Qt::Key_F10);
        disconnect(connexion);
        // The closing line names the last block run.
        QVERIFY(f().Execution().Texte_Etat().startsWith(
            QStringLiteral("Arrêt demandé ligne 1, 0 défaut, 0 avertissement — ")));
        QCOMPARE(f().Editeur().Couleur(1), 0);
        // A run refused for want of a program says why.
        f().mnuNouveau->trigger();
        s().Fichier_Iso_Courant.clear();
        QTest::keyClick(f().Programme, Qt::Key_F5);
        QCOMPARE(f().Execution().Texte_Etat(),
                 QStringLiteral("Vous devez ouvrir un fichier Iso pour le simuler !!!!!"));
    }

    void fermeture_pendant_une_simulation() {
        // Closing the window during a run: nothing is drawn from then on, no other block
        // starts, everything closes.
        e.Ouvrir_Iso(e.dossier.Ecrire("echap.nc", Programme_Court));
        f().SliderIncrement->setValue(1);
        int blocs = 0;
        long redessins = -1;
        int ligne_fermeture = -1;
        e.Enregistrer_Mouvements([&] {
            if (!f().isVisible()) {
                // The block in progress at the closing has ended, undrawn.
                if (redessins < 0) {
                    redessins = f().Interface().Redessins;
                    ligne_fermeture = e.mouvements.back().ligne;
                }
            } else if (++blocs == 2) {
                QMetaObject::invokeMethod(&f(), "close", Qt::QueuedConnection);
            }
        });
        QTest::keyClick(f().Programme, Qt::Key_F5);
        s().Sur_Mouvement = nullptr;
        QVERIFY(!f().isVisible());
        QVERIFY(redessins >= 0);
        QCOMPARE(f().Interface().Redessins, redessins);
        QCOMPARE(e.mouvements.back().ligne, ligne_fermeture);
        QVERIFY(s().Log.Lignes().back().rfind("temps diff ", 0) == 0);
    }
};

QTEST_MAIN(Controle_Execution_Test)
#include "controle_execution_test.moc"
