// Text helpers on UTF-8 text (positions count characters, not bytes), the numeric
// reading rule shared by every file and text box, and the plain decimal formatter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvex {

// Text before / after the first (or last) occurrence of a one-character separator;
// "" when it does not occur, or when `caractere` is not exactly one character.
std::string Gauche_Premier(std::string_view texte, std::string_view caractere);
std::string Droite_Premier(std::string_view texte, std::string_view caractere);
std::string Gauche_Dernier(std::string_view texte, std::string_view caractere);
std::string Droite_Dernier(std::string_view texte, std::string_view caractere);

// Every occurrence of `cherche` replaced by `remplace`, left to right, without overlap;
// an empty `cherche` returns the text unchanged.
std::string Remplacer(std::string_view cherche, std::string_view remplace, std::string_view texte);

// True when the path names a regular file that can be opened for reading
// (one trailing separator is ignored; folders and unreadable paths give False).
bool Fichier_Existe(const std::string& chemin);

// Number of characters (code points) of a UTF-8 text.
std::size_t Nombre_Caracteres(std::string_view texte);
// The first n characters of a UTF-8 text.
std::string Debut_Caracteres(std::string_view texte, std::size_t n);

// Blanks and tabs removed at both ends.
std::string Sans_Blancs(std::string_view texte);

// Numeric reading rule: leading blanks skipped, then the longest prefix that forms a
// decimal number (sign, digits, optional point and digits, optional exponent);
// "." is the decimal separator whatever the locale; 0 when there is none. Allocates
// nothing. Out of range: the largest finite value of the sign, or zero. `Longueur`, when
// given, receives Longueur_Nombre(texte), found in the same pass.
double Lire_Reel(std::string_view texte, std::size_t* Longueur = nullptr);
// Whether the text holds a number for Lire_Reel to read (otherwise it reads 0).
bool Commence_Par_Nombre(std::string_view texte);
// Length of the prefix Lire_Reel reads (leading blanks included); 0 when it reads none.
std::size_t Longueur_Nombre(std::string_view texte);

// Whole-number fields: the real value rounded to the nearest, halves to even; nothing
// (std::nullopt) when the result lies outside the field's range.
std::optional<int16_t> Lire_Entier16(std::string_view texte);
std::optional<int32_t> Lire_Entier32(std::string_view texte);
// The same rounding, clamped into the 16-bit range (for boxes that cannot refuse).
int16_t Lire_Entier16_Borne(std::string_view texte);

// Plain decimal text: the shortest text that reads back to the same double, with "."
// and without exponent for ordinary magnitudes ("10", "8.5", "-0.001").
std::string Texte_Decimal(double v);
// Texte_Decimal(Arrondi(v, n)), without the general formatter for 0 <= n <= 9 (the
// rounded value's shortest text is then its own digits).
std::string Texte_Decimal_Arrondi(double v, int16_t n);
// The same two texts written into `cible`, reusing its storage (boxes written at every move).
void Ecrire_Decimal(std::string& cible, double v);
void Ecrire_Decimal_Arrondi(std::string& cible, double v, int16_t n);
// A value shown with the pattern "# ###.###": rounded to three decimals (halves away
// from zero), digit groups of three separated by a blank, no trailing zeros nor trailing
// point, a leading "0" before the point ("1 234.5", "-0.25", "12", "0").
std::string Texte_Milliers(double v);
// The same for a single-precision value (shortest text that reads back the same float).
std::string Texte_Decimal_Simple(float v);
// A single-precision value in at most seven significant digits, plain decimal: the
// shortest such text that reads back the same float, or the value rounded to seven
// digits when none does ("0.0012" for the float nearest 0.0011999999).
std::string Texte_Decimal_Sept_Chiffres(float v);

// `v` with exactly `decimales` digits after the point ("1.250", "12.000"), "." as the
// point whatever the locale; "0" followed by the decimals for a value that is not finite.
std::string Texte_Decimales(double v, int decimales);

} // namespace halvex
