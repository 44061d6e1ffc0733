// The main window: its controls at their places, the start-up, the layout on resize, the
// handlers of the panel and the menus, the ISO file commands, and the refresh of every
// widget from the simulator after each command.
#include "ui/fenetre_principale.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include "iso/execute_programme.h"
#include "iso/renumerotation.h"
#include "machine/ini.h"
#include "simulation/chargement.h"
#include "simulation/commandes.h"
#include "simulation/execution_mouvement.h"
#include "simulation/gestion_outil.h"
#include "simulation/navigation.h"
#include "simulation/projet.h"
#include "ui/a_propos.h"
#include "ui/choix_machine.h"
#include "ui/dock_rapport.h"
#include "ui/graphique_axes.h"
#include "ui/images.h"
#include "ui/interface_qt.h"
#include "ui/sonde_processeur.h"
#include "ui/table_textes.h"
#include "ui/vue_3d.h"
#include "ui/zone_log.h"

namespace halvex {

namespace {

constexpr const char* Titre = "Halvex";
// The client area at the initial outer size of about 965 x 626 pixels.
constexpr int Largeur_Initiale = 951, Hauteur_Initiale = 592;
constexpr int Largeur_Exterieure = 965, Hauteur_Exterieure = 626;
constexpr int Hauteur_Panneau = 401;
// Back colour of the log and of the boxes; the panel's text in pixels.
constexpr int Taille_Texte_Panneau = 11;

QString Q(const std::string& t) {
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}
std::string S(const QString& t) {
    return t.toStdString();
}

QGroupBox* Cadre(QWidget* parent, const char* titre, int x, int y, int w, int h) {
    auto* c = new QGroupBox(QString::fromUtf8(titre), parent);
    c->setGeometry(x, y, w, h);
    return c;
}

QLabel* Etiquette(QWidget* parent, const char* texte, int x, int y, int w, int h,
                  Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(QString::fromUtf8(texte), parent);
    l->setGeometry(x, y, w, h);
    l->setAlignment(a);
    return l;
}

QLineEdit* Boite_Texte(QWidget* parent, const QString& nom, int x, int y, int w, int h = 19) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(nom);
    b->setGeometry(x, y, w, h);
    return b;
}

void Separateur(QWidget* parent, int x, int y, int w) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(x, y, w, 2);
}

// The box shows `texte`; left alone when it already does, so the caret stays put.
void Montrer(QLineEdit* b, const std::string& texte) {
    const QString t = Q(texte);
    if (b->text() != t) b->setText(t);
}

int32_t Couleur_Bgr(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}
QColor Couleur_Qt(int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

bool Meme_Noeud(const Noeud_Outil& a, const Noeud_Outil& b) {
    return a.Cle == b.Cle && a.Texte == b.Texte && a.Image == b.Image && a.Gras == b.Gras &&
           a.Couleur_Fond == b.Couleur_Fond;
}

} // namespace

HALVEX_FRM::HALVEX_FRM(const std::string& Dossier_Programme, QWidget* parent)
    : QMainWindow(parent), s_(std::make_unique<Simulateur>()) {
    setObjectName(QStringLiteral("HALVEX_FRM"));
    setWindowTitle(QString::fromUtf8(Titre));
    setWindowIcon(Icone_Halvex());
    s_->Dossier_Programme = Dossier_Programme;
    CMDialog1 = Dialogues_Qt(this);

    client_ = new QWidget(this);
    setCentralWidget(client_);
    Creer_Menus();

    Programme = new QPlainTextEdit(client_);
    Programme->setObjectName(QStringLiteral("Programme"));
    Programme->setGeometry(8, 8, 377, 225);
    Programme->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixe(QStringLiteral("DejaVu Sans Mono"));
    fixe.setStyleHint(QFont::Monospace);
    fixe.setPixelSize(12);
    Programme->setFont(fixe);
    editeur_ = std::make_unique<Editeur_Qt>(*Programme);

    TreeViewTOOL = new QTreeWidget(client_);
    TreeViewTOOL->setObjectName(QStringLiteral("TreeViewTOOL"));
    TreeViewTOOL->setHeaderHidden(true);
    TreeViewTOOL->setGeometry(Programme->geometry());

    Pic = new Vue_3D(*s_, client_);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setGeometry(392, 8, Largeur_Initiale - 377 - 30, 225);

    Creer_Panneau();

    ui_ = std::make_unique<Interface_Qt>(*Pic, *this);
    ui_->Rafraichir = [this] { Rafraichir(); };
    s_->Ui = ui_.get();
    s_->Log.Sur_Changement = [this] {
        MessageLOG->update();
        Rafraichir_Voyants();
    };

    Choix_Machine = new PreVisu(*s_, this);
    Choix_Machine->Executer = [this](const std::function<void()>& f) { Commande_Longue(f); };
    connect(Choix_Machine, &PreVisu::Modifie, this, &HALVEX_FRM::Rafraichir);

    Brancher();
    Rapport = new Dock_Rapport(*this);
    client_->installEventFilter(this);
    qApp->installEventFilter(this);

    resize(Largeur_Initiale, Hauteur_Initiale);
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        const QRect zone = ecran->availableGeometry();
        move(zone.center() - QPoint(Largeur_Exterieure / 2, Hauteur_Exterieure / 2));
    }
    Form_Load();
}

HALVEX_FRM::~HALVEX_FRM() {
    qApp->removeEventFilter(this);
    s_->Log.Sur_Changement = nullptr;
    // The widgets that show the simulator go before it does.
    delete Rapport;
    delete Choix_Machine;
    delete A_Propos;
    delete client_;
}

// ---------------------------------------------------------------- construction

