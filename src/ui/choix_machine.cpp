// The machine chooser window; the choosing and loading themselves are the core's.
#include "ui/choix_machine.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>

#include "simulation/chargement.h"

namespace halvex {

namespace {
// Twips at 15 per pixel: the window's top edge 150 twips below the main window's.
constexpr int Decalage_Haut = 10;
constexpr int Largeur = 321, Hauteur = 196;
constexpr int Hauteur_Bouton = 26;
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
    List1->setGeometry(8, 8, Largeur - 16, Hauteur - 24 - Hauteur_Bouton);
    connect(List1, &QListWidget::currentRowChanged, this, &PreVisu::Clic);
    // Loading is what closing does: the button and a double-click close the window.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { close(); });
    Bouton_Charger = new QPushButton(QStringLiteral("Charger"), this);
    Bouton_Charger->setObjectName(QStringLiteral("Bouton_Charger"));
    Bouton_Charger->setGeometry(Largeur - 8 - 96, Hauteur - 8 - Hauteur_Bouton, 96, Hauteur_Bouton);
    Bouton_Charger->setDefault(true);
    Bouton_Charger->setToolTip(QStringLiteral("Charger la machine choisie"));
    connect(Bouton_Charger, &QPushButton::clicked, this, [this] { close(); });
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
