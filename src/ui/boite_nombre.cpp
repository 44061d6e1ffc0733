// Numeric text boxes: the validator on the numeric reading rule, the comma typed as a point.
#include "ui/boite_nombre.h"

#include <QKeyEvent>

#include "geometry/texte.h"

namespace halvex {

QValidator::State Validateur_Nombre::validate(QString& texte, int& /*position*/) const {
    if (texte.isEmpty()) return Intermediate;
    const std::string t = texte.toStdString();
    if (Longueur_Nombre(t) == t.size()) return Acceptable;
    // The start of a number: one more digit would make it whole.
    const std::string complete = t + "0";
    return Longueur_Nombre(complete) == complete.size() ? Intermediate : Invalid;
}

Boite_Nombre::Boite_Nombre(QWidget* parent) : QLineEdit(parent) {
    setValidator(new Validateur_Nombre(this));
}

void Boite_Nombre::keyPressEvent(QKeyEvent* e) {
    // French keyboards write the decimal mark, and the keypad's, as a comma.
    if (e->text() == QStringLiteral(",")) {
        QKeyEvent point(e->type(), Qt::Key_Period, e->modifiers(), QStringLiteral("."), e->isAutoRepeat(),
                        static_cast<quint16>(e->count()));
        QLineEdit::keyPressEvent(&point);
        e->setAccepted(point.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(e);
}

} // namespace halvex
