// The program editor as a user types into it: Enter and Shift+Enter end a line of the
// file's kind, pasted text arrives as plain lines, the runner sees the lines the user
// sees; the marks of a run and of a renumbering are not edits, so Ctrl+Z undoes the
// user's last edit; saving keeps the file's encoding and line ends.
#include <QtTest>

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextBlock>

#include "fenetre_essai.h"
#include "ui/editeur_qt.h"

using namespace halvex;
using namespace halvex::test;

namespace {

const char* const Depart = "G0 X0 Y0 Z300 A3=0 B3=0 C3=1";

} // namespace

class Editeur_Programme_Test : public QObject {
    Q_OBJECT

    Fenetre_Essai e;

    Simulateur& s() { return e.s(); }
    HALVEX_FRM& f() { return *e.f; }
    Editeur_Qt& ed() { return f().Editeur(); }

    // The caret at the end of line i, in the editor with the focus.
    void Fin_De_Ligne(int i) {
        QTextCursor c(f().Programme->document()->findBlockByNumber(i));
        c.movePosition(QTextCursor::EndOfBlock);
        f().Programme->setTextCursor(c);
        f().Programme->setFocus();
    }

    // The lines whose motion blocks a run executes, in order.
    std::vector<int> Lignes_Executees() {
        e.Enregistrer_Mouvements();
        f().mnuExecute->trigger();
        s().Sur_Mouvement = nullptr;
        std::vector<int> lignes;
        for (const auto& m : e.mouvements)
            lignes.push_back(m.ligne);
        return lignes;
    }

  private slots:
    void initTestCase() {
        e.Ouvrir_Fenetre(QSize(800, 560));
        e.Charger_Machine();
        e.Activer();
        f().SliderIncrement->setValue(50);
    }

