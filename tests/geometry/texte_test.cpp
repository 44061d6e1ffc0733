// Text helpers, the numeric reading rule (also under a French locale) and the plain
// decimal formatter.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <vector>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "test_support.h"

using namespace halvex;

// The Premier functions cut at the first separator and the Dernier functions at the last. With no
// separator, both sides are empty rather than the whole text. A leading separator leaves the left
// side empty and the rest on the right.
TEST(Texte, DecoupesAuSeparateur) {
    EXPECT_EQ(Gauche_Premier("X12.5 Y3", " "), "X12.5");
    EXPECT_EQ(Droite_Premier("X12.5 Y3", " "), "Y3");
    EXPECT_EQ(Gauche_Premier("X12.5", " "), "");
    EXPECT_EQ(Droite_Premier("X12.5", " "), "");
    EXPECT_EQ(Droite_Dernier("C:\\a\\b.stl", "\\"), "b.stl");
    EXPECT_EQ(Gauche_Dernier("C:\\a\\b.stl", "\\"), "C:\\a");
    EXPECT_EQ(Gauche_Premier(" Y3", " "), "");
    EXPECT_EQ(Droite_Premier(" Y3", " "), "Y3");
    // A separator that is not exactly one character never matches.
    EXPECT_EQ(Gauche_Premier("a b", ""), "");
    EXPECT_EQ(Droite_Premier("a  b", "  "), "");
}

// Positions count UTF-8 characters, not bytes: "Répartition" is 11 characters, and
// Debut_Caracteres keeps whole two-byte letters.
TEST(Texte, PositionsEnCaracteres) {
    // Accented letters are single characters: the cut falls between characters.
    EXPECT_EQ(Droite_Premier("élément=é", "="), "é");
    EXPECT_EQ(Gauche_Dernier("été·x·y", "·"), "été·x");
    EXPECT_EQ(Droite_Premier("aéb", "é"), "b");
    EXPECT_EQ(Nombre_Caracteres("Répartition"), 11u);
    EXPECT_EQ(Debut_Caracteres("éèà", 2), "éè");
}

// The argument order is pattern, replacement, text. Matches are replaced left to right without
// overlap, so "aaa" with "aa"→"b" gives "ba". An empty pattern leaves the text unchanged.
TEST(Texte, Remplacer) {
    EXPECT_EQ(Remplacer("\t", " ", "sans tabulation"), "sans tabulation");
    EXPECT_EQ(Remplacer("aa", "b", "aaa"), "ba");
    EXPECT_EQ(Remplacer("\t", " ", "a\tb\t"), "a b ");
    EXPECT_EQ(Remplacer("\r", "", "G1\r\n"), "G1\n");
    EXPECT_EQ(Remplacer("", "x", "abc"), "abc");
    EXPECT_EQ(Remplacer("é", "e", "élève"), "elève");
}

// Only an existing file counts: the temporary directory itself, its path with a trailing slash, an
// absent name and the empty string all give false.
TEST(Texte, FichierExiste) {
    test::Dossier_Temporaire d;
    const std::string f = d.Ecrire("a.txt", "x");
    EXPECT_TRUE(Fichier_Existe(f));
    EXPECT_FALSE(Fichier_Existe(d.Chemin().string()));
    EXPECT_FALSE(Fichier_Existe(d.Chemin().string() + "/"));
    EXPECT_FALSE(Fichier_Existe((d.Chemin() / "absent").string()));
    EXPECT_FALSE(Fichier_Existe(""));
}

namespace {
// The reading rule skips leading blanks and takes the longest leading decimal number. Trailing
// text is ignored, a comma ends the number ("1,5" gives 1), and an incomplete exponent is left out
// ("1e+" gives 1). A sign not followed by the number ("- 3"), or text with no digits, gives 0.
struct Cas_Reel {
    const char* texte;
    double attendu;
};
const std::vector<Cas_Reel> Cas_Reels = {
    {"", 0},          {"abc", 0},   {"12mm", 12}, {"1,5", 1}, {"  1.5E+01mm  ", 15},
    {"-3.25", -3.25}, {"+4", 4},    {".5", 0.5},  {"5.", 5},  {"-1.5e-03", -0.0015},
    {"\t7", 7},       {"1e", 1},    {"1e+", 1},   {"- 3", 0}, {"2.5.3", 2.5},
    {"1E3", 1000},    {"0.1", 0.1},
};
} // namespace