void HALVEX_FRM::Creer_Menus() {
    auto item = [this](QMenu* m, const char* nom, const char* texte) {
        QAction* a = m->addAction(QString::fromUtf8(texte));
        a->setObjectName(QString::fromUtf8(nom));
        actions_.push_back(a);
        return a;
    };
    QMenu* fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    mnuOuvrirProjet = item(fichier, "mnuOuvrirProjet", "Ouvrir Projet");
    mnuSauverProjet = item(fichier, "mnuSauverProjet", "Sauver Projet");
    fichier->addSeparator();
    mnuOuvrir = item(fichier, "mnuOuvrir", "&Ouvrir fichier ISO");
    mnuSauver = item(fichier, "mnuSauver", "&Sauver Fichier ISO");
    mnuNouveau = item(fichier, "mnuNouveau", "&Nouveau Fichier ISO");
    fichier->addSeparator();
    mnuChargerMachine = item(fichier, "mnuChargerMachine", "Charger &Machine");
    mnuCharger = item(fichier, "mnuCharger", "&Charger Piece");
    mnuDeCharger = item(fichier, "mnuDeCharger", "Decharger Piece");
    fichier->addSeparator();
    mnuQuiter = item(fichier, "mnuQuiter", "&Quitter");

    QMenu* simulation = menuBar()->addMenu(QStringLiteral("&Simulation"));
    mnuExecute = item(simulation, "mnuExecute", "S&imulation Fichier");
    simulation->addSeparator();
    VisuColl = item(simulation, "VisuColl", "&Voir Collision");
    VisuColl->setCheckable(true);
    simulation->addSeparator();
    mnuAffichageProgramme = item(simulation, "mnuAffichageProgramme", "Affichage &Zone Programme");
    mnuRenum = item(simulation, "mnuRenum", "Re&Numérotation fichier Iso");

    QMenu* outils = menuBar()->addMenu(QStringLiteral("Ou&tils"));
    mnuListeOutil = item(outils, "mnuListeOutil", "&Liste outils");
    mnuChargerOutil = item(outils, "mnuChargerOutil", "C&harger Outil");
    mnuDeChargerOutil = item(outils, "mnuDeChargerOutil", "&Décharger Outil");

    QMenu* vue = menuBar()->addMenu(QStringLiteral("Vue"));
    mnuVueDessus = item(vue, "mnuVueDessus", "Vue Dessus");
    mnuVueAuxilliaire = item(vue, "mnuVueAuxilliaire", "Vue auxilliaire");
    mnuVueBase = item(vue, "mnuVueBase", "Vue Base");

    QMenu* options = menuBar()->addMenu(QStringLiteral("O&ptions"));
    mnuInfoVue = item(options, "mnuInfoVue", "Info &Vue");
    mnuUpdateInfoVue = item(options, "mnuUpdateInfoVue", "&Update Info Vue");
    mnuUpdateInfoVueAuxiliaire = item(options, "mnuUpdateInfoVueAuxiliaire", "Update Info Vue Auxiliaire");
    options->addSeparator();
    mnuColor = item(options, "mnuColor", "Couleur Piece");
    options->addSeparator();
    mnuControleOutil = item(options, "mnuControleOutil", "Contrôle outil et porte-outil");
    mnuControleOutil->setCheckable(true);
    options->addSeparator();
    mnuRAZPO = item(options, "mnuRAZPO", "&Raz Affichage parcours outil");
    mnuRazLog = item(options, "mnuRazLog", "&RAZ Log");
    options->addSeparator();
    mnuIsoEtendu = item(options, "mnuIsoEtendu", "ISO étendu");
    mnuIsoEtendu->setCheckable(true);

    QMenu* apropos = menuBar()->addMenu(QStringLiteral("A propos"));
    mnuVersion = item(apropos, "mnuVersion", "Version");
}

void HALVEX_FRM::Creer_Panneau() {
    Support_BTN = new QWidget(client_);
    Support_BTN->setObjectName(QStringLiteral("Support_BTN"));
    Support_BTN->setGeometry(8, Hauteur_Initiale - Hauteur_Panneau - 5, Largeur_Initiale - 15,
                             Hauteur_Panneau);
    QFont f = Support_BTN->font();
    f.setPixelSize(Taille_Texte_Panneau);
    Support_BTN->setFont(f);
    // Compact frames: a thin border and the caption set into it.
    Support_BTN->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"
                       "QLineEdit { padding: 0px 1px; }"
                       "QPushButton { padding: 1px 2px; }"));

    Creer_Cadre_Affichage(Support_BTN);
    Creer_Cadre_Axes(Support_BTN);
    Creer_Cadre_Vue(Support_BTN);
    Creer_Cadre_Absolu(Support_BTN);
    Creer_Cadre_Origine(Support_BTN);
    Creer_Cadre_Graphique(Support_BTN);
    Creer_Cadre_Lumiere(Support_BTN);
    Creer_Cadre_Destination(Support_BTN);
    Creer_Cadre_Magasin(Support_BTN);

    MessageLOG = new Zone_Log(s_->Log, Support_BTN);
    MessageLOG->setObjectName(QStringLiteral("MessageLOG"));
    MessageLOG->setGeometry(568, 8, 361, 385);

    for (QLineEdit* b : Support_BTN->findChildren<QLineEdit*>())
        boites_.push_back(b);
    for (QAbstractButton* b : Support_BTN->findChildren<QAbstractButton*>())
        entrees_.push_back(b);
    for (QAbstractSlider* b : Support_BTN->findChildren<QAbstractSlider*>())
        entrees_.push_back(b);
    entrees_.push_back(TreeViewTOOL);
}

