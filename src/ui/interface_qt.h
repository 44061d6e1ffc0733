// The user-interface port on Qt: redraws go to the 3D view, yields to the event loop,
// message boxes to QMessageBox. The panel is refreshed from the model at every redraw
// and yield, so that it follows a run; after each, the run control gets its turn (events
// between steps, pause). Once the window closes, nothing is drawn or yielded any more.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "base/ports.h"

class QWidget;

namespace halvex {

class Vue_3D;

class Interface_Qt : public Interface_Utilisateur {
  public:
    Interface_Qt(Vue_3D& vue, QWidget& fenetre);

    void Redessiner() override;
    void Traiter_Evenements() override;
    void Tour_Sans_Image() override;
    bool Suivre_Chargement(const std::string& etape, uint64_t fait, uint64_t total) override;
    void Boite_Message(const std::string& titre, const std::string& texte) override;
    void Reinitialiser_Vue() override;
    void Dessiner_Chargement() override;
    void Init_Lumiere() override;
    int Question(const std::string& titre, const std::string& texte,
                 const std::vector<std::string>& choix) override;

    // Refreshes the window's views of the model (the main window plugs it).
    std::function<void()> Rafraichir;
    // Called after every redraw and yield (the run control plugs it).
    std::function<void()> Apres_Dessin;
    // True when a yield leaves the events to Apres_Dessin's own rhythm (a run with "Animation"
    // off: every pass of events composes the whole window anew, a frame on screen).
    std::function<bool()> Evenements_Differes;
    // Follows a long load (a progress dialog); when empty, loads are not followed.
    std::function<bool(const std::string& etape, uint64_t fait, uint64_t total)> Suivi;
    // The window is closing: redraws and yields do nothing from now on.
    void Terminer() { termine_ = true; }
    // Redraws made so far.
    long Redessins = 0;
    // Shows an error box; QMessageBox::critical unless replaced (tests answer it).
    std::function<void(const QString& titre, const QString& texte)> Afficher_Erreur;
    // Asks a question with one button per answer; the index of the one pressed (the first,
    // the default, when the box is closed). A QMessageBox unless replaced (tests answer it).
    std::function<int(const QString& titre, const QString& texte, const QStringList& choix)> Poser_Question;

  private:
    Vue_3D& vue_;
    QWidget& fenetre_;
    bool termine_ = false;
};

} // namespace halvex
