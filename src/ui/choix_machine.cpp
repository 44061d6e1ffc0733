// The machine chooser window; the choosing and loading themselves are the core's.
#include "ui/choix_machine.h"

#include <QCloseEvent>
#include <QListWidget>

#include "simulation/chargement.h"

namespace halvex {

namespace {
// Twips at 15 per pixel: the window's top edge 150 twips below the main window's.
constexpr int Decalage_Haut = 10;
constexpr int Largeur = 321, Hauteur = 164;
} // namespace

PreVisu::PreVisu(Simulateur& s, QWidget* principale)
    : QWidget(principale, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      s_(s), principale_(principale) {
    setObjectName(QStringLiteral("PreVisu"));
    setWindowTitle(QStringLiteral("Liste Machines"));
    setFixedSize(Largeur, Hauteur);
    Executer = [](const std::function<void()>& f) { f(); };

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(8, 8, Largeur - 16, Hauteur - 16);
    QFont f = List1->font();
    f.setFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPointSizeF(9.75);
    f.setBold(true);
    f.setItalic(true);
    List1->setFont(f);
    QPalette p = List1->palette();
    p.setColor(QPalette::Text, QColor(128, 128, 128));
    List1->setPalette(p);
    connect(List1, &QListWidget::currentRowChanged, this, &PreVisu::Clic);
}

void PreVisu::Ouvrir() {
    termine_ = false;
    const auto noms = Ouvrir_Choix_Machine(s_);
    {
        const QSignalBlocker bloque(List1);
        List1->clear();
        for (const auto& nom : noms)
            List1->addItem(QString::fromStdString(nom));
        List1->setCurrentRow(-1);
    }
    const QRect cadre = principale_->frameGeometry();
    move(cadre.left() + cadre.width() / 3, cadre.top() + Decalage_Haut);
    show();
    raise();
    emit Modifie();
}

void PreVisu::Terminer() {
    termine_ = true;
    close();
}

void PreVisu::Clic(int ligne) {
    if (ligne < 0 || chargement_) return;
    Executer([&] { Clic_Choix_Machine(s_, ligne, Machine_Apercu); });
    emit Modifie();
}

void PreVisu::closeEvent(QCloseEvent* e) {
    if (termine_) {
        e->accept();
        return;
    }
    // A second request while the machine loads (its moves let events through) waits
    // for the first one.
    if (chargement_) {
        e->ignore();
        return;
    }
    chargement_ = true;
    bool charge = false;
    Executer([&] { charge = Fermer_Choix_Machine(s_); });
    chargement_ = false;
    if (charge)
        e->accept();
    else
        e->ignore();
    emit Modifie();
}

} // namespace halvex
