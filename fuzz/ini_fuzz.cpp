// Fuzz target: the INI reader and writer. Oracle: a value written reads back as written;
// every other key keeps its value; when the file keeps its encoding, every line but the one
// written keeps its bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <vector>

#include "fuzz_commun.h"
#include "machine/ini.h"

using namespace halvex;

namespace {

// A section or key name: letters, digits and underscores only (what a name may hold).
std::string Nom(FuzzedDataProvider& f) {
    std::string n = f.ConsumeRandomLengthString(12);
    std::erase_if(n, [](char c) { return !(std::isalnum(static_cast<unsigned char>(c)) || c == '_'); });
    return n;
}

std::string Minuscules(std::string t) {
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
}

// The lines of a file as bytes, line ends left out (a byte-order mark stays in the first).
std::vector<std::string> Lignes(const std::string& octets) {
    std::vector<std::string> l;
    std::size_t debut = 0;
    while (debut < octets.size()) {
        std::size_t p = octets.find_first_of("\r\n", debut);
        if (p == std::string::npos) p = octets.size();
        l.push_back(octets.substr(debut, p - debut));
        if (p < octets.size())
            p += (octets[p] == '\r' && p + 1 < octets.size() && octets[p + 1] == '\n') ? 2 : 1;
        debut = p;
    }
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t taille) {
    FuzzedDataProvider f(data, taille);
    const std::string section = Nom(f), cle = Nom(f);
    std::string valeur = f.ConsumeRandomLengthString(80);
    const std::string octets = f.ConsumeRemainingBytesAsString();
    if (section.empty() || cle.empty()) return 0;
    // Values live in memory as UTF-8.
    if (!Utf8_Valide(valeur)) valeur = Cp1252_Vers_Utf8(valeur);

    const Document_Ini avant = Document_Ini::Analyser(octets);
    const std::string chemin = fuzz::Ecrire("f.ini", octets);
    fuzz::Exiger(Ecrire_Ini(section, cle, valeur, chemin) != 0, "l'écriture réussit");
    std::string sortie;
    {
        std::ifstream in(chemin, std::ios::binary);
        sortie.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const Document_Ini apres = Document_Ini::Analyser(sortie);

    std::string attendu = valeur;
    std::replace(attendu.begin(), attendu.end(), '\r', ' ');
    std::replace(attendu.begin(), attendu.end(), '\n', ' ');
    fuzz::Exiger(apres.Valeur(section, cle) == attendu, "la valeur écrite se relit");
    for (const auto& s : avant.Sections())
        for (const auto& k : avant.Cles(s)) {
            if (Minuscules(s) == Minuscules(section) && Minuscules(k) == Minuscules(cle)) continue;
            fuzz::Exiger(apres.Chercher(s, k) == avant.Chercher(s, k), "les autres clés gardent leur valeur");
        }
    if (apres.Codage() == avant.Codage()) {
        // One value written changes one place: the output is the file with at most one
        // line replaced and lines inserted at one place.
        const auto a = Lignes(octets), b = Lignes(sortie);
        std::size_t debut = 0, fin = 0;
        while (debut < a.size() && debut < b.size() && a[debut] == b[debut])
            ++debut;
        while (fin < a.size() - debut && fin < b.size() - debut &&
               a[a.size() - 1 - fin] == b[b.size() - 1 - fin])
            ++fin;
        const std::size_t sautees = a.size() - debut - fin;
        if (sautees > 1) {
            for (const auto& l : a)
                std::fprintf(stderr, "avant : [%s]\n", l.c_str());
            for (const auto& l : b)
                std::fprintf(stderr, "après : [%s]\n", l.c_str());
        }
        fuzz::Exiger(sautees <= 1, "les lignes non écrites gardent leurs octets");
    }
    return 0;
}
