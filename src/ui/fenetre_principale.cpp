// The main window itself: its docks around the 3D view, the start-up, the settings it
// keeps between sessions, the routing of keys, the gating of commands while something is
// in progress, and the refresh of every widget from the simulator.
#include "ui/fenetre_principale.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include "simulation/gestion_outil.h"
#include "simulation/navigation.h"
#include "ui/a_propos.h"
#include "ui/choix_machine.h"
#include "ui/controle_execution.h"
#include "ui/dock_rapport.h"
#include "ui/graphique_axes.h"
#include "ui/images.h"
#include "ui/interface_qt.h"
#include "ui/sonde_processeur.h"
#include "ui/suivi_chargement.h"
#include "ui/vue_3d.h"
#include "ui/zone_log.h"

namespace halvex {

namespace {

constexpr const char* Titre = "Halvex";
// The size of a first start: most of the screen, and never less than the classic
// 965 x 626 window when the screen holds it.
constexpr int Largeur_Classique = 965, Hauteur_Classique = 626;
constexpr double Part_Ecran = 0.9;
constexpr int Largeur_Petit_Ecran = 1400;
// The window can be made this small; the panel then scrolls.
constexpr int Largeur_Minimale = 760, Hauteur_Minimale = 560;
// The editor's column and the log's height at a first start.
constexpr int Largeur_Programme = 300, Hauteur_Journal = 170;

bool Meme_Noeud(const Noeud_Outil& a, const Noeud_Outil& b) {
    return a.Cle == b.Cle && a.Texte == b.Texte && a.Image == b.Image && a.Gras == b.Gras &&
           a.Couleur_Fond == b.Couleur_Fond;
}

QColor Couleur_Qt(int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

std::unique_ptr<QSettings> Reglages_Halvex() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvex"),
                                       QStringLiteral("halvex"));
}

HALVEX_FRM::HALVEX_FRM(const std::string& Dossier_Programme, QWidget* parent)
    : QMainWindow(parent), s_(std::make_unique<Simulateur>()) {
    setObjectName(QStringLiteral("HALVEX_FRM"));
    setWindowTitle(QString::fromUtf8(Titre));
    setWindowIcon(Icone_Halvex());
    setMinimumSize(Largeur_Minimale, Hauteur_Minimale);
    s_->Dossier_Programme = Dossier_Programme;
    CMDialog1 = Dialogues_Qt(this);

    // The 3D view takes all the room the docks leave.
    Pic = new Vue_3D(*s_, this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setMinimumSize(160, 120);
    setCentralWidget(Pic);

    auto* zone = new Zone_Programme;
    Programme = zone;
    Programme->setObjectName(QStringLiteral("Programme"));
    editeur_ = std::make_unique<Editeur_Qt>(*zone);
    TreeViewTOOL = new QTreeWidget;
    TreeViewTOOL->setObjectName(QStringLiteral("TreeViewTOOL"));
    TreeViewTOOL->setHeaderHidden(true);

    ui_ = std::make_unique<Interface_Qt>(*Pic, *this);
    ui_->Rafraichir = [this] { Rafraichir(); };
    s_->Ui = ui_.get();

    execution_ = std::make_unique<Controle_Execution>(*s_, *editeur_, *statusBar());
    connect(execution_.get(), &Controle_Execution::Etat_Change, this, &HALVEX_FRM::Rafraichir);
    ui_->Apres_Dessin = [this] { execution_->Point_Pas(); };
    ui_->Evenements_Differes = [this] { return execution_->En_Cours() && !s_->Panel.Animation; };
    editeur_->Sur_Selection = [this](int ligne) { execution_->Debut_Bloc(ligne); };

    Creer_Menus();
    Creer_Panneau();
    Creer_Docks();
    s_->Log.Sur_Changement = [this] {
        MessageLOG->update();
        defilement_journal_->ensureVisible(0, MessageLOG->Bas_Du_Texte(), 0, 0);
        Rafraichir_Voyants();
    };

    Choix_Machine = new PreVisu(*s_, this);
    Choix_Machine->Executer = [this](const std::function<void()>& f) { Commande_Longue(f); };
    connect(Choix_Machine, &PreVisu::Modifie, this, &HALVEX_FRM::Rafraichir);

    Brancher_Panneau();
    Rapport = new Dock_Rapport(*this);
    qApp->installEventFilter(this);
    connect(Programme->document(), &QTextDocument::modificationChanged, this, &HALVEX_FRM::Rafraichir_Titre);

    Restaurer_Disposition();
    Form_Load();
}

HALVEX_FRM::~HALVEX_FRM() {
    qApp->removeEventFilter(this);
    s_->Log.Sur_Changement = nullptr;
    // The widgets that show the simulator go before it does.
    delete Rapport;
    delete Choix_Machine;
    delete A_Propos;
    for (QDockWidget* d : {Dock_Programme, Dock_Journal, Dock_Panneau})
        delete d;
    delete Pic;
    editeur_->Sur_Selection = nullptr;
}

// ---------------------------------------------------------------- construction

void HALVEX_FRM::Creer_Docks() {
    auto dock = [this](const char* nom, const char* titre, QWidget* contenu) {
        auto* d = new QDockWidget(QString::fromUtf8(titre), this);
        d->setObjectName(QString::fromUtf8(nom));
        // Always there: they move and float, they never close.
        d->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        d->setWidget(contenu);
        return d;
    };
    zone_programme_ = new QStackedWidget;
    zone_programme_->addWidget(TreeViewTOOL);
    zone_programme_->addWidget(Programme);
    Dock_Programme = dock("Dock_Programme", "Programme", zone_programme_);
    // The log keeps its classic number of lines; a smaller dock scrolls, to the last line.
    defilement_journal_ = new QScrollArea;
    defilement_journal_->setObjectName(QStringLiteral("Defilement_Journal"));
    defilement_journal_->setFrameShape(QFrame::NoFrame);
    defilement_journal_->setWidgetResizable(true);
    defilement_journal_->setWidget(MessageLOG);
    Dock_Journal = dock("Dock_Journal", "Journal", defilement_journal_);
    Dock_Panneau = dock("Dock_Panneau", "Panneau", defilement_panneau_);

    // The panel spans the whole width at the bottom; the editor and the log share the
    // left column above it.
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, Dock_Programme);
    addDockWidget(Qt::LeftDockWidgetArea, Dock_Journal);
    splitDockWidget(Dock_Programme, Dock_Journal, Qt::Vertical);
    addDockWidget(Qt::BottomDockWidgetArea, Dock_Panneau);
    connect(Dock_Panneau, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea zone) {
        Disposer_Panneau(zone != Qt::LeftDockWidgetArea && zone != Qt::RightDockWidgetArea);
    });
    connect(Dock_Panneau, &QDockWidget::topLevelChanged, this, [this](bool flottant) {
        if (flottant) Disposer_Panneau(true);
    });
}

