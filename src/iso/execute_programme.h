// The program runner: walks the editor's text line by line, paints each line in the
// colour of its block, changes tools, moves, sets the program origin, stops at the first
// refused move (its line red and bold) or on request, and reports the run's timings.
#pragma once

#include <functional>
#include <string>

#include "iso/analyse_bloc.h"
#include "simulation/ports.h"
#include "simulation/simulateur.h"

namespace halvex {

// Runs the text of `Programme` from line `Ligne_Depart` (from 0; the whole text by default):
// True when the end of the text was reached, False on a refused move, a collision, a tool
// that cannot be loaded, or a stop request. A run from a later line starts with the modal
// state that the lines before it build (Etat_Modal_Avant).
bool Execute_Programme(Simulateur& s, Editeur_Programme& Programme, int Ligne_Depart = 0);

// The modal state that lines 0 to `Ligne` - 1 leave, read as a run reads them but without
// acting: no move, no tool change, no program origin written (a G55 block leaves no
// motion code in force, as in a run).
Etat_Modal Etat_Modal_Avant(const Editeur_Programme& Programme, int Ligne);

// Seconds since midnight, local time.
using Horloge_Jour = std::function<long()>;
long Secondes_Du_Jour();
// "hh:mm:ss" of a time of day given in seconds since midnight.
std::string Texte_Heure(long secondes);
// "hh:mm:ss" from t1 to t2; a run that crosses midnight still counts forward.
std::string Texte_Duree(long t1, long t2);

// "S&imulation Fichier": refuses without a machine or an ISO file, otherwise runs the
// program between the lines "temps departs ", "temps fin " and "temps diff ". Returns the
// result of the run (False when refused).
// `Ligne_Depart`: the run starts at that line (Execute_Programme).
bool Simulation_Fichier(Simulateur& s, Editeur_Programme& Programme,
                        const Horloge_Jour& horloge = Secondes_Du_Jour, int Ligne_Depart = 0);

} // namespace halvex
