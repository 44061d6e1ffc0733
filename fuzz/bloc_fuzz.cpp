// Fuzz target: the cleaning and parsing of ISO blocks, line after line with one modal state.
#include <string_view>

#include "fuzz_commun.h"
#include "iso/analyse_bloc.h"

using namespace halvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t taille) {
    const std::string_view texte(reinterpret_cast<const char*>(data), taille);
    Etat_Modal e{};
    std::size_t debut = 0;
    while (debut <= texte.size()) {
        std::size_t fin = texte.find('\n', debut);
        if (fin == std::string_view::npos) fin = texte.size();
        const std::string_view ligne = texte.substr(debut, fin - debut);
        const std::string bloc = Nettoie_Bloc(ligne);
        e.Code_M = 99;
        Analyse_Bloc(bloc, e);
        Lire_Nombre_Iso(ligne);
        debut = fin + 1;
    }
    return 0;
}