TEST(LectureNumerique, PrefixeDecimal) {
    for (const auto& c : Cas_Reels) {
        SCOPED_TRACE(c.texte);
        EXPECT_DOUBLE_EQ(Lire_Reel(c.texte), c.attendu);
    }
    // Overflow saturates to the largest finite double with the sign kept, and underflow gives 0,
    // as the lines below check whether the size comes from the digits or the exponent.
    EXPECT_EQ(Lire_Reel("1e999"), std::numeric_limits<double>::max());
    EXPECT_EQ(Lire_Reel("1e-999"), 0.0);
    // Out of range without an exponent, or with one that does not tell the magnitude alone.
    EXPECT_EQ(Lire_Reel("1" + std::string(400, '0')), std::numeric_limits<double>::max());
    EXPECT_EQ(Lire_Reel("-1" + std::string(400, '0') + "e-5"), -std::numeric_limits<double>::max());
    EXPECT_EQ(Lire_Reel("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(Lire_Reel("0.0001e-320"), 0.0);
    EXPECT_EQ(Lire_Reel("-.5x"), -0.5);
    EXPECT_EQ(Lire_Reel("+.5e1"), 5.0);
}

namespace {
// The rule read independently: the leading decimal number (digits on either side of an
// optional point, an optional exponent) handed whole to from_chars.
std::optional<double> Prefixe_Par_From_Chars(const std::string& texte) {
    // The mantissa needs a digit on at least one side of the point. An exponent is taken only when
    // it has digits, so "1e" matches just "1".
    static const std::regex nombre(R"(^[ \t]*([+-]?)((\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))");
    std::smatch m;
    // No match maps to 0.0, the same value Lire_Reel gives for text with no number.
    if (!std::regex_search(texte, m, nombre)) return 0.0;
    // A '+' sign is dropped because std::from_chars rejects a leading '+'.
    const std::string corps = (m[1] == "-" ? "-" : "") + m[2].str();
    double v = 0;
    const auto [fin, ec] = std::from_chars(corps.data(), corps.data() + corps.size(), v);
    // Out-of-range texts yield nullopt and are skipped by the comparison, since saturation is
    // checked separately.
    if (ec != std::errc() || fin != corps.data() + corps.size()) return std::nullopt; // out of range
    return v;
}
} // namespace

TEST(LectureNumerique, LectureDirecteEgaleFromChars) {
    // Short numbers are computed without from_chars: the very same doubles, zero signs
    // included, on numbers as exporters write them and on random text.
    std::mt19937_64 g(19);
    // The hand-picked texts cover signed zeros, powers of ten near the limit of exact
    // representation, long digit strings and short exponent forms.
    std::vector<std::string> textes = {"-0",
                                       "-0.000",
                                       "0e30",
                                       "-0e-30",
                                       "1e22",
                                       "1e23",
                                       "123456789012345e7",
                                       "1234567890123456",
                                       "0.000000000000000000001",
                                       "9007199254740993",
                                       "4.35",
                                       "-1.#INF",
                                       "1.5e-03",
                                       ".1e-22",
                                       "100000000000000e-22"};
    std::uniform_real_distribution<double> u(-1000, 1000);
    std::uniform_int_distribution<int> precision(0, 17), forme(0, 3), longueur(0, 24);
    const std::string alphabet = "0123456789012345678901234567890123456789.-+eE \t#x";
    for (int k = 0; k < 100000; ++k) {
        std::array<char, 80> b{};
        // The magnitudes run over 10^−6 to 10^6, written in the four to_chars formats with 0 to 17
        // digits of precision.
        const double v = u(g) * std::pow(10.0, static_cast<double>(static_cast<int>(g() % 13) - 6));
        const auto f = forme(g);
        const auto r =
            f == 0   ? std::to_chars(b.data(), b.data() + b.size(), v)
            : f == 1 ? std::to_chars(b.data(), b.data() + b.size(), v, std::chars_format::fixed, precision(g))
            : f == 2
                ? std::to_chars(b.data(), b.data() + b.size(), v, std::chars_format::scientific, precision(g))
                : std::to_chars(b.data(), b.data() + b.size(), v, std::chars_format::general, precision(g));
        textes.emplace_back(b.data(), r.ptr);
        // Random text of 0 to 24 characters from an alphabet that repeats the digits, so that most
        // strings start with something number-like.
        std::string t;
        for (int n = longueur(g); n > 0; --n)
            t += alphabet[g() % alphabet.size()];
        textes.push_back(t);
    }
    int compares = 0;
    for (const auto& t : textes) {
        const auto attendu = Prefixe_Par_From_Chars(t);
        if (!attendu) continue;
        ++compares;
        std::size_t lus = 0;
        // Comparing bit patterns tells −0 from +0 and catches a difference of one unit in the last
        // place, which == would miss for zeros.
        ASSERT_EQ(std::bit_cast<uint64_t>(Lire_Reel(t, &lus)), std::bit_cast<uint64_t>(*attendu)) << t;
        // The count of characters Lire_Reel reports having read must agree with Longueur_Nombre on
        // every compared text.
        ASSERT_EQ(lus, Longueur_Nombre(t)) << t;
    }
    // There are 200015 texts, and only out-of-range ones are skipped, so nearly all should be
    // compared.
    EXPECT_GT(compares, 150000);
}

// A number needs at least one mantissa digit after optional blanks and sign; ".", "-", "e5" and "
// +x" fail.
TEST(LectureNumerique, PresenceDUnNombre) {
    for (const char* t : {"12", " -3", "+.5", "0mm", "\t7"})
        EXPECT_TRUE(Commence_Par_Nombre(t)) << t;
    for (const char* t : {"", "abc", "-", ".", "- 3", "e5", " +x"})
        EXPECT_FALSE(Commence_Par_Nombre(t)) << t;
}

// The current locale is saved and restored so that later tests keep it. Under the French locale,
// whose decimal separator is the comma, reading and writing must still use the point.
TEST(LectureNumerique, SousLocaleFrancaise) {
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) GTEST_SKIP() << "locale fr_FR.UTF-8 absente";
    for (const auto& c : Cas_Reels) {
        SCOPED_TRACE(c.texte);
        EXPECT_DOUBLE_EQ(Lire_Reel(c.texte), c.attendu);
    }
    EXPECT_EQ(Texte_Decimal(8.5), "8.5");
    std::setlocale(LC_ALL, avant.c_str());
}

// Lire_Entier16 rounds halves to even before the range check, so 32767.5 becomes 32768 and is
// refused, while −32768.4 rounds to −32768 and is kept.
TEST(LectureNumerique, EntiersArrondisAuPairEtBornes) {
    EXPECT_EQ(Lire_Entier16("2.5"), 2);
    EXPECT_EQ(Lire_Entier16("3.5"), 4);
    EXPECT_EQ(Lire_Entier16("-0.5"), 0);
    EXPECT_EQ(Lire_Entier16("32767"), 32767);
    EXPECT_EQ(Lire_Entier16("-32768.4"), -32768);
    EXPECT_FALSE(Lire_Entier16("32767.5").has_value());
    EXPECT_FALSE(Lire_Entier16("-32769").has_value());
    EXPECT_FALSE(Lire_Entier16("1e300").has_value());
    EXPECT_EQ(Lire_Entier32("2147483647"), 2147483647);
    EXPECT_FALSE(Lire_Entier32("2147483648").has_value());
    EXPECT_EQ(Lire_Entier32("-2147483648"), std::numeric_limits<int32_t>::min());
    // The _Borne variant clamps out-of-range values to the int16 limits instead of refusing them.
    EXPECT_EQ(Lire_Entier16_Borne("99999"), 32767);
    EXPECT_EQ(Lire_Entier16_Borne("-99999"), -32768);
}

// Texte_Decimal writes the shortest digits that read back as the same double, never an exponent,
// and −0 as "0".
TEST(TexteDecimal, PlusCourtQuiRelit) {
    struct Cas {
        double v;
        const char* attendu;
    };
    for (const Cas& c : std::vector<Cas>{{10, "10"},
                                         {8.5, "8.5"},
                                         {-0.001, "-0.001"},
                                         {0, "0"},
                                         {-0.0, "0"},
                                         {0.1, "0.1"},
                                         {1234567.25, "1234567.25"},
                                         {280, "280"}}) {
        SCOPED_TRACE(c.attendu);
        EXPECT_EQ(Texte_Decimal(c.v), c.attendu);
    }
    for (double v : {1.0 / 3.0, -2.0 / 7.0, 1e-9, 3.5e20, 123.456789012345}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Lire_Reel(Texte_Decimal(v)), v);
    }
    // The single-precision version gives the shortest text for the float, so 0.1f gives "0.1" and
    // not the digits of its double widening.
    EXPECT_EQ(Texte_Decimal_Simple(8.5f), "8.5");
    EXPECT_EQ(Texte_Decimal_Simple(0.1f), "0.1");
}