void HALVEX_FRM::Restaurer_Disposition() {
    const auto r = Reglages_Halvex();
    const QByteArray geometrie = r->value(QStringLiteral("fenetre/geometrie")).toByteArray();
    const QByteArray etat = r->value(QStringLiteral("fenetre/etat")).toByteArray();
    if (!geometrie.isEmpty() && restoreGeometry(geometrie)) {
        restoreState(etat);
        const Qt::DockWidgetArea zone = dockWidgetArea(Dock_Panneau);
        Disposer_Panneau(Dock_Panneau->isFloating() ||
                         (zone != Qt::LeftDockWidgetArea && zone != Qt::RightDockWidgetArea));
        return;
    }
    // A first start: most of a large screen, all of a small one, centred; the docks at
    // their natural sizes.
    QSize taille(Largeur_Classique, Hauteur_Classique);
    QRect zone(QPoint(0, 0), taille);
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        zone = ecran->availableGeometry();
        const double part = zone.width() <= Largeur_Petit_Ecran ? 1.0 : Part_Ecran;
        taille = taille.expandedTo(zone.size() * part).boundedTo(zone.size());
    }
    resize(taille);
    move(zone.center() - QPoint(taille.width() / 2, taille.height() / 2));
    resizeDocks({Dock_Programme}, {Largeur_Programme}, Qt::Horizontal);
    resizeDocks({Dock_Journal}, {Hauteur_Journal}, Qt::Vertical);
    resizeDocks({Dock_Panneau}, {Dock_Panneau->sizeHint().height()}, Qt::Vertical);
}

