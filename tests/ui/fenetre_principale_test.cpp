// The main window driven as a user would, on a copy of the demonstration program folder:
// start-up and machine chooser, machine load, program runs with their line colours, log
// and lamps, Escape, the work piece, the ISO file commands, the layout on resize.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <cmath>
#include <filesystem>
#include <memory>

#include "geometry/texte.h"
#include "iso/analyse_bloc.h"
#include "test_support.h"
#include "ui/a_propos.h"
#include "ui/choix_machine.h"
#include "ui/dialogues.h"
#include "ui/fenetre_principale.h"
#include "ui/graphique_axes.h"
#include "ui/interface_qt.h"
#include "ui/table_textes.h"
#include "ui/vue_3d.h"
#include "ui/zone_log.h"

using namespace halvex;
using namespace halvex::test;

namespace {

bool Commence_Par(const std::string& t, const std::string& debut) {
    return t.compare(0, debut.size(), debut) == 0;
}

bool Contient(const std::vector<std::string>& lignes, const std::string& debut) {
    return std::any_of(lignes.begin(), lignes.end(),
                       [&](const std::string& l) { return Commence_Par(l, debut); });
}

int Ligne_Commencant(const Editeur_Qt& e, const std::string& debut) {
    for (int i = 0; i < e.Nombre_Lignes(); ++i)
        if (Commence_Par(e.Ligne(i), debut)) return i;
    return -1;
}

} // namespace

class Fenetre_Principale_Test : public QObject {
    Q_OBJECT

    Dossier_Temporaire dossier;
    std::unique_ptr<HALVEX_FRM> f;
    std::vector<Boite_Recue> boites;
    std::optional<QString> reponse_ouvrir;
    QString propose_ouvrir;
    std::optional<QString> reponse_sauver;

    Simulateur& s() { return f->Simulation(); }
    std::string Donnee(const char* nom) const { return (dossier.Chemin() / nom).string(); }

    // Opens `chemin` through the menu, the dialog answering it.
    void Ouvrir(const std::string& chemin) {
        reponse_ouvrir = QString::fromStdString(chemin);
        f->mnuOuvrir->trigger();
        reponse_ouvrir.reset();
    }

    void Executer() {
        f->mnuExecute->trigger();
        QCoreApplication::processEvents();
    }

  private slots:
    void initTestCase() {
        std::filesystem::copy(HALVEX_DATA, dossier.Chemin(), std::filesystem::copy_options::recursive);
        // A second machine whose definition file is missing.
        std::string ini = Lire_Tout(Donnee("Halvex.ini"));
        const auto p = ini.find("NB_Machine=1");
        QVERIFY(p != std::string::npos);
        ini.replace(p, 12, "NB_Machine=2");
        dossier.Ecrire("Halvex.ini",
                       ini +
                           "\r\n[Machine2]\r\nNom=Absente\r\nRepertoire=Absente\r\nFichier=Absente.ini\r\n");
        f = std::make_unique<HALVEX_FRM>(dossier.Chemin().string());
        f->Interface().Afficher_Erreur = [this](const QString& t, const QString& m) {
            boites.push_back({t.toStdString(), m.toStdString()});
        };
        f->CMDialog1.Ouvrir = [this](const QString&, const char*, const QString& nom) {
            propose_ouvrir = nom;
            return reponse_ouvrir;
        };
        f->CMDialog1.Sauver = [this](const QString&, const char*) { return reponse_sauver; };
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        f->Demarrer();
    }

