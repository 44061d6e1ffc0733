// Menus and files of the main window: the command table that builds the menus and the run
// tool bar, the ISO program, work piece and project commands with their dialogs, the
// recent files, the folder each kind of file was last taken from, and the title bar.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>

#include "iso/renumerotation.h"
#include "machine/ini.h"
#include "simulation/chargement.h"
#include "simulation/commandes.h"
#include "simulation/navigation.h"
#include "simulation/projet.h"
#include "ui/a_propos.h"
#include "ui/choix_machine.h"
#include "ui/controle_execution.h"
#include "ui/fenetre_principale.h"
#include "ui/suivi_chargement.h"
#include "ui/table_textes.h"

namespace halvex {

namespace {

// The application name: the whole title when no file is open, and the title given to the About
// window.
constexpr const char* Titre = "Halvex";
// At most eight paths are kept per kind; Ajouter_Recent drops the oldest beyond that.
constexpr int Nombre_Recents = 8;
// The kinds of files, each with its recent files (when kept) and its last folder.
const QString Genre_Iso = QStringLiteral("iso");
// Piece files keep only their last folder: no recent list is built or filled for them.
const QString Genre_Piece = QStringLiteral("piece");
const QString Genre_Projet = QStringLiteral("projet");

// UTF-8 conversion, used for the paths handed to the core.
std::string S(const QString& t) {
    return t.toStdString();
}

// Packs the colour as &H00BBGGRR, red in the low byte and blue in the third: QColor(255, 128, 0)
// gives 255 + 128 × 256 = 33023 (0x0080FF).
int32_t Couleur_Bgr(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// The tool tip of a button of the tool bar: the caption and its keys.
QString Bulle(const QAction& a) {
    // Ampersands are removed first. A caption holding a tab gives its keys after the tab, so
    // &Arrêter, tab, Échap becomes "Arrêter (Échap)". Otherwise the action's first shortcut is
    // used in the platform's notation, so S&imulation Fichier with F5 gives "Simulation Fichier
    // (F5)". With no shortcut, the caption stands alone.
    QString t = a.text().remove(QLatin1Char('&'));
    const qsizetype tab = t.indexOf(QLatin1Char('\t'));
    QString touches = tab >= 0 ? t.mid(tab + 1) : a.shortcut().toString(QKeySequence::NativeText);
    if (tab >= 0) t.truncate(tab);
    return touches.isEmpty() ? t : t + QStringLiteral(" (") + touches + QLatin1Char(')');
}

// Read from the settings key recents/<genre>; an absent key gives an empty list.
QStringList Recents(const QString& genre) {
    return Reglages_Halvex()->value(QStringLiteral("recents/") + genre).toStringList();
}

} // namespace

// ---------------------------------------------------------------- the command table

const std::vector<Entree_Menu>& HALVEX_FRM::Table_Commandes() {
    using F = HALVEX_FRM;
    using D = Disponibilite;
    // Built once and never changed: Creer_Menus keeps the address of each entry in its connections
    // and in actions_, so the entries must stay where they are. An entry with only a menu is a
    // separator, and one with neither command nor core operation is a recent files submenu.
    // Consecutive entries share a menu, so each menu's entries stay together here.
    static const std::vector<Entree_Menu> table = {
        // menu, name, caption, shortcuts, when, action, command, core operation, tick, icon, tool bar
        {"&Fichier", "mnuOuvrirProjet", "Ouvrir Projet", "Ctrl+P", D::Libre, &F::mnuOuvrirProjet,
         &F::Ouvrir_Projet_Menu},
        {"&Fichier", "mnuSauverProjet", "Sauver Projet", "Ctrl+Shift+P", D::Libre, &F::mnuSauverProjet,
         &F::Sauver_Projet_Menu},
        {"&Fichier", "mnuProjetsRecents", "Projets &récents", nullptr, D::Libre, &F::mnuProjetsRecents},
        {"&Fichier"},
        {"&Fichier", "mnuOuvrir", "&Ouvrir fichier ISO", "Ctrl+O", D::Libre, &F::mnuOuvrir, &F::Ouvrir_Iso},
        {"&Fichier", "mnuIsoRecents", "Fichiers ISO r&écents", nullptr, D::Libre, &F::mnuIsoRecents},
        {"&Fichier", "mnuEnregistrer", "&Enregistrer fichier ISO", "Ctrl+S", D::Libre, &F::mnuEnregistrer,
         &F::Enregistrer_Iso},
        {"&Fichier", "mnuSauver", "&Sauver Fichier ISO", "Ctrl+Shift+S", D::Libre, &F::mnuSauver,
         &F::Sauver_Iso},
        {"&Fichier", "mnuNouveau", "&Nouveau Fichier ISO", "Ctrl+N", D::Libre, &F::mnuNouveau,
         &F::Nouveau_Iso},
        {"&Fichier"},
        {"&Fichier", "mnuChargerMachine", "Charger &Machine", nullptr, D::Libre, &F::mnuChargerMachine,
         &F::Afficher_Choix_Machine},
        {"&Fichier", "mnuCharger", "&Charger Piece", nullptr, D::Libre, &F::mnuCharger,
         &F::Charger_Piece_Menu},
        {"&Fichier", "mnuDeCharger", "Decharger Piece", nullptr, D::Libre, &F::mnuDeCharger,
         &F::Decharger_Piece_Menu},
        {"&Fichier"},
        {"&Fichier", "mnuQuiter", "&Quitter", "Ctrl+Q", D::Toujours, &F::mnuQuiter, &F::Quitter},

        {"&Simulation", "mnuExecute", "S&imulation Fichier", "F5", D::Affichage, &F::mnuExecute,
         &F::Executer_Simulation, nullptr, false, QStyle::SP_MediaPlay, "Simuler"},
        {"&Simulation", "mnuPause", "&Pause", "Space;F6", D::Execution, &F::mnuPause, &F::Basculer_Pause,
         nullptr, true, QStyle::SP_MediaPause, "Pause"},
        {"&Simulation", "mnuBlocSuivant", "&Bloc suivant", "F10", D::Affichage, &F::mnuBlocSuivant,
         &F::Bloc_Suivant, nullptr, false, QStyle::SP_MediaSeekForward, "Bloc suivant"},
        {"&Simulation", "mnuExecuteDepuisLigne", "Simulation depuis la &ligne du curseur", "Ctrl+F5",
         D::Libre, &F::mnuExecuteDepuisLigne, &F::Executer_Depuis_Ligne, nullptr, false,
         QStyle::SP_MediaSkipForward, "Depuis la ligne"},
        // Escape is seen by the window's key handler whatever has the focus: shown, not bound.
        {"&Simulation", "mnuArret", "&Arrêter\tÉchap", nullptr, D::Execution, &F::mnuArret,
         &F::Arreter_Simulation, nullptr, false, QStyle::SP_MediaStop, "Arrêter"},
        {"&Simulation"},
        {"&Simulation", "VisuColl", "&Voir Collision", nullptr, D::Affichage, &F::VisuColl,
         &F::Basculer_Visu_Collision, nullptr, true},
        {"&Simulation"},
        {"&Simulation", "mnuAffichageProgramme", "Affichage &Zone Programme", nullptr, D::Affichage,
         &F::mnuAffichageProgramme, &F::Afficher_Zone_Programme},
        {"&Simulation", "mnuRenum", "Re&Numérotation fichier Iso", nullptr, D::Libre, &F::mnuRenum,
         &F::Executer_Renumerotation},

        {"Ou&tils", "mnuListeOutil", "&Liste outils", nullptr, D::Affichage, &F::mnuListeOutil,
         &F::Afficher_Liste_Outils},
        {"Ou&tils", "mnuChargerOutil", "C&harger Outil", nullptr, D::Libre, &F::mnuChargerOutil,
         &F::Charger_Outil_Menu},
        {"Ou&tils", "mnuDeChargerOutil", "&Décharger Outil", nullptr, D::Libre, &F::mnuDeChargerOutil,
         &F::Decharger_Outil_Menu},

        {"Vue", "mnuVueDessus", "Vue Dessus", nullptr, D::Affichage, &F::mnuVueDessus, nullptr, Vue_Dessus},
        {"Vue", "mnuVueAuxilliaire", "Vue auxilliaire", nullptr, D::Affichage, &F::mnuVueAuxilliaire, nullptr,
         Vue_Auxiliaire},
        {"Vue", "mnuVueBase", "Vue Base", nullptr, D::Affichage, &F::mnuVueBase, nullptr, Vue_Base_Fichier},
        {"Vue"},
        {"Vue", "mnuRecadrer", "&Recadrer", "Home", D::Affichage, &F::mnuRecadrer, &F::Recadrer, nullptr,
         false, QStyle::SP_TitleBarMaxButton, "Recadrer"},

        {"O&ptions", "mnuInfoVue", "Info &Vue", nullptr, D::Affichage, &F::mnuInfoVue, nullptr, Info_Vue},
        {"O&ptions", "mnuUpdateInfoVue", "&Update Info Vue", nullptr, D::Libre, &F::mnuUpdateInfoVue, nullptr,
         Stocker_Vue_Base},
        {"O&ptions", "mnuUpdateInfoVueAuxiliaire", "Update Info Vue Auxiliaire", nullptr, D::Libre,
         &F::mnuUpdateInfoVueAuxiliaire, nullptr, Stocker_Vue_Auxiliaire},
        {"O&ptions"},
        {"O&ptions", "mnuColor", "Couleur Piece", nullptr, D::Libre, &F::mnuColor, &F::Couleur_Piece_Menu},
        {"O&ptions"},
        {"O&ptions", "mnuControleOutil", "Contrôle outil et porte-outil", nullptr, D::Libre,
         &F::mnuControleOutil, &F::Basculer_Controle_Outil, nullptr, true},
        {"O&ptions", "mnuAnimation", "Animation", nullptr, D::Affichage, &F::mnuAnimation,
         &F::Basculer_Animation, nullptr, true},
        {"O&ptions"},
        {"O&ptions", "mnuRAZPO", "&Raz Affichage parcours outil", nullptr, D::Affichage, &F::mnuRAZPO,
         &F::Raz_Parcours},
        {"O&ptions", "mnuRazLog", "&RAZ Log", nullptr, D::Affichage, &F::mnuRazLog, &F::Raz_Log},
        {"O&ptions"},
        {"O&ptions", "mnuIsoEtendu", "ISO étendu", nullptr, D::Libre, &F::mnuIsoEtendu,
         &F::Basculer_Iso_Etendu, nullptr, true},

        {"A propos", "mnuVersion", "Version", nullptr, D::Toujours, &F::mnuVersion, &F::Afficher_A_Propos},
    };
    return table;
}

void HALVEX_FRM::Creer_Menus() {
    // Filled below with the entries that have both an icon and a tool bar caption.
    Barre_Simulation = addToolBar(QStringLiteral("Simulation"));
    Barre_Simulation->setObjectName(QStringLiteral("Barre_Simulation"));
    Barre_Simulation->setIconSize(QSize(18, 18));
    Barre_Simulation->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QMenu* menu = nullptr;
    QString titre_menu;
    for (const Entree_Menu& e : Table_Commandes()) {
        // A new menu starts whenever the title differs from the entry before, so a title that came
        // back after another menu would make a second menu of the same name.
        if (menu == nullptr || titre_menu != QString::fromUtf8(e.Menu)) {
            titre_menu = QString::fromUtf8(e.Menu);
            menu = menuBar()->addMenu(titre_menu);
        }
        if (e.Nom == nullptr) {
            menu->addSeparator();
            continue;
        }
        QAction* a = nullptr;
        // Only the two recent entries have neither a command nor an operation. The kind comes from
        // the name: mnuIsoRecents gives the ISO list, and any other gives the project list.
        if (e.Commande == nullptr && e.Operation == nullptr) {
            // The recent files: filled each time the submenu opens.
            QMenu* sous_menu = menu->addMenu(QString::fromUtf8(e.Texte));
            a = sous_menu->menuAction();
            const QString genre =
                QString::fromUtf8(e.Nom) == QStringLiteral("mnuIsoRecents") ? Genre_Iso : Genre_Projet;
            connect(sous_menu, &QMenu::aboutToShow, this,
                    [this, sous_menu, genre] { Remplir_Recents(sous_menu, genre); });
        } else {
            a = menu->addAction(QString::fromUtf8(e.Texte));
            if (e.Raccourcis != nullptr) {
                QList<QKeySequence> touches;
                for (const QString& t : QString::fromUtf8(e.Raccourcis).split(QLatin1Char(';')))
                    touches << QKeySequence(t);
                // Auto-repeat is kept only for entries usable outside a run that have no icon, so
                // a held F5, F10, Space or Home fires once.
                a->setShortcuts(touches);
                // A key held down starts, pauses or steps once.
                a->setAutoRepeat(e.Quand != Disponibilite::Execution && e.Icone < 0);
            }
            a->setCheckable(e.Cochable);
            // `e` is captured by reference; it lives in the static table, so it outlives the
            // action.
            connect(a, &QAction::triggered, this, [this, &e] { Lancer_Entree(e); });
        }
        a->setObjectName(QString::fromUtf8(e.Nom));
        // Stored in the window member the entry names; other code reaches the action through it,
        // as Dock_Rapport does with mnuQuiter.
        this->*e.Action = a;
        actions_.push_back({a, &e});
        // Every entry with an icon in the table also has a tool bar caption, so each one lands on
        // the run tool bar.
        if (e.Icone >= 0) {
            a->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(e.Icone)));
            if (e.Texte_Barre != nullptr) {
                a->setIconText(QString::fromUtf8(e.Texte_Barre));
                a->setToolTip(Bulle(*a));
                Barre_Simulation->addAction(a);
            }
        }
    }
}

