// The message log area MessageLOG: paints the lines of the log model from the top, one
// line of text each, cut at the right edge and never wrapped. Its height and font give
// the number of lines the log model holds before it clears itself.
#pragma once

#include <QFrame>

#include "base/journal.h"

namespace halvex {

class Zone_Log : public QFrame {
    Q_OBJECT
  public:
    Zone_Log(Journal& log, QWidget* parent = nullptr);

    // Lines that start above the bottom edge: the height over the line spacing, rounded up.
    int Capacite_Calculee() const;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void Fixer_Capacite();
    Journal& log_;
};

} // namespace halvex
