// The panel of the main window: its frames and their controls, laid out in a row when the
// panel docks at the top or bottom and in two columns at a side; the handlers of its
// controls; its refresh from the panel model.
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "geometry/texte.h"
#include "simulation/chargement.h"
#include "simulation/commandes.h"
#include "simulation/execution_mouvement.h"
#include "simulation/gestion_outil.h"
#include "simulation/navigation.h"
#include "ui/boite_nombre.h"
#include "ui/fenetre_principale.h"
#include "ui/graphique_axes.h"
#include "ui/images.h"
#include "ui/vue_3d.h"
#include "ui/zone_log.h"

namespace halvex {

namespace {

// The panel's text in pixels.
constexpr int Taille_Texte_Panneau = 11;

// The frames in the order they are made.
enum Cadre_Panneau {
    // Each value is an index into cadres_. Every Creer_Cadre_* pushes its frame at the back, and
    // Creer_Panneau calls them in this same order, so reordering either side alone puts the wrong
    // frame in each slot of the layout tables.
    Cadre_Affichage,
    Cadre_Axes,
    Cadre_Vue,
    Cadre_Absolu,
    Cadre_Origine,
    Cadre_Graphique,
    Cadre_Lumiere,
    Cadre_Destination,
    Cadre_Magasin,
    // The count of frames, nine. Disposer_Panneau does nothing until cadres_ holds exactly this
    // many, which is only after all nine Creer_Cadre_* calls.
    Nombre_Cadres
};

// The frames column by column: in a row under the view, the tall frames side by side and
// the short ones two by two; beside the view, two columns with the graph and the light
// under both (a column of -1 ends a column; -2 starts the part under both).
constexpr int En_Ligne[] = {Cadre_Affichage,
                            -1,
                            Cadre_Axes,
                            Cadre_Vue,
                            -1,
                            Cadre_Absolu,
                            -1,
                            Cadre_Origine,
                            -1,
                            Cadre_Destination,
                            -1,
                            Cadre_Magasin,
                            -1,
                            Cadre_Graphique,
                            Cadre_Lumiere};
// Traced through Disposer_Panneau: Affichage, Absolu and Destination fill column 0. The -1 closes
// it, so the next column is 1. Axes, Vue, Origine and Magasin fill column 1. The -2 closes column
// 1, making numero 2, and sets the flag, so Graphique and Lumiere go in row 1 spanning both
// columns.
constexpr int En_Colonnes[] = {Cadre_Affichage, Cadre_Absolu,  Cadre_Destination, -1, Cadre_Axes,
                               Cadre_Vue,       Cadre_Origine, Cadre_Magasin,     -2, Cadre_Graphique,
                               Cadre_Lumiere};

// The panel's scroll area asks for the room of the whole panel; it scrolls when it gets
// less.
class Defilement_Panneau : public QScrollArea {
  public:
    // The hint is the panel's own hint plus twice the frame width on each axis; a 700x240 panel
    // inside a 1-pixel frame asks for 702x242. Creer_Panneau sets NoFrame, which gives a frame
    // width of 0.
    QSize sizeHint() const override {
        const QSize panneau = widget() != nullptr ? widget()->sizeHint() : QSize();
        const int cadre = 2 * frameWidth();
        return panneau + QSize(cadre, cadre);
    }
};

// Takes exactly t.size() bytes as UTF-8, so the model's text is converted without relying on a
// terminating null.
QString Q(const std::string& t) {
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}
// The reverse of Q: QString::toStdString encodes as UTF-8, so text typed in a box reaches the
// model in the same encoding Q reads.
std::string S(const QString& t) {
    return t.toStdString();
}

// The fixed size keeps the layout from stretching the frame, since every control inside is placed
// at absolute pixel positions.
QGroupBox* Cadre(QWidget* parent, const char* titre, int w, int h) {
    auto* c = new QGroupBox(QString::fromUtf8(titre), parent);
    c->setFixedSize(w, h);
    return c;
}

// Placed at absolute coordinates inside the parent, with no layout; the default alignment is left
// and vertically centred.
QLabel* Etiquette(QWidget* parent, const char* texte, int x, int y, int w, int h,
                  Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(QString::fromUtf8(texte), parent);
    l->setGeometry(x, y, w, h);
    l->setAlignment(a);
    return l;
}

// A box the user types a number into.
QLineEdit* Boite_Saisie(QWidget* parent, const QString& nom, int x, int y, int w, int h = 19) {
    // Built as a Boite_Nombre but handed back as a QLineEdit*, so callers only use the line-edit
    // interface. Its object name and geometry are set here and its height defaults to 19 pixels.
    auto* b = new Boite_Nombre(parent);
    b->setObjectName(nom);
    b->setGeometry(x, y, w, h);
    return b;
}

// A box that shows a value: read-only, out of the tab chain, numbers to the right.
QLineEdit* Boite_Lecture(QWidget* parent, const QString& nom, int x, int y, int w, int h = 19) {
    // Click focus keeps the box out of the Tab chain while still letting a click select and copy
    // the value.
    auto* b = new QLineEdit(parent);
    b->setObjectName(nom);
    b->setGeometry(x, y, w, h);
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::ClickFocus);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return b;
}

// A 2-pixel-high sunken horizontal line, used to split one frame into groups.
void Separateur(QWidget* parent, int x, int y, int w) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(x, y, w, 2);
}