    void entree_et_maj_entree() {
        // Both start a line of the file's kind; the runner sees the line the user sees.
        const std::string chemin = e.dossier.Ecrire("lignes.nc", std::string(Depart) + "\nG1 X20 Y0 Z300\n");
        e.Ouvrir_Iso(chemin);
        Fin_De_Ligne(0);
        QTest::keyClick(f().Programme, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(f().Programme, "G1 X10 Y5 Z300");
        QTest::keyClick(f().Programme, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
        QTest::keyClicks(f().Programme, "G1 X15 Y5 Z300");
        QCOMPARE(ed().Nombre_Lignes(), 5);
        QCOMPARE(ed().Ligne(1), std::string("G1 X10 Y5 Z300"));
        QCOMPARE(ed().Ligne(2), std::string("G1 X15 Y5 Z300"));
        const QString texte = f().Programme->toPlainText();
        QVERIFY(!texte.contains(QChar::LineSeparator) && !texte.contains(QChar::ParagraphSeparator));
        const std::vector<int> lignes = Lignes_Executees();
        QCOMPARE(lignes, (std::vector<int>{0, 1, 2, 3, 4}));
        QCOMPARE(e.mouvements[1].pose.X, 10.0);
        QCOMPARE(e.mouvements[2].pose.X, 15.0);
        // Saved with the file's own line end.
        f().mnuEnregistrer->trigger();
        QCOMPARE(Lire_Tout(chemin),
                 std::string(Depart) + "\nG1 X10 Y5 Z300\nG1 X15 Y5 Z300\nG1 X20 Y0 Z300\n");
    }

    void coller() {
        // Text pasted with line ends of every kind, or as rich text, arrives as plain lines.
        e.Ouvrir_Iso(e.dossier.Ecrire("coller.nc", std::string(Depart) + "\r\n"));
        Fin_De_Ligne(0);
        QTest::keyClick(f().Programme, Qt::Key_Return);
        QGuiApplication::clipboard()->setText(QStringLiteral(
            "G1 X10 Y0 Z300\rG1 X20 Y0 Z300\r\nG1 X30 Y0 Z300\u2028G1 X40 Y0 Z300\u2029G1 X50\tY0 Z300"));
        QTest::keyClick(f().Programme, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ed().Nombre_Lignes(), 7);
        for (int k = 1; k <= 5; ++k)
            QVERIFY(ed().Ligne(k).rfind("G1 X" + std::to_string(10 * k), 0) == 0);
        QCOMPARE(ed().Fin_De_Ligne(3), std::string("\r\n"));
        auto* riche = new QMimeData;
        riche->setHtml(QStringLiteral("<b style=\"color:red\">G1 X60 Y0 Z300</b><br>G1 X70 Y0 Z300"));
        riche->setText(QStringLiteral("G1 X60 Y0 Z300\nG1 X70 Y0 Z300"));
        QGuiApplication::clipboard()->setMimeData(riche);
        QTest::keyClick(f().Programme, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ed().Ligne(5), std::string("G1 X50\tY0 Z300G1 X60 Y0 Z300"));
        QCOMPARE(ed().Ligne(6), std::string("G1 X70 Y0 Z300"));
        QTextCursor colle(f().Programme->document()->findBlockByNumber(6));
        colle.movePosition(QTextCursor::EndOfBlock);
        QVERIFY(colle.charFormat().fontWeight() != QFont::Bold);
        QVERIFY(!colle.charFormat().hasProperty(QTextFormat::ForegroundBrush));
        QTest::keyClick(f().Programme, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed().Nombre_Lignes(), 7);
        const std::vector<int> lignes = Lignes_Executees();
        QCOMPARE(lignes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        QCOMPARE(e.mouvements[3].pose.X, 30.0);
        QCOMPARE(e.mouvements[5].pose.X, 50.0);
    }

    void annuler_apres_une_simulation() {
        // A run paints lines and marks the refused one; none of it is an edit: the text is
        // not modified by it, and Ctrl+Z takes back the user's last edit in one step.
        const std::string texte = std::string(Depart) + "\r\nG1 X20 Y0 Z300\r\nG0 X0 Y-760 Z20\r\nG1 X0\r\n";
        e.Ouvrir_Iso(e.dossier.Ecrire("annuler.nc", texte));
        Fin_De_Ligne(1);
        QTest::keyClicks(f().Programme, " F100");
        QVERIFY(f().Programme->document()->isModified());
        const int etapes = f().Programme->document()->availableUndoSteps();
        f().mnuExecute->trigger();
        QCOMPARE(f().Programme->document()->availableUndoSteps(), etapes);
        QVERIFY(ed().Gras(2));
        QCOMPARE(ed().Couleur(2), 255);
        QTest::keyClick(f().Programme, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed().Ligne(1), std::string("G1 X20 Y0 Z300"));
        QCOMPARE(ed().Texte(), texte);
        QVERIFY(!f().Programme->document()->isModified());
        // The marks stay.
        QVERIFY(ed().Gras(2));
        QCOMPARE(ed().Couleur(1), 16711680);

        // A renumbering is one undo step.
        f().mnuRenum->trigger();
        QCOMPARE(ed().Ligne(1), std::string("N2G1 X20 Y0 Z300"));
        QCOMPARE(ed().Couleur(1), 0xFF8080);
        f().Programme->setFocus();
        QTest::keyClick(f().Programme, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed().Texte(), texte);
    }

    void encodage_et_fins_de_ligne_gardes() {
        // A Windows-1252 file with LF line ends: a line typed in takes LF, the accents stay
        // in Windows-1252.
        const std::string chemin = e.dossier.Ecrire("cp1252.nc", "(PI\xC8"
                                                                 "CE)\nG0 X1\n");
        e.Ouvrir_Iso(chemin);
        Fin_De_Ligne(0);
        QTest::keyClick(f().Programme, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(f().Programme, "(");
        QTest::sendKeyEvent(QTest::Click, f().Programme, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
        QTest::keyClicks(f().Programme, "tape)");
        QTest::keyClick(f().Programme, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Lire_Tout(chemin), std::string("(PI\xC8"
                                                "CE)\n(\xE9tape)\nG0 X1\n"));
    }

    void conversion_des_fins_de_ligne() {
        struct Cas {
            const char* nom;
            QString entree, attendu;
        };
        for (const Cas& c : {Cas{"CR LF", "a\r\nb", "a\nb"}, Cas{"CR seul", "a\rb\r", "a\nb\n"},
                             Cas{"separateurs", QStringLiteral("a\u2028b\u2029c\u0085d"), "a\nb\nc\nd"},
                             Cas{"controles", QStringLiteral("a\u0007\tb\u007f"), "a\tb"},
                             Cas{"CR CR LF", "a\r\r\nb", "a\n\nb"}}) {
            QCOMPARE(Texte_En_Lignes(c.entree), c.attendu);
        }
    }
};

QTEST_MAIN(Editeur_Programme_Test)
#include "editeur_programme_test.moc"
