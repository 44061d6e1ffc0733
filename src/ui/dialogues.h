// The standard dialogs of the window (the file and colour dialog CMDialog1): file to open,
// file to save, colour. Kept behind functions so that tests can answer them.
#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace halvex {

// A filter of the string table ("description|pattern|description|pattern...") as Qt writes
// it ("description (pattern);;..."); patterns separated by ";" become blank-separated.
QString Filtre_Qt(const char* filtre);
// The description of the first entry of a Qt filter (the entry selected at opening).
QString Premier_Filtre(const QString& filtre_qt);

struct Dialogues {
    // The open dialog with `filtre` (string table form), its first entry selected, proposing
    // `nom` (a path: the dialog opens in its folder): the chosen path, nothing when cancelled.
    std::function<std::optional<QString>(const QString& titre, const char* filtre, const QString& nom)>
        Ouvrir;
    // The save dialog in folder `dossier`, starting from an empty name; no extension is added.
    std::function<std::optional<QString>(const QString& titre, const char* filtre, const QString& dossier)>
        Sauver;
    // The colour dialog starting from `depart`: the colour chosen, nothing when cancelled.
    std::function<std::optional<QColor>(const QColor& depart)> Couleur;
};

// The Qt dialogs, owned by `parent`.
Dialogues Dialogues_Qt(QWidget* parent);

} // namespace halvex
