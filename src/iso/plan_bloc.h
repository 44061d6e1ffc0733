// What the runner carries out for one block, whichever reading filled it: the colour of
// its line, a tool change, a new program origin, the pose moves in order (one for a G0 or
// G1, the chords of an arc, the moves of a drilling cycle) and why the block is not
// simulated in full.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/types.h"
#include "iso/analyse_bloc.h"

namespace halvex {

// One pose move towards `Cible` and `UVW` (program coordinates, mm).
struct Deplacement_Iso {
    Position_Outil Cible;
    Vecteur UVW;
    bool Rapide = false; // a rapid move (G0, the rapid parts of a cycle)
    friend bool operator==(const Deplacement_Iso&, const Deplacement_Iso&) = default;
};

struct Plan_Bloc {
    int32_t Couleur = 0; // &H00BBGGRR
    // Before any move: load tool `Numero_Outil` (M6), then unload the spindle (M30).
    bool Charger_Outil = false;
    bool Decharger_Outil = false;
    int Numero_Outil = 0;
    // A motion block: its moves are made, its end recorded; `Cible` is the block's
    // target as the program gives it (program coordinates).
    bool Mouvement = false;
    Position_Outil Cible;
    std::vector<Deplacement_Iso> Deplacements;
    // After the moves: the program origin takes `Origine` (G55).
    bool Changer_Origine = false;
    Vecteur Origine;
    // Why the block is not simulated in full; empty when it is.
    std::vector<std::string> Raisons;
};

// The reasons joined for the log line (" ; " between them).
std::string Texte_Raisons(const std::vector<std::string>& raisons);

// One program line in the default reading: cleaned (Nettoie_Bloc), read into `Etat`
// (Analyse_Bloc, after Code_M = 99), and what the runner does with the codes it leaves:
// M6 loads tool Numero_Outil, M30 unloads, G0 or G1 moves to the pose in force, G55
// moves the program origin to X, Y, Z (and ends the motion mode).
Plan_Bloc Lire_Bloc_Standard(std::string_view ligne, Etat_Modal& Etat);

} // namespace halvex