void HALVEX_FRM::Lancer_Entree(const Entree_Menu& e) {
    // A window command is called as it is, and most wrap their own work. A core operation is
    // wrapped here: Commande for Libre entries and Commande_Affichage for all others.
    if (e.Commande != nullptr) {
        (this->*e.Commande)();
        return;
    }
    if (e.Operation == nullptr) return;
    auto operation = e.Operation;
    if (e.Quand == Disponibilite::Libre)
        Commande([&] { operation(*s_); });
    else
        Commande_Affichage([&] { operation(*s_); });
}

// ---------------------------------------------------------------- recent files and folders

void HALVEX_FRM::Remplir_Recents(QMenu* menu, const QString& genre) {
    // Rebuilt at each opening, so the submenu shows the settings as they are now, including paths
    // added since.
    menu->clear();
    const QStringList liste = Recents(genre);
    int k = 0;
    for (const QString& chemin : liste) {
        ++k;
        const QFileInfo f(chemin);
        // Each item shows its rank as accelerator, then the file name and its folder: /p/a.nc in
        // third place reads "&3  a.nc  (/p)", with native separators.
        QAction* a = menu->addAction(QStringLiteral("&%1  %2  (%3)")
                                         .arg(k)
                                         .arg(f.fileName(), QDir::toNativeSeparators(f.absolutePath())));
        // Items are greyed while occupe_ is not zero; the state is the one at the moment the
        // submenu opens.
        a->setEnabled(occupe_ == 0);
        connect(a, &QAction::triggered, this, [this, chemin] { Ouvrir_Fichier(chemin); });
    }
    // An empty list shows a greyed (aucun), and below it a greyed clear item.
    if (liste.isEmpty()) menu->addAction(QStringLiteral("(aucun)"))->setEnabled(false);
    menu->addSeparator();
    QAction* vider = menu->addAction(QStringLiteral("Effacer la liste"));
    vider->setEnabled(!liste.isEmpty());
    // Removes the settings key; the submenu is rebuilt from it at its next opening.
    connect(vider, &QAction::triggered, this,
            [genre] { Reglages_Halvex()->remove(QStringLiteral("recents/") + genre); });
}

