// The travel graph, drawn from the travel history of the simulator.
#include "ui/graphique_axes.h"

#include <QPainter>

#include <algorithm>

#include "geometry/fonction.h"

namespace halvex {

// Holds the simulator by reference, so the simulator must outlive the widget. The widget is marked
// opaque because paintEvent fills its whole rectangle black first, so Qt need not clear it
// beforehand.
Graphique_Axes::Graphique_Axes(const Simulateur& s, QWidget* parent) : QWidget(parent), s_(s) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Scales linearly so that x 0..99 spans 0..width-1 and y 0..100 spans 0..height-1; for example,
// with a width of 200, x 99 lands on pixel 199.
QPointF Graphique_Axes::Pixel(double x, double y) const {
    return {x * (width() - 1) / 99.0, y * (height() - 1) / 100.0};
}

void Graphique_Axes::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // The margin band of each axis: dotted lines where the machine's travel margin begins,
    // near full travel (top) and near none (bottom).
    const double marge = s_.Machine_Courante.Marge_Course;
    const auto& el = s_.Machine_Courante.Elements;
    // Entry k pairs an element with colour k of Couleur_AxeMachine; entry 0 is never read because
    // k starts at 1.
    constexpr int Elements_Affiches[6] = {0, 9, 12, 15, 4, 5};
    for (int k = 1; k <= 5 && marge > 0; ++k) {
        const auto i = static_cast<std::size_t>(Elements_Affiches[k]);
        if (i >= el.size() || el[i].Maxi_axe <= el[i].Mini_axe) continue;
        // The margin as a percentage of the axis range, capped at 50 so the two lines meet at
        // mid-height at most; for example, a margin of 10 on a range of 200 gives 5, so lines at y
        // 5 and y 95.
        const double bande = std::min(50.0, marge / (static_cast<double>(el[i].Maxi_axe) - el[i].Mini_axe) * 100);
        const Couleur_RGB c = Couleur_Vers_RGB(s_.Panel.Couleur_AxeMachine[static_cast<std::size_t>(k)]);
        p.setPen(QPen(QColor(c.Rouge, c.Vert, c.Bleu, 140), 1, Qt::DotLine));
        for (double y : {bande, 100 - bande})
            p.drawLine(Pixel(0, y), Pixel(99, y));
    }
    const auto& h = s_.Historique_Axes;
    // Joins each sample to the next, with x being the sample index; values are flipped so that 100
    // is at the top, and axis 1 is drawn last, on top of the others.
    for (int j = 0; j + 1 < static_cast<int>(h.size()); ++j)
        for (int k = 5; k >= 1; --k) {
            const Couleur_RGB c = Couleur_Vers_RGB(s_.Panel.Couleur_AxeMachine[static_cast<std::size_t>(k)]);
            p.setPen(QColor(c.Rouge, c.Vert, c.Bleu));
            p.drawLine(Pixel(j, 100 - h[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)]),
                       Pixel(j + 1, 100 - h[static_cast<std::size_t>(j) + 1][static_cast<std::size_t>(k)]));
        }
}

} // namespace halvex
