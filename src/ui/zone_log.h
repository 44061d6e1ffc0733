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
    // The area is never shorter than this many lines (those of the classic log area); in a
    // smaller place it scrolls.
    static constexpr int Lignes_Minimum = 26;
    // Bottom edge of the last line printed, in the area's pixels.
    int Bas_Du_Texte() const;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void Fixer_Capacite();
    void Fixer_Hauteur_Minimum();
    Journal& log_;
};

} // namespace halvex
