// The Halvex program: the main window on the program folder, then the machine chooser.
#include <QApplication>
#include <QTimer>

#include "machine/ini.h"
#include "ui/fenetre_principale.h"
#include "ui/images.h"
#include "ui/vue_3d.h"

int main(int argc, char** argv) {
    QSurfaceFormat::setDefaultFormat(halvex::Vue_3D::Format_Demande());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvex"));
    QApplication::setApplicationVersion(QStringLiteral(HALVEX_VERSION));
    QApplication::setWindowIcon(halvex::Icone_Halvex());

    // The program folder: beside the executable (a build) or ../share/halvex (installed).
    halvex::HALVEX_FRM fenetre(
        halvex::Trouver_Dossier_Programme(QCoreApplication::applicationDirPath().toStdString()));
    fenetre.show();
    // The chooser opens once the main window stands, placed relative to it.
    QTimer::singleShot(0, &fenetre, &halvex::HALVEX_FRM::Demarrer);
    return app.exec();
}
