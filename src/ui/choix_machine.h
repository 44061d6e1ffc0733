// The machine chooser PreVisu, "Liste Machines": the machines of the settings file in a
// list; a click tries a machine out; the "Charger" button, a double-click on an entry or
// closing the window loads the chosen one. It stays above the other windows and does not
// block the main window.
#pragma once

#include <QWidget>

#include <functional>

#include "simulation/simulateur.h"

class QListWidget;
class QPushButton;

namespace halvex {

class PreVisu : public QWidget {
    Q_OBJECT
  public:
    // `principale` is the main window: the chooser is placed relative to it.
    PreVisu(Simulateur& s, QWidget* principale);

    // Opens the chooser: the list read anew, the window placed and shown.
    void Ouvrir();
    // The program ends: the window closes without loading anything.
    void Terminer();

    // Runs a command that may take a while (the trial load, the load); the main window
    // plugs its own, which disables the other commands meanwhile.
    std::function<void(const std::function<void()>&)> Executer;

    QListWidget* List1;
    QPushButton* Bouton_Charger;
    Definition_Machine Machine_Apercu;

  signals:
    // The simulator changed (a trial load, a load, a refused closing).
    void Modifie();

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void Clic(int ligne);

    Simulateur& s_;
    QWidget* principale_;
    bool chargement_ = false;
    bool termine_ = false;
};

} // namespace halvex