// Texte_Decimal_Arrondi must produce the same text as rounding with Arrondi and then formatting,
// for n = 0 to 9. The random values span roughly 10^−12 to 10^17.
TEST(TexteDecimal, ArrondiDirectEgalFormateurGeneral) {
    // The rounded values' text without the general formatter: the same text, on values of
    // every magnitude, on exact halves and on the bounds of the direct path.
    std::mt19937_64 g(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> valeurs = {
        0.0,    -0.0,  0.0005, -0.0005, 0.0004999, 1e-9,   123.4565, 1e12,  -1e12,    999999999999.9994,
        4.5e15, 1e300, -7.25,  0.1,     2.675,     1.0005, 10.0,     100.5, -999.9995};
    for (int k = 0; k < 200000; ++k)
        valeurs.push_back(u(g) * std::pow(10.0, static_cast<double>(g() % 30) - 12));
    // Each value is a thousandth in [−1000, 1000] moved one ulp up (every third k) or down, which
    // probes both sides of halves at n = 0 and 1.
    for (int k = 0; k < 20000; ++k) // thousandths exactly, and just beside
        valeurs.push_back(
            std::nextafter(static_cast<double>(static_cast<int64_t>(g() % 2000001) - 1000000) / 1000,
                           k % 3 == 0 ? 1e9 : -1e9));
    for (const double v : valeurs)
        for (const int16_t n : {0, 1, 3, 6, 9}) {
            SCOPED_TRACE(std::to_string(v) + " " + std::to_string(n));
            ASSERT_EQ(Texte_Decimal_Arrondi(v, n), Texte_Decimal(Arrondi(v, n)));
        }
}

// Texte_Milliers rounds to three decimals, drops trailing zeros and groups the integer part by
// threes with spaces. A result that rounds to zero prints "0" without a sign, and 999.9996 carries
// to "1 000".
TEST(TexteMilliers, MotifGroupe) {
    struct Cas {
        double v;
        const char* attendu;
    };
    for (const Cas& c : std::vector<Cas>{{1234.5678, "1 234.568"},
                                         {12, "12"},
                                         {0.5, "0.5"},
                                         {-0.25, "-0.25"},
                                         {-1234567.1, "-1 234 567.1"},
                                         {0, "0"},
                                         {-0.0001, "0"},
                                         {999.9996, "1 000"},
                                         {100, "100"},
                                         {1000, "1 000"},
                                         {0.0005, "0.001"},
                                         {-812.34049, "-812.34"}}) {
        SCOPED_TRACE(c.attendu);
        EXPECT_EQ(Texte_Milliers(c.v), c.attendu);
    }
}

// The length includes the leading blanks and the sign ("  -3" is 4) but never an incomplete
// exponent or a second point.
TEST(LectureNumerique, LongueurDuNombreLu) {
    struct Cas {
        const char* texte;
        std::size_t longueur;
    };
    for (const Cas& c : {Cas{"12.5", 4}, Cas{"  -3", 4}, Cas{"+.5e-3x", 6}, Cas{"1e", 1}, Cas{"1e+", 1},
                         Cas{"12,5", 2}, Cas{".", 0}, Cas{"-", 0}, Cas{"", 0}, Cas{"abc", 0}, Cas{"5.", 2},
                         Cas{"\t7", 2}, Cas{"1.2.3", 3}}) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Longueur_Nombre(c.texte), c.longueur);
        // Lire_Reel reads exactly that prefix.
        EXPECT_EQ(Lire_Reel(std::string(c.texte).substr(0, c.longueur)), Lire_Reel(c.texte));
    }
}