void HALVEX_FRM::Ajouter_Recent(const QString& genre, const QString& chemin) {
    // Stored absolute, so a relative and an absolute path to one file make one entry. An earlier
    // copy is removed and the path put first: adding b to [a, b, c] gives [b, a, c], and a ninth
    // path drops the last one.
    const QString absolu = QFileInfo(chemin).absoluteFilePath();
    QStringList liste = Recents(genre);
    liste.removeAll(absolu);
    liste.prepend(absolu);
    while (liste.size() > Nombre_Recents)
        liste.removeLast();
    Reglages_Halvex()->setValue(QStringLiteral("recents/") + genre, liste);
}

QString HALVEX_FRM::Dossier_Dialogue(const QString& genre) const {
    // The folder last used for that kind of file; the program folder the first time.
    const QString d = Reglages_Halvex()->value(QStringLiteral("dossiers/") + genre).toString();
    // A stored folder that no longer exists falls back to the simulator's program folder, as does
    // no stored folder at all.
    if (!d.isEmpty() && QFileInfo(d).isDir()) return d;
    return QString::fromStdString(s_->Dossier_Programme);
}

void HALVEX_FRM::Retenir_Dossier(const QString& genre, const QString& chemin) {
    // Keeps the folder of the chosen file, not the file itself; Dossier_Dialogue proposes that
    // folder next time.
    Reglages_Halvex()->setValue(QStringLiteral("dossiers/") + genre, QFileInfo(chemin).absolutePath());
}

