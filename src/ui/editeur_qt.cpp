// The program editor. Each block of the document is a line; the line end it had in its
// file, and the colour and weight a run or a renumbering gave it, ride along as the
// block's user data. The marks are drawn by a highlighter over the text: they are not part
// of the document, so they neither modify it nor fill its undo history.
#include "ui/editeur_qt.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QStringDecoder>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextCursor>
#include <QTextDocument>

#include "geometry/fonction.h"
#include "iso/editeur_texte.h"
#include "machine/ini.h"

namespace halvex {

namespace {

// What a line carries besides its text. `couleur` -1: no colour given.
struct Donnees_Ligne : QTextBlockUserData {
    explicit Donnees_Ligne(std::string f = {}) : fin(std::move(f)) {}
    std::string fin;
    int32_t couleur = -1;
    bool gras = false;
    bool non_simule = false;
};

Donnees_Ligne* Donnees(const QTextBlock& b) {
    return dynamic_cast<Donnees_Ligne*>(b.userData());
}

// The block's data, made when it has none (a line the user added: no line end of its own).
Donnees_Ligne& Donnees_Ou_Nouvelles(QTextBlock b) {
    if (Donnees_Ligne* d = Donnees(b)) return *d;
    auto* d = new Donnees_Ligne;
    b.setUserData(d);
    return *d;
}

// Draws each line in the colour and weight its data holds.
class Marques_Lignes : public QSyntaxHighlighter {
  public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