void HALVEX_FRM::Enregistrer_Disposition() {
    const auto r = Reglages_Halvex();
    r->setValue(QStringLiteral("fenetre/geometrie"), saveGeometry());
    r->setValue(QStringLiteral("fenetre/etat"), saveState());
}

void HALVEX_FRM::Form_Load() {
    Simulateur& s = *s_;
    // The angle constants are constants of the core.
    s.Visu_Collision = false;
    // Lamps 1 and 2 lie over lamp 0, hidden: lamp 0 alone is the neutral state.
    for (int k = 1; k <= 2; ++k)
        PictureVoyant[k]->move(PictureVoyant[0]->pos());
    s.Log.Eteindre_Voyants();
    // Base view.
    s.Vue.Xm_base = 30;
    s.Vue.Ym_base = 0;
    s.Vue.Zm_base = 45;
    s.Vue.Zoom_base = 0.001f;
    s.Vue.PosX_base = 0;
    s.Vue.PosY_base = 0;
    s.Mode_Rendu = 1;
    // A slow x86 processor takes the longest simulation step.
    s.Panel.SliderIncrement =
        Increment_Demarrage(Frequence_Nominale_MHz(Lire_Sources_Processeur()), Type_Processeur());
    Init_Arbre_Outils(s.Arbre);
    s.Panel.Programme_Visible = false;
    s.Opacite = 1;
    // The light: each scroll bar runs its change handler as it takes its value.
    s.Panel.HScroll = {650, 3300, -1000};
    s.Direction_Vue = {1, 0, 0};
    s.Panel.Animation = Reglages_Halvex()->value(QStringLiteral("options/animation"), true).toBool();
    Rafraichir();
}

void HALVEX_FRM::Demarrer(const QStringList& fichiers) {
    for (const QString& f : fichiers)
        Ouvrir_Fichier(f);
    if (!s_->Machine_Chargee) Afficher_Choix_Machine();
}

// ---------------------------------------------------------------- commands in progress

bool HALVEX_FRM::Simulation_En_Cours() const {
    return execution_->En_Cours();
}

void HALVEX_FRM::Commande(const std::function<void()>& f) {
    if (occupe_ > 0 || fin_ || rafraichit_) return;
    f();
    Rafraichir();
}

void HALVEX_FRM::Commande_Affichage(const std::function<void()>& f) {
    if ((occupe_ > 0 && !Simulation_En_Cours()) || fin_ || rafraichit_) return;
    f();
    Rafraichir();
}

