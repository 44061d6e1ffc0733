// Checked reading of definition-file values.
#include "machine/lecteur_ini.h"

#include <cmath>
#include <limits>

#include "geometry/texte.h"
#include "machine/ini.h"

namespace halvex {

// Every typed reader below starts from this raw text, so the refusal messages quote the value
// exactly as the file holds it.
std::string Lecteur_Ini::Texte(const std::string& s, const std::string& c) const {
    return doc_.Valeur(s, c);
}

double Lecteur_Ini::Reel(const std::string& s, const std::string& c) const {
    return Lire_Reel(Texte(s, c));
}

float Lecteur_Ini::Simple(const std::string& s, const std::string& c) const {
    const std::string t = Texte(s, c);
    // The value is read as a double first, so the range test below runs on a value that can still
    // hold numbers too large for a float: 1e39 is refused, while 3.4e38 passes.
    const double v = Lire_Reel(t);
    // Converting a double beyond the float range is undefined: refuse it first.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        throw Refus_Ini(s, c, "valeur " + t + " hors de l'intervalle des réels simple précision");
    return static_cast<float>(v);
}

int16_t Lecteur_Ini::Entier16(const std::string& s, const std::string& c) const {
    const std::string t = Texte(s, c);
    const auto v = Lire_Entier16(t);
    // An empty result means the text read as a number outside 16 bits: "40000" is refused with
    // this message.
    if (!v) throw Refus_Ini(s, c, "valeur " + t + " hors de l'intervalle -32768..32767");
    return *v;
}

int32_t Lecteur_Ini::Entier32(const std::string& s, const std::string& c) const {
    const std::string t = Texte(s, c);
    const auto v = Lire_Entier32(t);
    if (!v) throw Refus_Ini(s, c, "valeur " + t + " hors de l'intervalle -2147483648..2147483647");
    return *v;
}

int16_t Lecteur_Ini::Borne(const std::string& s, const std::string& c, int mini, int maxi) const {
    // The 16-bit check runs first: 70000 gets the -32768..32767 message, while 12 with mini 0 and
    // maxi 10 gets "valeur 12 hors de l'intervalle 0..10".
    const int16_t v = Entier16(s, c);
    if (v < mini || v > maxi)
        throw Refus_Ini(s, c,
                        "valeur " + std::to_string(v) + " hors de l'intervalle " + std::to_string(mini) +
                            ".." + std::to_string(maxi));
    return v;
}

Vecteur Lecteur_Ini::Vecteur3(const std::string& s, const std::string& x, const std::string& y,
                              const std::string& z) const {
    // A braced list is evaluated left to right, so a refusal names the first failing key in x, y,
    // z order.
    return {Reel(s, x), Reel(s, y), Reel(s, z)};
}

} // namespace halvex
