// The main window HALVEX_FRM: the 3D view in the middle, the program editor and the tool
// list (sharing one place) and the message log in docks at the left, the panel of frames
// in a dock at the bottom, the menus and the run tool bar, the status bar. Its widgets are
// views of the simulator: user input calls the core, and after every command the widgets
// are refreshed from the model. The code is split by role: the window itself (here and in
// fenetre_principale.cpp), menus and files, panel handlers, run control, view.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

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
class QDockWidget;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QSettings;
class QSlider;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWheelEvent;

namespace halvex {

class Controle_Execution;
class Dock_Rapport;
class Graphique_Axes;
class Interface_Qt;
class PreVisu;
class Vue_3D;
class Zone_Log;
class frmAbout;
class HALVEX_FRM;

// When a command of the menus may run.
enum class Disponibilite {
    Libre,     // nothing in progress
    Affichage, // also during a program run: it only changes what is shown
    Execution, // only during a program run (pause, next block, stop)
    Toujours,  // the command decides itself (quit, about, the run and single-block keys)
};

// One line of the window's command table: the menu it sits in (its caption), the item's
// object name, caption and shortcuts ("Ctrl+O", several separated by ";"), when it may
// run, the member that holds its action, and what it does: a method of the window, or a
// core operation on the simulator; whether it is ticked on and off; for the run tool bar,
// its icon (a QStyle standard pixmap) and short caption. A line with the menu alone is a
// separator; a line whose command and operation are both empty is a submenu of recent
// files, filled when it opens.
struct Entree_Menu {
    const char* Menu = nullptr;
    const char* Nom = nullptr;
    const char* Texte = nullptr;
    const char* Raccourcis = nullptr;
    Disponibilite Quand = Disponibilite::Libre;
    QAction* HALVEX_FRM::*Action = nullptr;
    void (HALVEX_FRM::*Commande)() = nullptr;
    void (*Operation)(Simulateur&) = nullptr;
    bool Cochable = false;
    int Icone = -1;
    const char* Texte_Barre = nullptr;
};

// Where the settings of the window live (size, place, docks, recent files, folders).
std::unique_ptr<QSettings> Reglages_Halvex();

class HALVEX_FRM : public QMainWindow {
    Q_OBJECT
  public:
    // `Dossier_Programme` holds Halvex.ini and Machine_def/. The start-up runs here, but
    // for the machine chooser, which Demarrer opens once the window is shown.
    explicit HALVEX_FRM(const std::string& Dossier_Programme, QWidget* parent = nullptr);
    ~HALVEX_FRM() override;

    // The last step of the start-up: the files named on the command line are opened (an ISO
    // program into the editor, a project with its machine), then the machine chooser, not
    // blocking the window, unless a project has loaded a machine.
    void Demarrer(const QStringList& fichiers = {});
    // Opens a file named on the command line or in a recent-files menu: a project when its
    // name ends in ".prj" (any case), an ISO program otherwise. False when it failed.
    bool Ouvrir_Fichier(const QString& chemin);

    Simulateur& Simulation() { return *s_; }
    Editeur_Qt& Editeur() { return *editeur_; }
    Interface_Qt& Interface() { return *ui_; }
    Controle_Execution& Execution() { return *execution_; }
    // The file and colour dialogs (tests answer them instead of a user).
    Dialogues CMDialog1;

    // Every widget refreshed from the model: panel texts and options, log and lamps,
    // graph, tool tree, the editor or the tool list, menu ticks, enabled commands.
    void Rafraichir();
    // True while a run, a move, a tool change, a renumbering or a machine load goes on.
    bool Occupe() const { return occupe_ > 0; }
    // True while a program run goes on (paused or not).
    bool Simulation_En_Cours() const;

