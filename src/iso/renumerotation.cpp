// Program renumbering on the editor port.
#include "iso/renumerotation.h"

namespace halvex {

namespace {
inline constexpr int32_t Couleur_Renumerotee = 16744576; // light blue
}

std::string Enleve_Numero(std::string_view ligne) {
    std::size_t p = 0;
    while (p < ligne.size() && ligne[p] == ' ')
        ++p;
    if (p < ligne.size() && ligne[p] == 'N') {
        ++p;
        while (p < ligne.size() && ligne[p] >= '0' && ligne[p] <= '9')
            ++p;
    }
    return std::string(ligne.substr(p));
}

bool Renumerote_Programme(Simulateur& s, Editeur_Programme& Programme) {
    s.Arret_Demande = false;
    const int n = Programme.Nombre_Lignes();
    for (int i = 0; i < n; ++i) {
        Programme.Selectionner_Ligne(i);
        const std::string t = Enleve_Numero(Programme.Ligne(i));
        // The line end belongs to the selected text: a line that has one is never empty.
        const bool vide = t.empty() && Programme.Fin_De_Ligne(i).empty();
        Programme.Colorer_Ligne(i, Couleur_Renumerotee);
        Programme.Remplacer_Ligne(i, vide ? std::string() : "N" + std::to_string(i + 1) + t);
        s.Ui->Traiter_Evenements();
        if (s.Arret_Demande) return false;
    }
    // The empty remainder after a last line without line end changes nothing and ends the walk.
    return true;
}

} // namespace halvex