void HALVEX_FRM::Creer_Cadre_Affichage(QWidget* parent) {
    QGroupBox* c = Cadre(parent, "Affichage", 0, 8, 121, 225);
    const char* modes[3] = {"Trait caché", "Fil de fer", "Ombrée"};
    for (int i = 0; i < 3; ++i) {
        OPT[i] = new QRadioButton(QString::fromUtf8(modes[i]), c);
        OPT[i]->setObjectName(QStringLiteral("OPT%1").arg(i));
        OPT[i]->setGeometry(6, 16 + 17 * i, 110, 17);
    }
    Separateur(c, 4, 70, 113);
    CheckBox = new QCheckBox(QStringLiteral("Box controle"), c);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    CheckBox->setGeometry(6, 75, 110, 17);
    OptionTracerParcours = new QCheckBox(QStringLiteral("Parcours"), c);
    OptionTracerParcours->setObjectName(QStringLiteral("OptionTracerParcours"));
    OptionTracerParcours->setGeometry(6, 92, 110, 17);
    Separateur(c, 4, 113, 113);
    CHK = new QCheckBox(QStringLiteral("Grille Z"), c);
    CHK->setObjectName(QStringLiteral("CHK"));
    CHK->setGeometry(6, 119, 68, 17);
    Zgrille = Boite_Texte(c, QStringLiteral("Zgrille"), 76, 118, 40);
    Separateur(c, 4, 141, 113);
    Etiquette(c, "Vitesse  Simulation", 4, 146, 113, 14, Qt::AlignCenter);
    SliderIncrement = new QSlider(Qt::Horizontal, c);
    SliderIncrement->setObjectName(QStringLiteral("SliderIncrement"));
    SliderIncrement->setGeometry(4, 162, 113, 28);
    SliderIncrement->setRange(1, 50);
    SliderIncrement->setValue(10);
    SliderIncrement->setPageStep(10);
    SliderIncrement->setTickPosition(QSlider::TicksBelow);
    SliderIncrement->setTickInterval(10);
}

void HALVEX_FRM::Creer_Cadre_Axes(QWidget* parent) {
    QGroupBox* c = Cadre(parent, "Info Axes", 120, 8, 129, 145);
    for (int i = 1; i <= 5; ++i) {
        const int y = 18 + 24 * (i - 1);
        LabelAxeMachine[i] = Etiquette(c, "", 4, y + 3, 20, 14);
        LabelAxeMachine[i]->setObjectName(QStringLiteral("LabelAxeMachine%1").arg(i));
        PictureAxeMachine[i] = new QLabel(c);
        PictureAxeMachine[i]->setObjectName(QStringLiteral("PictureAxeMachine%1").arg(i));
        PictureAxeMachine[i]->setGeometry(24, y, 20, 20);
        PictureAxeMachine[i]->setPixmap(Image_Articulation(i > 3));
        AxeMachine[i] = Boite_Texte(c, QStringLiteral("AxeMachine%1").arg(i), 48, y, 75, 20);
        AxeMachine[i]->setToolTip(QStringLiteral("Double-clic : couleur de l'axe"));
    }
}

void HALVEX_FRM::Creer_Cadre_Vue(QWidget* parent) {
    QGroupBox* c = Cadre(parent, "Vue", 120, 152, 129, 81);
    VueFix[1] = new QCheckBox(QStringLiteral("Vue Broche   X"), c);
    VueFix[1]->setGeometry(6, 14, 118, 16);
    VueFix[0] = new QCheckBox(QStringLiteral("Vue Machine"), c);
    VueFix[0]->setGeometry(6, 30, 118, 16);
    const char* directions[4] = {"Vue X", "Vue Y", "Vue -X", "Vue -Y"};
    for (int i = 0; i < 4; ++i) {
        VueMachine[i] = new QRadioButton(QString::fromUtf8(directions[i]), c);
        VueMachine[i]->setObjectName(QStringLiteral("VueMachine%1").arg(i));
        VueMachine[i]->setGeometry(6 + 60 * (i % 2), 47 + 16 * (i / 2), 60, 16);
    }
    VueFix[0]->setObjectName(QStringLiteral("VueFix0"));
    VueFix[1]->setObjectName(QStringLiteral("VueFix1"));
}

void HALVEX_FRM::Creer_Cadre_Absolu(QWidget* parent) {
    QGroupBox* c = Cadre(parent, "Position Absolue", 250, 8, 145, 177);
    const char* xyz[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        Etiquette(c, xyz[i], 6, 17 + 21 * i, 14, 19);
        AxeAbsolu[i] = Boite_Texte(c, QStringLiteral("AxeAbsolu%1").arg(i), 22, 17 + 21 * i, 117);
    }
    const char* colonnes[3] = {"Vx", "Vy", "Vz"};
    const char* lignes[3] = {"I", "J", "K"};
    for (int col = 0; col < 3; ++col)
        Etiquette(c, colonnes[col], 22 + 40 * col, 82, 38, 14, Qt::AlignCenter);
    for (int r = 0; r < 3; ++r) {
        Etiquette(c, lignes[r], 6, 97 + 21 * r, 14, 19);
        for (int col = 0; col < 3; ++col) {
            const int i = 3 + 3 * col + r;
            AxeAbsolu[i] =
                Boite_Texte(c, QStringLiteral("AxeAbsolu%1").arg(i), 22 + 40 * col, 97 + 21 * r, 38);
        }
    }
}

