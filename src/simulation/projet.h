// Project files (.prj): the state of the user's work — machine, tool, position, view and
// display settings, program origin, work piece and its colour, ISO program — saved to an
// INI file and restored from it.
#pragma once

#include <string>

#include "base/ports.h"
#include "simulation/simulateur.h"

namespace halvex {

// Writes every key of the project into `Fichier` in one write (created when missing;
// other content of an existing file kept). True when written.
bool Sauver_Projet(Simulateur& s, const std::string& Fichier);

// Restores the state stored in `Fichier`, step by step; a step whose key is missing or
// whose value a control refuses is skipped silently. "Box controle" is off during the
// moves and ends as stored (or as it was when the file does not say). The program named
// by the file is loaded into `Programme`.
void Ouvrir_Projet(Simulateur& s, const std::string& Fichier, Editeur_Programme& Programme);

} // namespace halvex
