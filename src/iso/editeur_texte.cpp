// The string-backed program editor.
#include "iso/editeur_texte.h"

namespace halvex {

// Each pass scans to the next CR or LF. The text after the last line end becomes a final line with
// an empty end, so "a\n" gives ("a", "\n") then ("", "").
std::vector<std::pair<std::string, std::string>> Decouper_En_Lignes(std::string_view texte) {
    std::vector<std::pair<std::string, std::string>> lignes;
    std::size_t debut = 0;
    while (true) {
        std::size_t p = debut;
        while (p < texte.size() && texte[p] != '\r' && texte[p] != '\n')
            ++p;
        if (p == texte.size()) {
            lignes.emplace_back(std::string(texte.substr(debut)), std::string());
            return lignes;
        }
        // CR followed by LF is one two-character end; a lone CR or LF is one character, so
        // "\r\r\n" ends two lines.
        const std::size_t longueur_fin =
            (texte[p] == '\r' && p + 1 < texte.size() && texte[p + 1] == '\n') ? 2 : 1;
        lignes.emplace_back(std::string(texte.substr(debut, p - debut)),
                            std::string(texte.substr(p, longueur_fin)));
        debut = p + longueur_fin;
    }
}

Editeur_Texte::Editeur_Texte(std::string_view texte) {
    Fixer_Texte(std::string(texte));
}

void Editeur_Texte::Fixer_Texte(const std::string& texte) {
    lignes_.clear();
    for (auto& [t, f] : Decouper_En_Lignes(texte))
        lignes_.push_back({std::move(t), std::move(f), 0, false, false});
    selection_ = 0;
}

std::string Editeur_Texte::Texte() const {
    std::string s;
    for (const auto& l : lignes_)
        s += l.texte + l.fin;
    return s;
}

} // namespace halvex
