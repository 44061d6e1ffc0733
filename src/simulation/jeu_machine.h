// The clearance of the simulator's machine (Calcul du jeu): the checked bodies against the
// work piece at every step of a move, the least over each block, its record and its
// warning below the threshold.
#pragma once

#include <string>

#include "simulation/simulateur.h"

namespace halvex {

// With "Calcul du jeu" on and a work piece loaded: the least distance between the piece
// and the bodies the collision check looks at (the collision element; with "Contrôle outil
// et porte-outil" the tool's holder and body, and on a rapid move its cutting part; the
// extra bodies) as the machine stands, exact to their triangles, noted in Suivi with the
// body that gives it when it is the least of the block so far. `matrices_a_jour`:
// the placements of the last check still hold (otherwise they are recomputed here). The
// distance, or a negative value when nothing was measured.
double Mesurer_Jeu(Simulateur& s, bool matrices_a_jour);

// The end of a block's checks: its clearance (when one was measured) recorded with its
// line, and when it is under Panel.Jeu_Min the warning " Attention jeu 1.250 ligne N :
// Porte-outil / Pièce" (lamp unchanged) with its Jeu_Faible event. Called by
// Signaler_Avertissements before it starts the tracking afresh.
void Signaler_Jeu(Simulateur& s);

// The warning line of a low clearance: the distance to three decimals, the line (left out
// for a move outside a run) and the pair.
std::string Ligne_Jeu_Faible(double jeu, int ligne, const std::string& corps_1, const std::string& corps_2);

} // namespace halvex
