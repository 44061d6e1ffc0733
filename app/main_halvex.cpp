// The Halvex program: the main window on the program folder, then the files named on the
// command line (an ISO program, a project) and the machine chooser.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "machine/ini.h"
#include "ui/fenetre_principale.h"
#include "ui/images.h"
#include "ui/vue_3d.h"

namespace {

const char* const Usage = "Usage : halvex [FICHIER]...\n"
                          "Simulateur de machine-outil tripode.\n"
                          "  FICHIER.prj            ouvre ce projet (machine, outil, vue, pièce, programme)\n"
                          "  FICHIER (autre)        ouvre ce programme ISO dans l'éditeur\n"
                          "                         (.nc, .ngc, .num, .mpf, .iso, .tap, .txt...)\n"
                          "  --help                 cette aide\n"
                          "Sans projet, la liste des machines s'ouvre au démarrage.\n";

} // namespace

int main(int argc, char** argv) {
    // The help needs no display.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
    QSurfaceFormat::setDefaultFormat(halvex::Vue_3D::Format_Demande());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvex"));
    QApplication::setApplicationVersion(QStringLiteral(HALVEX_VERSION));
    QApplication::setWindowIcon(halvex::Icone_Halvex());

    // Qt has taken its own options out; what is left are files, "--" ending the options.
    QStringList fichiers;
    bool options = true;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (const QString& a : arguments) {
        if (options && a == QStringLiteral("--")) {
            options = false;
        } else if (options && a.startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "halvex : option inconnue : %s\n%s", a.toLocal8Bit().constData(), Usage);
            return 2;
        } else {
            fichiers << a;
        }
    }

    // The program folder: beside the executable (a build) or ../share/halvex (installed).
    halvex::HALVEX_FRM fenetre(
        halvex::Trouver_Dossier_Programme(QCoreApplication::applicationDirPath().toStdString()));
    fenetre.show();
    // The files and the chooser once the main window stands (the chooser is placed
    // relative to it).
    QTimer::singleShot(0, &fenetre, [&fenetre, fichiers] { fenetre.Demarrer(fichiers); });
    return app.exec();
}
