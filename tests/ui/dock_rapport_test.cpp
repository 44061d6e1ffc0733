// The report in the window, driven as a user would: the dock "Rapport" lists the events of
// the last run and a click selects the line in the editor; the status bar gives the run's
// counts; "Fichier > Enregistrer rapport" writes the JSON report; "Options > Calcul du jeu".
#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "test_support.h"
#include "ui/choix_machine.h"
#include "ui/dock_rapport.h"
#include "ui/editeur_qt.h"
#include "ui/fenetre_principale.h"
#include "ui/interface_qt.h"

using namespace halvex;
using namespace halvex::test;

class Dock_Rapport_Test : public QObject {
    Q_OBJECT

    Dossier_Temporaire dossier;
    std::unique_ptr<HALVEX_FRM> f;
    std::vector<Boite_Recue> boites;
    std::optional<QString> reponse_ouvrir, reponse_sauver;

    Simulateur& s() { return f->Simulation(); }
    std::string Donnee(const char* nom) const { return (dossier.Chemin() / nom).string(); }
    void Ouvrir(const std::string& chemin, QAction* action) {
        reponse_ouvrir = QString::fromStdString(chemin);
        action->trigger();
        reponse_ouvrir.reset();
    }
    void Executer() {
        f->mnuExecute->trigger();
        QCoreApplication::processEvents();
    }
    // The run's outcome as the status bar shows it.
    QString Etat() const {
        auto* etat = f->findChild<QLabel*>(QStringLiteral("Etat_Simulation"));
        return etat ? etat->text() : QString();
    }

  private slots:
    void initTestCase() {
        std::filesystem::copy(HALVEX_DATA, dossier.Chemin(), std::filesystem::copy_options::recursive);
        f = std::make_unique<HALVEX_FRM>(dossier.Chemin().string());
        f->Interface().Afficher_Erreur = [this](const QString& t, const QString& m) {
            boites.push_back({t.toStdString(), m.toStdString()});
        };
        f->CMDialog1.Ouvrir = [this](const QString&, const char*, const QString&) { return reponse_ouvrir; };
        f->CMDialog1.Sauver = [this](const QString&, const char*, const QString&) { return reponse_sauver; };
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        f->Demarrer();
        QVERIFY(QTest::qWaitForWindowExposed(f->Choix_Machine));
        QVERIFY(f->Choix_Machine->close());
        QVERIFY(s().Machine_Chargee);
        Ouvrir(Donnee("Piece_Demo.stl"), f->mnuCharger);
        QVERIFY(s().Piece_Chargee);
    }

    void avant_toute_simulation() {
        Dock_Rapport* r = f->Rapport;
        QVERIFY(r != nullptr);
        QVERIFY(!r->isVisible());
        QCOMPARE(r->windowTitle(), QStringLiteral("Rapport"));
        QCOMPARE(f->findChild<QAction*>(QStringLiteral("mnuEnregistrerRapport")), r->mnuEnregistrerRapport);
        QCOMPARE(r->mnuEnregistrerRapport->text(), QStringLiteral("Enregistrer rapport"));
        QCOMPARE(r->mnuCalculJeu->text(), QStringLiteral("Calcul du jeu"));
        QVERIFY(r->mnuCalculJeu->isCheckable() && !r->mnuCalculJeu->isChecked());
        // Nothing to save yet: said, and no dialog.
        reponse_sauver = QString::fromStdString(Donnee("jamais.json"));
        r->mnuEnregistrerRapport->trigger();
        reponse_sauver.reset();
        QCOMPARE(boites.size(), 1u);
        QVERIFY(boites.back().texte.find("Aucune simulation terminée") != std::string::npos);
        QVERIFY(!std::filesystem::exists(Donnee("jamais.json")));
    }

