// Renumbering of the program in the editor: N1, N2, ... from the top, line by line.
#pragma once

#include <string>
#include <string_view>

#include "base/ports.h"
#include "simulation/simulateur.h"

namespace halvex {

// The line without its leading blanks (tabs stay) and without a leading N word.
std::string Enleve_Numero(std::string_view ligne);

// Numbers every line (empty lines and comments too) and paints it light blue, yielding to
// the user once per line: True at the end of the text, False when stopped by a request
// (after the line in progress).
bool Renumerote_Programme(Simulateur& s, Editeur_Programme& Programme);

} // namespace halvex
