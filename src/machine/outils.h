// The tool library of a machine definition file: the tool holders and tools of the
// magazine slots, the tool tree, and the move lines of the tool-change macro.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/types.h"
#include "machine/arbre_outils.h"
#include "machine/machine.h"

namespace halvex {

class Journal;

// Background of the tree line of an empty slot, (192, 192, 255) as &H00BBGGRR.
inline constexpr int32_t Couleur_Emplacement_Vide = 192 + 192 * 256 + 255 * 65536;

// Fills entries 1 to "Nb_Outil" of `Portes_Outils` from sections "Porte_Outil" + i of the
// definition file `Fichier`: Nom, Remarque, NB_Point, Position.Z ("OrigineZ"), Dec_Z and the
// profile points "P" + k ("radius,height"). Position X and Y and Axe, set by the loader from
// the slot circle, are kept. The list must already hold entries 0 to N (N magazine slots).
// A file the lists cannot represent ("Nb_Outil" negative or above N, "NB_Point" negative, a
// number outside its integer range, a profile point missing or not two numbers separated by
// a comma) is refused: one log line names the file, the section and the key, and the list
// is left as it was. True when read.
bool Charger_Portes_Outils(const std::string& Fichier, std::vector<Porte_Outil>& Portes_Outils, Journal& Log);

// Fills entries 1 to "Nb_Outil" of `Outils` from sections "Outil" + i (Type, Nom, Remarque
// and the dimensions, lengths in mm) and rebuilds the tool tree: the root reads
// "<n> Outil(s)", then one node a slot with key "Outil" + i, text Libelle_Outil and image
// Type + 1; empty slots in bold on (192, 192, 255). When the tree holds fewer than two nodes
// its root is kept and only its text changes; otherwise the tree is emptied and a new root
// made. Either way the root ends open and in bold. Refusals as Charger_Portes_Outils (also
// a dimension beyond single precision); on refusal neither the list nor the tree change.
bool Charger_Outils(const std::string& Fichier, std::vector<Outil>& Outils, Arbre_Outils& Arbre,
                    Journal& Log);

// Text of the tree line of slot `i`: "T" + i + two blanks, then the name, or for a tool
// without name its type and dimensions ("FB10", "FT20R2", "Foret 8.5"); "Emplacement Vide"
// for an empty slot.
std::string Libelle_Outil(const Outil& outil, int16_t i);

// Largest number of items in a move line: one a settable axis entry of Valeurs_Axes (1..7).
inline constexpr std::size_t Items_Max_Macro = std::tuple_size_v<Valeurs_Axes> - 1;

// Applies one move line of the tool-change macro: item k (from 0, split at commas) sets
// entry k + 1 of `Destination`: "#" leaves it, "C" takes entry k + 1 of `Depart`, anything
// else is read as a number (an empty item gives 0). An empty text sets nothing. A line of
// more than Items_Max_Macro items sets nothing and gives False; True otherwise.
bool Lire_Macro_Outil(std::string_view Texte, Valeurs_Axes& Destination, const Valeurs_Axes& Depart);

// The tool-change macro of a definition file, read once per tool change: the number of
// move lines of the four phases A, B, C, D ("MvtA" .. "MvtD" of section "Macro_outil"; an
// absent key counts 0, a negative one makes no moves) and their lines.
struct Comptes_Macro {
    int16_t MvtA = 0;
    int16_t MvtB = 0;
    int16_t MvtC = 0;
    int16_t MvtD = 0;
    std::string Fichier;
    // Lignes[p][j - 1] is the text of key "Mvt" + "ABCD"[p] + j ("" when missing).
    std::array<std::vector<std::string>, 4> Lignes;
};

// Reads the macro of `Fichier`. A count outside the 16-bit range, or above the highest
// move line of its phase present in the file (MvtA=5 with lines MvtA1 to MvtA3), is refused
// with a log line naming the file, the section and the key: std::nullopt.
std::optional<Comptes_Macro> Lire_Comptes_Macro(const std::string& Fichier, Journal& Log);

// Applies move line `j` of phase `Phase` ('A' to 'D') of the macro with Lire_Macro_Outil. A
// line with too many items sets nothing and is reported by a log line naming the file, the
// section and the key: False.
bool Appliquer_Mouvement_Macro(const Comptes_Macro& Macro, char Phase, int j, Valeurs_Axes& Destination,
                               const Valeurs_Axes& Depart, Journal& Log);

} // namespace halvex
