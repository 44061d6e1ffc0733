// The program runner: walks the editor's text line by line, paints each line in the
// colour of its block, changes tools, moves, sets the program origin, reports and marks
// every block it does not simulate in full, stops at the first refused move (its line
// red and bold) or on request, and closes the run with a summary line and its timings.
#pragma once

#include <functional>
#include <string>

#include "base/ports.h"
#include "simulation/simulateur.h"

namespace halvex {

// Runs the whole text of `Programme` in the reading chosen by Panel.Iso_Etendu (the block
// parser's, or the extended one): True when the end of the text was reached, False on a
// refused move, a collision, a tool that cannot be loaded, or a stop request. The modal
// tool axis starts as that of Position_Courante (+Z when it has no length). A block not
// simulated in full gets the log line " Bloc non simulé ligne N : " and its reasons, its
// mark in the editor and a Bloc_Non_Simule event, and the run goes on. The last log line
// is "Fin du programme : B blocs, M mouvements, K blocs non simulés", or "Arrêt ligne N :"
// with the reason ("mouvement refusé", "collision", "erreur outil"), or "Arrêt demandé
// ligne N". `Ligne_Depart` (from 0) starts the run at that line, with the modal state the
// lines before it build, read as the run would read them but without acting (no move, no
// tool change, no program origin); those lines count as no block.
bool Execute_Programme(Simulateur& s, Editeur_Programme& Programme, int Ligne_Depart = 0);

// The outcome of the last run in one line, for the window's status bar: "Fin du programme :
// 212 blocs, 0 défaut, 2 avertissements", or "Arrêt ligne 6 : collision, 1 défaut, 0
// avertissement", or "Arrêt demandé ligne 9, ..."; the counts are those of the run's events,
// then the least clearance with its line and pair when it was measured (", jeu minimal 1.250
// ligne 12 (Porte-outil / Pièce)"). Empty before the end of a run.
std::string Texte_Etat_Execution(const Registre_Evenements& r);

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
