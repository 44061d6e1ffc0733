// Text helpers, the numeric reading rule and the plain decimal formatter.
#include "geometry/texte.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "geometry/fonction.h"

namespace halvex {

namespace {

// A UTF-8 sequence holding exactly one code point.
bool Un_Caractere(std::string_view c) {
    return !c.empty() && Nombre_Caracteres(c) == 1;
}

} // namespace

std::size_t Nombre_Caracteres(std::string_view texte) {
    std::size_t n = 0;
    for (unsigned char ch : texte)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

std::string Debut_Caracteres(std::string_view texte, std::size_t n) {
    std::size_t compte = 0;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if ((static_cast<unsigned char>(texte[i]) & 0xC0) != 0x80) {
            if (compte == n) return std::string(texte.substr(0, i));
            ++compte;
        }
    }
    return std::string(texte);
}

// UTF-8 is self-synchronising: a code point's byte sequence found in valid text always
// starts on a character boundary, so byte search gives the character-wise answer.
std::string Gauche_Premier(std::string_view texte, std::string_view caractere) {
    if (!Un_Caractere(caractere)) return {};
    const auto p = texte.find(caractere);
    return p == std::string_view::npos ? std::string() : std::string(texte.substr(0, p));
}

std::string Droite_Premier(std::string_view texte, std::string_view caractere) {
    if (!Un_Caractere(caractere)) return {};
    const auto p = texte.find(caractere);
    return p == std::string_view::npos ? std::string() : std::string(texte.substr(p + caractere.size()));
}

std::string Gauche_Dernier(std::string_view texte, std::string_view caractere) {
    if (!Un_Caractere(caractere)) return {};
    const auto p = texte.rfind(caractere);
    return p == std::string_view::npos ? std::string() : std::string(texte.substr(0, p));
}

std::string Droite_Dernier(std::string_view texte, std::string_view caractere) {
    if (!Un_Caractere(caractere)) return {};
    const auto p = texte.rfind(caractere);
    return p == std::string_view::npos ? std::string() : std::string(texte.substr(p + caractere.size()));
}

std::string Remplacer(std::string_view cherche, std::string_view remplace, std::string_view texte) {
    if (cherche.empty()) return std::string(texte);
    std::string resultat;
    resultat.reserve(texte.size());
    std::size_t p = 0;
    while (p < texte.size()) {
        if (texte.compare(p, cherche.size(), cherche) == 0) {
            resultat.append(remplace);
            p += cherche.size();
        } else {
            resultat.push_back(texte[p]);
            ++p;
        }
    }
    return resultat;
}

bool Fichier_Existe(const std::string& chemin) {
    std::string c = chemin;
    if (!c.empty() && (c.back() == '/' || c.back() == '\\')) c.pop_back();
    if (c.empty()) return false;
    std::error_code ec;
    const std::filesystem::path p(c);
    if (!std::filesystem::is_regular_file(p, ec) || ec) return false;
    std::ifstream f(p, std::ios::binary);
    return static_cast<bool>(f);
}

std::string Sans_Blancs(std::string_view texte) {
    std::size_t debut = 0, fin = texte.size();
    while (debut < fin && (texte[debut] == ' ' || texte[debut] == '\t'))
        ++debut;
    while (fin > debut && (texte[fin - 1] == ' ' || texte[fin - 1] == '\t'))
        --fin;
    return std::string(texte.substr(debut, fin - debut));
}

namespace {

bool Chiffre(char c) {
    return c >= '0' && c <= '9';
}

// Decimal order of magnitude of a number written `chiffres` (digits with an optional
// point, sign removed) with exponent `exposant`: position of its first significant digit,
// 0 for units. Only its sign matters (overflow or underflow), so it saturates.
long Ordre_Grandeur(std::string_view chiffres, std::string_view exposant) {
    long e = 0;
    bool negatif = false;
    std::size_t k = 0;
    if (k < exposant.size() && (exposant[k] == '+' || exposant[k] == '-')) negatif = exposant[k++] == '-';
    for (; k < exposant.size(); ++k)
        if (e < 1000000) e = e * 10 + (exposant[k] - '0');
    if (negatif) e = -e;
    const auto point = chiffres.find('.');
    const std::string_view entier = chiffres.substr(0, point);
    const auto premier = entier.find_first_not_of('0');
    if (premier != std::string_view::npos) return e + static_cast<long>(entier.size() - premier) - 1;
    const std::string_view decimales =
        point == std::string_view::npos ? std::string_view() : chiffres.substr(point + 1);
    const auto significatif = decimales.find_first_not_of('0');
    return e - static_cast<long>(significatif == std::string_view::npos ? 0 : significatif) - 1;
}

} // namespace

bool Commence_Par_Nombre(std::string_view texte) {
    std::size_t i = 0;
    while (i < texte.size() && (texte[i] == ' ' || texte[i] == '\t'))
        ++i;
    if (i < texte.size() && (texte[i] == '+' || texte[i] == '-')) ++i;
    return i < texte.size() &&
           (Chiffre(texte[i]) || (texte[i] == '.' && i + 1 < texte.size() && Chiffre(texte[i + 1])));
}

double Lire_Reel(std::string_view texte) {
    // The longest prefix that is a decimal number is delimited in place, then handed to
    // from_chars, which is locale-free; nothing is allocated (the STL reader calls this
    // for every coordinate).
    std::size_t i = 0;
    const std::size_t n = texte.size();
    while (i < n && (texte[i] == ' ' || texte[i] == '\t'))
        ++i;
    bool negatif = false;
    if (i < n && (texte[i] == '+' || texte[i] == '-')) negatif = texte[i++] == '-';
    const std::size_t debut_chiffres = i;
    std::size_t chiffres = 0;
    while (i < n && Chiffre(texte[i])) {
        ++i;
        ++chiffres;
    }
    if (i < n && texte[i] == '.') {
        std::size_t j = i + 1;
        while (j < n && Chiffre(texte[j]))
            ++j;
        if (chiffres + (j - i - 1) > 0) {
            chiffres += j - i - 1;
            i = j;
        }
    }
    if (chiffres == 0) return 0.0;
    const std::size_t fin_mantisse = i;
    std::size_t debut_exposant = i;
    if (i < n && (texte[i] == 'e' || texte[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (texte[j] == '+' || texte[j] == '-')) ++j;
        std::size_t k = j;
        while (k < n && Chiffre(texte[k]))
            ++k;
        if (k > j) {
            debut_exposant = i + 1;
            i = k;
        }
    }
    // from_chars takes a leading '-' but not '+': start at the sign only when negative.
    const char* debut = texte.data() + (negatif ? debut_chiffres - 1 : debut_chiffres);
    double v = 0.0;
    const auto [fin, ec] = std::from_chars(debut, texte.data() + i, v);
    (void)fin;
    if (ec == std::errc::result_out_of_range) {
        // Too large: the largest finite value of the sign; too small: zero of the sign.
        const std::string_view mantisse = texte.substr(debut_chiffres, fin_mantisse - debut_chiffres);
        const std::string_view exposant = debut_exposant > fin_mantisse
                                              ? texte.substr(debut_exposant, i - debut_exposant)
                                              : std::string_view();
        if (Ordre_Grandeur(mantisse, exposant) > 0)
            return negatif ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
        return negatif ? -0.0 : 0.0;
    }
    return v;
}

namespace {
template <typename T> std::optional<T> Lire_Entier(std::string_view texte) {
    const double r = Arrondi_Pair(Lire_Reel(texte));
    if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) &&
          r <= static_cast<double>(std::numeric_limits<T>::max())))
        return std::nullopt;
    return static_cast<T>(r);
}
} // namespace