    // The commands of the menus, also called by the tests.
    void Ouvrir_Iso();
    void Enregistrer_Iso();
    void Sauver_Iso();
    void Nouveau_Iso();
    void Executer_Simulation();
    void Executer_Depuis_Ligne();
    void Basculer_Pause();
    void Bloc_Suivant();
    void Arreter_Simulation();
    void Executer_Renumerotation();
    void Charger_Piece_Menu();
    void Decharger_Piece_Menu();
    void Couleur_Piece_Menu();
    void Couleur_Axe(int i);
    void Ouvrir_Projet_Menu();
    void Sauver_Projet_Menu();
    void Afficher_A_Propos();
    void Afficher_Choix_Machine();
    void Afficher_Zone_Programme();
    void Afficher_Liste_Outils();
    void Charger_Outil_Menu();
    void Decharger_Outil_Menu();
    void Basculer_Visu_Collision();
    void Raz_Parcours();
    void Raz_Log();
    void Basculer_Controle_Outil();
    void Basculer_Animation();
    void Basculer_Iso_Etendu();
    void Recadrer();
    void Quitter();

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

    // The docks: the editor and the tool list, the log, the panel.
    QDockWidget* Dock_Programme = nullptr;
    QDockWidget* Dock_Journal = nullptr;
    QDockWidget* Dock_Panneau = nullptr;
    QToolBar* Barre_Simulation = nullptr;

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
    QAction* mnuProjetsRecents = nullptr;
    QAction* mnuOuvrir = nullptr;
    QAction* mnuIsoRecents = nullptr;
    QAction* mnuEnregistrer = nullptr;
    QAction* mnuSauver = nullptr;
    QAction* mnuNouveau = nullptr;
    QAction* mnuChargerMachine = nullptr;
    QAction* mnuCharger = nullptr;
    QAction* mnuDeCharger = nullptr;
    QAction* mnuQuiter = nullptr;
    QAction* mnuExecute = nullptr;
    QAction* mnuPause = nullptr;
    QAction* mnuBlocSuivant = nullptr;
    QAction* mnuExecuteDepuisLigne = nullptr;
    QAction* mnuArret = nullptr;
    QAction* VisuColl = nullptr;
    QAction* mnuAffichageProgramme = nullptr;
    QAction* mnuRenum = nullptr;
    QAction* mnuListeOutil = nullptr;
    QAction* mnuChargerOutil = nullptr;
    QAction* mnuDeChargerOutil = nullptr;
    QAction* mnuVueDessus = nullptr;
    QAction* mnuVueAuxilliaire = nullptr;
    QAction* mnuVueBase = nullptr;
    QAction* mnuRecadrer = nullptr;
    QAction* mnuInfoVue = nullptr;
    QAction* mnuUpdateInfoVue = nullptr;
    QAction* mnuUpdateInfoVueAuxiliaire = nullptr;
    QAction* mnuColor = nullptr;
    QAction* mnuControleOutil = nullptr; // "Contrôle outil et porte-outil"
    QAction* mnuAnimation = nullptr;     // "Animation": off, a run draws at most 25 frames a second
    QAction* mnuRAZPO = nullptr;
    QAction* mnuRazLog = nullptr;
    QAction* mnuIsoEtendu = nullptr; // "ISO étendu": programs read as standard G-code
    QAction* mnuVersion = nullptr;

    // The window's commands, menu by menu, in order.
    static const std::vector<Entree_Menu>& Table_Commandes();

  protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    // The window (fenetre_principale.cpp).
    void Creer_Docks();
    void Form_Load();
    void Restaurer_Disposition();
    void Enregistrer_Disposition();
    // A key pressed anywhere in the window, seen once, at its first receiver. True when it
    // is used up here.
    bool Touche_Fenetre(QObject* receveur, const QKeyEvent& e);
    // The command whose shortcut is that key, run from the key press. True when it ran.
    bool Touche_Commande(QWidget* receveur, const QKeyEvent& e);
    // Runs a command that may let events through (moves, runs, loads): the other commands
    // are off meanwhile, and the widgets are refreshed afterwards. Refused while busy.
    void Commande_Longue(const std::function<void()>& f);
    // Runs a short command and refreshes the widgets afterwards. Refused while busy.
    void Commande(const std::function<void()>& f);
    // Runs a command that only changes what is shown: also during a program run.
    void Commande_Affichage(const std::function<void()>& f);
    void Rafraichir_Commandes();
    void Rafraichir_Arbre();
    void Rafraichir_Voyants();
    void Afficher_Programme(bool oui);
    void Erreur_Fichier(const QString& texte, const QString& chemin);