void HALVEX_FRM::Commande_Longue(const std::function<void()>& f) {
    if (occupe_ > 0 || fin_ || rafraichit_) return;
    ++occupe_;
    // Controls switched off meanwhile would push the focus elsewhere: it comes back.
    focus_avant_ = focusWidget();
    Rafraichir_Commandes();
    {
        // A long mesh load (machine, project) shows its progress; it cannot be abandoned.
        Suivi_Chargement_Qt suivi(*ui_, this, false);
        f();
    }
    --occupe_;
    if (fin_) return;
    Rafraichir();
    if (focus_avant_ && focus_avant_->isEnabled() && focus_avant_->isVisible() &&
        focusWidget() != focus_avant_)
        focus_avant_->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- events

bool HALVEX_FRM::Touche_Fenetre(QObject* receveur, const QKeyEvent& e) {
    // A key goes to its first receiver, then up the parents while nobody takes it, the same
    // event each time: it is handled at its first receiver only. A step is known as the
    // continuation of the previous one by its receiver, the parent of the previous one, and
    // not by the event's address alone, which Qt reuses from one press to the next.
    auto* w = static_cast<QWidget*>(receveur);
    const bool suite = &e == touche_ && receveur_touche_ && w == receveur_touche_->parentWidget();
    touche_ = &e;
    receveur_touche_ = w;
    if (suite) return false;
    // This window, or one of its docks floating as a window of its own.
    QWidget* fenetre = w->window();
    if (fenetre != this && !(qobject_cast<QDockWidget*>(fenetre) && fenetre->parentWidget() == this))
        return false;
    if (e.key() == Qt::Key_Escape) execution_->Arreter();
    Touche_Vue(e.key());
    return Touche_Commande(w, e);
}

bool HALVEX_FRM::Touche_Commande(QWidget* receveur, const QKeyEvent& e) {
    // A command's key whose shortcut did not fire (the window was not the active one, or a
    // floating dock had the focus) reaches the window as a key press: the command runs
    // from here, unless the widget that has the key keeps it (Home or Space in a text).
    // Shortcut and key press never both come, so each press runs the command once.
    if (e.isAutoRepeat() || e.key() == Qt::Key_unknown) return false;
    const QKeySequence touche(e.keyCombination());
    for (const auto& [action, entree] : actions_) {
        if (!action->isEnabled() || !action->shortcuts().contains(touche)) continue;
        QKeyEvent demande(QEvent::ShortcutOverride, e.key(), e.modifiers(), e.text());
        demande.ignore();
        QCoreApplication::sendEvent(receveur, &demande);
        if (demande.isAccepted()) return false;
        action->trigger();
        return true;
    }
    return false;
}

bool HALVEX_FRM::eventFilter(QObject* objet, QEvent* e) {
    if (e->type() == QEvent::KeyPress && objet->isWidgetType())
        return Touche_Fenetre(objet, *static_cast<QKeyEvent*>(e));
    if (objet == Pic) return Evenement_Vue(e) || QMainWindow::eventFilter(objet, e);
    if (e->type() == QEvent::MouseButtonDblClick) {
        for (int i = 1; i <= 5; ++i)
            if (objet == AxeMachine[static_cast<std::size_t>(i)]) {
                Couleur_Axe(i);
                return true;
            }
    }
    return QMainWindow::eventFilter(objet, e);
}

void HALVEX_FRM::closeEvent(QCloseEvent* e) {
    // The program ends with this window at once: a run stops where it is without drawing
    // any more, the chooser closes without loading, nothing is asked.
    Enregistrer_Disposition();
    fin_ = true;
    execution_->Terminer();
    ui_->Terminer();
    Choix_Machine->Terminer();
    if (A_Propos != nullptr) A_Propos->close();
    e->accept();
}

void HALVEX_FRM::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // A window made smaller squeezes the panel at the bottom or top, which then scrolls;
    // made taller again, it gives the panel back its whole height first, as long as the
    // view keeps half the window.
    if (e->oldSize().height() < 0 || e->size().height() <= e->oldSize().height()) return;
    const Qt::DockWidgetArea zone = dockWidgetArea(Dock_Panneau);
    if (Dock_Panneau->isFloating() || (zone != Qt::BottomDockWidgetArea && zone != Qt::TopDockWidgetArea))
        return;
    const int voulu = Dock_Panneau->sizeHint().height();
    const int manque = voulu - Dock_Panneau->height();
    if (manque <= 0) return;
    const int marge = Pic->height() - height() / 2;
    if (marge > 0)
        resizeDocks({Dock_Panneau}, {Dock_Panneau->height() + std::min(manque, marge)}, Qt::Vertical);
}

// ---------------------------------------------------------------- refresh