std::optional<int16_t> Lire_Entier16(std::string_view texte) {
    return Lire_Entier<int16_t>(texte);
}
std::optional<int32_t> Lire_Entier32(std::string_view texte) {
    return Lire_Entier<int32_t>(texte);
}

int16_t Lire_Entier16_Borne(std::string_view texte) {
    const double r = Arrondi_Pair(Lire_Reel(texte));
    if (r < -32768.0) return -32768;
    if (r > 32767.0) return 32767;
    return static_cast<int16_t>(r);
}

namespace {
template <typename T> std::string Texte_Decimal_De(T v) {
    if (v == 0) return "0"; // also for -0
    std::array<char, 64> tampon{};
    // Fixed notation for ordinary magnitudes, shortest round-trip digits.
    const T a = std::fabs(v);
    const bool fixe = a >= static_cast<T>(1e-6) && a < static_cast<T>(1e15);
    const auto [fin, ec] =
        fixe ? std::to_chars(tampon.data(), tampon.data() + tampon.size(), v, std::chars_format::fixed)
             : std::to_chars(tampon.data(), tampon.data() + tampon.size(), v);
    if (ec != std::errc()) return "0";
    return std::string(tampon.data(), fin);
}
} // namespace

std::string Texte_Decimal(double v) {
    if (!std::isfinite(v)) return "0";
    return Texte_Decimal_De(v);
}

std::string Texte_Milliers(double v) {
    if (!std::isfinite(v)) return "0";
    // Thousandths as a whole number, halves away from zero like the display pattern.
    const double milliemes = std::round(std::fabs(v) * 1000.0);
    if (milliemes == 0.0) return "0";
    std::array<char, 400> tampon{};
    const auto [fin, ec] =
        std::to_chars(tampon.data(), tampon.data() + tampon.size(), milliemes, std::chars_format::fixed, 0);
    if (ec != std::errc()) return "0";
    std::string chiffres(tampon.data(), fin);
    if (chiffres.size() < 4) chiffres.insert(0, 4 - chiffres.size(), '0');
    const std::string entiers = chiffres.substr(0, chiffres.size() - 3);
    std::string decimales = chiffres.substr(chiffres.size() - 3);
    while (!decimales.empty() && decimales.back() == '0')
        decimales.pop_back();
    std::string texte = v < 0 ? "-" : "";
    for (std::size_t i = 0; i < entiers.size(); ++i) {
        if (i > 0 && (entiers.size() - i) % 3 == 0) texte.push_back(' ');
        texte.push_back(entiers[i]);
    }
    if (!decimales.empty()) texte += "." + decimales;
    return texte;
}

std::string Texte_Decimal_Simple(float v) {
    if (!std::isfinite(v)) return "0";
    return Texte_Decimal_De(v);
}

std::string Texte_Decimales(double v, int decimales) {
    if (!std::isfinite(v)) v = 0.0;
    std::array<char, 400> tampon{};
    const auto [fin, ec] = std::to_chars(tampon.data(), tampon.data() + tampon.size(), v,
                                         std::chars_format::fixed, std::clamp(decimales, 0, 17));
    if (ec != std::errc()) return "0";
    std::string texte(tampon.data(), fin);
    // No "-0.000": a value that rounds to zero has no sign.
    if (texte.front() == '-' && texte.find_first_not_of("-0.") == std::string::npos) texte.erase(0, 1);
    return texte;
}

} // namespace halvex