void HALVEX_FRM::Creer_Cadre_Origine(QWidget* parent) {
    QGroupBox* c = Cadre(parent, "Origine Programme", 250, 192, 145, 145);
    const char* noms[5] = {"", "X", "Y", "Z", "ED"};
    for (int i = 1; i <= 4; ++i) {
        Etiquette(c, noms[i], 6, 17 + 21 * (i - 1), 20, 19);
        AxeOrigine[i] = Boite_Texte(c, QStringLiteral("AxeOrigine%1").arg(i), 28, 17 + 21 * (i - 1), 111);
    }
    CommandFixOrigine = new QPushButton(QStringLiteral("Fixer Origine"), c);
    CommandFixOrigine->setObjectName(QStringLiteral("CommandFixOrigine"));
    CommandFixOrigine->setIcon(QIcon(Image_Fixer_Origine()));
    CommandFixOrigine->setIconSize(QSize(24, 24));
    CommandFixOrigine->setGeometry(6, 104, 133, 34);
}

void HALVEX_FRM::Creer_Cadre_Graphique(QWidget* parent) {
    QGroupBox* c = Cadre(parent, "Graphique", 0, 232, 249, 105);
    picGraph = new Graphique_Axes(*s_, c);
    picGraph->setObjectName(QStringLiteral("picGraph"));
    picGraph->setGeometry(6, 16, 237, 83);
}

void HALVEX_FRM::Creer_Cadre_Lumiere(QWidget* parent) {
    QGroupBox* c = Cadre(parent, "Lumière", 0, 336, 561, 57);
    Etiquette(c, "Transparence", 44, 12, 112, 13, Qt::AlignCenter);
    Etiquette(c, "Aucun", 4, 28, 40, 20);
    sldAlpha = new QSlider(Qt::Horizontal, c);
    sldAlpha->setObjectName(QStringLiteral("sldAlpha"));
    sldAlpha->setGeometry(44, 25, 112, 26);
    sldAlpha->setRange(0, 100);
    sldAlpha->setValue(0);
    sldAlpha->setPageStep(10);
    sldAlpha->setTickPosition(QSlider::TicksBelow);
    sldAlpha->setTickInterval(15);
    Etiquette(c, "Total", 160, 28, 36, 20);
    for (int i = 0; i < 3; ++i) {
        const int x = 200 + 118 * i;
        HScroll[i] = new QScrollBar(Qt::Horizontal, c);
        HScroll[i]->setObjectName(QStringLiteral("HScroll%1").arg(i));
        HScroll[i]->setGeometry(x, 29, 72, 17);
        HScroll[i]->setRange(-4000, 4000);
        HScroll[i]->setValue(0);
        Light[i] = Boite_Texte(c, QStringLiteral("Light%1").arg(i), x + 74, 28, 42);
    }
}

void HALVEX_FRM::Creer_Cadre_Destination(QWidget* parent) {
    QGroupBox* c = Cadre(parent, "Position Destination", 400, 8, 161, 217);
    const char* noms[7] = {"", "X", "Y", "Z", "I", "J", "K"};
    for (int i = 1; i <= 6; ++i) {
        Etiquette(c, noms[i], 6, 17 + 21 * (i - 1), 14, 19);
        AxeDestination[i] =
            Boite_Texte(c, QStringLiteral("AxeDestination%1").arg(i), 22, 17 + 21 * (i - 1), 133);
    }
    CommandGoto = new QPushButton(c);
    CommandGoto->setObjectName(QStringLiteral("CommandGoto"));
    CommandGoto->setIcon(QIcon(Image_Destination()));
    CommandGoto->setIconSize(QSize(32, 32));
    CommandGoto->setGeometry(22, 150, 56, 50);
    CommandGoto->setToolTip(QStringLiteral("Aller à la position destination"));
    for (int k = 0; k < 3; ++k) {
        PictureVoyant[k] = new QLabel(c);
        PictureVoyant[k]->setObjectName(QStringLiteral("PictureVoyant%1").arg(k));
        PictureVoyant[k]->setPixmap(Image_Voyant(k));
        PictureVoyant[k]->setGeometry(106 + 4 * k, 164, Taille_Voyant, Taille_Voyant);
    }
}

void HALVEX_FRM::Creer_Cadre_Magasin(QWidget* parent) {
    QGroupBox* c = Cadre(parent, "Controle Magasin", 400, 224, 161, 105);
    SliderMagasin = new QSlider(Qt::Horizontal, c);
    SliderMagasin->setObjectName(QStringLiteral("SliderMagasin"));
    SliderMagasin->setGeometry(6, 14, 149, 26);
    SliderMagasin->setRange(1, 8);
    SliderMagasin->setValue(1);
    SliderMagasin->setPageStep(5);
    SliderMagasin->setTickPosition(QSlider::TicksBelow);
    SliderMagasin->setTickInterval(1);
    Etiquette(c, "M06 T", 6, 45, 40, 20);
    Magasin = Boite_Texte(c, QStringLiteral("Magasin"), 50, 45, 40, 20);
    Magasin->setAlignment(Qt::AlignCenter);
    CommandLoadTool = new QPushButton(QStringLiteral("Charge outil"), c);
    CommandLoadTool->setObjectName(QStringLiteral("CommandLoadTool"));
    CommandLoadTool->setGeometry(4, 71, 76, 26);
    CommandUnloadTool = new QPushButton(QStringLiteral("Décharge outil"), c);
    CommandUnloadTool->setObjectName(QStringLiteral("CommandUnloadTool"));
    CommandUnloadTool->setGeometry(81, 71, 76, 26);
    // Two captions side by side in the frame's width: a slightly smaller text.
    for (QPushButton* b : {CommandLoadTool, CommandUnloadTool}) {
        QFont f = b->font();
        f.setPixelSize(Taille_Texte_Panneau - 1);
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    }
}

// ---------------------------------------------------------------- handlers

