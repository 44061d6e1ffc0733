// A main window for the window tests: on a copy of the demonstration program folder, with
// its settings in that folder (never the user's), its message boxes and file dialogs
// answered by the test, the machine loaded by the chooser's "Charger" button.
#pragma once

#include <QtTest>

#include <QListWidget>
#include <QPushButton>
#include <QSettings>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulation/simulateur.h"
#include "test_support.h"
#include "ui/choix_machine.h"
#include "ui/fenetre_principale.h"
#include "ui/interface_qt.h"

namespace halvex::test {

// The window's settings below `dossier` for the rest of the test program.
inline void Isoler_Reglages(const std::filesystem::path& dossier) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString((dossier / "reglages").string()));
}

// One motion block of a run as halvex-sim's CSV has it: the line, the target pose, the
// result, the axis values and the tool tip reached.
struct Mouvement_Csv {
    int ligne;
    Position_Outil pose;
    bool ok;
    Valeurs_Axes axes;
    Vecteur pointe;
};

inline bool Memes_Mouvements(const Mouvement_Csv& a, const Mouvement_Csv& b) {
    auto proche = [](double x, double y) { return std::fabs(x - y) <= 1e-9 * (1 + std::fabs(x)); };
    bool meme = a.ligne == b.ligne && a.ok == b.ok && proche(a.pose.X, b.pose.X) &&
                proche(a.pose.Y, b.pose.Y) && proche(a.pose.Z, b.pose.Z) && proche(a.pose.I, b.pose.I) &&
                proche(a.pose.J, b.pose.J) && proche(a.pose.K, b.pose.K) && proche(a.pointe.X, b.pointe.X) &&
                proche(a.pointe.Y, b.pointe.Y) && proche(a.pointe.Z, b.pointe.Z);
    for (std::size_t i = 1; i < a.axes.size(); ++i)
        meme = meme && proche(a.axes[i], b.axes[i]);
    return meme;
}

class Fenetre_Essai {
  public:
    Dossier_Temporaire dossier;
    std::unique_ptr<HALVEX_FRM> f;
    std::vector<Boite_Recue> boites;
    std::optional<QString> reponse_ouvrir;
    std::optional<QString> reponse_sauver;
    QString propose_ouvrir;
    QString dossier_sauver;
    std::vector<Mouvement_Csv> mouvements;

    Fenetre_Essai() {
        std::filesystem::copy(HALVEX_DATA, dossier.Chemin(), std::filesystem::copy_options::recursive);
        Isoler_Reglages(dossier.Chemin());
    }

    // A new window (the previous one closed first), shown at `taille`.
    void Ouvrir_Fenetre(QSize taille = QSize(1000, 700)) {
        if (f) f->close();
        f = std::make_unique<HALVEX_FRM>(dossier.Chemin().string());
        f->Interface().Afficher_Erreur = [this](const QString& t, const QString& m) {
            boites.push_back({t.toStdString(), m.toStdString()});
        };
        f->CMDialog1.Ouvrir = [this](const QString&, const char*, const QString& nom) {
            propose_ouvrir = nom;
            return reponse_ouvrir;
        };
        f->CMDialog1.Sauver = [this](const QString&, const char*, const QString& d) {
            dossier_sauver = d;
            return reponse_sauver;
        };
        if (taille.isValid()) f->resize(taille);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }

    // Start-up, then the first machine loaded with the chooser's button.
    void Charger_Machine() {
        f->Demarrer();
        QVERIFY(QTest::qWaitForWindowExposed(f->Choix_Machine));
        QTest::mouseClick(f->Choix_Machine->Bouton_Charger, Qt::LeftButton);
        QVERIFY(s().Machine_Chargee);
        QVERIFY(!f->Choix_Machine->isVisible());
    }

    // The main window made the active one. The keys of its commands work either way: another
    // test program on the same display may take the activation back at any time.
    void Activer() {
        f->activateWindow();
        f->raise();
        (void)QTest::qWaitForWindowActive(f.get(), 1000);
    }

    Simulateur& s() { return f->Simulation(); }
    std::string Donnee(const char* nom) const { return (dossier.Chemin() / nom).string(); }

    // Opens `chemin` through the menu, the dialog answering it.
    void Ouvrir_Iso(const std::string& chemin) {
        reponse_ouvrir = QString::fromStdString(chemin);
        f->mnuOuvrir->trigger();
        reponse_ouvrir.reset();
    }

    void Charger_Piece() {
        reponse_ouvrir = QString::fromStdString(Donnee("Piece_Demo.stl"));
        f->mnuCharger->trigger();
        reponse_ouvrir.reset();
    }

    // Every motion block of the runs from now on goes into `mouvements`.
    void Enregistrer_Mouvements(std::function<void()> apres = nullptr) {
        mouvements.clear();
        s().Sur_Mouvement = [this, apres](int ligne, const Position_Outil& p, bool ok) {
            mouvements.push_back({ligne, p, ok, s().Axes_Courants, s().Broche.Pointe_Outil});
            if (apres) apres();
        };
    }
};

} // namespace halvex::test