    // Menus and files (fenetre_menus.cpp).
    void Creer_Menus();
    void Lancer_Entree(const Entree_Menu& e);
    void Remplir_Recents(QMenu* menu, const QString& genre);
    void Ajouter_Recent(const QString& genre, const QString& chemin);
    QString Dossier_Dialogue(const QString& genre) const;
    void Retenir_Dossier(const QString& genre, const QString& chemin);
    bool Ouvrir_Iso_Chemin(const QString& chemin);
    bool Ecrire_Iso(const QString& chemin);
    bool Ouvrir_Projet_Chemin(const QString& chemin);
    void Rafraichir_Titre();

    // Panel (fenetre_panneau.cpp).
    void Creer_Panneau();
    void Creer_Cadre_Affichage();
    void Creer_Cadre_Axes();
    void Creer_Cadre_Vue();
    void Creer_Cadre_Absolu();
    void Creer_Cadre_Origine();
    void Creer_Cadre_Graphique();
    void Creer_Cadre_Lumiere();
    void Creer_Cadre_Destination();
    void Creer_Cadre_Magasin();
    // The frames in a row (panel at the top or bottom) or in two columns (at a side).
    void Disposer_Panneau(bool en_ligne);
    void Brancher_Panneau();
    void Rafraichir_Panneau();
    void Changement_HScroll(int i, int valeur);

    // View (fenetre_vue.cpp).
    bool Evenement_Vue(QEvent* e);
    void Souris_Vue(const QMouseEvent& e, bool appui);
    void Molette(const QWheelEvent& e);
    void Touche_Vue(int touche);

    std::unique_ptr<Simulateur> s_;
    std::unique_ptr<Interface_Qt> ui_;
    std::unique_ptr<Editeur_Qt> editeur_;
    std::unique_ptr<Controle_Execution> execution_;
    QStackedWidget* zone_programme_ = nullptr;
    QScrollArea* defilement_panneau_ = nullptr;
    QScrollArea* defilement_journal_ = nullptr;
    QGridLayout* grille_panneau_ = nullptr;
    std::vector<QGroupBox*> cadres_;
    bool panneau_en_ligne_ = true;

    int occupe_ = 0;
    bool rafraichit_ = false;
    bool fin_ = false;
    // The file the editor's text was read from or written to; empty for a new text.
    QString fichier_editeur_;
    // The name each open dialog proposes, by kind of file ("iso", "piece", "projet").
    QString nom_iso_, nom_piece_, nom_projet_;
    // Last colour of the colour dialog.
    QColor couleur_dialogue_ = Qt::black;
    // Each action with the line of the table it comes from.
    std::vector<std::pair<QAction*, const Entree_Menu*>> actions_;
    // The panel's controls that only change what is shown, and the others.
    std::vector<QWidget*> entrees_affichage_;
    std::vector<QWidget*> entrees_;
    std::vector<QLineEdit*> boites_;
    // The key event last seen and its last receiver (a key travels up the parents).
    const QEvent* touche_ = nullptr;
    QPointer<QWidget> receveur_touche_;
    // The widget that had the focus when a long command started.
    QPointer<QWidget> focus_avant_;
    // The tool tree as last shown.
    std::vector<Noeud_Outil> arbre_affiche_;
    bool arbre_deplie_ = false;
};

} // namespace halvex