void HALVEX_FRM::Brancher() {
    Simulateur& s = *s_;
    Panneau& P = s.Panel;
    auto texte = [this](QLineEdit* b, auto&& action) {
        connect(b, &QLineEdit::textEdited, this,
                [this, action](const QString& t) { Commande([&] { action(S(t)); }); });
    };

    // "Affichage"
    for (int i = 0; i < 3; ++i)
        connect(OPT[i], &QRadioButton::clicked, this, [this, &s, i] {
            Commande([&] {
                s.Panel.OPT = i;
                Choisir_Mode_Rendu(s, i);
            });
        });
    connect(CheckBox, &QCheckBox::clicked, this, [this, &s](bool oui) {
        Commande([&] {
            s.Panel.CheckBox = oui;
            Clic_Box_Controle(s);
        });
    });
    connect(OptionTracerParcours, &QCheckBox::clicked, this, [this, &s](bool oui) {
        Commande([&] {
            s.Panel.OptionTracerParcours = oui;
            s.Ui->Redessiner();
        });
    });
    connect(CHK, &QCheckBox::clicked, this, [this, &s](bool oui) {
        Commande([&] {
            s.Panel.CHK = oui;
            s.Ui->Redessiner();
        });
    });
    texte(Zgrille, [&s](const std::string& t) { Changer_Zgrille(s, t); });
    connect(SliderIncrement, &QSlider::valueChanged, this,
            [this, &P](int v) { Commande([&] { P.SliderIncrement = v; }); });

    // Boxes whose text is only kept.
    for (int i = 1; i <= 5; ++i)
        texte(AxeMachine[i], [&P, i](const std::string& t) { P.AxeMachine[i] = t; });
    for (int i = 0; i < 12; ++i)
        texte(AxeAbsolu[i], [&P, i](const std::string& t) { P.AxeAbsolu[i] = t; });
    for (int i = 1; i <= 6; ++i)
        texte(AxeDestination[i], [&P, i](const std::string& t) { P.AxeDestination[i] = t; });
    for (int i = 0; i < 3; ++i)
        texte(Light[i], [&P, i](const std::string& t) { P.Light[i] = t; });

    // "Vue": the camera modes and the direction of the machine camera.
    for (int i = 0; i < 2; ++i)
        connect(VueFix[i], &QCheckBox::clicked, this,
                [this, &s, i] { Commande([&] { Clic_VueFix(s, i); }); });
    for (int i = 0; i < 4; ++i)
        connect(VueMachine[i], &QRadioButton::clicked, this,
                [this, &s, i] { Commande([&] { Choisir_Direction_Vue(s, i); }); });

    // "Origine Programme": every change moves the program origin.
    for (int i = 1; i <= 4; ++i)
        texte(AxeOrigine[i], [&s, i](const std::string& t) { Changer_AxeOrigine(s, i, t); });
    connect(CommandFixOrigine, &QPushButton::clicked, this,
            [this, &s] { Commande([&] { Fixer_Origine(s); }); });

    // "Lumière"
    connect(sldAlpha, &QSlider::valueChanged, this, [this, &s](int v) {
        Commande([&] {
            s.Panel.sldAlpha = v;
            Changer_Transparence(s, v);
        });
    });
    for (int i = 0; i < 3; ++i)
        connect(HScroll[i], &QScrollBar::valueChanged, this, [this, i](int v) { Changement_HScroll(i, v); });

    // "Position Destination"
    connect(CommandGoto, &QPushButton::clicked, this,
            [this, &s] { Commande_Longue([&] { halvex::CommandGoto(s); }); });

    // "Controle Magasin" and the tool list.
    connect(SliderMagasin, &QSlider::valueChanged, this, [this, &s](int v) {
        Commande_Longue([&] {
            s.Panel.SliderMagasin = v;
            Changer_Magasin(s, std::to_string(v));
        });
    });
    connect(Magasin, &QLineEdit::textEdited, this,
            [this, &s](const QString& t) { Commande_Longue([&] { Changer_Magasin(s, S(t)); }); });
    auto charger = [this, &s] { Commande_Longue([&] { Charger_Outil_Commande(s); }); };
    auto decharger = [this, &s] { Commande_Longue([&] { Decharger_Outil_Commande(s); }); };
    connect(CommandLoadTool, &QPushButton::clicked, this, charger);
    connect(CommandUnloadTool, &QPushButton::clicked, this, decharger);
    connect(mnuChargerOutil, &QAction::triggered, this, charger);
    connect(mnuDeChargerOutil, &QAction::triggered, this, decharger);
    connect(TreeViewTOOL, &QTreeWidget::itemClicked, this, [this, &s](QTreeWidgetItem* n) {
        const int noeud = n->data(0, Qt::UserRole).toInt();
        Commande_Longue([&] { Clic_Noeud_Outil(s, noeud); });
    });
    connect(TreeViewTOOL, &QTreeWidget::itemDoubleClicked, this, [this, &s](QTreeWidgetItem* n) {
        const int noeud = n->data(0, Qt::UserRole).toInt();
        Commande_Longue([&] { Double_Clic_Noeud_Outil(s, noeud); });
    });
    connect(TreeViewTOOL, &QTreeWidget::itemExpanded, this, [this, &s](QTreeWidgetItem* n) {
        if (TreeViewTOOL->indexOfTopLevelItem(n) == 0) s.Arbre.Deplie = arbre_deplie_ = true;
    });
    connect(TreeViewTOOL, &QTreeWidget::itemCollapsed, this, [this, &s](QTreeWidgetItem* n) {
        if (TreeViewTOOL->indexOfTopLevelItem(n) == 0) s.Arbre.Deplie = arbre_deplie_ = false;
    });
    connect(mnuListeOutil, &QAction::triggered, this,
            [this] { Commande([&] { Afficher_Programme(false); }); });

    // Menus.
    connect(mnuOuvrir, &QAction::triggered, this, &HALVEX_FRM::Ouvrir_Iso);
    connect(mnuSauver, &QAction::triggered, this, &HALVEX_FRM::Sauver_Iso);
    connect(mnuNouveau, &QAction::triggered, this, &HALVEX_FRM::Nouveau_Iso);
    connect(mnuChargerMachine, &QAction::triggered, this, &HALVEX_FRM::Afficher_Choix_Machine);
    connect(mnuCharger, &QAction::triggered, this, &HALVEX_FRM::Charger_Piece_Menu);
    connect(mnuDeCharger, &QAction::triggered, this, [this, &s] { Commande([&] { Decharger_Piece(s); }); });
    connect(mnuQuiter, &QAction::triggered, this, &QWidget::close);
    connect(mnuExecute, &QAction::triggered, this, &HALVEX_FRM::Executer_Simulation);
    connect(VisuColl, &QAction::triggered, this,
            [this, &s] { Commande([&] { Basculer_Visu_Collision(s); }); });
    connect(mnuAffichageProgramme, &QAction::triggered, this,
            [this] { Commande([&] { Afficher_Programme(true); }); });
    connect(mnuRenum, &QAction::triggered, this, &HALVEX_FRM::Executer_Renumerotation);
    connect(mnuColor, &QAction::triggered, this, &HALVEX_FRM::Couleur_Piece_Menu);
    connect(mnuControleOutil, &QAction::triggered, this,
            [this, &s](bool oui) { Commande([&] { s.Panel.Controle_Outil = oui; }); });
    connect(mnuRAZPO, &QAction::triggered, this, [this, &s] { Commande([&] { Raz_Trajet_Outil(s); }); });
    connect(mnuRazLog, &QAction::triggered, this, [this, &s] { Commande([&] { s.Log.Efface_Log(); }); });
    connect(mnuIsoEtendu, &QAction::triggered, this,
            [this, &s](bool oui) { Commande([&] { s.Panel.Iso_Etendu = oui; }); });
    connect(mnuVersion, &QAction::triggered, this, &HALVEX_FRM::Afficher_A_Propos);
    connect(mnuOuvrirProjet, &QAction::triggered, this, &HALVEX_FRM::Ouvrir_Projet_Menu);
    connect(mnuSauverProjet, &QAction::triggered, this, &HALVEX_FRM::Sauver_Projet_Menu);

    // View presets and the storing of views.
    const std::pair<QAction*, void (*)(Simulateur&)> vues[] = {
        {mnuVueDessus, Vue_Dessus},           {mnuVueAuxilliaire, Vue_Auxiliaire},
        {mnuVueBase, Vue_Base_Fichier},       {mnuInfoVue, Info_Vue},
        {mnuUpdateInfoVue, Stocker_Vue_Base}, {mnuUpdateInfoVueAuxiliaire, Stocker_Vue_Auxiliaire}};
    for (const auto& [action, operation] : vues)
        connect(action, &QAction::triggered, this, [this, &s, op = operation] { Commande([&] { op(s); }); });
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
    Rafraichir();
}

