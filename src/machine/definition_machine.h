// Reading of a machine definition file (sections "Machine", "Element" + i, "Magasin")
// into a Definition_Machine, and the floor plane.
#pragma once

#include <string>

#include "machine/machine.h"

namespace halvex {

class Journal;

// Reads the definition file `Fichier` (full path) into `Machine`, and sets the base and
// current view, the grid settings and the work-piece colour from the same file.
// A file that breaks the limits the model can represent (negative "Element", an element
// number out of 0..E, "NB_axe" + 1 above E, a palette colour outside 0..15, a number
// outside its integer range, a child that contains itself) is refused: one log line
// names the file, the section and the key, and nothing is changed. True when read.
// The caller checks that the file exists.
bool Charger_Definition_Machine(const std::string& Fichier, Definition_Machine& Machine, Etat_Vue& Vue,
                                Grille& Grille_Sol, Couleur_RGB& Couleur_Piece, Journal& Log);

// The floor: the square +-1000 in X and Y at height Z, as two triangles.
void Init_Plan_Grille(Grille& Grille_Sol, double Z);

} // namespace halvex
