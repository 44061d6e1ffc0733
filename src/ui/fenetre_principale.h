// The main window HALVEX_FRM: the program editor and the tool list sharing one place, the
// 3D view, the panel of frames, the message log with its lamps, the travel graph and the
// menus. Its widgets are views of the simulator: user input calls the core, and after
// every command the widgets are refreshed from the model.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simulation/simulateur.h"
#include "ui/dialogues.h"
#include "ui/editeur_qt.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

namespace halvex {

class Dock_Rapport;
class Graphique_Axes;
class Interface_Qt;
class PreVisu;
class Vue_3D;
class Zone_Log;
class frmAbout;

class HALVEX_FRM : public QMainWindow {
    Q_OBJECT
  public:
    // `Dossier_Programme` holds Halvex.ini and Machine_def/. The start-up runs here, but
    // for the machine chooser, which Demarrer opens once the window is shown.
    explicit HALVEX_FRM(const std::string& Dossier_Programme, QWidget* parent = nullptr);
    ~HALVEX_FRM() override;

    // The last step of the start-up: the machine chooser, not blocking the window.
    void Demarrer();

    Simulateur& Simulation() { return *s_; }
    Editeur_Qt& Editeur() { return *editeur_; }
    Interface_Qt& Interface() { return *ui_; }
    // The file and colour dialogs (tests answer them instead of a user).
    Dialogues CMDialog1;

    // The layout rules of the window's Resize, from the client size.
    void Disposer();
    // Every widget refreshed from the model: panel texts and options, log and lamps,
    // graph, tool tree, the editor or the tool list, menu ticks, enabled commands.
    void Rafraichir();
    // True while a run, a move, a tool change, a renumbering or a machine load goes on.
    bool Occupe() const { return occupe_ > 0; }

    // The commands of the menus, also called by the tests.
    void Ouvrir_Iso();
    void Sauver_Iso();
    void Nouveau_Iso();
    void Executer_Simulation();
    void Executer_Renumerotation();
    void Charger_Piece_Menu();
    void Couleur_Piece_Menu();
    void Couleur_Axe(int i);
    void Ouvrir_Projet_Menu();
    void Sauver_Projet_Menu();
    void Afficher_A_Propos();
    void Afficher_Choix_Machine();

    // Controls, named as the user knows them.
    QPlainTextEdit* Programme = nullptr;
    QTreeWidget* TreeViewTOOL = nullptr;
    Vue_3D* Pic = nullptr;
    QWidget* Support_BTN = nullptr;
    Zone_Log* MessageLOG = nullptr;
    Graphique_Axes* picGraph = nullptr;
    PreVisu* Choix_Machine = nullptr;
    frmAbout* A_Propos = nullptr;
    // The report of the last run (dock "Rapport", its menu items, the status bar line).
    Dock_Rapport* Rapport = nullptr;

    std::array<QRadioButton*, 3> OPT{};
    QCheckBox* CheckBox = nullptr;
    QCheckBox* OptionTracerParcours = nullptr;
    QCheckBox* CHK = nullptr;
    QLineEdit* Zgrille = nullptr;
    QSlider* SliderIncrement = nullptr;
    std::array<QLineEdit*, 6> AxeMachine{};     // 1..5
    std::array<QLabel*, 6> LabelAxeMachine{};   // 1..5
    std::array<QLabel*, 6> PictureAxeMachine{}; // 1..5
    std::array<QCheckBox*, 2> VueFix{};
    std::array<QRadioButton*, 4> VueMachine{};
    std::array<QLineEdit*, 12> AxeAbsolu{};
    std::array<QLineEdit*, 5> AxeOrigine{}; // 1..4
    QPushButton* CommandFixOrigine = nullptr;
    QSlider* sldAlpha = nullptr;
    std::array<QScrollBar*, 3> HScroll{};
    std::array<QLineEdit*, 3> Light{};
    std::array<QLineEdit*, 7> AxeDestination{}; // 1..6
    QPushButton* CommandGoto = nullptr;
    std::array<QLabel*, 3> PictureVoyant{};
    QSlider* SliderMagasin = nullptr;
    QLineEdit* Magasin = nullptr;
    QPushButton* CommandLoadTool = nullptr;
    QPushButton* CommandUnloadTool = nullptr;

