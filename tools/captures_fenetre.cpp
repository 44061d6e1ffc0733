// captures_fenetre: the pictures of the main window for the README, taken under X (Xvfb
// will do): the demonstration machine running Demo_5axes.nc over its work piece, during
// the run and after it. captures_fenetre <program folder> <output folder> [width height]
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "ui/choix_machine.h"
#include "ui/fenetre_principale.h"
#include "ui/vue_3d.h"

using namespace halvex;

int main(int argc, char** argv) {
    QSurfaceFormat::setDefaultFormat(Vue_3D::Format_Demande());
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("Usage : captures_fenetre <dossier programme> <dossier de sortie> [largeur hauteur]\n",
                   stderr);
        return 2;
    }
    const QString dossier = QString::fromLocal8Bit(argv[1]);
    const QDir sortie(QString::fromLocal8Bit(argv[2]));
    const int largeur = argc > 4 ? QString::fromLocal8Bit(argv[3]).toInt() : 1280;
    const int hauteur = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 800;
    // Settings of a first start, kept away from the user's.
    QTemporaryDir reglages;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, reglages.path());

    HALVEX_FRM f(dossier.toStdString());
    f.resize(largeur, hauteur);
    f.move(0, 0);
    f.show();
    f.Demarrer();
    QApplication::processEvents();
    f.Choix_Machine->close();
    f.CMDialog1.Ouvrir = [&](const QString&, const char*, const QString&) {
        return std::optional<QString>(QDir(dossier).filePath(QStringLiteral("Piece_Demo.stl")));
    };
    f.Charger_Piece_Menu();
    f.Ouvrir_Fichier(QDir(dossier).filePath(QStringLiteral("Demo_5axes.nc")));
    f.OptionTracerParcours->click();
    // The machine and the piece framed, as the Home key does.
    f.Recadrer();

    auto prendre = [&](const char* nom) {
        QApplication::processEvents();
        const QImage image = f.grab().toImage();
        const QString chemin = sortie.filePath(QString::fromLatin1(nom));
        if (!image.save(chemin)) std::fprintf(stderr, "captures_fenetre : %s non écrit\n", nom);
    };
    int blocs = 0;
    f.Simulation().Sur_Mouvement = [&](int, const Position_Outil&, bool) {
        if (++blocs == 24) prendre("fenetre_simulation.png");
    };
    f.Executer_Simulation();
    f.Simulation().Sur_Mouvement = nullptr;
    prendre("fenetre_principale.png");
    return 0;
}
