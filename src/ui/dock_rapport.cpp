// The report dock, its menu items and the status bar line at the end of a run.
#include "ui/dock_rapport.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTreeWidget>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "geometry/texte.h"
#include "iso/execute_programme.h"
#include "machine/ini.h"
#include "ui/editeur_qt.h"
#include "ui/fenetre_principale.h"
#include "ui/interface_qt.h"

namespace halvex {

namespace {

// Converts with the string's explicit length, so every byte of `t` is read as UTF-8, embedded NULs
// included.
QString Q(const std::string& t) {
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The window's menu whose title is `titre` ("&Fichier"), or null.
QMenu* Menu(HALVEX_FRM& f, const QString& titre) {
    // Compares with the action's full text, ampersand included, so `titre` must be written exactly
    // as the command table writes it; the first match wins, and null means the caller leaves its
    // item out.
    for (QAction* a : f.menuBar()->actions())
        if (a->menu() && a->text() == titre) return a->menu();
    return nullptr;
}

// The current wall-clock time through Horodatage; Debut and Fin take it as the run's start and end
// for the saved report.
std::string Maintenant() {
    return Horodatage(std::chrono::system_clock::now());
}

} // namespace

// Covers each enumerator shown; any other value falls through to an empty name, so its row shows
// no kind.
QString Dock_Rapport::Nom_Genre(Genre_Evenement genre) {
    switch (genre) {
    case Genre_Evenement::Cible_Refusee:
        return QStringLiteral("Cible refusée");
    case Genre_Evenement::Hors_Course_Trajet:
        return QStringLiteral("Hors course sur le trajet");
    case Genre_Evenement::Collision:
        return QStringLiteral("Collision");
    case Genre_Evenement::Erreur_Outil:
        return QStringLiteral("Erreur outil");
    case Genre_Evenement::Bloc_Non_Simule:
        return QStringLiteral("Bloc non simulé");
    case Genre_Evenement::Proche_Limite:
        return QStringLiteral("Proche de la course");
    case Genre_Evenement::Singularite_Poignet:
        return QStringLiteral("Singularité poignet");
    case Genre_Evenement::Jeu_Faible:
        return QStringLiteral("Jeu faible");
    }
    return {};
}

// The window's menus must already exist here: Menu finds them by title, and an item whose menu is
// not found is never added.
Dock_Rapport::Dock_Rapport(HALVEX_FRM& fenetre)
    : QDockWidget(QStringLiteral("Rapport"), &fenetre), f_(fenetre) {
    setObjectName(QStringLiteral("Dock_Rapport"));
    Liste = new QTreeWidget(this);
    Liste->setObjectName(QStringLiteral("Liste_Rapport"));
    Liste->setColumnCount(3);
    Liste->setHeaderLabels({QStringLiteral("Ligne"), QStringLiteral("Genre"), QStringLiteral("Message")});
    Liste->setRootIsDecorated(false);
    Liste->setUniformRowHeights(true);
    Liste->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Liste->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    setWidget(Liste);
    f_.addDockWidget(Qt::RightDockWidgetArea, this);
    // Shown at the end of a run that reports something, or from the Simulation menu.
    hide();
    connect(Liste, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { Selectionner(Liste->indexOfTopLevelItem(item)); });

    if (QMenu* simulation = Menu(f_, QStringLiteral("&Simulation"))) {
        // The dock's own toggle action: its check follows whether the dock is shown, whichever way
        // it was shown or closed.
        QAction* voir = toggleViewAction();
        voir->setObjectName(QStringLiteral("mnuVoirRapport"));
        simulation->addAction(voir);
    }
    mnuEnregistrerRapport = new QAction(QStringLiteral("Enregistrer rapport"), this);
    mnuEnregistrerRapport->setObjectName(QStringLiteral("mnuEnregistrerRapport"));
    if (QMenu* fichier = Menu(f_, QStringLiteral("&Fichier")))
        fichier->insertAction(f_.mnuQuiter, mnuEnregistrerRapport), fichier->insertSeparator(f_.mnuQuiter);
    connect(mnuEnregistrerRapport, &QAction::triggered, this, &Dock_Rapport::Enregistrer_Rapport);

    mnuCalculJeu = new QAction(QStringLiteral("Calcul du jeu"), this);
    mnuCalculJeu->setObjectName(QStringLiteral("mnuCalculJeu"));
    mnuCalculJeu->setCheckable(true);
    // Starts from the simulator's setting, so the menu and the panel agree when the window opens.
    mnuCalculJeu->setChecked(f_.Simulation().Panel.Calcul_Jeu);
    if (QMenu* options = Menu(f_, QStringLiteral("O&ptions"))) options->addAction(mnuCalculJeu);
    connect(mnuCalculJeu, &QAction::toggled, this, [this](bool oui) {
        // Not in the middle of a run: its blocks would be measured in part.
        if (f_.Occupe()) {
            // Signals are blocked while the check is put back, so putting it back does not call
            // this handler again.
            const QSignalBlocker bloque(mnuCalculJeu);
            mnuCalculJeu->setChecked(!oui);
            return;
        }
        f_.Simulation().Panel.Calcul_Jeu = oui;
    });

    // The simulator calls these three hooks; the destructor clears them, so no call reaches a
    // destroyed dock.
    Registre_Evenements& r = f_.Simulation().Evenements;
    r.Sur_Debut = [this] { Debut(); };
    r.Sur_Evenement = [this](const Evenement_Execution& e) { Ajouter(e); };
    r.Sur_Fin = [this] { Fin(); };
}

Dock_Rapport::~Dock_Rapport() {
    Registre_Evenements& r = f_.Simulation().Evenements;
    r.Sur_Debut = nullptr;
    r.Sur_Evenement = nullptr;
    r.Sur_Fin = nullptr;
}

void Dock_Rapport::Debut() {
    // The context is read at the start, so the report describes the run as it began; complet_
    // stays false until Fin, so a run in progress cannot be saved.
    contexte_ = Lire_Contexte(f_.Simulation());
    debut_ = Maintenant();
    complet_ = false;
    Liste->clear();
}

void Dock_Rapport::Ajouter(const Evenement_Execution& e) {
    // Events of moves made outside a run belong to no report.
    if (!f_.Simulation().Evenements.En_Cours()) return;
    auto* item = new QTreeWidgetItem;
    // A line number below 1 shows as a blank cell but is still stored, and Selectionner then
    // ignores the row.
    item->setText(0, e.Ligne > 0 ? QString::number(e.Ligne) : QString());
    item->setData(0, Qt::UserRole, e.Ligne);
    item->setText(1, Nom_Genre(e.Genre));
    item->setText(2, e.Lignes_Log.empty() ? QString() : Q(e.Lignes_Log.front()).trimmed());
    item->setToolTip(2, Q(e.Bloc));
    // Only kinds that Est_Defaut accepts are drawn in red; the others keep the list's colour.
    if (Est_Defaut(e.Genre)) item->setForeground(1, QColor(200, 0, 0));
    Liste->addTopLevelItem(item);
}

void Dock_Rapport::Fin() {
    fin_ = Maintenant();
    complet_ = true;
    // The outcome and counts go to the status bar with the run's time (run control).
    if (Liste->topLevelItemCount() > 0) show();
}

void Dock_Rapport::Selectionner(int rangee) {
    QTreeWidgetItem* item = Liste->topLevelItem(rangee);
    if (!item || f_.Occupe()) return;
    const int ligne = item->data(0, Qt::UserRole).toInt();
    if (ligne < 1 || ligne > f_.Editeur().Nombre_Lignes()) return;
    Simulateur& s = f_.Simulation();
    // The program area is made visible and the window refreshed before the selection, so the
    // selected line is in the area shown.
    s.Panel.Programme_Visible = true;
    f_.Rafraichir();
    f_.Editeur().Selectionner_Ligne(ligne - 1);
    f_.Programme->ensureCursorVisible();
    f_.Programme->setFocus();
}

void Dock_Rapport::Enregistrer_Rapport() {
    if (f_.Occupe()) return;
    Interface_Utilisateur& ui = *f_.Simulation().Ui;
    // Set only by Fin and cleared by Debut, so this message appears before the first run has ended
    // and while one is under way.
    if (!complet_) {
        ui.Boite_Message("Halvex", "Aucune simulation terminée : pas de rapport à enregistrer.");
        return;
    }
    // The dialog opens in the folder of the run's program: a program /p/a.nc opens it in /p.
    const auto chemin =
        f_.CMDialog1.Sauver(QStringLiteral("Enregistrer rapport"), "Rapport JSON (*.json)|*.json",
                            Q(std::filesystem::path(contexte_.Programme).parent_path().string()));
    if (!chemin) return;
    // Built from the context and times this dock kept and the events the simulator's register
    // holds.
    const std::string texte = Texte_Rapport(contexte_, debut_, f_.Simulation().Evenements, fin_);
    std::string raison;
    // Written atomically; on failure the message gives the path and the reason the write reported.
    if (!Ecrire_Fichier_Atomique(chemin->toStdString(), texte, &raison))
        ui.Boite_Message("Halvex",
                         "Écriture impossible du fichier :\n" + chemin->toStdString() + " : " + raison);
}

} // namespace halvex