    // "Calcul du jeu": each block's clearance, the least in the status bar at the end. First
    // run, from the machine as loaded: the demonstration runs clean.
    void calcul_du_jeu() {
        f->Rapport->mnuCalculJeu->trigger();
        QVERIFY(s().Panel.Calcul_Jeu);
        Ouvrir(Donnee("Demo_5axes.nc"), f->mnuOuvrir);
        Executer();
        QVERIFY(!s().Evenements.Jeux().empty());
        const QString etat = Etat();
        QVERIFY2(etat.startsWith(QStringLiteral("Fin du programme : 63 blocs, 0 défaut, 0 avertissement, jeu "
                                                "minimal ")),
                 qPrintable(etat));
        // The least clearance of the run, with its line and pair, as the run recorded it.
        const Jeu_Bloc* plus_petit = &s().Evenements.Jeux().front();
        for (const Jeu_Bloc& j : s().Evenements.Jeux())
            if (j.Jeu < plus_petit->Jeu) plus_petit = &j;
        QVERIFY2(etat.contains(QString::fromStdString(" ligne " + std::to_string(plus_petit->Ligne) + " (" +
                                                      plus_petit->Corps_1 + " / Pièce) — ")),
                 qPrintable(etat));
        QCOMPARE(f->Rapport->Liste->topLevelItemCount(), 0);
        f->Rapport->mnuCalculJeu->trigger();
        QVERIFY(!s().Panel.Calcul_Jeu);
    }

    // A run of the collision demonstration lists its event, shows the dock and the counts.
    void la_collision_est_listee() {
        Ouvrir(Donnee("Demo_Collision.nc"), f->mnuOuvrir);
        Executer();
        QTreeWidget* l = f->Rapport->Liste;
        QVERIFY(f->Rapport->isVisible());
        QCOMPARE(l->topLevelItemCount(), 1);
        QTreeWidgetItem* item = l->topLevelItem(0);
        QCOMPARE(item->text(0), QStringLiteral("6"));
        QCOMPARE(item->text(1), QStringLiteral("Collision"));
        QCOMPARE(item->text(2), QStringLiteral("Collision"));
        QCOMPARE(item->toolTip(2), QStringLiteral("N40 G1 X0 Y0 Z0 A3=0 B3=0 C3=1"));
        const QString etat = Etat();
        QVERIFY2(etat.startsWith(QStringLiteral("Arrêt ligne 6 : collision, 1 défaut, 0 avertissement — ")),
                 qPrintable(etat));
    }

    // A click on the event selects its line in the editor, shown.
    void un_clic_selectionne_la_ligne() {
        s().Panel.Programme_Visible = false;
        f->Rafraichir();
        QTextCursor c = f->Programme->textCursor();
        c.setPosition(0);
        f->Programme->setTextCursor(c);
        QTreeWidget* l = f->Rapport->Liste;
        const QRect zone = l->visualItemRect(l->topLevelItem(0));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, zone.center());
        QVERIFY(f->Programme->isVisible());
        const QTextCursor choisi = f->Programme->textCursor();
        QCOMPARE(choisi.block().blockNumber(), 5);
        QVERIFY(choisi.selectedText().startsWith(QStringLiteral("N40 G1 X0 Y0 Z0")));
    }

    void enregistrer_le_rapport() {
        const std::string chemin = Donnee("rapport.json");
        reponse_sauver = QString::fromStdString(chemin);
        f->Rapport->mnuEnregistrerRapport->trigger();
        reponse_sauver.reset();
        const nlohmann::json j = nlohmann::json::parse(Lire_Tout(chemin));
        QCOMPARE(j.at("format").get<std::string>(), std::string("halvex-rapport"));
        QCOMPARE(j.at("programme").get<std::string>(), Donnee("Demo_Collision.nc"));
        QCOMPARE(j.at("evenements").size(), 1u);
        QCOMPARE(j.at("evenements")[0].at("genre").get<std::string>(), std::string("collision"));
        QCOMPARE(j.at("evenements")[0].at("ligne").get<int>(), 6);
        QCOMPARE(j.at("issue").at("raison").get<std::string>(), std::string("collision"));
        QCOMPARE(j.at("resume").get<std::string>(), std::string("Arrêt ligne 6 : collision"));
        // A move made afterwards is no part of the run's report.
        f->CommandGoto->click();
        QCoreApplication::processEvents();
        reponse_sauver = QString::fromStdString(chemin);
        f->Rapport->mnuEnregistrerRapport->trigger();
        reponse_sauver.reset();
        QCOMPARE(nlohmann::json::parse(Lire_Tout(chemin)).at("evenements").size(), 1u);
    }
};

QTEST_MAIN(Dock_Rapport_Test)
#include "dock_rapport_test.moc"