void HALVEX_FRM::Demarrer() {
    Afficher_Choix_Machine();
}

void HALVEX_FRM::Changement_HScroll(int i, int valeur) {
    Panneau& P = s_->Panel;
    P.HScroll[static_cast<std::size_t>(i)] = valeur;
    P.Light[static_cast<std::size_t>(i)] = std::to_string(valeur);
    Montrer(Light[static_cast<std::size_t>(i)], P.Light[static_cast<std::size_t>(i)]);
    Pic->Init_Lumiere();
    Pic->Pic_Paint();
}

void HALVEX_FRM::Commande(const std::function<void()>& f) {
    if (occupe_ > 0 || fin_ || rafraichit_) return;
    f();
    Rafraichir();
}

void HALVEX_FRM::Commande_Longue(const std::function<void()>& f) {
    if (occupe_ > 0 || fin_ || rafraichit_) return;
    ++occupe_;
    Rafraichir_Commandes();
    f();
    --occupe_;
    Rafraichir();
}

void HALVEX_FRM::Touche_Fenetre(int touche) {
    // Live also while busy: Escape stops a run, the arrows pan the view, every key redraws.
    int code = 0;
    switch (touche) {
    case Qt::Key_Escape:
        code = Touche_Echap;
        break;
    case Qt::Key_Left:
        code = Touche_Gauche;
        break;
    case Qt::Key_Up:
        code = Touche_Haut;
        break;
    case Qt::Key_Right:
        code = Touche_Droite;
        break;
    case Qt::Key_Down:
        code = Touche_Bas;
        break;
    default:
        break;
    }
    Touche_Appuyee(*s_, code);
}

void HALVEX_FRM::Souris_Vue(const QMouseEvent& e) {
    // The view only: live also while busy, so that a run can be watched from any side.
    Etat_Souris etat;
    etat.Gauche = e.buttons() & Qt::LeftButton;
    etat.Droit = e.buttons() & Qt::RightButton;
    etat.Milieu = e.buttons() & Qt::MiddleButton;
    etat.Maj = e.modifiers() & Qt::ShiftModifier;
    etat.Ctrl = e.modifiers() & Qt::ControlModifier;
    etat.Alt = e.modifiers() & Qt::AltModifier;
    const QPointF p = e.position();
    Mouvement_Souris(*s_, static_cast<float>(p.x()), static_cast<float>(p.y()), etat);
}