void HALVEX_FRM::Rafraichir() {
    if (rafraichit_ || fin_) return;
    rafraichit_ = true;
    const Panneau& P = s_->Panel;
    Rafraichir_Panneau();
    VisuColl->setChecked(s_->Visu_Collision);
    mnuControleOutil->setChecked(P.Controle_Outil);
    mnuAnimation->setChecked(P.Animation);
    mnuIsoEtendu->setChecked(P.Iso_Etendu);
    zone_programme_->setCurrentWidget(P.Programme_Visible ? static_cast<QWidget*>(Programme)
                                                          : static_cast<QWidget*>(TreeViewTOOL));
    Dock_Programme->setWindowTitle(P.Programme_Visible ? QStringLiteral("Programme ISO")
                                                       : QStringLiteral("Liste outils"));
    Rafraichir_Arbre();
    Rafraichir_Voyants();
    MessageLOG->update();
    picGraph->update();
    Rafraichir_Commandes();
    Rafraichir_Titre();
    rafraichit_ = false;
}

void HALVEX_FRM::Rafraichir_Voyants() {
    PictureVoyant[1]->setVisible(s_->Log.Voyant(1));
    PictureVoyant[2]->setVisible(s_->Log.Voyant(2));
    // Lamp 2 (a fault) covers lamp 1, which covers the neutral lamp 0.
    PictureVoyant[1]->raise();
    PictureVoyant[2]->raise();
}

void HALVEX_FRM::Rafraichir_Arbre() {
    const Arbre_Outils& A = s_->Arbre;
    const bool meme = A.Noeuds.size() == arbre_affiche_.size() &&
                      std::equal(A.Noeuds.begin(), A.Noeuds.end(), arbre_affiche_.begin(), Meme_Noeud);
    if (!meme) {
        TreeViewTOOL->clear();
        QTreeWidgetItem* racine = nullptr;
        for (std::size_t k = 0; k < A.Noeuds.size(); ++k) {
            const Noeud_Outil& n = A.Noeuds[k];
            auto* item = new QTreeWidgetItem;
            item->setText(0, QString::fromStdString(n.Texte));
            item->setIcon(0, QIcon(Image_Outil(n.Image)));
            item->setData(0, Qt::UserRole, static_cast<int>(k) + 1);
            QFont f = TreeViewTOOL->font();
            f.setBold(n.Gras);
            item->setFont(0, f);
            if (n.Couleur_Fond >= 0) item->setBackground(0, Couleur_Qt(n.Couleur_Fond));
            if (racine == nullptr) {
                TreeViewTOOL->addTopLevelItem(item);
                racine = item;
            } else {
                racine->addChild(item);
            }
        }
        arbre_affiche_ = A.Noeuds;
        arbre_deplie_ = !A.Deplie;
    }
    if (arbre_deplie_ != A.Deplie) {
        arbre_deplie_ = A.Deplie;
        if (QTreeWidgetItem* racine = TreeViewTOOL->topLevelItem(0)) racine->setExpanded(A.Deplie);
    }
}

void HALVEX_FRM::Rafraichir_Commandes() {
    const bool libre = occupe_ == 0;
    const bool execution = Simulation_En_Cours();
    for (const auto& [action, entree] : actions_) {
        switch (entree->Quand) {
        case Disponibilite::Libre:
            action->setEnabled(libre);
            break;
        case Disponibilite::Affichage:
            action->setEnabled(libre || execution);
            break;
        case Disponibilite::Execution:
            action->setEnabled(execution);
            break;
        case Disponibilite::Toujours:
            action->setEnabled(true);
            break;
        }
    }
    mnuPause->setChecked(execution_->En_Pause());
    for (QWidget* w : entrees_affichage_)
        w->setEnabled(libre || execution);
    for (QWidget* w : entrees_)
        w->setEnabled(libre);
    for (QLineEdit* b : boites_)
        b->setReadOnly(!libre);
    TreeViewTOOL->setEnabled(libre);
    Programme->setReadOnly(!libre);
}

void HALVEX_FRM::Afficher_Programme(bool oui) {
    s_->Panel.Programme_Visible = oui;
}

void HALVEX_FRM::Erreur_Fichier(const QString& texte, const QString& chemin) {
    s_->Ui->Boite_Message(Titre, (texte + QStringLiteral(" :\n") + chemin).toStdString());
}

} // namespace halvex
