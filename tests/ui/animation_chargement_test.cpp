// The Options menu's "Animation" (on by default, kept between sessions): off, a run of the
// demonstration program draws far fewer frames and ends as with every step drawn. The
// keys of a run still reach it (pause, Escape). The progress dialog of a work-piece load: its Cancel button
// abandons the load and the piece loaded before stays; a load followed to its end takes the new piece.
#include <QtTest>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "fenetre_essai.h"
#include "geometry/texte.h"
#include "ui/controle_execution.h"
#include "ui/suivi_chargement.h"

using namespace halvex;
using namespace halvex::test;

namespace {

// A plate of `n` facets.
std::string Plaque(int n) {
    std::string t = "solid plaque\n";
    for (int k = 0; k < n; ++k) {
        const double x = -100 + (k % 80) * 2.5, y = -60 + (k / 80) * 0.5;
        t += "facet normal 0 0 1\nouter loop\nvertex " + Texte_Decimal(x) + " " + Texte_Decimal(y) +
             " 0\nvertex " + Texte_Decimal(x + 2.5) + " " + Texte_Decimal(y) + " 0\nvertex " +
             Texte_Decimal(x) + " " + Texte_Decimal(y + 0.5) + " 0\nendloop\nendfacet\n";
    }
    return t + "endsolid plaque\n";
}

bool Contient_Ligne(const std::vector<std::string>& lignes, const std::string& debut) {
    return std::any_of(lignes.begin(), lignes.end(),
                       [&](const std::string& l) { return l.rfind(debut, 0) == 0; });
}

} // namespace

class Animation_Chargement_Test : public QObject {
    Q_OBJECT

    Fenetre_Essai e;

    Simulateur& s() { return e.s(); }
    HALVEX_FRM& f() { return *e.f; }