// The box shows `texte`; left alone when it already does, so the caret stays put.
void Montrer(QLineEdit* b, const QString& t) {
    // Montrer sets text through setText, which does not emit textEdited. The handlers connected in
    // Brancher_Panneau therefore never fire from a refresh.
    if (b->text() != t) b->setText(t);
}

// A value of the model (plain decimal text) as the read-outs show it: "# ###.###".
QString Lecture(const std::string& texte) {
    // Only the read-only read-outs go through this formatting. The editable boxes show the model's
    // raw text through Q, so what the user typed comes back unchanged.
    return Q(Texte_Milliers(Lire_Reel(texte)));
}

// Packs red into the low byte, green into the next and blue into bits 16 to 23. Pure red (255,0,0)
// gives 0x0000FF, and pure blue gives 0xFF0000. Alpha is dropped.
int32_t Couleur_Bgr(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// The inverse of Couleur_Bgr. Each byte is masked, so bits above 23 are ignored.
QColor Couleur_Qt(int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

// ---------------------------------------------------------------- construction

void HALVEX_FRM::Creer_Panneau() {
    // The log zone is built over the simulator's Log and given a 120-pixel minimum width.
    MessageLOG = new Zone_Log(s_->Log);
    MessageLOG->setObjectName(QStringLiteral("MessageLOG"));
    MessageLOG->setMinimumWidth(120);

    // Created without a parent; setWidget on the scroll area further down takes ownership of it.
    Support_BTN = new QWidget;
    Support_BTN->setObjectName(QStringLiteral("Support_BTN"));
    // The pixel size is set on the panel's font. Frames and controls created under it inherit it
    // unless they set their own, as the magazine buttons do.
    QFont f = Support_BTN->font();
    f.setPixelSize(Taille_Texte_Panneau);
    Support_BTN->setFont(f);
    // Compact frames: a thin border and the caption set into it.
    Support_BTN->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"
                       "QLineEdit { padding: 0px 1px; }"
                       "QPushButton { padding: 1px 2px; }"));

    // This order fills cadres_ and must stay in step with the Cadre_Panneau enumeration.
    Creer_Cadre_Affichage();
    Creer_Cadre_Axes();
    Creer_Cadre_Vue();
    Creer_Cadre_Absolu();
    Creer_Cadre_Origine();
    Creer_Cadre_Graphique();
    Creer_Cadre_Lumiere();
    Creer_Cadre_Destination();
    Creer_Cadre_Magasin();

    // The grid is made only after all frames exist; otherwise Disposer_Panneau would return on its
    // size check. The panel starts in the row arrangement.
    grille_panneau_ = new QGridLayout(Support_BTN);
    grille_panneau_->setContentsMargins(4, 2, 4, 4);
    grille_panneau_->setSpacing(4);
    Disposer_Panneau(true);

    defilement_panneau_ = new Defilement_Panneau;
    defilement_panneau_->setObjectName(QStringLiteral("Defilement_Panneau"));
    defilement_panneau_->setFrameShape(QFrame::NoFrame);
    // With a resizable widget, the scroll area stretches the panel when it has room to spare and
    // shows scroll bars when it has less than the panel needs.
    defilement_panneau_->setWidgetResizable(true);
    defilement_panneau_->setWidget(Support_BTN);

    // What stays live during a run (it only changes what is shown), and the rest.
    for (QAbstractButton* b : OPT)
        entrees_affichage_.push_back(b);
    for (QAbstractButton* b : VueFix)
        entrees_affichage_.push_back(b);
    for (QAbstractButton* b : VueMachine)
        entrees_affichage_.push_back(b);
    // An explicit QWidget* list is needed because a braced list of different control pointer types
    // cannot be deduced on its own.
    for (QWidget* w : std::initializer_list<QWidget*>{OptionTracerParcours, CHK, sldAlpha, SliderIncrement})
        entrees_affichage_.push_back(w);
    for (QScrollBar* b : HScroll)
        entrees_affichage_.push_back(b);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox, CommandFixOrigine, CommandGoto, SliderMagasin,
                                                      CommandLoadTool, CommandUnloadTool})
        entrees_.push_back(w);
    // The editable number boxes: grid height, magazine, origin 1 to 4 and destination 1 to 6.
    // These arrays are used from index 1, and slot 0 is never filled here.
    boites_ = {Zgrille, Magasin};
    for (std::size_t i = 1; i <= 4; ++i)
        boites_.push_back(AxeOrigine[i]);
    for (std::size_t i = 1; i <= 6; ++i)
        boites_.push_back(AxeDestination[i]);
}