// ---------------------------------------------------------------- title

void HALVEX_FRM::Rafraichir_Titre() {
    // The [*] marks where Qt puts its modified sign when setWindowModified is true, so "a.nc[*] —
    // Halvex" shows a sign after a.nc while unsaved. An untitled, unmodified text shows the name
    // alone.
    const bool modifie = Programme->document()->isModified();
    QString t = QString::fromUtf8(Titre);
    if (!fichier_editeur_.isEmpty())
        t = QFileInfo(fichier_editeur_).fileName() + QStringLiteral("[*] — ") + t;
    else if (modifie)
        t = QStringLiteral("Sans titre[*] — ") + t;
    // Set only when it changes, avoiding a title update on every refresh.
    if (windowTitle() != t) setWindowTitle(t);
    setWindowModified(modifie);
}

// ---------------------------------------------------------------- ISO programs

bool HALVEX_FRM::Ouvrir_Fichier(const QString& chemin) {
    bool fait = false;
    // A path ending in .prj, in any case, opens as a project; every other path opens as an ISO
    // program with the program area shown. fait stays false unless the command runs its work and
    // the open succeeds.
    if (chemin.endsWith(QStringLiteral(".prj"), Qt::CaseInsensitive))
        Commande_Longue([&] { fait = Ouvrir_Projet_Chemin(chemin); });
    else
        Commande([&] {
            Afficher_Programme(true);
            fait = Ouvrir_Iso_Chemin(chemin);
        });
    return fait;
}

