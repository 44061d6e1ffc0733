// The travel graph, drawn from the travel history of the simulator.
#include "ui/graphique_axes.h"

#include <QPainter>

#include "geometry/fonction.h"

namespace halvex {

Graphique_Axes::Graphique_Axes(const Simulateur& s, QWidget* parent) : QWidget(parent), s_(s) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPointF Graphique_Axes::Pixel(double x, double y) const {
    return {x * (width() - 1) / 99.0, y * (height() - 1) / 100.0};
}

void Graphique_Axes::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const auto& h = s_.Historique_Axes;
    for (int j = 0; j + 1 < static_cast<int>(h.size()); ++j)
        for (int k = 5; k >= 1; --k) {
            const Couleur_RGB c = Couleur_Vers_RGB(s_.Panel.Couleur_AxeMachine[static_cast<std::size_t>(k)]);
            p.setPen(QColor(c.Rouge, c.Vert, c.Bleu));
            p.drawLine(Pixel(j, 100 - h[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)]),
                       Pixel(j + 1, 100 - h[static_cast<std::size_t>(j) + 1][static_cast<std::size_t>(k)]));
        }
}

} // namespace halvex
