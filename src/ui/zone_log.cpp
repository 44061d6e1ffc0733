// The message log area: the log model's lines painted from the top down.
#include "ui/zone_log.h"

#include <QEvent>
#include <QPainter>

namespace halvex {

Zone_Log::Zone_Log(Journal& log, QWidget* parent) : QFrame(parent), log_(log) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    Fixer_Hauteur_Minimum();
    Fixer_Capacite();
}

// The minimum height is Lignes_Minimum lines plus the frame's own thickness, the difference
// between the widget's height and its contents. For example, a spacing of 15 and a 1 px frame on
// each side give 26 * 15 + 2 = 392.
void Zone_Log::Fixer_Hauteur_Minimum() {
    const int pas = std::max(1, fontMetrics().lineSpacing());
    setMinimumHeight(Lignes_Minimum * pas + height() - contentsRect().height());
}

int Zone_Log::Bas_Du_Texte() const {
    const int pas = std::max(1, fontMetrics().lineSpacing());
    return contentsRect().top() + static_cast<int>(log_.Lignes().size()) * pas;
}

// The height is rounded up, so a cut last line counts. A height of 100 at spacing 15 gives (100 +
// 14) / 15 = 7, and an empty area still gives 1.
int Zone_Log::Capacite_Calculee() const {
    const int hauteur = contentsRect().height();
    const int pas = std::max(1, fontMetrics().lineSpacing());
    // A line is printed when it starts above the bottom edge, even if cut by it.
    return std::max(1, (hauteur + pas - 1) / pas);
}

void Zone_Log::Fixer_Capacite() {
    log_.Fixer_Capacite(Capacite_Calculee());
}

void Zone_Log::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    Fixer_Capacite();
}

void Zone_Log::changeEvent(QEvent* e) {
    QFrame::changeEvent(e);
    // A new font changes the line spacing, so both the minimum height and the log's capacity are
    // set again.
    if (e->type() == QEvent::FontChange) {
        Fixer_Hauteur_Minimum();
        Fixer_Capacite();
    }
}

void Zone_Log::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect zone = contentsRect();
    p.setClipRect(zone);
    p.setPen(palette().color(QPalette::Text));
    const QFontMetrics fm = fontMetrics();
    int y = zone.top();
    for (const std::string& ligne : log_.Lignes()) {
        // QRect::bottom() is the last row inside the rectangle, so the loop stops at the first
        // line that starts below the area.
        if (y >= zone.bottom() + 1) break;
        // drawText takes the baseline, hence the ascent, and the text sits 2 px in from the left
        // edge.
        p.drawText(zone.left() + 2, y + fm.ascent(), QString::fromStdString(ligne));
        y += fm.lineSpacing();
    }
}

} // namespace halvex
