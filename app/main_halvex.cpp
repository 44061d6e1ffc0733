// The Halvex program: the main window on the program folder, then the machine chooser.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "ui/fenetre_principale.h"
#include "ui/images.h"
#include "ui/vue_3d.h"

namespace {

// The program folder holds Halvex.ini: the executable's own folder (the build copies the
// data there), else ../share/halvex beside it (an installed program).
QString Dossier_Programme(const QString& dossier_executable) {
    const QDir ici(dossier_executable);
    if (QFileInfo::exists(ici.filePath(QStringLiteral("Halvex.ini")))) return ici.absolutePath();
    const QString installe = ici.filePath(QStringLiteral("../share/halvex"));
    if (QFileInfo::exists(QDir(installe).filePath(QStringLiteral("Halvex.ini"))))
        return QDir(installe).absolutePath();
    return ici.absolutePath();
}

} // namespace

int main(int argc, char** argv) {
    QSurfaceFormat::setDefaultFormat(halvex::Vue_3D::Format_Demande());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvex"));
    QApplication::setApplicationVersion(QStringLiteral(HALVEX_VERSION));
    QApplication::setWindowIcon(halvex::Icone_Halvex());

    halvex::HALVEX_FRM fenetre(Dossier_Programme(QCoreApplication::applicationDirPath()).toStdString());
    fenetre.show();
    // The chooser opens once the main window stands, placed relative to it.
    QTimer::singleShot(0, &fenetre, &halvex::HALVEX_FRM::Demarrer);
    return app.exec();
}
