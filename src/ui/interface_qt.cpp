// The user-interface port on Qt.
#include "ui/interface_qt.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

#include "ui/vue_3d.h"

namespace halvex {

// Installs the default error box and question box, both parented to the window; tests may replace
// either function afterwards.
Interface_Qt::Interface_Qt(Vue_3D& vue, QWidget& fenetre) : vue_(vue), fenetre_(fenetre) {
    Afficher_Erreur = [this](const QString& titre, const QString& texte) {
        QMessageBox::critical(&fenetre_, titre, texte);
    };
    Poser_Question = [this](const QString& titre, const QString& texte, const QStringList& choix) {
        // Built with no standard buttons, so the box offers only the given choices.
        QMessageBox boite(QMessageBox::Question, titre, texte, QMessageBox::NoButton, &fenetre_);
        std::vector<QAbstractButton*> boutons;
        for (const QString& c : choix)
            boutons.push_back(boite.addButton(c, QMessageBox::AcceptRole));
        // The cast holds because addButton with a role creates a QPushButton.
        if (!boutons.empty()) boite.setDefaultButton(static_cast<QPushButton*>(boutons.front()));
        boite.exec();
        // A box closed without any choice pressed matches no button and falls through to 0.
        for (std::size_t k = 0; k < boutons.size(); ++k)
            if (boite.clickedButton() == boutons[k]) return static_cast<int>(k);
        return 0;
    };
}

int Interface_Qt::Question(const std::string& titre, const std::string& texte,
                           const std::vector<std::string>& choix) {
    QStringList liste;
    for (const auto& c : choix)
        liste << QString::fromStdString(c);
    return Poser_Question(QString::fromStdString(titre), QString::fromStdString(texte), liste);
}

// Stops once Terminer has run. Otherwise the order is: count the redraw, refresh the panel from
// the model, paint the view, then give the run control its turn.
void Interface_Qt::Redessiner() {
    if (termine_) return;
    ++Redessins;
    if (Rafraichir) Rafraichir();
    vue_.Pic_Paint();
    if (Apres_Dessin) Apres_Dessin();
}

void Interface_Qt::Traiter_Evenements() {
    if (termine_) return;
    if (Rafraichir) Rafraichir();
    // Events are processed here unless Evenements_Differes is set and returns true, in which case
    // Apres_Dessin handles them at its own rhythm.
    if (!(Evenements_Differes && Evenements_Differes())) QCoreApplication::processEvents();
    if (Apres_Dessin) Apres_Dessin();
}

// Gives only the run control its turn; it neither refreshes the panel nor paints.
void Interface_Qt::Tour_Sans_Image() {
    if (termine_) return;
    if (Apres_Dessin) Apres_Dessin();
}

bool Interface_Qt::Suivre_Chargement(const std::string& etape, uint64_t fait, uint64_t total) {
    // True means to go on loading: it is returned once the window is closed or when no Suivi is
    // plugged, and otherwise Suivi answers, as Suivi_Chargement_Qt does with false on cancel.
    return termine_ || !Suivi || Suivi(etape, fait, total);
}

void Interface_Qt::Boite_Message(const std::string& titre, const std::string& texte) {
    Afficher_Erreur(QString::fromStdString(titre), QString::fromStdString(texte));
}

void Interface_Qt::Reinitialiser_Vue() {
    vue_.Init_OpenGL();
}

void Interface_Qt::Init_Lumiere() {
    vue_.Init_Lumiere();
}

void Interface_Qt::Dessiner_Chargement() {
    vue_.Dessine_Chargement();
}

} // namespace halvex