bool HALVEX_FRM::eventFilter(QObject* objet, QEvent* e) {
    if (objet == client_ && e->type() == QEvent::Resize) {
        Disposer();
    } else if (e->type() == QEvent::KeyPress && objet->isWidgetType()) {
        // A key goes to its first receiver, then up the parents while nobody takes it: it
        // is seen once, at the first.
        auto* w = static_cast<QWidget*>(objet);
        const bool deja_vue = e == touche_vue_ && receveur_touche_ && w->isAncestorOf(receveur_touche_);
        if (w->window() == this && !deja_vue) {
            touche_vue_ = e;
            receveur_touche_ = w;
            Touche_Fenetre(static_cast<QKeyEvent*>(e)->key());
        }
    } else if (objet == Pic && e->type() == QEvent::MouseMove) {
        Souris_Vue(*static_cast<QMouseEvent*>(e));
    } else if (objet == Pic && e->type() == QEvent::MouseButtonDblClick) {
        Double_Clic_Vue(*s_);
    } else if (e->type() == QEvent::MouseButtonDblClick) {
        for (int i = 1; i <= 5; ++i)
            if (objet == AxeMachine[static_cast<std::size_t>(i)]) {
                Couleur_Axe(i);
                return true;
            }
    }
    return QMainWindow::eventFilter(objet, e);
}

void HALVEX_FRM::closeEvent(QCloseEvent* e) {
    // The program ends with this window at once: a run stops after its block in progress,
    // the chooser closes without loading, nothing is asked.
    fin_ = true;
    s_->Arret_Demande = true;
    Choix_Machine->Terminer();
    if (A_Propos != nullptr) A_Propos->close();
    e->accept();
}

void HALVEX_FRM::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // A window restored from its icon keeps its size but is laid out again.
    if (e->type() == QEvent::WindowStateChange && !isMinimized()) Disposer();
}

// ---------------------------------------------------------------- layout

void HALVEX_FRM::Disposer() {
    if (isMinimized()) return;
    const int W = client_->width();
    const int H = client_->height();
    // Each step on its own: one that would give a negative size is skipped.
    if (const int l = W - Programme->width() - 30; l >= 0) Pic->resize(l, Pic->height());
    if (const int l = W - 15; l >= 0) Support_BTN->resize(l, Support_BTN->height());
    Support_BTN->move(Support_BTN->x(), H - Support_BTN->height() - 5);
    if (const int h = H - Support_BTN->height() - 20; h >= 0) Pic->resize(Pic->width(), h);
    Programme->resize(Programme->width(), Pic->height());
    TreeViewTOOL->setGeometry(Programme->geometry());
    if (const int l = W - 590; l >= 0) MessageLOG->resize(l, MessageLOG->height());
    Pic->Init_OpenGL();
    Pic->Pic_Paint();
}

// ---------------------------------------------------------------- refresh

void HALVEX_FRM::Rafraichir() {
    if (rafraichit_) return;
    rafraichit_ = true;
    const Simulateur& s = *s_;
    const Panneau& P = s.Panel;

    // The scroll bars first: their change handler runs when the model moved them.
    for (std::size_t i = 0; i < 3; ++i)
        if (HScroll[i]->value() != P.HScroll[i]) HScroll[i]->setValue(P.HScroll[i]);

    for (std::size_t i = 1; i <= 5; ++i) {
        Montrer(AxeMachine[i], P.AxeMachine[i]);
        QPalette pal = AxeMachine[i]->palette();
        const QColor c = Couleur_Qt(P.Couleur_AxeMachine[i]);
        if (pal.color(QPalette::Base) != c) {
            pal.setColor(QPalette::Base, c);
            pal.setColor(QPalette::Text, Qt::black);
            AxeMachine[i]->setPalette(pal);
        }
        const QString nom = Q(P.LabelAxeMachine[i]);
        if (LabelAxeMachine[i]->text() != nom) LabelAxeMachine[i]->setText(nom);
        PictureAxeMachine[i]->setVisible(s.Machine_Chargee);
    }
    for (std::size_t i = 1; i <= 6; ++i)
        Montrer(AxeDestination[i], P.AxeDestination[i]);
    for (std::size_t i = 0; i < 12; ++i)
        Montrer(AxeAbsolu[i], P.AxeAbsolu[i]);
    for (std::size_t i = 1; i <= 4; ++i)
        Montrer(AxeOrigine[i], P.AxeOrigine[i]);
    for (std::size_t i = 0; i < 3; ++i)
        Montrer(Light[i], P.Light[i]);
    Montrer(Zgrille, P.Zgrille);
    Montrer(Magasin, P.Magasin);

    CheckBox->setChecked(P.CheckBox);
    CHK->setChecked(P.CHK);
    OptionTracerParcours->setChecked(P.OptionTracerParcours);
    if (P.OPT >= 0 && P.OPT < 3) OPT[static_cast<std::size_t>(P.OPT)]->setChecked(true);
    for (std::size_t i = 0; i < 2; ++i)
        VueFix[i]->setChecked(P.VueFix[i]);
    if (P.VueMachine >= 0 && P.VueMachine < 4)
        VueMachine[static_cast<std::size_t>(P.VueMachine)]->setChecked(true);
    for (auto [curseur, valeur] :
         {std::pair{SliderIncrement, P.SliderIncrement}, std::pair{sldAlpha, P.sldAlpha},
          std::pair{SliderMagasin, P.SliderMagasin}})
        if (curseur->value() != valeur) {
            const QSignalBlocker bloque(curseur);
            curseur->setValue(valeur);
        }
    VisuColl->setChecked(s.Visu_Collision);
    mnuControleOutil->setChecked(P.Controle_Outil);
    mnuIsoEtendu->setChecked(P.Iso_Etendu);

    Programme->setVisible(P.Programme_Visible);
    TreeViewTOOL->setVisible(!P.Programme_Visible);
    Rafraichir_Arbre();
    Rafraichir_Voyants();
    MessageLOG->update();
    picGraph->update();
    Rafraichir_Commandes();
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
            item->setText(0, Q(n.Texte));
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
    for (QAction* a : actions_)
        a->setEnabled(libre);
    for (QWidget* w : entrees_)
        w->setEnabled(libre);
    for (QLineEdit* b : boites_)
        b->setReadOnly(!libre);
    Programme->setReadOnly(!libre);
}

