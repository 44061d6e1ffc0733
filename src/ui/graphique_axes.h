// The travel graph picGraph: the last hundred samples of the travel used by the struts
// V1, V2, V3 and the wrist axes C, A, each in the back colour of its Info Axes box; full
// travel at the top edge, none at the bottom edge; dotted, the band within the machine's
// travel margin ("Marge_Course") of each axis.
#pragma once

#include <QWidget>

#include "simulation/simulateur.h"

namespace halvex {

class Graphique_Axes : public QWidget {
    Q_OBJECT
  public:
    Graphique_Axes(const Simulateur& s, QWidget* parent = nullptr);

    // Pixel of the graph point (x from 0 to 99, y from 0 at the top to 100 at the bottom).
    QPointF Pixel(double x, double y) const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    const Simulateur& s_;
};

} // namespace halvex