    QAction* mnuOuvrirProjet = nullptr;
    QAction* mnuSauverProjet = nullptr;
    QAction* mnuOuvrir = nullptr;
    QAction* mnuSauver = nullptr;
    QAction* mnuNouveau = nullptr;
    QAction* mnuChargerMachine = nullptr;
    QAction* mnuCharger = nullptr;
    QAction* mnuDeCharger = nullptr;
    QAction* mnuQuiter = nullptr;
    QAction* mnuExecute = nullptr;
    QAction* VisuColl = nullptr;
    QAction* mnuAffichageProgramme = nullptr;
    QAction* mnuRenum = nullptr;
    QAction* mnuListeOutil = nullptr;
    QAction* mnuChargerOutil = nullptr;
    QAction* mnuDeChargerOutil = nullptr;
    QAction* mnuVueDessus = nullptr;
    QAction* mnuVueAuxilliaire = nullptr;
    QAction* mnuVueBase = nullptr;
    QAction* mnuInfoVue = nullptr;
    QAction* mnuUpdateInfoVue = nullptr;
    QAction* mnuUpdateInfoVueAuxiliaire = nullptr;
    QAction* mnuColor = nullptr;
    QAction* mnuControleOutil = nullptr; // "Contrôle outil et porte-outil"
    QAction* mnuRAZPO = nullptr;
    QAction* mnuRazLog = nullptr;
    QAction* mnuIsoEtendu = nullptr; // "ISO étendu": programs read as standard G-code
    QAction* mnuVersion = nullptr;

  protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void Creer_Menus();
    void Creer_Panneau();
    void Creer_Cadre_Affichage(QWidget* parent);
    void Creer_Cadre_Axes(QWidget* parent);
    void Creer_Cadre_Vue(QWidget* parent);
    void Creer_Cadre_Absolu(QWidget* parent);
    void Creer_Cadre_Origine(QWidget* parent);
    void Creer_Cadre_Graphique(QWidget* parent);
    void Creer_Cadre_Lumiere(QWidget* parent);
    void Creer_Cadre_Destination(QWidget* parent);
    void Creer_Cadre_Magasin(QWidget* parent);
    void Brancher();
    void Form_Load();

    // A key the window sees before the focused control.
    void Touche_Fenetre(int touche);
    // A pointer movement over the 3D view.
    void Souris_Vue(const QMouseEvent& e);
    // Runs a command that may let events through (moves, runs, loads): the other commands
    // are off meanwhile, and the widgets are refreshed afterwards. Refused while busy.
    void Commande_Longue(const std::function<void()>& f);
    // Runs a short command and refreshes the widgets afterwards. Refused while busy.
    void Commande(const std::function<void()>& f);
    void Changement_HScroll(int i, int valeur);
    void Rafraichir_Commandes();
    void Rafraichir_Arbre();
    void Rafraichir_Voyants();
    void Afficher_Programme(bool oui);
    void Erreur_Fichier(const QString& texte, const QString& chemin);

    std::unique_ptr<Simulateur> s_;
    std::unique_ptr<Interface_Qt> ui_;
    std::unique_ptr<Editeur_Qt> editeur_;
    QWidget* client_ = nullptr;

    // The key event last seen and its first receiver (a key travels up the parents).
    const QEvent* touche_vue_ = nullptr;
    QPointer<QWidget> receveur_touche_;

    int occupe_ = 0;
    bool rafraichit_ = false;
    bool fin_ = false;
    // Last file name the file dialog held (proposed by the next ISO open dialog).
    QString nom_dialogue_;
    // Last colour of the colour dialog.
    QColor couleur_dialogue_ = Qt::black;
    // The commands switched off while busy.
    std::vector<QAction*> actions_;
    std::vector<QWidget*> entrees_;
    std::vector<QLineEdit*> boites_;
    // The tool tree as last shown.
    std::vector<Noeud_Outil> arbre_affiche_;
    bool arbre_deplie_ = false;
};

} // namespace halvex