void HALVEX_FRM::Disposer_Panneau(bool en_ligne) {
    // Guards against being called before every frame is built, since the tables below index
    // cadres_ up to 8.
    if (cadres_.size() != Nombre_Cadres) return;
    panneau_en_ligne_ = en_ligne;
    // The columns of the last arrangement go; the frames stay children of the panel.
    while (QLayoutItem* item = grille_panneau_->takeAt(0)) {
        if (QLayout* l = item->layout())
            while (QLayoutItem* dedans = l->takeAt(0))
                delete dedans;
        delete item;
    }
    // Each column is a fresh vertical box with 4-pixel spacing.
    auto colonne = [] {
        auto* c = new QVBoxLayout;
        c->setSpacing(4);
        return c;
    };
    QVBoxLayout* c = colonne();
    int numero = 0;
    bool dessous = false;
    // The stretch at the bottom of a column keeps its frames packed at the top. A column after -2
    // goes to row 1 spanning columns 0 to numero-1, leaving numero unchanged; any other column
    // goes to row 0 at the next column.
    auto poser = [&] {
        c->addStretch(1);
        if (dessous)
            grille_panneau_->addLayout(c, 1, 0, 1, numero);
        else
            grille_panneau_->addLayout(c, 0, numero++);
    };
    // Both tables are copied into one vector type, so the single loop below handles either length.
    const auto ordre = en_ligne ? std::vector<int>(std::begin(En_Ligne), std::end(En_Ligne))
                                : std::vector<int>(std::begin(En_Colonnes), std::end(En_Colonnes));
    // A negative entry closes the current column and opens a new one. The -2 flag applies to the
    // column that follows it.
    for (const int k : ordre) {
        if (k < 0) {
            poser();
            c = colonne();
            dessous = k == -2;
            continue;
        }
        // Left and top alignment stops a narrow fixed-size frame from being centred in a wider
        // column.
        c->addWidget(cadres_[static_cast<std::size_t>(k)], 0, Qt::AlignLeft | Qt::AlignTop);
    }
    // The last column has no closing entry in either table, so it is posted here. In the row
    // arrangement it is Graphique and Lumiere, which makes numero 7.
    poser();
    // The room left goes to an empty row and column, so the frames stay packed.
    for (int r = 0; r < 4; ++r)
        grille_panneau_->setRowStretch(r, r == 2 ? 1 : 0);
    // Column numero is just past the last filled column and gets stretch 1. Every other column
    // from 0 to numero+1 gets 0, for example columns 0 to 8 with column 7 stretched in the row
    // arrangement, and 0 to 3 with column 2 stretched in columns.
    for (int k = 0; k <= numero + 1; ++k)
        grille_panneau_->setColumnStretch(k, k == numero ? 1 : 0);
}