void HALVEX_FRM::Ouvrir_Iso() {
    Commande([this] {
        Afficher_Programme(true);
        Rafraichir();
        // Proposes the last ISO name in the folder last used for ISO files; after Nouveau_Iso that
        // name is *.nc, so *.nc is the proposed name.
        const QString propose = QDir(Dossier_Dialogue(Genre_Iso)).filePath(QFileInfo(nom_iso_).fileName());
        const auto chemin = CMDialog1.Ouvrir(QStringLiteral("Ouvrir fichier ISO"), Texte_101, propose);
        if (!chemin) return;
        // The name and folder are kept even if reading then fails.
        nom_iso_ = *chemin;
        Retenir_Dossier(Genre_Iso, *chemin);
        Ouvrir_Iso_Chemin(*chemin);
    });
}

bool HALVEX_FRM::Ouvrir_Iso_Chemin(const QString& chemin) {
    QFile f(chemin);
    // An open failure and a read failure both report and return before anything changes: the
    // editor, Fichier_Iso_Courant and the recent list keep their state.
    if (!f.open(QIODevice::ReadOnly)) {
        Erreur_Fichier(QStringLiteral("Lecture impossible du fichier"), chemin);
        return false;
    }
    const QByteArray octets = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        Erreur_Fichier(QStringLiteral("Lecture impossible du fichier"), chemin);
        return false;
    }
    s_->Fichier_Iso_Courant = S(chemin);
    // Fixer_Texte clears the undo history and the modified flag, so the loaded text counts as
    // saved.
    editeur_->Fixer_Texte(octets.toStdString());
    fichier_editeur_ = chemin;
    Ajouter_Recent(Genre_Iso, chemin);
    return true;
}