    void demarrage() {
        QCOMPARE(f->windowTitle(), QStringLiteral("Halvex"));
        // The chooser stands above, not modal, a third of the way along the main window.
        PreVisu* c = f->Choix_Machine;
        QVERIFY(QTest::qWaitForWindowExposed(c));
        QCOMPARE(c->windowTitle(), QStringLiteral("Liste Machines"));
        QVERIFY(c->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY((c->windowFlags() & Qt::WindowType_Mask) == Qt::Tool);
        QVERIFY(!c->isModal());
        QCOMPARE(c->minimumSize(), c->maximumSize());
        const QRect cadre = f->frameGeometry();
        QCOMPARE(c->frameGeometry().left(), cadre.left() + cadre.width() / 3);
        QCOMPARE(c->List1->count(), 2);
        QCOMPARE(c->List1->item(0)->text(), QStringLiteral("Tripode TR-600 (démonstration)"));
        QCOMPARE(c->List1->item(1)->text(), QStringLiteral("Absente"));

        // The start values: the tool list shown with its root, the editor hidden, the light
        // scroll bars with their boxes, the neutral lamp alone, the base view.
        QVERIFY(f->TreeViewTOOL->isVisible());
        QVERIFY(!f->Programme->isVisible());
        QCOMPARE(f->TreeViewTOOL->topLevelItemCount(), 1);
        QCOMPARE(f->TreeViewTOOL->topLevelItem(0)->text(0), QStringLiteral("Bibliothèque outil"));
        const int lumieres[3] = {650, 3300, -1000};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f->HScroll[i]->value(), lumieres[i]);
            QCOMPARE(f->Light[i]->text(), QString::number(lumieres[i]));
            QCOMPARE(s().Panel.HScroll[i], lumieres[i]);
        }
        QVERIFY(f->PictureVoyant[0]->isVisible());
        QVERIFY(!f->PictureVoyant[1]->isVisible() && !f->PictureVoyant[2]->isVisible());
        QCOMPARE(f->PictureVoyant[1]->pos(), f->PictureVoyant[0]->pos());
        QCOMPARE(s().Vue.Xm_base, 30.0f);
        QCOMPARE(s().Vue.Zm_base, 45.0f);
        QCOMPARE(s().Vue.Zoom_base, 0.001f);
        QVERIFY(s().Panel.SliderIncrement == 10 || s().Panel.SliderIncrement == 50);
        QCOMPARE(f->SliderIncrement->value(), s().Panel.SliderIncrement);
        QCOMPARE(f->CheckBox->isChecked(), true);
        QCOMPARE(f->CHK->isChecked(), true);
        QCOMPARE(f->AxeDestination[6]->text(), QStringLiteral("1"));
        QCOMPARE(f->Magasin->text(), QStringLiteral("1"));
        QVERIFY(!s().Machine_Chargee);
    }

    void choix_d_une_machine_absente() {
        // A click on a machine whose file is missing, then closing: the chooser stays open
        // with the two warning lines.
        PreVisu* c = f->Choix_Machine;
        QTest::mouseClick(c->List1->viewport(), Qt::LeftButton, {},
                          c->List1->visualItemRect(c->List1->item(1)).center());
        QVERIFY(!c->close());
        QVERIFY(c->isVisible());
        const auto& log = s().Log.Lignes();
        QVERIFY(log.size() >= 2);
        QCOMPARE(log[log.size() - 2], std::string("ATTENTION FICHIER INEXISTANT !!!"));
        QVERIFY(log.back().find("Absente.ini") != std::string::npos);
        QVERIFY(!s().Machine_Chargee);
        // Back to the first machine: it is tried out.
        QTest::mouseClick(c->List1->viewport(), Qt::LeftButton, {},
                          c->List1->visualItemRect(c->List1->item(0)).center());
        QVERIFY(Contient(s().Log.Lignes(), "Previsualisation machine Tripode TR-600"));
    }

    void fermer_le_choix_charge_la_machine_1() {
        QVERIFY(f->Choix_Machine->close());
        QVERIFY(!f->Choix_Machine->isVisible());
        QVERIFY(s().Machine_Chargee);
        // The log shows the partition of the collision element; the start move lit lamp 1.
        QVERIFY(Contient(s().Log.Lignes(), "Répartition des facettes"));
        QCOMPARE(s().Log.Voyant_Visible(), 1);
        QVERIFY(f->PictureVoyant[1]->isVisible());
        QVERIFY(!f->PictureVoyant[2]->isVisible());
        // The tool list: the root and the eight slots, open.
        QTreeWidgetItem* racine = f->TreeViewTOOL->topLevelItem(0);
        QCOMPARE(racine->childCount(), 8);
        QVERIFY(racine->isExpanded());
        // The panel shows the start pose (tool tip 350 above the origin, tool vertical).
        QCOMPARE(f->AxeDestination[3]->text(), QString::fromStdString(s().Panel.AxeDestination[3]));
        QCOMPARE(Lire_Reel(f->AxeDestination[3]->text().toStdString()), 350.0);
        QCOMPARE(f->AxeAbsolu[11]->text(), QStringLiteral("1"));
        QVERIFY(f->PictureAxeMachine[1]->isVisible());
    }

    void commandes_du_panneau() {
        // The render mode options, the transparency slider and a typed grid height.
        QTest::mouseClick(f->OPT[1], Qt::LeftButton);
        QCOMPARE(s().Mode_Rendu, 2);
        QTest::mouseClick(f->OPT[0], Qt::LeftButton);
        QCOMPARE(s().Mode_Rendu, 1);
        f->sldAlpha->setValue(25);
        QCOMPARE(s().Opacite, 0.75);
        f->sldAlpha->setValue(0);
        // A comma ends the number: 12,5 puts the origin at X 12.
        f->AxeOrigine[1]->selectAll();
        QTest::keyClicks(f->AxeOrigine[1], "12,5");
        QCOMPARE(s().Panel.AxeOrigine[1], std::string("12,5"));
        QCOMPARE(s().Piece.Origine.X, 12.0);
        // "Fixer Origine" copies the tool tip as displayed; "ED" stays.
        f->AxeOrigine[4]->selectAll();
        QTest::keyClicks(f->AxeOrigine[4], "7");
        QTest::mouseClick(f->CommandFixOrigine, Qt::LeftButton);
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(f->AxeOrigine[i]->text(), f->AxeAbsolu[i - 1]->text());
        QCOMPARE(s().Piece.Origine.Z, Lire_Reel(f->AxeAbsolu[2]->text().toStdString()));
        QCOMPARE(f->AxeOrigine[4]->text(), QStringLiteral("7"));
        for (int i = 1; i <= 4; ++i) {
            f->AxeOrigine[i]->selectAll();
            QTest::keyClicks(f->AxeOrigine[i], "0");
        }
        QCOMPARE(s().Piece.Origine.Z, 0.0);
        // The magazine box is clamped as it is typed, and the slider writes into it.
        f->Magasin->selectAll();
        QTest::keyClicks(f->Magasin, "12");
        QCOMPARE(f->Magasin->text(), QStringLiteral("8"));
        f->SliderMagasin->setValue(3);
        QCOMPARE(f->Magasin->text(), QStringLiteral("3"));
        // A click on the third node of the tool list shows slot 2.
        QTreeWidgetItem* troisieme = f->TreeViewTOOL->topLevelItem(0)->child(1);
        QTest::mouseClick(f->TreeViewTOOL->viewport(), Qt::LeftButton, {},
                          f->TreeViewTOOL->visualItemRect(troisieme).center());
        QCOMPARE(f->Magasin->text(), QStringLiteral("2"));
        // The collision view menu is ticked while on; "Box controle" switches it off.
        f->VisuColl->trigger();
        QVERIFY(s().Visu_Collision && f->VisuColl->isChecked());
        QTest::mouseClick(f->CheckBox, Qt::LeftButton);
        QVERIFY(!s().Panel.CheckBox && !s().Visu_Collision && !f->VisuColl->isChecked());
        QTest::mouseClick(f->CheckBox, Qt::LeftButton);
        QVERIFY(s().Panel.CheckBox);
        // "Contrôle outil et porte-outil" in the Options menu: ticked at start, a click
        // turns the tool's check off and back on.
        QVERIFY(f->mnuControleOutil->isCheckable() && f->mnuControleOutil->isChecked());
        QCOMPARE(f->mnuControleOutil->text(), QString::fromUtf8("Contrôle outil et porte-outil"));
        f->mnuControleOutil->trigger();
        QVERIFY(!s().Panel.Controle_Outil && !f->mnuControleOutil->isChecked());
        f->mnuControleOutil->trigger();
        QVERIFY(s().Panel.Controle_Outil && f->mnuControleOutil->isChecked());
    }

    void couleur_d_un_axe() {
        // A double-click on an axis box: its back colour and that of its graph curve.
        f->CMDialog1.Couleur = [](const QColor&) { return std::optional<QColor>(QColor(10, 20, 30)); };
        QTest::mouseDClick(f->AxeMachine[2], Qt::LeftButton);
        QCOMPARE(s().Panel.Couleur_AxeMachine[2], 10 | (20 << 8) | (30 << 16));
        QCOMPARE(f->AxeMachine[2]->palette().color(QPalette::Base), QColor(10, 20, 30));
        // A cancelled dialog changes nothing.
        f->CMDialog1.Couleur = [](const QColor&) { return std::optional<QColor>(); };
        QTest::mouseDClick(f->AxeMachine[2], Qt::LeftButton);
        QCOMPARE(s().Panel.Couleur_AxeMachine[2], 10 | (20 << 8) | (30 << 16));
        s().Panel.Couleur_AxeMachine[2] = 0x00FF00;
        f->Rafraichir();
    }

    void graphique() {
        // Full travel at the top edge, none at the bottom; axis 1 drawn last.
        Simulateur& sim = s();
        const auto garde = sim.Historique_Axes;
        for (auto& echantillon : sim.Historique_Axes) {
            echantillon.fill(0);
            echantillon[1] = 100;
        }
        const QImage img = f->picGraph->grab().toImage();
        const int w = img.width(), h = img.height();
        QCOMPARE(img.pixelColor(w / 2, 0), QColor(255, 0, 0));
        QCOMPARE(img.pixelColor(w / 2, h - 1), QColor(0, 255, 0));
        QCOMPARE(img.pixelColor(w / 2, h / 2), QColor(0, 0, 0));
        sim.Historique_Axes = garde;
    }

    void programme_de_demonstration() {
        Ouvrir(Donnee("Demo_5axes.nc"));
        QVERIFY(f->Programme->isVisible());
        QVERIFY(!f->TreeViewTOOL->isVisible());
        QCOMPARE(s().Fichier_Iso_Courant, Donnee("Demo_5axes.nc"));
        const Editeur_Qt& e = f->Editeur();
        QCOMPARE(QString::fromStdString(e.Texte()),
                 QString::fromStdString(Lire_Tout(Donnee("Demo_5axes.nc"))));
        // The piece the program is written for, at the program origin.
        reponse_ouvrir = QString::fromStdString(Donnee("Piece_Demo.stl"));
        f->mnuCharger->trigger();
        reponse_ouvrir.reset();
        QVERIFY(s().Piece_Chargee);

        f->SliderIncrement->setValue(50);
        Executer();
        const auto& log = s().Log.Lignes();
        QVERIFY(log.size() >= 4);
        QVERIFY(Commence_Par(log[log.size() - 4], "temps departs "));
        QCOMPARE(QString::fromStdString(log[log.size() - 3]),
                 QStringLiteral("Fin du programme : 63 blocs, 55 mouvements, 0 bloc non simulé"));
        QVERIFY(Commence_Par(log[log.size() - 2], "temps fin "));
        QVERIFY(Commence_Par(log[log.size() - 1], "temps diff "));
        QVERIFY(!Contient(log, "Erreur sur"));
        QCOMPARE(s().Log.Voyant_Visible(), 1);
        // Every line took the colour of its block; none is bold.
        const int commentaire = Ligne_Commencant(e, "(FRAISE 16");
        const int mouvement = Ligne_Commencant(e, "N50 G1");
        const int changement = Ligne_Commencant(e, "N30 T1 M6");
        QVERIFY(commentaire >= 0 && mouvement >= 0 && changement >= 0);
        QCOMPARE(e.Couleur(commentaire), Couleur_Gris_Fonce);
        QCOMPARE(e.Couleur(mouvement), Couleur_Bleu);
        QCOMPARE(e.Couleur(changement), Couleur_Vert_Fonce);
        for (int i = 0; i < e.Nombre_Lignes(); ++i)
            QVERIFY(!e.Gras(i));
        QVERIFY(s().Trajet_Outil.size() > 10);
        // The panel followed the run.
        QCOMPARE(f->AxeMachine[4]->text(), QString::fromStdString(s().Panel.AxeMachine[4]));
        QCOMPARE(f->AxeAbsolu[0]->text(), QString::fromStdString(s().Panel.AxeAbsolu[0]));
    }

    void collision() {
        Ouvrir(Donnee("Demo_Collision.nc"));
        Executer();
        const Editeur_Qt& e = f->Editeur();
        const int n40 = Ligne_Commencant(e, "N40");
        QVERIFY(n40 >= 0);
        QCOMPARE(e.Couleur(n40), 0x0000FF);
        QVERIFY(e.Gras(n40));
        QVERIFY(!e.Gras(n40 + 1));
        QCOMPARE(s().Log.Voyant_Visible(), 2);
        QVERIFY(f->PictureVoyant[2]->isVisible());
        QVERIFY(Contient(s().Log.Lignes(), "Erreur sur  : N40"));
        QVERIFY(Commence_Par(s().Log.Lignes().back(), "temps diff "));
    }

    // The Options menu's "ISO étendu" chooses the reading; a block the run does not
    // simulate gets a wavy underline, which a run that simulates it takes off.
    void iso_etendu_et_blocs_non_simules() {
        // The previous program stopped with the tool in the piece, where a rapid move is a
        // collision: this run is about reading blocks, so the piece goes.
        f->mnuDeCharger->trigger();
        dossier.Ecrire("arcs.nc", "G0 X0 Y0 Z300 A3=0 B3=0 C3=1\r\nG2 X10 Y-10 Z300 I5 J-5\r\nG1 X0 Y0\r\n");
        Ouvrir(Donnee("arcs.nc"));
        QVERIFY(!f->mnuIsoEtendu->isChecked());
        QVERIFY(!s().Panel.Iso_Etendu);
        Executer();
        const Editeur_Qt& e = f->Editeur();
        QVERIFY(!e.Non_Simule(0));
        QVERIFY(e.Non_Simule(1));
        QVERIFY(!e.Gras(1));
        QVERIFY(!e.Non_Simule(2));
        QVERIFY(Contient(s().Log.Lignes(), " Bloc non simulé ligne 2 : G2 non pris en charge"));
        f->mnuIsoEtendu->trigger();
        QVERIFY(s().Panel.Iso_Etendu);
        QVERIFY(f->mnuIsoEtendu->isChecked());
        Executer();
        QVERIFY(!e.Non_Simule(1));
        QVERIFY(Contient(s().Log.Lignes(), "Fin du programme : 4 blocs, 3 mouvements, 0 bloc non simulé"));
        f->mnuIsoEtendu->trigger();
        QVERIFY(!s().Panel.Iso_Etendu);
    }

    void echap_arrete_la_simulation() {
        // The previous program stopped on a collision with the piece: this run is about
        // stopping, not about what it meets, so the piece goes.
        f->mnuDeCharger->trigger();
        const std::string programme = "G0 X0 Y0 Z300 A3=0 B3=0 C3=1\r\n"
                                      "G1 X20 Y0 Z300 A3=0 B3=0 C3=1\r\n"
                                      "G1 X40 Y0 Z300 A3=0 B3=0 C3=1\r\n"
                                      "G1 X60 Y0 Z300 A3=0 B3=0 C3=1\r\n"
                                      "G1 X80 Y0 Z300 A3=0 B3=0 C3=1\r\n";
        Ouvrir(dossier.Ecrire("echap.nc", programme));
        int blocs = 0;
        bool occupe = false, menu_actif = true;
        s().Sur_Mouvement = [&](int, const Position_Outil&, bool) {
            if (++blocs != 1) return;
            occupe = f->Occupe();
            menu_actif = f->mnuOuvrir->isEnabled() || f->CommandGoto->isEnabled();
            // Escape typed while the first block ends reaches the window when the next
            // move lets events through.
            QWidget* cible = QApplication::focusWidget() ? QApplication::focusWidget() : f.get();
            QCoreApplication::postEvent(cible,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        };
        Executer();
        s().Sur_Mouvement = nullptr;
        QVERIFY(occupe);
        QVERIFY(!menu_actif);
        QVERIFY(!f->Occupe() && f->mnuOuvrir->isEnabled());
        QCOMPARE(blocs, 2);
        const Editeur_Qt& e = f->Editeur();
        QVERIFY(e.Couleur(1) != 0);
        QCOMPARE(e.Couleur(2), 0);
        QVERIFY(Commence_Par(s().Log.Lignes().back(), "temps diff "));
    }

    void piece_chargee_et_dechargee() {
        // A cancelled dialog loads nothing; the piece then goes where the origin says.
        f->mnuDeCharger->trigger();
        QVERIFY(!s().Piece_Chargee);
        f->mnuCharger->trigger();
        QVERIFY(!s().Piece_Chargee);
        f->AxeOrigine[1]->selectAll();
        QTest::keyClicks(f->AxeOrigine[1], "100");
        f->AxeOrigine[4]->selectAll();
        QTest::keyClicks(f->AxeOrigine[4], "90");
        reponse_ouvrir = QString::fromStdString(Donnee("Piece_Demo.stl"));
        f->mnuCharger->trigger();
        reponse_ouvrir.reset();
        QVERIFY(s().Piece_Chargee);
        QCOMPARE(s().Fichier_Piece, Donnee("Piece_Demo.stl"));
        QCOMPARE(s().Piece.Origine.X, 100.0);
        QCOMPARE(s().Piece.Valeur, 90.0);
        QVERIFY(s().Piece.Maillage.NbFacettes > 0);
        f->mnuDeCharger->trigger();
        QVERIFY(!s().Piece_Chargee);
        QCOMPARE(s().Piece.Maillage.NbFacettes, 0);
        for (int i : {1, 4}) {
            f->AxeOrigine[i]->selectAll();
            QTest::keyClicks(f->AxeOrigine[i], "0");
        }
    }

    void fichiers_iso() {
        // Line ends of every kind come back as they were; the save writes the whole text.
        const std::string texte = "N1 G0 X1\r\nN2 G1 X2\nN3 G1 X3\rN4 M30";
        Ouvrir(dossier.Ecrire("fins.nc", texte));
        Editeur_Qt& e = f->Editeur();
        QCOMPARE(e.Nombre_Lignes(), 4);
        QCOMPARE(e.Fin_De_Ligne(0), std::string("\r\n"));
        QCOMPARE(e.Fin_De_Ligne(1), std::string("\n"));
        QCOMPARE(e.Fin_De_Ligne(2), std::string("\r"));
        QCOMPARE(e.Fin_De_Ligne(3), std::string());
        const std::string copie = (dossier.Chemin() / "copie").string(); // no extension added
        reponse_sauver = QString::fromStdString(copie);
        f->mnuSauver->trigger();
        QCOMPARE(Lire_Tout(copie), texte);
        QCOMPARE(s().Fichier_Iso_Courant, copie);

        // A line typed by the user takes the file's first line end.
        QTextCursor c(f->Programme->document()->findBlockByNumber(1));
        c.movePosition(QTextCursor::EndOfBlock);
        f->Programme->setTextCursor(c);
        f->Programme->setFocus();
        QTest::keyClick(f->Programme, Qt::Key_Return);
        QTest::keyClicks(f->Programme, "N25");
        f->mnuSauver->trigger();
        QCOMPARE(Lire_Tout(copie), std::string("N1 G0 X1\r\nN2 G1 X2\nN25\r\nN3 G1 X3\rN4 M30"));

        // A text in Windows-1252 is read as such and written back so.
        const std::string accents = "(PI\xC8"
                                    "CE)\r\nG0 X1\r\n";
        Ouvrir(dossier.Ecrire("accents.nc", accents));
        QCOMPARE(e.Ligne(0), std::string("(PIÈCE)"));
        f->mnuSauver->trigger();
        QCOMPARE(Lire_Tout(copie), accents);

        // The open dialog proposes the name the dialog last held (the file saved last);
        // after "New", "*.nc".
        reponse_ouvrir.reset();
        f->mnuOuvrir->trigger();
        QCOMPARE(propose_ouvrir, QString::fromStdString(copie));
        f->mnuNouveau->trigger();
        QCOMPARE(e.Texte(), std::string());
        QCOMPARE(s().Fichier_Iso_Courant, copie);
        f->mnuOuvrir->trigger();
        QCOMPARE(propose_ouvrir, QStringLiteral("*.nc"));

        // Cancelling keeps the text, edits included; a file that cannot be read or written
        // gets a message box and changes nothing.
        QTest::keyClicks(f->Programme, "G0 X5");
        f->mnuOuvrir->trigger();
        QCOMPARE(e.Texte(), std::string("G0 X5"));
        boites.clear();
        Ouvrir((dossier.Chemin() / "absent.nc").string());
        QCOMPARE(boites.size(), std::size_t{1});
        QCOMPARE(e.Texte(), std::string("G0 X5"));
        QCOMPARE(s().Fichier_Iso_Courant, copie);
        reponse_sauver = QString::fromStdString((dossier.Chemin() / "absent" / "x.nc").string());
        f->mnuSauver->trigger();
        QCOMPARE(boites.size(), std::size_t{2});
        QCOMPARE(s().Fichier_Iso_Courant, copie);
        reponse_sauver.reset();
        f->mnuSauver->trigger();
        QCOMPARE(Lire_Tout(copie), accents);
    }

    void renumerotation() {
        Ouvrir(dossier.Ecrire("renum.nc", "N10 G1 X5\r\n\r\nG0 Z50\r\n"));
        f->mnuListeOutil->trigger();
        QVERIFY(!f->Programme->isVisible());
        f->mnuRenum->trigger();
        QVERIFY(f->Programme->isVisible());
        // Three lines and their line ends; the empty remainder stays empty.
        QCOMPARE(f->Editeur().Texte(), std::string("N1 G1 X5\r\nN2\r\nN3G0 Z50\r\n"));
        QCOMPARE(f->Editeur().Couleur(0), 0xFF8080);
    }

    void rechargement_par_le_menu() {
        // Reopened from the menu (the log cleared) and closed without a click: the current
        // machine is loaded again.
        f->mnuChargerMachine->trigger();
        QVERIFY(f->Choix_Machine->isVisible());
        QVERIFY(s().Log.Lignes().empty());
        QVERIFY(f->Choix_Machine->close());
        QVERIFY(Contient(s().Log.Lignes(), "Répartition des facettes"));
        QCOMPARE(s().Log.Voyant_Visible(), 1);
        QCOMPARE(s().Section_Machine, std::string("Machine1"));
    }

    void vues_et_navigation() {
        // Keys reach the window whatever control has the focus: an arrow typed in the editor
        // pans the view.
        f->mnuAffichageProgramme->trigger();
        f->Programme->setFocus();
        const float x = s().Vue.PosX;
        QTest::keyClick(f->Programme, Qt::Key_Down);
        QCOMPARE(s().Vue.PosX, x + 1);
        // A drag to the right over the view pans by 20 at every movement.
        QMouseEvent appui(QEvent::MouseMove, QPointF(50, 50), f->Pic->mapToGlobal(QPointF(50, 50)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f->Pic, &appui);
        const float y = s().Vue.PosY;
        QMouseEvent glisse(QEvent::MouseMove, QPointF(80, 52), f->Pic->mapToGlobal(QPointF(80, 52)),
                           Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f->Pic, &glisse);
        QCOMPARE(s().Vue.PosY, y + 20);
        // The two camera modes exclude each other; the direction options set the camera's.
        QTest::mouseClick(f->VueFix[1], Qt::LeftButton);
        QTest::mouseClick(f->VueFix[0], Qt::LeftButton);
        QVERIFY(f->VueFix[0]->isChecked() && !f->VueFix[1]->isChecked());
        QTest::mouseClick(f->VueMachine[3], Qt::LeftButton);
        QCOMPARE(s().Direction_Vue.Y, -1.0);
        QTest::mouseClick(f->VueFix[0], Qt::LeftButton);
        QVERIFY(!s().Panel.VueFix[0] && !s().Panel.VueFix[1]);
        // The view presets and the view information.
        f->mnuVueDessus->trigger();
        QCOMPARE(s().Vue.Xm, 90.0f);
        f->mnuInfoVue->trigger();
        QCOMPARE(s().Log.Lignes().front(), std::string("INFO VUE"));
    }

    void projet() {
        // A project saved from the menu and opened again gives back the program origin and
        // the program in the editor.
        Ouvrir(Donnee("Demo_Collision.nc"));
        f->AxeOrigine[2]->selectAll();
        QTest::keyClicks(f->AxeOrigine[2], "15");
        const std::string prj = (dossier.Chemin() / "travail.prj").string();
        reponse_sauver = QString::fromStdString(prj);
        f->mnuSauverProjet->trigger();
        reponse_sauver.reset();
        QVERIFY(std::filesystem::exists(prj));
        f->mnuNouveau->trigger();
        f->AxeOrigine[2]->selectAll();
        QTest::keyClicks(f->AxeOrigine[2], "0");
        f->mnuListeOutil->trigger();
        reponse_ouvrir = QString::fromStdString(prj);
        f->mnuOuvrirProjet->trigger();
        reponse_ouvrir.reset();
        QCOMPARE(f->AxeOrigine[2]->text(), QStringLiteral("15"));
        QCOMPARE(s().Piece.Origine.Y, 15.0);
        QVERIFY(f->Programme->isVisible());
        QCOMPARE(f->Editeur().Texte(), Lire_Tout(Donnee("Demo_Collision.nc")));

        // A fresh window opens the same project: the same machine, tool, tool tip, view,
        // options, origin and program, and its panel shows them.
        HALVEX_FRM g(dossier.Chemin().string());
        g.Interface().Afficher_Erreur = [](const QString&, const QString&) {};
        g.CMDialog1.Ouvrir = [&](const QString&, const char*, const QString&) {
            return std::optional<QString>(QString::fromStdString(prj));
        };
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.mnuOuvrirProjet->trigger();
        Simulateur& n = g.Simulation();
        QVERIFY(n.Machine_Chargee);
        QCOMPARE(n.Fichier_Machine, s().Fichier_Machine);
        QCOMPARE(n.Machine_Courante.Outil_Broche, s().Machine_Courante.Outil_Broche);
        QVERIFY(std::fabs(n.Broche.Pointe_Outil.X - s().Broche.Pointe_Outil.X) < 1e-6);
        QVERIFY(std::fabs(n.Broche.Pointe_Outil.Z - s().Broche.Pointe_Outil.Z) < 1e-6);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(g.AxeAbsolu[i]->text(), f->AxeAbsolu[i]->text());
        QCOMPARE(n.Vue.Zoom, s().Vue.Zoom);
        QCOMPARE(n.Vue.Xm, s().Vue.Xm);
        QCOMPARE(n.Panel.CheckBox, s().Panel.CheckBox);
        QCOMPARE(n.Panel.SliderIncrement, s().Panel.SliderIncrement);
        QCOMPARE(g.AxeOrigine[2]->text(), QStringLiteral("15"));
        QCOMPARE(n.Piece.Origine.Y, 15.0);
        QCOMPARE(g.Editeur().Texte(), Lire_Tout(Donnee("Demo_Collision.nc")));
        g.close();

        f->AxeOrigine[2]->selectAll();
        QTest::keyClicks(f->AxeOrigine[2], "0");
    }

    void journal() {
        // The log holds as many lines as start above its bottom edge.
        const int pas = f->MessageLOG->fontMetrics().lineSpacing();
        const int hauteur = f->MessageLOG->contentsRect().height();
        QCOMPARE(s().Log.Capacite(), (hauteur + pas - 1) / pas);
        f->mnuRazLog->trigger();
        QVERIFY(s().Log.Lignes().empty());
        for (int k = 0; k <= s().Log.Capacite(); ++k)
            s().Log.Ecrit_Log("ligne " + std::to_string(k), 0);
        QCOMPARE(s().Log.Lignes().size(), std::size_t{1});
    }

    void filtres_des_dialogues() {
        // The string table's filters as the Qt dialogs read them, descriptions kept as written.
        QCOMPARE(Filtre_Qt(Texte_101),
                 QStringLiteral("ISO (*.nc);;NUM (*.num);;Siemens (*.mpf);;Tous les fichiers (*.*)"));
        QCOMPARE(Premier_Filtre(Filtre_Qt(Texte_101)), QStringLiteral("ISO (*.nc)"));
        QCOMPARE(Filtre_Qt(Texte_102), QStringLiteral("STL Ascii  (*.stl)"));
        QCOMPARE(Filtre_Qt(Texte_103), QStringLiteral("Projet (*.prj)"));
        QCOMPARE(Filtre_Qt("Programmes|*.nc;*.num|Tout (*.txt)|*.*"),
                 QStringLiteral("Programmes (*.nc *.num);;Tout (*.txt) (*.*)"));
    }

    void a_propos() {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        f->mnuVersion->trigger();
        frmAbout* a = f->A_Propos;
        QVERIFY(a != nullptr && a->isVisible());
        QVERIFY(!a->isModal());
        QCOMPARE(a->windowTitle(), QStringLiteral("A propos Halvex"));
        QCOMPARE(a->lblTitle->text(), QStringLiteral("Halvex"));
        QCOMPARE(a->lblVersion->text(), QStringLiteral("Version 1.2.3"));
        a->close();
    }

    void disposition() {
        struct Cas {
            const char* nom;
            QSize taille;
        };
        for (const Cas& cas :
             {Cas{"grande", {1200, 900}}, Cas{"initiale", {951, 592}}, Cas{"large", {1400, 700}}}) {
            f->resize(cas.taille);
            QTRY_COMPARE(f->size(), cas.taille);
            const QWidget* client = f->centralWidget();
            const int W = client->width(), H = client->height();
            QVERIFY2(f->Pic->width() == W - f->Programme->width() - 30, cas.nom);
            QVERIFY2(f->Support_BTN->width() == W - 15, cas.nom);
            QVERIFY2(f->Support_BTN->y() == H - 401 - 5, cas.nom);
            QVERIFY2(f->Pic->height() == H - 401 - 20, cas.nom);
            QVERIFY2(f->Programme->height() == f->Pic->height(), cas.nom);
            QVERIFY2(f->TreeViewTOOL->geometry() == f->Programme->geometry(), cas.nom);
            QVERIFY2(f->MessageLOG->width() == W - 590, cas.nom);
            QVERIFY2(f->Programme->width() == 377, cas.nom);
        }
        // Too small for some steps: those are skipped, the others still apply.
        const QSize avant = f->Pic->size();
        const int log_avant = f->MessageLOG->width();
        f->setMinimumSize(0, 0);
        f->resize(400, 420);
        QTRY_COMPARE(f->size(), QSize(400, 420));
        const QWidget* client = f->centralWidget();
        QCOMPARE(f->Pic->size(), avant);
        QCOMPARE(f->MessageLOG->width(), log_avant);
        QCOMPARE(f->Support_BTN->width(), client->width() - 15);
        QCOMPARE(f->Support_BTN->y(), client->height() - 401 - 5);
        f->resize(951, 592);
        QTRY_COMPARE(f->Pic->width(), f->centralWidget()->width() - 377 - 30);

        // Minimised, the window changes no size; restored, it is laid out again.
        const QRect pic = f->Pic->geometry();
        f->setWindowState(Qt::WindowMinimized);
        f->resize(1100, 700);
        QTRY_COMPARE(f->size(), QSize(1100, 700));
        QCOMPARE(f->Pic->geometry(), pic);
        f->setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(f->Pic->width(), f->centralWidget()->width() - 377 - 30);
        QCOMPARE(f->Pic->height(), f->centralWidget()->height() - 401 - 20);
        f->resize(951, 592);
    }

    void fermeture() {
        // Closing the window during a run, with the chooser open: the run stops after the
        // block in progress and everything closes, the chooser without loading.
        Ouvrir((dossier.Chemin() / "echap.nc").string());
        f->mnuChargerMachine->trigger();
        QVERIFY(f->Choix_Machine->isVisible());
        int blocs = 0;
        s().Sur_Mouvement = [&](int, const Position_Outil&, bool) {
            if (++blocs == 1) QMetaObject::invokeMethod(f.get(), "close", Qt::QueuedConnection);
        };
        Executer();
        s().Sur_Mouvement = nullptr;
        QCOMPARE(blocs, 2);
        QVERIFY(!f->isVisible());
        QVERIFY(!f->Choix_Machine->isVisible());
        QVERIFY(Commence_Par(s().Log.Lignes().back(), "temps diff "));
        QVERIFY(!Contient(s().Log.Lignes(), "Répartition des facettes"));
    }
};

QTEST_MAIN(Fenetre_Principale_Test)
#include "fenetre_principale_test.moc"
