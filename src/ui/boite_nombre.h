// The panel's numeric text boxes: they take what the numeric reading rule reads (a sign,
// digits, one decimal point, an exponent), and a comma typed as the decimal mark becomes a
// point. Texts put by the program (a project's, say) are shown as they are.
#pragma once

#include <QLineEdit>
#include <QValidator>

namespace halvex {

class Validateur_Nombre : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    // Acceptable: a number read whole by the rule; Intermediate: empty, or the start of
    // one ("-", ".", "1e"); Invalid: anything else.
    State validate(QString& texte, int& position) const override;
};

class Boite_Nombre : public QLineEdit {
    Q_OBJECT
  public:
    explicit Boite_Nombre(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace halvex
