// The program editor port on a QPlainTextEdit. Each block of the document is a line; the
// line end it had in its file rides along as the block's user data, so that saving gives
// back the file's own line ends.
#include "ui/editeur_qt.h"

#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextCursor>
#include <QTextDocument>
#include <QStringDecoder>

#include "geometry/fonction.h"
#include "iso/editeur_texte.h"
#include "machine/ini.h"

namespace halvex {

namespace {

struct Fin_Ligne : QTextBlockUserData {
    explicit Fin_Ligne(std::string f) : fin(std::move(f)) {}
    std::string fin;
};

QString Q(const std::string& t) {
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

} // namespace

Editeur_Qt::Editeur_Qt(QPlainTextEdit& zone) : zone_(zone) {}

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
    // The editor gives the new text the format its caret had (a coloured line of the
    // last run): every line starts plain, and so does what is typed next.
    QTextCursor c(zone_.document());
    c.select(QTextCursor::Document);
    c.setCharFormat(QTextCharFormat());
    c.setBlockCharFormat(QTextCharFormat());
    zone_.document()->clearUndoRedoStacks();
    zone_.setCurrentCharFormat(QTextCharFormat());
    QTextBlock b = zone_.document()->firstBlock();
    for (std::size_t k = 0; k < lignes.size() && b.isValid(); ++k, b = b.next())
        b.setUserData(new Fin_Ligne(lignes[k].second));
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
    const auto* d = dynamic_cast<const Fin_Ligne*>(b.userData());
    return d != nullptr && !d->fin.empty() ? d->fin : fin_defaut_;
}

QTextCursor Editeur_Qt::Curseur_Ligne(int i) const {
    const QTextBlock b = zone_.document()->findBlockByNumber(i);
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    return c;
}

QTextCharFormat Editeur_Qt::Format_Ligne(int i) const {
    // At the start of a line: its first character's format, or the line's own when empty.
    return QTextCursor(zone_.document()->findBlockByNumber(i)).charFormat();
}

void Editeur_Qt::Appliquer_Format(int i, const QTextCharFormat& f) {
    if (i < 0 || i >= Nombre_Lignes()) return;
    QTextCursor c = Curseur_Ligne(i);
    c.beginEditBlock();
    c.mergeCharFormat(f);
    c.mergeBlockCharFormat(f); // an empty line, and what is typed at its start
    c.endEditBlock();
}

void Editeur_Qt::Colorer_Ligne(int i, int32_t couleur) {
    const Couleur_RGB c = Couleur_Vers_RGB(couleur);
    QTextCharFormat f;
    f.setForeground(QColor(c.Rouge, c.Vert, c.Bleu));
    Appliquer_Format(i, f);
}

void Editeur_Qt::Graisser_Ligne(int i, bool gras) {
    QTextCharFormat f;
    f.setFontWeight(gras ? QFont::Bold : QFont::Normal);
    Appliquer_Format(i, f);
}

void Editeur_Qt::Marquer_Non_Simule(int i, bool marque) {
    // Most lines have no mark and get none: no edit of the document for them.
    if (i < 0 || i >= Nombre_Lignes() || marque == Non_Simule(i)) return;
    QTextCharFormat f;
    f.setUnderlineStyle(marque ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline);
    f.setUnderlineColor(marque ? QColor(255, 128, 0) : QColor());
    Appliquer_Format(i, f);
}

void Editeur_Qt::Remplacer_Ligne(int i, const std::string& texte) {
    if (i < 0 || i >= Nombre_Lignes()) return;
    const QTextCharFormat f = Format_Ligne(i);
    QTextCursor c = Curseur_Ligne(i);
    c.insertText(Q(texte), f);
}

void Editeur_Qt::Selectionner_Ligne(int i) {
    if (i < 0 || i >= Nombre_Lignes()) return;
    zone_.setTextCursor(Curseur_Ligne(i));
    zone_.ensureCursorVisible();
}

int32_t Editeur_Qt::Couleur(int i) const {
    const QTextCharFormat f = Format_Ligne(i);
    if (!f.hasProperty(QTextFormat::ForegroundBrush)) return 0;
    const QColor c = f.foreground().color();
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

bool Editeur_Qt::Gras(int i) const {
    return Format_Ligne(i).fontWeight() >= QFont::Bold;
}

bool Editeur_Qt::Non_Simule(int i) const {
    return Format_Ligne(i).underlineStyle() == QTextCharFormat::WaveUnderline;
}

} // namespace halvex
