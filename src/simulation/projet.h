// Project files (.prj): the state of the user's work — machine, tool, position, view and
// display settings, program origin, work piece and its colour, ISO program — saved to an
// INI file and restored from it.
#pragma once

#include <string>

#include "base/ports.h"
#include "simulation/simulateur.h"

namespace halvex {

// Writes every key of the project into `Fichier` in one write (created when missing;
// other content of an existing file kept). True when written; otherwise the file is as it
// was and `Raison`, when given, says why in French.
bool Sauver_Projet(Simulateur& s, const std::string& Fichier, std::string* Raison = nullptr);

// Restores the state stored in `Fichier`, step by step; a step whose key is missing or
// whose value a control refuses is skipped silently. "Box controle" is off during the
// moves and ends as stored (or as it was when the file does not say). The program named
// by the file is loaded into `Programme`. A machine, piece or program the file names that
// cannot be loaded (missing, unreadable, a definition refused, a piece without facets or
// stopped by a read error), or an unknown "Unite_Piece", stops the opening before anything
// changes: a log line and a message box "Projet non ouvert" naming the key and the file.
// False then; True once opened.
bool Ouvrir_Projet(Simulateur& s, const std::string& Fichier, Editeur_Programme& Programme);

} // namespace halvex