void HALVEX_FRM::Afficher_Programme(bool oui) {
    s_->Panel.Programme_Visible = oui;
}

// ---------------------------------------------------------------- commands

void HALVEX_FRM::Erreur_Fichier(const QString& texte, const QString& chemin) {
    s_->Ui->Boite_Message(Titre, S(texte + QStringLiteral(" :\n") + chemin));
}

void HALVEX_FRM::Ouvrir_Iso() {
    Commande([this] {
        Afficher_Programme(true);
        Rafraichir();
        const auto chemin = CMDialog1.Ouvrir(QStringLiteral("Ouvrir fichier ISO"), Texte_101, nom_dialogue_);
        if (!chemin) return;
        nom_dialogue_ = *chemin;
        QFile f(*chemin);
        if (!f.open(QIODevice::ReadOnly)) {
            Erreur_Fichier(QStringLiteral("Lecture impossible du fichier"), *chemin);
            return;
        }
        const QByteArray octets = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            Erreur_Fichier(QStringLiteral("Lecture impossible du fichier"), *chemin);
            return;
        }
        s_->Fichier_Iso_Courant = S(*chemin);
        editeur_->Fixer_Texte(octets.toStdString());
    });
}

void HALVEX_FRM::Sauver_Iso() {
    Commande([this] {
        const auto chemin = CMDialog1.Sauver(QStringLiteral("Sauver Fichier ISO"), Texte_101);
        if (!chemin) return;
        nom_dialogue_ = *chemin;
        std::string raison;
        if (!Ecrire_Fichier_Atomique(S(*chemin), editeur_->Octets(), &raison)) {
            Erreur_Fichier(QStringLiteral("Écriture impossible du fichier"),
                           *chemin + QStringLiteral(" : ") + QString::fromStdString(raison));
            return;
        }
        s_->Fichier_Iso_Courant = S(*chemin);
    });
}

void HALVEX_FRM::Nouveau_Iso() {
    Commande([this] {
        Afficher_Programme(true);
        editeur_->Fixer_Texte("");
        nom_dialogue_ = QStringLiteral("*.nc");
    });
}

void HALVEX_FRM::Executer_Simulation() {
    Commande_Longue([this] { halvex::Simulation_Fichier(*s_, *editeur_); });
}

void HALVEX_FRM::Executer_Renumerotation() {
    Commande_Longue([this] {
        Afficher_Programme(true);
        Rafraichir();
        Renumerote_Programme(*s_, *editeur_);
    });
}

void HALVEX_FRM::Charger_Piece_Menu() {
    Commande_Longue([this] {
        const auto chemin = CMDialog1.Ouvrir(QStringLiteral("Charger Piece"), Texte_102, nom_dialogue_);
        if (!chemin) return;
        nom_dialogue_ = *chemin;
        Charger_Piece_Commande(*s_, S(*chemin));
    });
}

void HALVEX_FRM::Couleur_Piece_Menu() {
    Commande([this] {
        const auto c = CMDialog1.Couleur(couleur_dialogue_);
        if (!c) return;
        couleur_dialogue_ = *c;
        Changer_Couleur_Piece(*s_, Couleur_Bgr(*c));
    });
}

void HALVEX_FRM::Couleur_Axe(int i) {
    if (i < 1 || i > 5) return;
    Commande([this, i] {
        const auto c = CMDialog1.Couleur(couleur_dialogue_);
        if (!c) return;
        couleur_dialogue_ = *c;
        s_->Panel.Couleur_AxeMachine[static_cast<std::size_t>(i)] = Couleur_Bgr(*c);
    });
}

void HALVEX_FRM::Ouvrir_Projet_Menu() {
    Commande_Longue([this] {
        const auto chemin = CMDialog1.Ouvrir(QStringLiteral("Ouvrir Projet"), Texte_103, nom_dialogue_);
        if (!chemin) return;
        nom_dialogue_ = *chemin;
        if (!QFileInfo(*chemin).isReadable()) {
            Erreur_Fichier(QStringLiteral("Lecture impossible du fichier"), *chemin);
            return;
        }
        Ouvrir_Projet(*s_, S(*chemin), *editeur_);
    });
}

void HALVEX_FRM::Sauver_Projet_Menu() {
    Commande([this] {
        const auto chemin = CMDialog1.Sauver(QStringLiteral("Sauver Projet"), Texte_103);
        if (!chemin) return;
        nom_dialogue_ = *chemin;
        std::string raison;
        if (!Sauver_Projet(*s_, S(*chemin), &raison))
            Erreur_Fichier(QStringLiteral("Écriture impossible du fichier"),
                           *chemin + QStringLiteral(" : ") + QString::fromStdString(raison));
    });
}

void HALVEX_FRM::Afficher_A_Propos() {
    if (A_Propos == nullptr)
        A_Propos = new frmAbout(QString::fromUtf8(Titre), QCoreApplication::applicationVersion(), this);
    A_Propos->show();
    A_Propos->raise();
}

void HALVEX_FRM::Afficher_Choix_Machine() {
    Commande([this] { Choix_Machine->Ouvrir(); });
}

} // namespace halvex