void HALVEX_FRM::Creer_Cadre_Affichage() {
    QGroupBox* c = Cadre(Support_BTN, "Affichage", 121, 225);
    cadres_.push_back(c);
    // The index of each mode is the value kept in P.OPT and passed to Choisir_Mode_Rendu.
    const char* modes[3] = {"Trait caché", "Fil de fer", "Ombrée"};
    for (int i = 0; i < 3; ++i) {
        // Radio buttons are auto-exclusive among siblings, so these three exclude only each other,
        // not the direction buttons in the Vue frame.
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
    // The grid height box sits to the right of its check box on the same row.
    Zgrille = Boite_Saisie(c, QStringLiteral("Zgrille"), 76, 118, 40);
    Separateur(c, 4, 141, 113);
    Etiquette(c, "Vitesse  Simulation", 4, 146, 113, 14, Qt::AlignCenter);
    SliderIncrement = new QSlider(Qt::Horizontal, c);
    SliderIncrement->setObjectName(QStringLiteral("SliderIncrement"));
    SliderIncrement->setGeometry(4, 162, 113, 28);
    // Ranges from 1 to 50 and starts at 10. Its handler copies the value into P.SliderIncrement.
    SliderIncrement->setRange(1, 50);
    SliderIncrement->setValue(10);
    SliderIncrement->setPageStep(10);
    SliderIncrement->setTickPosition(QSlider::TicksBelow);
    SliderIncrement->setTickInterval(10);
}

void HALVEX_FRM::Creer_Cadre_Axes() {
    QGroupBox* c = Cadre(Support_BTN, "Info Axes", 129, 145);
    cadres_.push_back(c);
    // Axes are numbered 1 to 5 to match the model's arrays, and Couleur_Axe rejects anything
    // outside that range.
    for (int i = 1; i <= 5; ++i) {
        // The rows are 24 pixels apart: axis 1 sits at y 18 and axis 5 at 114, so its 20-pixel box
        // ends at 134, inside the 145-pixel frame.
        const int y = 18 + 24 * (i - 1);
        LabelAxeMachine[i] = Etiquette(c, "", 4, y + 3, 20, 14);
        LabelAxeMachine[i]->setObjectName(QStringLiteral("LabelAxeMachine%1").arg(i));
        PictureAxeMachine[i] = new QLabel(c);
        PictureAxeMachine[i]->setObjectName(QStringLiteral("PictureAxeMachine%1").arg(i));
        PictureAxeMachine[i]->setGeometry(24, y, 20, 20);
        // Axes 1 to 3 get one picture and axes 4 and 5 the other.
        PictureAxeMachine[i]->setPixmap(Image_Articulation(i > 3));
        AxeMachine[i] = Boite_Lecture(c, QStringLiteral("AxeMachine%1").arg(i), 48, y, 75, 20);
        AxeMachine[i]->setToolTip(QStringLiteral("Double-clic : couleur de l'axe"));
    }
}

void HALVEX_FRM::Creer_Cadre_Vue() {
    QGroupBox* c = Cadre(Support_BTN, "Vue", 129, 81);
    cadres_.push_back(c);
    // VueFix[1] is made first so that it shows above VueFix[0]. The indices follow Clic_VueFix and
    // P.VueFix, not the order on screen.
    VueFix[1] = new QCheckBox(QStringLiteral("Vue Broche   X"), c);
    VueFix[1]->setGeometry(6, 14, 118, 16);
    VueFix[0] = new QCheckBox(QStringLiteral("Vue Machine"), c);
    VueFix[0]->setGeometry(6, 30, 118, 16);
    const char* directions[4] = {"Vue X", "Vue Y", "Vue -X", "Vue -Y"};
    for (int i = 0; i < 4; ++i) {
        VueMachine[i] = new QRadioButton(QString::fromUtf8(directions[i]), c);
        VueMachine[i]->setObjectName(QStringLiteral("VueMachine%1").arg(i));
        // A 2x2 grid, with i%2 choosing the column and i/2 the row. For example, "Vue -X" (i=2)
        // lands at x 6, y 63.
        VueMachine[i]->setGeometry(6 + 60 * (i % 2), 47 + 16 * (i / 2), 60, 16);
    }
    VueFix[0]->setObjectName(QStringLiteral("VueFix0"));
    VueFix[1]->setObjectName(QStringLiteral("VueFix1"));
}

void HALVEX_FRM::Creer_Cadre_Absolu() {
    // Wide enough for the spindle axes' "-0.707" at three decimals.
    QGroupBox* c = Cadre(Support_BTN, "Position Absolue", 165, 177);
    cadres_.push_back(c);
    const char* xyz[3] = {"X", "Y", "Z"};
    // Boxes 0 to 2 are X, Y and Z, each 138 pixels wide.
    for (int i = 0; i < 3; ++i) {
        Etiquette(c, xyz[i], 6, 17 + 21 * i, 14, 19);
        AxeAbsolu[i] = Boite_Lecture(c, QStringLiteral("AxeAbsolu%1").arg(i), 22, 17 + 21 * i, 138);
    }
    const char* colonnes[3] = {"Vx", "Vy", "Vz"};
    const char* lignes[3] = {"I", "J", "K"};
    for (int col = 0; col < 3; ++col)
        Etiquette(c, colonnes[col], 22 + 47 * col, 82, 44, 14, Qt::AlignCenter);
    for (int r = 0; r < 3; ++r) {
        Etiquette(c, lignes[r], 6, 97 + 21 * r, 14, 19);
        for (int col = 0; col < 3; ++col) {
            // The matrix is numbered column by column. Column Vy (col 1) at row K (r 2) gives
            // 3+3+2 = 8, and boxes 3 to 5 are Vx's I, J and K. That makes twelve boxes in all,
            // matching the refresh loop over 0 to 11.
            const int i = 3 + 3 * col + r;
            AxeAbsolu[i] =
                Boite_Lecture(c, QStringLiteral("AxeAbsolu%1").arg(i), 22 + 47 * col, 97 + 21 * r, 44);
        }
    }
}

void HALVEX_FRM::Creer_Cadre_Origine() {
    QGroupBox* c = Cadre(Support_BTN, "Origine Programme", 145, 145);
    cadres_.push_back(c);
    // The empty entry at 0 keeps the names aligned with the 1-based AxeOrigine indices.
    const char* noms[5] = {"", "X", "Y", "Z", "ED"};
    for (int i = 1; i <= 4; ++i) {
        Etiquette(c, noms[i], 6, 17 + 21 * (i - 1), 20, 19);
        AxeOrigine[i] = Boite_Saisie(c, QStringLiteral("AxeOrigine%1").arg(i), 28, 17 + 21 * (i - 1), 111);
    }
    CommandFixOrigine = new QPushButton(QStringLiteral("Fixer Origine"), c);
    CommandFixOrigine->setObjectName(QStringLiteral("CommandFixOrigine"));
    CommandFixOrigine->setIcon(QIcon(Image_Fixer_Origine()));
    CommandFixOrigine->setIconSize(QSize(24, 24));
    // The button sits below the fourth row, which ends at y 99.
    CommandFixOrigine->setGeometry(6, 104, 133, 34);
}

void HALVEX_FRM::Creer_Cadre_Graphique() {
    QGroupBox* c = Cadre(Support_BTN, "Graphique", 249, 105);
    cadres_.push_back(c);
    picGraph = new Graphique_Axes(*s_, c);
    picGraph->setObjectName(QStringLiteral("picGraph"));
    // The graph leaves a 6-pixel margin on each side: 6 + 237 + 6 = 249, the frame's width.
    picGraph->setGeometry(6, 16, 237, 83);
}

void HALVEX_FRM::Creer_Cadre_Lumiere() {
    // Under the graph and as wide: the transparency slider, then the three light bars.
    QGroupBox* c = Cadre(Support_BTN, "Lumière", 249, 112);
    cadres_.push_back(c);
    Etiquette(c, "Transparence", 46, 13, 157, 13, Qt::AlignCenter);
    Etiquette(c, "Aucun", 6, 28, 40, 20);
    sldAlpha = new QSlider(Qt::Horizontal, c);
    sldAlpha->setObjectName(QStringLiteral("sldAlpha"));
    sldAlpha->setGeometry(46, 26, 157, 24);
    sldAlpha->setRange(0, 100);
    sldAlpha->setValue(0);
    sldAlpha->setPageStep(10);
    sldAlpha->setTickPosition(QSlider::TicksBelow);
    // Over 0 to 100, a tick every 15 gives marks at 0, 15, and so on up to 90.
    sldAlpha->setTickInterval(15);
    Etiquette(c, "Total", 207, 28, 36, 20);
    for (int i = 0; i < 3; ++i) {
        const int y = 54 + 18 * i;
        HScroll[i] = new QScrollBar(Qt::Horizontal, c);
        HScroll[i]->setObjectName(QStringLiteral("HScroll%1").arg(i));
        HScroll[i]->setGeometry(6, y + 1, 180, 15);
        // Each bar runs from -4000 to 4000. Changement_HScroll writes its value to P.HScroll and,
        // as decimal text, to P.Light, which the box beside it shows.
        HScroll[i]->setRange(-4000, 4000);
        HScroll[i]->setValue(0);
        Light[i] = Boite_Lecture(c, QStringLiteral("Light%1").arg(i), 190, y, 53, 17);
    }
}

void HALVEX_FRM::Creer_Cadre_Destination() {
    QGroupBox* c = Cadre(Support_BTN, "Position Destination", 161, 217);
    cadres_.push_back(c);
    const char* noms[7] = {"", "X", "Y", "Z", "I", "J", "K"};
    for (int i = 1; i <= 6; ++i) {
        Etiquette(c, noms[i], 6, 17 + 21 * (i - 1), 14, 19);
        // Six editable boxes for X, Y, Z, I, J and K, numbered 1 to 6. Each edit only stores its
        // text in P.AxeDestination.
        AxeDestination[i] =
            Boite_Saisie(c, QStringLiteral("AxeDestination%1").arg(i), 22, 17 + 21 * (i - 1), 133);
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
        // The three indicators are spaced 4 pixels apart from x 106, and each shows
        // Image_Voyant(k) for its own index.
        PictureVoyant[k]->setGeometry(106 + 4 * k, 164, Taille_Voyant, Taille_Voyant);
    }
}

void HALVEX_FRM::Creer_Cadre_Magasin() {
    QGroupBox* c = Cadre(Support_BTN, "Controle Magasin", 161, 105);
    cadres_.push_back(c);
    SliderMagasin = new QSlider(Qt::Horizontal, c);
    SliderMagasin->setObjectName(QStringLiteral("SliderMagasin"));
    SliderMagasin->setGeometry(6, 14, 149, 26);
    // Magazine positions run from 1 to 8, and the handler passes the value to Changer_Magasin as
    // text.
    SliderMagasin->setRange(1, 8);
    SliderMagasin->setValue(1);
    SliderMagasin->setPageStep(5);
    SliderMagasin->setTickPosition(QSlider::TicksBelow);
    SliderMagasin->setTickInterval(1);
    Etiquette(c, "M06 T", 6, 45, 40, 20);
    Magasin = Boite_Saisie(c, QStringLiteral("Magasin"), 50, 45, 40, 20);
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

void HALVEX_FRM::Brancher_Panneau() {
    Simulateur& s = *s_;
    Panneau& P = s.Panel;
    // textEdited fires only on user typing, never on setText, so a refresh cannot loop back into
    // these handlers. The action is copied into the slot, and the typed text is converted to UTF-8
    // before it is called.
    auto texte = [this](QLineEdit* b, auto&& action) {
        connect(b, &QLineEdit::textEdited, this,
                [this, action](const QString& t) { Commande([&] { action(S(t)); }); });
    };

    // "Affichage": the render mode, the tool path, the grid and the speed stay live during
    // a run; "Box controle" and the grid height change what the run checks.
    for (int i = 0; i < 3; ++i)
        connect(OPT[i], &QRadioButton::clicked, this,
                [this, &s, i] { Commande_Affichage([&] { Choisir_Mode_Rendu(s, i); }); });
    // clicked fires only on user action, not on setChecked. The model flag is written before
    // Clic_Box_Controle, so that call runs with the new value already in place.
    connect(CheckBox, &QCheckBox::clicked, this, [this, &s](bool oui) {
        Commande([&] {
            s.Panel.CheckBox = oui;
            Clic_Box_Controle(s);
        });
    });
    connect(OptionTracerParcours, &QCheckBox::clicked, this, [this, &s](bool oui) {
        Commande_Affichage([&] {
            s.Panel.OptionTracerParcours = oui;
            s.Ui->Redessiner();
        });
    });
    connect(CHK, &QCheckBox::clicked, this, [this, &s](bool oui) {
        Commande_Affichage([&] {
            s.Panel.CHK = oui;
            s.Ui->Redessiner();
        });
    });
    texte(Zgrille, [&s](const std::string& t) { Changer_Zgrille(s, t); });
    // valueChanged, unlike clicked, also fires on setValue. This is why Rafraichir_Panneau blocks
    // this slider's signals while it sets it.
    connect(SliderIncrement, &QSlider::valueChanged, this,
            [this, &P](int v) { Commande_Affichage([&] { P.SliderIncrement = v; }); });

    // Each destination box only writes its raw text into the model.
    for (int i = 1; i <= 6; ++i)
        texte(AxeDestination[i], [&P, i](const std::string& t) { P.AxeDestination[i] = t; });

    // "Vue": the camera modes and the direction of the machine camera.
    for (int i = 0; i < 2; ++i)
        connect(VueFix[i], &QCheckBox::clicked, this,
                [this, &s, i] { Commande_Affichage([&] { Clic_VueFix(s, i); }); });
    // The index i is the same one Rafraichir_Panneau reads back from P.VueMachine to check a
    // button.
    for (int i = 0; i < 4; ++i)
        connect(VueMachine[i], &QRadioButton::clicked, this,
                [this, &s, i] { Commande_Affichage([&] { Choisir_Direction_Vue(s, i); }); });

    // "Origine Programme": every change moves the program origin.
    for (int i = 1; i <= 4; ++i)
        texte(AxeOrigine[i], [&s, i](const std::string& t) { Changer_AxeOrigine(s, i, t); });
    // The program origin is fixed through Fixer_Origine inside Commande.
    connect(CommandFixOrigine, &QPushButton::clicked, this,
            [this, &s] { Commande([&] { Fixer_Origine(s); }); });

    // "Lumière"
    connect(sldAlpha, &QSlider::valueChanged, this,
            [this, &s](int v) { Commande_Affichage([&] { Changer_Transparence(s, v); }); });
    // Not wrapped in any command. valueChanged also fires when the refresh moves a bar, which is
    // what makes the model's change reach Changement_HScroll.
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
    // A typed tool number goes straight to Changer_Magasin as text, without touching
    // P.SliderMagasin here.
    connect(Magasin, &QLineEdit::textEdited, this,
            [this, &s](const QString& t) { Commande_Longue([&] { Changer_Magasin(s, S(t)); }); });
    // The buttons call the same member functions as the load and unload menu entries.
    connect(CommandLoadTool, &QPushButton::clicked, this, &HALVEX_FRM::Charger_Outil_Menu);
    connect(CommandUnloadTool, &QPushButton::clicked, this, &HALVEX_FRM::Decharger_Outil_Menu);
    // The node number is read from the item's user-role data in column 0, and only that int is
    // passed to the command.
    connect(TreeViewTOOL, &QTreeWidget::itemClicked, this, [this, &s](QTreeWidgetItem* n) {
        const int noeud = n->data(0, Qt::UserRole).toInt();
        Commande_Longue([&] { Clic_Noeud_Outil(s, noeud); });
    });
    connect(TreeViewTOOL, &QTreeWidget::itemDoubleClicked, this, [this, &s](QTreeWidgetItem* n) {
        const int noeud = n->data(0, Qt::UserRole).toInt();
        Commande_Longue([&] { Double_Clic_Noeud_Outil(s, noeud); });
    });
    connect(TreeViewTOOL, &QTreeWidget::itemExpanded, this, [this, &s](QTreeWidgetItem* n) {
        // Only the first top-level item is tracked; its state is written both to the model and to
        // arbre_deplie_.
        if (TreeViewTOOL->indexOfTopLevelItem(n) == 0) s.Arbre.Deplie = arbre_deplie_ = true;
    });
    connect(TreeViewTOOL, &QTreeWidget::itemCollapsed, this, [this, &s](QTreeWidgetItem* n) {
        if (TreeViewTOOL->indexOfTopLevelItem(n) == 0) s.Arbre.Deplie = arbre_deplie_ = false;
    });
}

void HALVEX_FRM::Charger_Outil_Menu() {
    // Runs the load command on the simulator through Commande_Longue.
    Commande_Longue([this] { Charger_Outil_Commande(*s_); });
}

void HALVEX_FRM::Decharger_Outil_Menu() {
    // Runs the unload command on the simulator through Commande_Longue.
    Commande_Longue([this] { Decharger_Outil_Commande(*s_); });
}

void HALVEX_FRM::Couleur_Axe(int i) {
    // Accepts only axes 1 to 5, the same range as the boxes built in Creer_Cadre_Axes.
    if (i < 1 || i > 5) return;
    Commande([this, i] {
        const auto c = CMDialog1.Couleur(couleur_dialogue_);
        // An empty result leaves both the remembered colour and the model unchanged.
        if (!c) return;
        couleur_dialogue_ = *c;
        // The colour is stored as BGR. Rafraichir_Panneau turns it back with Couleur_Qt to paint
        // the box background.
        s_->Panel.Couleur_AxeMachine[static_cast<std::size_t>(i)] = Couleur_Bgr(*c);
    });
}

void HALVEX_FRM::Changement_HScroll(int i, int valeur) {
    Panneau& P = s_->Panel;
    // The model takes both the number and its decimal text, so a value of -250 becomes "-250" in
    // P.Light and in the box. Both are written before Pic->Init_Lumiere is called.
    P.HScroll[static_cast<std::size_t>(i)] = valeur;
    P.Light[static_cast<std::size_t>(i)] = std::to_string(valeur);
    Montrer(Light[static_cast<std::size_t>(i)], Q(P.Light[static_cast<std::size_t>(i)]));
    Pic->Init_Lumiere();
    Pic->Pic_Paint();
}

// ---------------------------------------------------------------- refresh

void HALVEX_FRM::Rafraichir_Panneau() {
    const Simulateur& s = *s_;
    const Panneau& P = s.Panel;

    // The scroll bars first: their change handler runs when the model moved them.
    for (std::size_t i = 0; i < 3; ++i)
        if (HScroll[i]->value() != P.HScroll[i]) HScroll[i]->setValue(P.HScroll[i]);

    for (std::size_t i = 1; i <= 5; ++i) {
        Montrer(AxeMachine[i], Lecture(P.AxeMachine[i]));
        QPalette pal = AxeMachine[i]->palette();
        const QColor c = Couleur_Qt(P.Couleur_AxeMachine[i]);
        // The palette is replaced only when the colour differs, and the text is forced to black on
        // any background.
        if (pal.color(QPalette::Base) != c) {
            pal.setColor(QPalette::Base, c);
            pal.setColor(QPalette::Text, Qt::black);
            AxeMachine[i]->setPalette(pal);
        }
        const QString nom = Q(P.LabelAxeMachine[i]);
        if (LabelAxeMachine[i]->text() != nom) LabelAxeMachine[i]->setText(nom);
        // The axis pictures stay hidden until s.Machine_Chargee is true.
        PictureAxeMachine[i]->setVisible(s.Machine_Chargee);
    }
    for (std::size_t i = 1; i <= 6; ++i)
        Montrer(AxeDestination[i], Q(P.AxeDestination[i]));
    // All twelve position and orientation read-outs are formatted through Lecture; the editable
    // boxes around them show raw model text.
    for (std::size_t i = 0; i < 12; ++i)
        Montrer(AxeAbsolu[i], Lecture(P.AxeAbsolu[i]));
    for (std::size_t i = 1; i <= 4; ++i)
        Montrer(AxeOrigine[i], Q(P.AxeOrigine[i]));
    for (std::size_t i = 0; i < 3; ++i)
        Montrer(Light[i], Q(P.Light[i]));
    Montrer(Zgrille, Q(P.Zgrille));
    Montrer(Magasin, Q(P.Magasin));

    // setChecked does not emit clicked, so none of the check box handlers run here.
    CheckBox->setChecked(P.CheckBox);
    CHK->setChecked(P.CHK);
    OptionTracerParcours->setChecked(P.OptionTracerParcours);
    // An out-of-range P.OPT leaves the buttons as they are. Checking one unchecks the others
    // through auto-exclusivity.
    if (P.OPT >= 0 && P.OPT < 3) OPT[static_cast<std::size_t>(P.OPT)]->setChecked(true);
    for (std::size_t i = 0; i < 2; ++i)
        VueFix[i]->setChecked(P.VueFix[i]);
    if (P.VueMachine >= 0 && P.VueMachine < 4)
        VueMachine[static_cast<std::size_t>(P.VueMachine)]->setChecked(true);
    // Both members of each pair deduce to QSlider* and int.
    for (auto [curseur, valeur] :
         {std::pair{SliderIncrement, P.SliderIncrement}, std::pair{sldAlpha, P.sldAlpha},
          std::pair{SliderMagasin, P.SliderMagasin}})
        if (curseur->value() != valeur) {
            // The blocker silences the slider only for this scope, so a change made by the model
            // does not run the handlers. Without it, moving SliderMagasin here would call
            // Changer_Magasin again.
            const QSignalBlocker bloque(curseur);
            curseur->setValue(valeur);
        }
}

} // namespace halvex