bool HALVEX_FRM::Ecrire_Iso(const QString& chemin) {
    std::string raison;
    // Writes the editor's bytes, in Windows-1252 when the text was read so and every character
    // fits, else in UTF-8. The write is atomic; on failure the reason is appended to the path and
    // nothing else changes.
    if (!Ecrire_Fichier_Atomique(S(chemin), editeur_->Octets(), &raison)) {
        Erreur_Fichier(QStringLiteral("Écriture impossible du fichier"),
                       chemin + QStringLiteral(" : ") + QString::fromStdString(raison));
        return false;
    }
    // Reached only after a successful write: the file becomes the current one and the text counts
    // as saved.
    s_->Fichier_Iso_Courant = S(chemin);
    fichier_editeur_ = chemin;
    Programme->document()->setModified(false);
    Ajouter_Recent(Genre_Iso, chemin);
    return true;
}

void HALVEX_FRM::Enregistrer_Iso() {
    // Into the file the text came from; a new text asks for a name.
    if (fichier_editeur_.isEmpty()) {
        Sauver_Iso();
        return;
    }
    // Writes to the file the text was last loaded from or saved to.
    Commande([this] { Ecrire_Iso(fichier_editeur_); });
}

void HALVEX_FRM::Sauver_Iso() {
    Commande([this] {
        // The save dialog opens in the last ISO folder with no name proposed; that folder is kept
        // even if the write fails.
        const auto chemin =
            CMDialog1.Sauver(QStringLiteral("Sauver Fichier ISO"), Texte_101, Dossier_Dialogue(Genre_Iso));
        if (!chemin) return;
        nom_iso_ = *chemin;
        Retenir_Dossier(Genre_Iso, *chemin);
        Ecrire_Iso(*chemin);
    });
}

void HALVEX_FRM::Nouveau_Iso() {
    Commande([this] {
        Afficher_Programme(true);
        // An empty text, which Fixer_Texte marks as Windows-1252 with CR LF line ends for its
        // later saves.
        editeur_->Fixer_Texte("");
        // With no file, Enregistrer_Iso asks for a name, and the title shows Sans titre once the
        // text is modified.
        fichier_editeur_.clear();
        nom_iso_ = QStringLiteral("*.nc");
    });
}

void HALVEX_FRM::Executer_Renumerotation() {
    Commande_Longue([this] {
        Afficher_Programme(true);
        Rafraichir();
        // The renumbering is one undo step.
        QTextCursor bloc(Programme->document());
        // Every line the core replaces between beginEditBlock and endEditBlock joins this block;
        // the cursor itself moves no text.
        bloc.beginEditBlock();
        Renumerote_Programme(*s_, *editeur_);
        bloc.endEditBlock();
    });
}

void HALVEX_FRM::Afficher_Zone_Programme() {
    Commande_Affichage([this] { Afficher_Programme(true); });
}

void HALVEX_FRM::Afficher_Liste_Outils() {
    Commande_Affichage([this] { Afficher_Programme(false); });
}

// ---------------------------------------------------------------- work piece

void HALVEX_FRM::Charger_Piece_Menu() {
    Commande_Longue([this] {
        // Proposes the last piece name in the folder last used for pieces.
        const QString propose =
            QDir(Dossier_Dialogue(Genre_Piece)).filePath(QFileInfo(nom_piece_).fileName());
        const auto chemin = CMDialog1.Ouvrir(QStringLiteral("Charger Piece"), Texte_102, propose);
        if (!chemin) return;
        nom_piece_ = *chemin;
        Retenir_Dossier(Genre_Piece, *chemin);
        // A long load shows its progress and may be abandoned: the piece before it stays.
        Suivi_Chargement_Qt suivi(*ui_, this, true);
        // suivi lives until the lambda returns, so its progress covers exactly this load.
        Charger_Piece_Commande(*s_, S(*chemin));
    });
}

void HALVEX_FRM::Decharger_Piece_Menu() {
    Commande([this] { Decharger_Piece(*s_); });
}

void HALVEX_FRM::Couleur_Piece_Menu() {
    Commande([this] {
        // The dialog starts from the colour last chosen here; a cancel leaves both that colour and
        // the piece's colour unchanged.
        const auto c = CMDialog1.Couleur(couleur_dialogue_);
        if (!c) return;
        couleur_dialogue_ = *c;
        Changer_Couleur_Piece(*s_, Couleur_Bgr(*c));
    });
}

// ---------------------------------------------------------------- display commands of the menus

void HALVEX_FRM::Basculer_Visu_Collision() {
    // Qualified, so the core's function is called and not this member of the same name.
    Commande_Affichage([this] { halvex::Basculer_Visu_Collision(*s_); });
}

