// Text helpers, the numeric reading rule and the plain decimal formatter.
#include "geometry/texte.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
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

// Eight ASCII digits at `p`, read at once (the bytes taken as a little-endian word).
bool Huit_Chiffres(const char* p, uint64_t& valeur) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        uint64_t v = 0;
        std::memcpy(&v, p, 8);
        if ((((v & 0xF0F0F0F0F0F0F0F0ULL) | (((v + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) >> 4))) !=
            0x3333333333333333ULL)
            return false;
        v = ((v & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
        v = ((v & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
        valeur = ((v & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
        return true;
    }
}

// Digits from `p` (at most up to `borne`) appended to `entier`; the position after them.
inline const char* Ajouter_Chiffres(const char* p, const char* borne, uint64_t& entier) {
    uint64_t e = entier, huit = 0;
    while (borne - p >= 8 && Huit_Chiffres(p, huit)) {
        e = e * 100000000ULL + huit;
        p += 8;
    }
    for (unsigned c; p < borne && (c = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p)
        e = e * 10 + c;
    entier = e;
    return p;
}

// The number without sign at `k` when it is an exact case, in `v`, and the position after
// it in `fin`; false leaves it to from_chars. Its digits (both sides of the point) make a
// whole number E exact in 64 bits (at most 19 digits) and its value is E times or over a
// power of ten P:
// - up to 15 digits and P up to 1e22, E and P are exact doubles and one multiplication or
//   division rounds once, correctly, as from_chars does;
// - up to 19 digits and P up to 1e27, E and P are exact in a long double of 64 bits or
//   more; the quotient is rounded twice (to the long double, then to the double), which
//   gives the correctly rounded double unless the first rounding lands exactly halfway
//   between two doubles: that case is left to from_chars.
bool Lecture_Directe(const char* d, std::size_t k, std::size_t n, double& v, std::size_t& fin) {
    // 20 digits read tell that there are too many.
    const char* const debut = d + k;
    const char* const bout = d + n;
    uint64_t entier = 0;
    const char* p = Ajouter_Chiffres(debut, bout - debut > 20 ? debut + 20 : bout, entier);
    std::size_t chiffres = static_cast<std::size_t>(p - debut);
    long puissance = 0;
    if (p < bout && *p == '.') {
        const char* const point = ++p;
        const std::size_t reste = 20 - std::min<std::size_t>(chiffres, 20);
        p = Ajouter_Chiffres(p, static_cast<std::size_t>(bout - p) > reste ? p + reste : bout, entier);
        chiffres += static_cast<std::size_t>(p - point);
        puissance = -static_cast<long>(p - point);
    }
    if (chiffres == 0 || chiffres > 19) return false;
    k = static_cast<std::size_t>(p - d);
    if (k < n && (d[k] == 'e' || d[k] == 'E')) {
        std::size_t e = k + 1;
        const bool negatif = e < n && d[e] == '-';
        if (e < n && (d[e] == '-' || d[e] == '+')) ++e;
        const std::size_t debut_exposant = e;
        long exposant = 0;
        const std::size_t borne = std::min(n, e + 4);
        while (e < borne && static_cast<unsigned char>(d[e] - '0') < 10)
            exposant = exposant * 10 + (d[e++] - '0');
        if (e > debut_exposant) {
            if (e < n && Chiffre(d[e])) return false; // a long exponent
            puissance += negatif ? -exposant : exposant;
            k = e;
        }
    }
    fin = k;
    static constexpr double Puissances[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (chiffres <= 15 && puissance >= -22 && puissance <= 22) {
        const auto m = static_cast<double>(entier);
        v = puissance < 0 ? m / Puissances[-puissance] : m * Puissances[puissance];
        return true;
    }
    if constexpr (std::numeric_limits<long double>::digits < 64) {
        return false;
    } else {
        // 10^27 = 2^27 * 5^27 and 5^27 < 2^63: every entry is exact.
        static constexpr long double Puissances_Longues[28] = {
            1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
            1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
        if (puissance < -27 || puissance > 27) return false;
        const long double dix = Puissances_Longues[puissance < 0 ? -puissance : puissance];
        const auto m = static_cast<long double>(entier);
        const long double q = puissance < 0 ? m / dix : m * dix;
        const auto r = static_cast<double>(q);
        if (static_cast<long double>(r) != q) {
            // The double on the other side of q, and the point halfway to it.
            const auto bits = std::bit_cast<uint64_t>(r);
            const double voisin =
                std::bit_cast<double>(static_cast<long double>(r) < q ? bits + 1 : bits - 1);
            if (q == (static_cast<long double>(r) + static_cast<long double>(voisin)) / 2) return false;
        }
        v = r;
        return true;
    }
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

namespace {

// Where the number that the reading rule reads lies in a text: its sign, its digits with
// the optional point, its optional exponent. `chiffres` 0 when the text holds none.
struct Nombre_Delimite {
    bool negatif = false;
    std::size_t debut_chiffres = 0, fin_mantisse = 0, debut_exposant = 0, fin = 0, chiffres = 0;
};

Nombre_Delimite Delimiter_Nombre(std::string_view texte) {
    Nombre_Delimite d;
    std::size_t i = 0;
    const std::size_t n = texte.size();
    while (i < n && (texte[i] == ' ' || texte[i] == '\t'))
        ++i;
    if (i < n && (texte[i] == '+' || texte[i] == '-')) d.negatif = texte[i++] == '-';
    d.debut_chiffres = i;
    while (i < n && Chiffre(texte[i])) {
        ++i;
        ++d.chiffres;
    }
    if (i < n && texte[i] == '.') {
        std::size_t j = i + 1;
        while (j < n && Chiffre(texte[j]))
            ++j;
        if (d.chiffres + (j - i - 1) > 0) {
            d.chiffres += j - i - 1;
            i = j;
        }
    }
    d.fin_mantisse = i;
    d.debut_exposant = i;
    if (d.chiffres > 0 && i < n && (texte[i] == 'e' || texte[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (texte[j] == '+' || texte[j] == '-')) ++j;
        std::size_t k = j;
        while (k < n && Chiffre(texte[k]))
            ++k;
        if (k > j) {
            d.debut_exposant = i + 1;
            i = k;
        }
    }
    d.fin = i;
    return d;
}

} // namespace

std::size_t Longueur_Nombre(std::string_view texte) {
    const Nombre_Delimite d = Delimiter_Nombre(texte);
    return d.chiffres == 0 ? 0 : d.fin;
}

double Lire_Reel(std::string_view texte, std::size_t* Longueur) {
    // Nothing is allocated: the STL reader calls this for every coordinate.
    const std::size_t n = texte.size();
    const char* const d = texte.data();
    std::size_t i = 0;
    while (i < n && (d[i] == ' ' || d[i] == '\t'))
        ++i;
    const auto rendre = [Longueur](double v, std::size_t lus) {
        if (Longueur) *Longueur = lus;
        return v;
    };
    // The usual cases first (Lecture_Directe), then from_chars (locale-free), which reads
    // the numbers of this rule and takes the longest prefix that is one. from_chars takes
    // a leading '-' but not '+', and also reads "inf" and "nan", which are no numbers here:
    // a digit or a point must follow the sign. Out of range, the rule below gives the
    // largest value or zero.
    {
        std::size_t k = i;
        const bool moins = k < n && d[k] == '-';
        if (k < n && (moins || d[k] == '+')) ++k;
        double v = 0.0;
        std::size_t fin = 0;
        if (Lecture_Directe(d, k, n, v, fin)) return rendre(moins ? -v : v, fin);
        if (k < n && (Chiffre(d[k]) || d[k] == '.')) {
            const auto [f, ec] = std::from_chars(d + (moins ? k - 1 : k), d + n, v);
            if (ec == std::errc()) return rendre(v, static_cast<std::size_t>(f - d));
        }
    }
    // The longest prefix that is a decimal number, delimited in place, handed to from_chars.
    const Nombre_Delimite nd = Delimiter_Nombre(texte);
    if (nd.chiffres == 0) return rendre(0.0, 0);
    // from_chars takes a leading '-' but not '+': start at the sign only when negative.
    const char* debut = d + (nd.negatif ? nd.debut_chiffres - 1 : nd.debut_chiffres);
    double v = 0.0;
    const auto [fin, ec] = std::from_chars(debut, d + nd.fin, v);
    (void)fin;
    if (ec == std::errc::result_out_of_range) {
        // Too large: the largest finite value of the sign; too small: zero of the sign.
        const std::string_view mantisse =
            texte.substr(nd.debut_chiffres, nd.fin_mantisse - nd.debut_chiffres);
        const std::string_view exposant = nd.debut_exposant > nd.fin_mantisse
                                              ? texte.substr(nd.debut_exposant, nd.fin - nd.debut_exposant)
                                              : std::string_view();
        if (Ordre_Grandeur(mantisse, exposant) > 0)
            return rendre(nd.negatif ? -std::numeric_limits<double>::max()
                                     : std::numeric_limits<double>::max(),
                          nd.fin);
        return rendre(nd.negatif ? -0.0 : 0.0, nd.fin);
    }
    return rendre(v, nd.fin);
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
// Into `cible`, reusing its storage.
template <typename T> void Ecrire_Decimal_De(std::string& cible, T v) {
    if (v == 0) { // also for -0
        cible.assign(1, '0');
        return;
    }
    std::array<char, 64> tampon{};
    // Fixed notation for ordinary magnitudes, shortest round-trip digits.
    const T a = std::fabs(v);
    const bool fixe = a >= static_cast<T>(1e-6) && a < static_cast<T>(1e15);
    const auto [fin, ec] =
        fixe ? std::to_chars(tampon.data(), tampon.data() + tampon.size(), v, std::chars_format::fixed)
             : std::to_chars(tampon.data(), tampon.data() + tampon.size(), v);
    if (ec != std::errc())
        cible.assign(1, '0');
    else
        cible.assign(tampon.data(), fin);
}
template <typename T> std::string Texte_Decimal_De(T v) {
    std::string r;
    Ecrire_Decimal_De(r, v);
    return r;
}
} // namespace

std::string Texte_Decimal(double v) {
    std::string r;
    Ecrire_Decimal(r, v);
    return r;
}

void Ecrire_Decimal(std::string& cible, double v) {
    if (!std::isfinite(v))
        cible.assign(1, '0');
    else
        Ecrire_Decimal_De(cible, v);
}

std::string Texte_Decimal_Arrondi(double v, int16_t n) {
    std::string r;
    Ecrire_Decimal_Arrondi(r, v, n);
    return r;
}

void Ecrire_Decimal_Arrondi(std::string& cible, double v, int16_t n) {
    if (n < 0 || n > 9) {
        Ecrire_Decimal(cible, Arrondi(v, n));
        return;
    }
    // Arrondi's own computation: a is the double nearest to k / 10^n, with k = |entier|.
    // While doubles around a are closer than 10^-n, no other number of at most n decimals
    // reads back as a, and none with more decimals is shorter: the shortest text of a is k
    // with the point n places from its right, trailing zeros dropped. The bound keeps a's
    // spacing far below 10^-n.
    static constexpr double Puissances[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr double Bornes[10] = {1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9, 1e8, 1e7, 1e6};
    const double entier = std::floor(v * Puissances[n] + 0.5);
    const double a = entier / Puissances[n];
    if (!(std::fabs(a) < Bornes[n]) || a == 0 || std::fabs(a) < 1e-6) {
        Ecrire_Decimal(cible, a); // 0, or written with an exponent, or too large
        return;
    }
    auto k = static_cast<uint64_t>(std::fabs(entier));
    std::array<char, 32> t{};
    const std::size_t fin = t.size();
    std::size_t i = fin;
    int places = n;
    // Trailing zeros of the decimals are not written.
    while (places > 0 && k % 10 == 0) {
        k /= 10;
        --places;
    }
    for (int d = 0; d < places; ++d, k /= 10)
        t[--i] = static_cast<char>('0' + k % 10);
    if (places > 0) t[--i] = '.';
    do {
        t[--i] = static_cast<char>('0' + k % 10);
        k /= 10;
    } while (k > 0);
    if (a < 0) t[--i] = '-';
    cible.assign(t.data() + i, fin - i);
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

std::string Texte_Decimal_Sept_Chiffres(float v) {
    if (!std::isfinite(v) || v == 0) return "0";
    // The digits and exponent of v rounded to p significant digits, fewest first.
    std::array<char, 64> tampon{};
    std::string chiffres;
    int exposant = 0;
    for (int p = 1; p <= 7; ++p) {
        const auto [fin, ec] = std::to_chars(tampon.data(), tampon.data() + tampon.size(),
                                             static_cast<double>(v), std::chars_format::scientific, p - 1);
        if (ec != std::errc()) return "0";
        const std::string_view t(tampon.data(), static_cast<std::size_t>(fin - tampon.data()));
        const auto e = t.find('e');
        float relu = 0;
        std::from_chars(t.data(), t.data() + t.size(), relu);
        chiffres.clear();
        for (char c : t.substr(0, e))
            if (Chiffre(c)) chiffres.push_back(c);
        exposant = static_cast<int>(Lire_Reel(t.substr(e + 1)));
        if (relu == v) break;
    }
    while (chiffres.size() > 1 && chiffres.back() == '0')
        chiffres.pop_back();
    // Plain decimal: the point placed by the exponent, zeros added where needed.
    const int n = static_cast<int>(chiffres.size());
    std::string texte = v < 0 ? "-" : "";
    if (exposant < 0) {
        texte += "0." + std::string(static_cast<std::size_t>(-exposant - 1), '0') + chiffres;
    } else if (exposant + 1 >= n) {
        texte += chiffres + std::string(static_cast<std::size_t>(exposant + 1 - n), '0');
    } else {
        texte += chiffres.substr(0, static_cast<std::size_t>(exposant + 1)) + "." +
                 chiffres.substr(static_cast<std::size_t>(exposant + 1));
    }
    return texte;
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
