// Element placement (forward kinematics): every element's frame in machine coordinates
// from the current axis values, the tool tip and the spindle axes. Double precision,
// the rendering library's conventions: column-major matrices, transforms composed by
// right-multiplication, a rotation about V normalises V first.
#pragma once

#include "geometry/types.h"
#include "machine/machine.h"

namespace halvex {

// The spindle frame and tool tip left by the full placement pass (machine coordinates).
struct Repere_Broche {
    Vecteur Pointe_Outil;
    Vecteur Axe_Broche_X, Axe_Broche_Y, Axe_Broche_Z;
};

// The work piece's matrix: translation by its Origine, rotation of its Valeur (degrees)
// about its Vecteur_Axe. Run by both passes, and whenever the program origin changes.
void Calcule_Matrice_Piece(Element_Machine& Piece);

// Full pass: the piece's matrix (loaded or not), every element's Matrice, the tool tip
// (offset by Longueur_Outil_Broche when a tool is in the spindle) and the spindle axes.
void Calcule_Placements(Definition_Machine& Machine, Element_Machine& Piece, Repere_Broche& Broche);

// The matrix the placement pass gives element n when elements 0 to n hold the values
// `valeurs` (slot i for element i; elements beyond the slots keep their own Valeur).
// The elements are not changed.
Matrice4 Matrice_Chaine(const Definition_Machine& Machine, const Valeurs_Axes& valeurs, int n);

// Reduced pass run by the collision check: the piece's matrix when one is loaded, then
// every element's Matrice; the tool tip and spindle axes are left alone.
void Calcule_Matrices(Definition_Machine& Machine, Element_Machine& Piece, bool Piece_Chargee);

} // namespace halvex