// Texte_Decimal_Sept_Chiffres keeps seven significant digits without an exponent, padding with
// zeros: 123456789f gives "123456800", and 1e20f is written out in full.
TEST(TexteDecimal, SeptChiffresSimplePrecision) {
    struct Cas {
        float v;
        const char* attendu;
    };
    for (const Cas& c :
         {Cas{0.001f + 0.0001f + 0.0001f, "0.0012"}, Cas{0.0025f, "0.0025"}, Cas{12.25f, "12.25"},
          Cas{-45, "-45"}, Cas{0, "0"}, Cas{-0.0f, "0"}, Cas{1.0f / 3.0f, "0.3333333"},
          Cas{123456789.0f, "123456800"}, Cas{1e-7f, "0.0000001"}, Cas{1e20f, "100000000000000000000"},
          Cas{0.1f, "0.1"}, Cas{1234567.0f, "1234567"}}) {
        SCOPED_TRACE(c.attendu);
        EXPECT_EQ(Texte_Decimal_Sept_Chiffres(c.v), c.attendu);
    }
    // Cross-check over many values: at most seven significant digits; reads back the same
    // float whenever seven digits can, and is then never longer than needed.
    uint32_t graine = 12345;
    // A linear congruential sequence gives a reproducible mantissa in [0.5, 1.5), scaled by 2^−30
    // to 2^30, so v is never zero.
    for (int k = 0; k < 20000; ++k) {
        graine = graine * 1664525u + 1013904223u;
        const float v = std::ldexp(static_cast<float>(graine % 1000000) / 1e6f + 0.5f,
                                   static_cast<int>(graine % 61) - 30);
        const std::string t = Texte_Decimal_Sept_Chiffres(v);
        std::string chiffres;
        for (char ch : t)
            if (ch >= '0' && ch <= '9') chiffres.push_back(ch);
        // The significant digits span from the first to the last nonzero digit, zeros of position
        // excluded.
        const auto premier = chiffres.find_first_not_of('0');
        const auto dernier = chiffres.find_last_not_of('0');
        ASSERT_NE(premier, std::string::npos) << t;
        EXPECT_LE(dernier - premier + 1, 7u) << t;
        const float relu = static_cast<float>(Lire_Reel(t));
        const std::string court = Texte_Decimal_Simple(v);
        std::string chiffres_courts;
        for (char ch : court)
            if (ch >= '0' && ch <= '9') chiffres_courts.push_back(ch);
        const auto p = chiffres_courts.find_first_not_of('0');
        const auto d = chiffres_courts.find_last_not_of('0');
        // When the float's shortest text has at most seven digits, seven digits must read back
        // exactly and, from 1e−6 up, equal that shortest text. Otherwise a relative error of 1e−6
        // is allowed.
        if (d - p + 1 <= 7) {
            EXPECT_EQ(relu, v) << t;
            if (std::fabs(v) >= 1e-6f) {
                EXPECT_EQ(t, court);
            }
        } else {
            EXPECT_NEAR(relu, v, std::fabs(v) * 1e-6) << t;
        }
    }
}
