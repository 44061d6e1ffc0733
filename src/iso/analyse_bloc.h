// The ISO block parser: cleaning of one program line, and its reading into the modal
// state of a run (motion code, M code, tool, feed, target pose, U V W) with its colour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// Why the cleaned block `Bloc`, once read by Analyse_Bloc into `Etat`, is not simulated in
// full; empty when it is. Reported: a G code other than 0, 1, 55, 150, 151 and the mode
// codes that agree with what the simulator assumes (17, 21, 40, 49, 64, 80, 90, 94), or
// one hidden by a later G word; words outside the parentheses of a block read as a
// comment; lower-case letters; a letter the reading takes (G M T F X Y Z U V W) followed
// by a blank or by no number, which reads 0; rotary words A, B, C other than A3=, B3=,
// C3=; coordinates given while no G0 or G1 is in force. Words with no motion meaning (F,
// S, M, T, N, "%") are not reported.
std::vector<std::string> Raisons_Non_Simule(std::string_view Bloc, const Etat_Modal& Etat);

// The mode codes that agree with what the simulator assumes: plane XY, millimetres, no
// radius or length compensation, continuous path, no cycle, absolute, feed per minute.
bool Code_G_Concordant(int code);

} // namespace halvex