    void Recharger_Machine() {
        f().mnuChargerMachine->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(f().Choix_Machine));
        QTest::mouseClick(f().Choix_Machine->Bouton_Charger, Qt::LeftButton);
        QVERIFY(!f().Choix_Machine->isVisible());
    }

    // A run of the demonstration program from the machine's start: its moves, its last log
    // lines but the times, and the frames it drew.
    struct Execution {
        std::vector<Mouvement_Csv> mouvements;
        std::vector<std::string> fin;
        int voyant = 0;
        long images = 0;
    };
    Execution Executer_Demo() {
        Execution x;
        Recharger_Machine();
        e.Enregistrer_Mouvements();
        const long avant = f().Interface().Redessins;
        f().mnuExecute->trigger();
        x.images = f().Interface().Redessins - avant;
        x.mouvements = e.mouvements;
        const auto& log = s().Log.Lignes();
        for (const auto& l : log)
            if (l.rfind("temps ", 0) != 0) x.fin.push_back(l);
        x.voyant = s().Log.Voyant_Visible();
        return x;
    }

  private slots:
    void initTestCase() {
        e.Ouvrir_Fenetre(QSize(800, 560));
        e.Charger_Machine();
        e.Charger_Piece();
        QVERIFY(s().Piece_Chargee);
        f().SliderIncrement->setValue(50);
        e.Ouvrir_Iso(e.Donnee("Demo_5axes.nc"));
    }

    void option_animation() {
        // In the Options menu, ticked: every step drawn.
        QAction* a = f().mnuAnimation;
        QVERIFY(a != nullptr);
        QCOMPARE(a->text(), QStringLiteral("Animation"));
        QVERIFY(a->isCheckable() && a->isChecked());
        QVERIFY(s().Panel.Animation);
        bool dans_options = false;
        for (QAction* m : f().menuBar()->actions())
            if (m->menu() && m->text() == QStringLiteral("O&ptions"))
                dans_options = m->menu()->actions().contains(a);
        QVERIFY(dans_options);

        const Execution avec = Executer_Demo();
        QVERIFY(avec.mouvements.size() > 40);
        a->trigger();
        QVERIFY(!s().Panel.Animation && !a->isChecked());
        const Execution sans = Executer_Demo();
        // The same run, far fewer frames.
        QCOMPARE(sans.mouvements.size(), avec.mouvements.size());
        for (std::size_t k = 0; k < sans.mouvements.size(); ++k)
            QVERIFY2(Memes_Mouvements(sans.mouvements[k], avec.mouvements[k]),
                     qPrintable(QString::number(k)));
        QCOMPARE(sans.fin, avec.fin);
        QCOMPARE(sans.voyant, 1);
        QCOMPARE(avec.voyant, 1);
        QVERIFY2(sans.images * 2 < avec.images,
                 qPrintable(QStringLiteral("%1 / %2").arg(sans.images).arg(avec.images)));

        // Kept for the next session; ticked again, every step is drawn.
        e.Ouvrir_Fenetre(QSize(800, 560));
        QVERIFY(!f().mnuAnimation->isChecked() && !s().Panel.Animation);
        f().mnuAnimation->trigger();
        QVERIFY(f().mnuAnimation->isChecked() && s().Panel.Animation);
        e.Ouvrir_Fenetre(QSize(800, 560));
        QVERIFY(f().mnuAnimation->isChecked() && s().Panel.Animation);
        e.Charger_Machine();
        e.Charger_Piece();
        QVERIFY(s().Piece_Chargee);
        f().SliderIncrement->setValue(50);
        e.Ouvrir_Iso(e.Donnee("Demo_5axes.nc"));
    }

    void pause_et_echap_sans_animation() {
        // Keys posted as a user types them: with "Animation" off the events of a run are taken
        // at the run control's rhythm, and still reach it. A pause then a resume leave the run
        // as it was; Escape stops it.
        QVERIFY(s().Panel.Animation);
        f().mnuAnimation->trigger();
        QVERIFY(!s().Panel.Animation);
        const Execution reference = Executer_Demo();
        QVERIFY(reference.mouvements.size() > 40);
        auto poster = [this](int touche) {
            for (QEvent::Type genre : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(f().Programme, new QKeyEvent(genre, touche, Qt::NoModifier));
        };
        int pauses = 0;
        QTimer reprise;
        reprise.setInterval(0);
        connect(&reprise, &QTimer::timeout, [&] {
            if (!f().Execution().En_Pause()) return;
            ++pauses;
            f().mnuExecute->trigger(); // F5 goes on from a pause
        });
        reprise.start();
        int blocs = 0;
        Recharger_Machine();
        e.Enregistrer_Mouvements([&] {
            if (++blocs == 2) poster(Qt::Key_F6);
        });
        f().mnuExecute->trigger();
        reprise.stop();
        QCOMPARE(pauses, 1);
        QCOMPARE(e.mouvements.size(), reference.mouvements.size());
        for (std::size_t k = 0; k < e.mouvements.size(); ++k)
            QVERIFY2(Memes_Mouvements(e.mouvements[k], reference.mouvements[k]),
                     qPrintable(QString::number(k)));

        blocs = 0;
        Recharger_Machine();
        e.Enregistrer_Mouvements([&] {
            if (++blocs == 2) poster(Qt::Key_Escape);
        });
        f().mnuExecute->trigger();
        QVERIFY(e.mouvements.size() < reference.mouvements.size());
        QVERIFY(Contient_Ligne(s().Log.Lignes(), "Arrêt demandé ligne "));
        QVERIFY(!f().Occupe());
        f().mnuAnimation->trigger();
        QVERIFY(s().Panel.Animation);
    }

    void chargement_annule() {
        // The dialog at once, and its Cancel button pressed as soon as it shows.
        Suivi_Chargement_Qt::Delai_ms = 0;
        const std::string plaque = e.dossier.Ecrire("plaque.stl", Plaque(6000));
        const int facettes = s().Piece.Maillage.NbFacettes;
        const std::string fichier = s().Fichier_Piece;
        const uint64_t version = s().Piece.Maillage.Version;
        bool vu = false, annulable = false;
        QTimer guet;
        guet.setInterval(0);
        connect(&guet, &QTimer::timeout, [&] {
            auto* d = f().findChild<QProgressDialog*>(QStringLiteral("Suivi_Chargement"));
            if (d == nullptr || !d->isVisible() || vu) return;
            vu = true;
            for (auto* b : d->findChildren<QPushButton*>())
                annulable = annulable || (b->isVisible() && b->text() == QStringLiteral("Annuler"));
            d->cancel();
        });
        guet.start();
        e.boites.clear();
        e.reponse_ouvrir = QString::fromStdString(plaque);
        f().mnuCharger->trigger();
        e.reponse_ouvrir.reset();
        guet.stop();
        QVERIFY(vu);
        QVERIFY(annulable);
        // The piece before, whole; the abandon said, not as a fault.
        QCOMPARE(s().Piece.Maillage.NbFacettes, facettes);
        QCOMPARE(s().Piece.Maillage.Version, version);
        QCOMPARE(s().Fichier_Piece, fichier);
        QVERIFY(e.boites.empty());
        QCOMPARE(QString::fromStdString(s().Log.Lignes().back()),
                 QString::fromStdString("Chargement annulé : " + plaque));
        QVERIFY(s().Log.Voyant_Visible() != 2);
        QVERIFY(f().findChild<QProgressDialog*>(QStringLiteral("Suivi_Chargement")) == nullptr);
        QVERIFY(!f().Occupe() && f().mnuCharger->isEnabled());

        // Not cancelled: the new piece, the dialog gone.
        e.reponse_ouvrir = QString::fromStdString(plaque);
        f().mnuCharger->trigger();
        e.reponse_ouvrir.reset();
        QCOMPARE(s().Piece.Maillage.NbFacettes, 6000);
        QCOMPARE(s().Fichier_Piece, plaque);
        QVERIFY(f().findChild<QProgressDialog*>(QStringLiteral("Suivi_Chargement")) == nullptr);
        Suivi_Chargement_Qt::Delai_ms = 500;
    }
};

QTEST_MAIN(Animation_Chargement_Test)
#include "animation_chargement_test.moc"
