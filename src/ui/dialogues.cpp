// The standard dialogs on QFileDialog and QColorDialog, and the filters of the string table.
#include "ui/dialogues.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QStringList>

namespace halvex {

QString Filtre_Qt(const char* filtre) {
    const QStringList morceaux = QString::fromUtf8(filtre).split(QLatin1Char('|'));
    QStringList entrees;
    for (qsizetype k = 0; k + 1 < morceaux.size(); k += 2) {
        const QString description = morceaux[k].trimmed();
        const QString motifs = QString(morceaux[k + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
        // Qt reads the patterns from the parentheses that end the description: kept as
        // written when they are the entry's own patterns, added otherwise.
        const QString fin = QStringLiteral("(") + motifs + QLatin1Char(')');
        entrees << (description.endsWith(fin) ? description : description + QLatin1Char(' ') + fin);
    }
    return entrees.join(QStringLiteral(";;"));
}

QString Premier_Filtre(const QString& filtre_qt) {
    return filtre_qt.section(QStringLiteral(";;"), 0, 0);
}

Dialogues Dialogues_Qt(QWidget* parent) {
    Dialogues d;
    d.Ouvrir = [parent](const QString& titre, const char* filtre,
                        const QString& nom) -> std::optional<QString> {
        const QString f = Filtre_Qt(filtre);
        QString choisi = Premier_Filtre(f);
        const QString chemin = QFileDialog::getOpenFileName(parent, titre, nom, f, &choisi);
        if (chemin.isEmpty()) return std::nullopt;
        return chemin;
    };
    d.Sauver = [parent](const QString& titre, const char* filtre,
                        const QString& dossier) -> std::optional<QString> {
        const QString f = Filtre_Qt(filtre);
        QString choisi = Premier_Filtre(f);
        const QString chemin = QFileDialog::getSaveFileName(parent, titre, dossier, f, &choisi);
        if (chemin.isEmpty()) return std::nullopt;
        return chemin;
    };
    d.Couleur = [parent](const QColor& depart) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(depart, parent);
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    return d;
}

} // namespace halvex