void HALVEX_FRM::Raz_Parcours() {
    Commande_Affichage([this] { Raz_Trajet_Outil(*s_); });
}

void HALVEX_FRM::Raz_Log() {
    Commande_Affichage([this] { s_->Log.Efface_Log(); });
}

void HALVEX_FRM::Basculer_Controle_Outil() {
    // The collision check takes the tool and its holder in, or leaves them out.
    Commande([this] { s_->Panel.Controle_Outil = !s_->Panel.Controle_Outil; });
}

void HALVEX_FRM::Basculer_Animation() {
    // Every step drawn, or at most 25 frames a second; kept for the next sessions. Also
    // during a run: it changes only what is drawn.
    Commande_Affichage([this] {
        s_->Panel.Animation = !s_->Panel.Animation;
        Reglages_Halvex()->setValue(QStringLiteral("options/animation"), s_->Panel.Animation);
    });
}

void HALVEX_FRM::Basculer_Iso_Etendu() {
    // Programs read as standard G-code, or with the block parser's own reading.
    Commande([this] { s_->Panel.Iso_Etendu = !s_->Panel.Iso_Etendu; });
}

// ---------------------------------------------------------------- windows of the menus

void HALVEX_FRM::Afficher_A_Propos() {
    // Made on first use, owned by the window and reused after; later calls only show it and bring
    // it to the front.
    if (A_Propos == nullptr)
        A_Propos = new frmAbout(QString::fromUtf8(Titre), QCoreApplication::applicationVersion(), this);
    A_Propos->show();
    A_Propos->raise();
}

void HALVEX_FRM::Afficher_Choix_Machine() {
    Commande([this] { Choix_Machine->Ouvrir(); });
}

void HALVEX_FRM::Quitter() {
    // close() goes through the window's close event, as the title bar's close button does.
    close();
}

// ---------------------------------------------------------------- projects

void HALVEX_FRM::Ouvrir_Projet_Menu() {
    Commande_Longue([this] {
        // Proposes the last project name in the folder last used for projects.
        const QString propose =
            QDir(Dossier_Dialogue(Genre_Projet)).filePath(QFileInfo(nom_projet_).fileName());
        const auto chemin = CMDialog1.Ouvrir(QStringLiteral("Ouvrir Projet"), Texte_103, propose);
        if (!chemin) return;
        nom_projet_ = *chemin;
        Retenir_Dossier(Genre_Projet, *chemin);
        Ouvrir_Projet_Chemin(*chemin);
    });
}

bool HALVEX_FRM::Ouvrir_Projet_Chemin(const QString& chemin) {
    // Checked before the core opens it: a path that is not a readable regular file gets the
    // window's read error.
    if (!QFileInfo(chemin).isReadable() || !QFileInfo(chemin).isFile()) {
        Erreur_Fichier(QStringLiteral("Lecture impossible du fichier"), chemin);
        return false;
    }
    // A project that cannot be opened changes nothing (the core says why).
    if (!Ouvrir_Projet(*s_, S(chemin), *editeur_)) return false;
    // The project's program file, as the core set it, becomes the editor's file, and the text
    // counts as saved.
    fichier_editeur_ = QString::fromStdString(s_->Fichier_Iso_Courant);
    Programme->document()->setModified(false);
    Ajouter_Recent(Genre_Projet, chemin);
    return true;
}

void HALVEX_FRM::Sauver_Projet_Menu() {
    Commande([this] {
        // No name is proposed; the dialog opens in the last project folder.
        const auto chemin =
            CMDialog1.Sauver(QStringLiteral("Sauver Projet"), Texte_103, Dossier_Dialogue(Genre_Projet));
        if (!chemin) return;
        nom_projet_ = *chemin;
        Retenir_Dossier(Genre_Projet, *chemin);
        std::string raison;
        // Added to the recent projects only when the save succeeds; a failure shows the path with
        // the core's reason.
        if (!Sauver_Projet(*s_, S(*chemin), &raison))
            Erreur_Fichier(QStringLiteral("Écriture impossible du fichier"),
                           *chemin + QStringLiteral(" : ") + QString::fromStdString(raison));
        else
            Ajouter_Recent(Genre_Projet, *chemin);
    });
}

} // namespace halvex
