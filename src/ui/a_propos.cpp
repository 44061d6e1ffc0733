// The about box.
#include "ui/a_propos.h"

#include <QLabel>
#include <QPushButton>

#include "ui/images.h"
#include "ui/table_textes.h"

namespace halvex {

namespace {
constexpr const char* Texte_Avertissement =
    "Ce programme simule une machine-outil ; il ne remplace pas la vérification du programme "
    "sur la machine réelle. Il est fourni tel quel, sans aucune garantie, expresse ou implicite, "
    "notamment d'aptitude à un usage particulier. L'auteur ne saurait être tenu responsable des "
    "dommages résultant de son utilisation.";
} // namespace

frmAbout::frmAbout(const QString& titre, const QString& version, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setWindowTitle(QString::fromUtf8(Texte_501) + QLatin1Char(' ') + titre);
    // Not modal, so the main window stays usable while the box is open.
    setModal(false);
    // The children below have absolute geometries laid out for this 400 by 210 size; there is no
    // layout to resize them.
    setFixedSize(400, 210);

    auto* image = new QLabel(this);
    image->setPixmap(Image_Halvex(64));
    image->setGeometry(16, 16, 64, 64);

    lblTitle = new QLabel(titre, this);
    QFont f = lblTitle->font();
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    lblTitle->setFont(f);
    lblTitle->setGeometry(96, 16, 288, 34);

    lblVersion = new QLabel(QString::fromUtf8(Texte_502) + QLatin1Char(' ') + version, this);
    lblVersion->setGeometry(96, 52, 288, 20);

    // The notice has accented letters, so it is read as UTF-8; it wraps to fit the 368 by 76 box.
    lblAvertissement = new QLabel(QString::fromUtf8(Texte_Avertissement), this);
    lblAvertissement->setWordWrap(true);
    lblAvertissement->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblAvertissement->setGeometry(16, 92, 368, 76);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(304, 174, 80, 26);
    // Enter presses OK.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
}

} // namespace halvex