  protected:
    void highlightBlock(const QString& texte) override {
        const Donnees_Ligne* d = Donnees(currentBlock());
        if (d == nullptr || (d->couleur < 0 && !d->gras && !d->non_simule) || texte.isEmpty()) return;
        QTextCharFormat f;
        if (d->couleur >= 0) {
            const Couleur_RGB c = Couleur_Vers_RGB(d->couleur);
            f.setForeground(QColor(c.Rouge, c.Vert, c.Bleu));
        }
        if (d->gras) f.setFontWeight(QFont::Bold);
        if (d->non_simule) {
            f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            f.setUnderlineColor(QColor(255, 128, 0));
        }
        setFormat(0, static_cast<int>(texte.size()), f);
    }
};

QString Q(const std::string& t) {
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

} // namespace

// ---------------------------------------------------------------- the text area

Zone_Programme::Zone_Programme(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixe(QStringLiteral("DejaVu Sans Mono"));
    fixe.setStyleHint(QFont::Monospace);
    fixe.setPixelSize(12);
    setFont(fixe);
}

void Zone_Programme::keyPressEvent(QKeyEvent* e) {
    const bool entree = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (entree && (mods == Qt::NoModifier || mods == Qt::ShiftModifier) && !isReadOnly()) {
        // Shift+Enter would put a line separator inside the line: a new line, as Enter.
        QTextCursor c = textCursor();
        c.insertBlock();
        setTextCursor(c);
        ensureCursorVisible();
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

QString Texte_En_Lignes(const QString& texte) {
    QString t;
    t.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (c == QLatin1Char('\r')) {
            t += QLatin1Char('\n');
            if (i + 1 < texte.size() && texte[i + 1] == QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
                   c.unicode() == 0x85) {
            t += QLatin1Char('\n');
        } else if (c == QLatin1Char('\t') || !(c.unicode() < 0x20 || c.unicode() == 0x7F)) {
            t += c;
        }
    }
    return t;
}

bool Zone_Programme::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void Zone_Programme::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText() || isReadOnly()) return;
    // Plain text only: the formats of another program stay there.
    textCursor().insertText(Texte_En_Lignes(source->text()));
    ensureCursorVisible();
}

// ---------------------------------------------------------------- the editor port

Editeur_Qt::Editeur_Qt(QPlainTextEdit& zone) : zone_(zone), marques_(new Marques_Lignes(zone.document())) {}

void Editeur_Qt::Fixer_Texte(const std::string& octets) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString essai = utf8(QByteArrayView(octets.data(), static_cast<qsizetype>(octets.size())));
    // An empty text is new: it will be written the way program files usually are.
    cp1252_ = octets.empty() || utf8.hasError();
    const std::string texte = utf8.hasError() ? Cp1252_Vers_Utf8(octets) : octets;
    const auto lignes = Decouper_En_Lignes(texte);
    fin_defaut_ = "\r\n";
    for (const auto& [t, f] : lignes)
        if (!f.empty()) {
            fin_defaut_ = f;
            break;
        }
    QString tout;
    for (std::size_t k = 0; k < lignes.size(); ++k) {
        if (k > 0) tout += QLatin1Char('\n');
        tout += Q(lignes[k].first);
    }
    zone_.setPlainText(tout);
    zone_.setCurrentCharFormat(QTextCharFormat());
    QTextBlock b = zone_.document()->firstBlock();
    for (std::size_t k = 0; k < lignes.size() && b.isValid(); ++k, b = b.next())
        b.setUserData(new Donnees_Ligne(lignes[k].second));
    zone_.document()->clearUndoRedoStacks();
    zone_.document()->setModified(false);
}

std::string Editeur_Qt::Texte() const {
    std::string s;
    const int n = Nombre_Lignes();
    for (int i = 0; i < n; ++i)
        s += Ligne(i) + Fin_De_Ligne(i);
    return s;
}

std::string Editeur_Qt::Octets() const {
    const std::string texte = Texte();
    if (!cp1252_) return texte;
    std::string octets = Utf8_Vers_Cp1252(texte);
    return Cp1252_Vers_Utf8(octets) == texte ? octets : texte;
}

int Editeur_Qt::Nombre_Lignes() const {
    return zone_.document()->blockCount();
}

std::string Editeur_Qt::Ligne(int i) const {
    return zone_.document()->findBlockByNumber(i).text().toStdString();
}

std::string Editeur_Qt::Fin_De_Ligne(int i) const {
    const QTextBlock b = zone_.document()->findBlockByNumber(i);
    if (!b.isValid() || !b.next().isValid()) return {};
    // A line the user made by splitting another has no line end of its own; nor has the
    // former last line once the user has added lines after it.
    const Donnees_Ligne* d = Donnees(b);
    return d != nullptr && !d->fin.empty() ? d->fin : fin_defaut_;
}

QTextCursor Editeur_Qt::Curseur_Ligne(int i) const {
    const QTextBlock b = zone_.document()->findBlockByNumber(i);
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    return c;
}

void Editeur_Qt::Colorer_Ligne(int i, int32_t couleur) {
    if (i < 0 || i >= Nombre_Lignes()) return;
    const QTextBlock b = zone_.document()->findBlockByNumber(i);
    Donnees_Ou_Nouvelles(b).couleur = couleur;
    marques_->rehighlightBlock(b);
}

void Editeur_Qt::Graisser_Ligne(int i, bool gras) {
    if (i < 0 || i >= Nombre_Lignes()) return;
    const QTextBlock b = zone_.document()->findBlockByNumber(i);
    Donnees_Ou_Nouvelles(b).gras = gras;
    marques_->rehighlightBlock(b);
}

void Editeur_Qt::Marquer_Non_Simule(int i, bool marque) {
    if (i < 0 || i >= Nombre_Lignes()) return;
    const QTextBlock b = zone_.document()->findBlockByNumber(i);
    // Most lines have no mark and get none: nothing to draw again for them.
    if (marque == Non_Simule(i)) return;
    Donnees_Ou_Nouvelles(b).non_simule = marque;
    marques_->rehighlightBlock(b);
}

void Editeur_Qt::Remplacer_Ligne(int i, const std::string& texte) {
    if (i < 0 || i >= Nombre_Lignes()) return;
    Curseur_Ligne(i).insertText(Q(texte));
}

void Editeur_Qt::Selectionner_Ligne(int i) {
    if (i < 0 || i >= Nombre_Lignes()) return;
    // The line selected from its end back to its start: the view shows where it begins.
    const QTextBlock b = zone_.document()->findBlockByNumber(i);
    QTextCursor c(b);
    c.setPosition(b.position() + b.length() - 1);
    c.setPosition(b.position(), QTextCursor::KeepAnchor);
    zone_.setTextCursor(c);
    zone_.ensureCursorVisible();
    if (Sur_Selection) Sur_Selection(i);
}

int32_t Editeur_Qt::Couleur(int i) const {
    const Donnees_Ligne* d = Donnees(zone_.document()->findBlockByNumber(i));
    return d != nullptr && d->couleur >= 0 ? d->couleur : 0;
}

bool Editeur_Qt::Gras(int i) const {
    const Donnees_Ligne* d = Donnees(zone_.document()->findBlockByNumber(i));
    return d != nullptr && d->gras;
}

} // namespace halvex

namespace halvex {

bool Editeur_Qt::Non_Simule(int i) const {
    const Donnees_Ligne* d = Donnees(zone_.document()->findBlockByNumber(i));
    return d != nullptr && d->non_simule;
}

} // namespace halvex
