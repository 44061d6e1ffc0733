// Text helpers, the numeric reading rule and the plain decimal formatter.
#include "geometry/texte.h"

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
bool Un_Caractere(std::string_view c) { return !c.empty() && Nombre_Caracteres(c) == 1; }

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
    while (debut < fin && (texte[debut] == ' ' || texte[debut] == '\t')) ++debut;
    while (fin > debut && (texte[fin - 1] == ' ' || texte[fin - 1] == '\t')) --fin;
    return std::string(texte.substr(debut, fin - debut));
}

double Lire_Reel(std::string_view texte) {
    std::size_t i = 0;
    const std::size_t n = texte.size();
    while (i < n && (texte[i] == ' ' || texte[i] == '\t')) ++i;
    // Collect the longest prefix that is a decimal number, then hand it to from_chars,
    // which is locale-free.
    std::string nombre;
    if (i < n && (texte[i] == '+' || texte[i] == '-')) {
        if (texte[i] == '-') nombre.push_back('-');
        ++i;
    }
    std::size_t chiffres = 0;
    while (i < n && texte[i] >= '0' && texte[i] <= '9') {
        nombre.push_back(texte[i++]);
        ++chiffres;
    }
    if (i < n && texte[i] == '.') {
        std::size_t j = i + 1, decimales = 0;
        while (j < n && texte[j] >= '0' && texte[j] <= '9') {
            ++j;
            ++decimales;
        }
        if (chiffres + decimales > 0) {
            nombre.push_back('.');
            nombre.append(texte.substr(i + 1, decimales));
            chiffres += decimales;
            i = j;
        }
    }
    if (chiffres == 0) return 0.0;
    if (i < n && (texte[i] == 'e' || texte[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exposant = "e";
        if (j < n && (texte[j] == '+' || texte[j] == '-')) {
            if (texte[j] == '-') exposant.push_back('-');
            ++j;
        }
        std::size_t k = j;
        while (k < n && texte[k] >= '0' && texte[k] <= '9') ++k;
        if (k > j) {
            exposant.append(texte.substr(j, k - j));
            nombre += exposant;
        }
    }
    if (nombre.front() == '.' || (nombre.size() > 1 && nombre[0] == '-' && nombre[1] == '.'))
        nombre.insert(nombre.front() == '-' ? 1 : 0, "0");
    double v = 0.0;
    const auto [fin, ec] = std::from_chars(nombre.data(), nombre.data() + nombre.size(), v);
    (void)fin;
    if (ec == std::errc::result_out_of_range) {
        // Too large: the largest finite value of the sign; too small: zero.
        const bool negatif = nombre.front() == '-';
        const auto e = nombre.find('e');
        const bool grand = e != std::string::npos && nombre.find('-', e) == std::string::npos;
        if (grand) return negatif ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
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

std::optional<int16_t> Lire_Entier16(std::string_view texte) { return Lire_Entier<int16_t>(texte); }
std::optional<int32_t> Lire_Entier32(std::string_view texte) { return Lire_Entier<int32_t>(texte); }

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
    const auto [fin, ec] = fixe ? std::to_chars(tampon.data(), tampon.data() + tampon.size(), v,
                                                std::chars_format::fixed)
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
    while (!decimales.empty() && decimales.back() == '0') decimales.pop_back();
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

} // namespace halvex
