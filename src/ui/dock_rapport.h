// The report of the last run in the main window: the dock "Rapport" listing its events
// (line, kind, message), a click selecting the line in the editor; the run's counts in the
// status bar at its end; "Fichier > Enregistrer rapport" (its JSON report) and the Options
// item "Calcul du jeu".
#pragma once

#include <QDockWidget>

#include <string>

#include "rapport/rapport.h"

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace halvex {

class HALVEX_FRM;

class Dock_Rapport : public QDockWidget {
    Q_OBJECT
  public:
    // Docks itself at the window's right, adds its two menu items and follows the runs of
    // the window's simulator (its start, events and end hooks).
    explicit Dock_Rapport(HALVEX_FRM& fenetre);
    ~Dock_Rapport() override;

    // One row per event of the run: the program line, the kind, the first log line.
    QTreeWidget* Liste = nullptr;
    QAction* mnuEnregistrerRapport = nullptr;
    QAction* mnuCalculJeu = nullptr;

    // The editor shows the program with the line of row `rangee` selected.
    void Selectionner(int rangee);
    // The last run's report into a file chosen in the save dialog; a message box when no
    // run has ended or the file cannot be written.
    void Enregistrer_Rapport();
    // Whether a run has ended since the window opened (its report can be saved).
    bool Rapport_Disponible() const { return complet_; }

    // The French name of an event's kind, as the list shows it.
    static QString Nom_Genre(Genre_Evenement genre);

  private:
    void Debut();
    void Ajouter(const Evenement_Execution& e);
    void Fin();

    HALVEX_FRM& f_;
    Contexte_Execution contexte_;
    std::string debut_, fin_;
    bool complet_ = false;
};

} // namespace halvex
