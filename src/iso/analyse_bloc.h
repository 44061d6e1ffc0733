// The ISO block parser: cleaning of one program line, and its reading into the modal
// state of a run (motion code, M code, tool, feed, target pose, U V W) with its colour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/types.h"

namespace halvex {

// Colours of program lines, &H00BBGGRR.
inline constexpr int32_t Couleur_Gris_Fonce = 4144959;  // comment
inline constexpr int32_t Couleur_Rouge = 255;           // G0
inline constexpr int32_t Couleur_Bleu = 16711680;       // G1
inline constexpr int32_t Couleur_Bleu_Clair = 14653050; // G55
inline constexpr int32_t Couleur_Orange = 33023;        // G150, G151, M2
inline constexpr int32_t Couleur_Vert_Fonce = 32768;    // M6
inline constexpr int32_t Couleur_Magenta = 16711935;    // M30
inline constexpr int32_t Couleur_Noir = 0;

// Motion code with no motion: at the start of a run, and after any M word.
inline constexpr int16_t Code_G_Depart = 999;
inline constexpr int16_t Code_G_Apres_M = 9999;

// The modal state of a run, kept from one block to the next (program coordinates, mm).
struct Etat_Modal {
    int16_t Code_G = Code_G_Depart;
    int16_t Code_M = 0;
    int16_t Numero_Outil = 0;
    int16_t Avance = 0;
    Position_Outil Pose; // target tip X, Y, Z and tool axis I, J, K (as written, not normalised)
    Vecteur UVW;         // U, V, W in X, Y, Z
    friend bool operator==(const Etat_Modal&, const Etat_Modal&) = default;
};

// The leading number of an ISO word: an optional sign, digits and at most one decimal
// point, up to the first other character; 0 when there is none. Unlike the numeric
// reading rule of the files, no blanks are skipped and no exponent is read ("1E3" is 1).
double Lire_Nombre_Iso(std::string_view texte);

// The line cleaned for Analyse_Bloc: tabs become blanks; a blank is inserted after every
// digit or "." followed by anything but a digit, ".", "=", ",", "(", ")", " ", "[" or "]"
// (also at the end of the text); leading blanks removed; carriage returns and line feeds
// removed. "G1X10Y-5" becomes "G1 X10 Y-5 ".
std::string Nettoie_Bloc(std::string_view ligne);

// Reads the cleaned block into `Etat` and gives the colour of its line. Each address
// letter (capitals only) is read after its last occurrence; G, M, T, F are rounded to the
// nearest whole number (halves to even) and clamped to -32768..32767. A block holding "("
// or ")" is a comment: nothing changes and the colour is dark grey. An M word sets
// Code_G to 9999. The colour follows the Code_G in force: G0 red, G1 blue, G55 light
// blue, G150/G151 orange, otherwise the colour of the block's M word (M6 dark green,
// M2 orange, M30 magenta, black for others or none).
int32_t Analyse_Bloc(std::string_view Bloc, Etat_Modal& Etat);

} // namespace halvex
