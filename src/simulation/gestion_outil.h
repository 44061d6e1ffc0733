// The tool change through the macro moves of the machine file and the turning magazine,
// and the tool commands of the panel, the menu and the tool tree.
#pragma once

#include <string>

#include "simulation/simulateur.h"

namespace halvex {

// Loads tool n (unloading the present one first) or, with n = 0, unloads. False when the
// tool cannot be loaded ("Outil inexistant sur Machine courante", "Pas d'outil dans le
// magasin !!!!!"); True otherwise, also for the tool already in the spindle ("Outil
// Identique !!!!!", no move). Afterwards Position_Courante holds the new tool tip.
bool Changer_Outil(Simulateur& s, int n);

// How a tool change ended: carried out (also for the tool already in the spindle), refused
// (no such tool, empty slot: nothing moved), or stopped in one of its moves by a collision or
// a step out of travel (the machine left there, the spindle holding what it held then).
enum class Resultat_Outil { Fait, Refuse, Arret };
// Changer_Outil, telling how it ended.
Resultat_Outil Changer_Outil_Verifie(Simulateur& s, int n);

// Turns the magazine to `slot` in |delta| x 5 frames of a fifth of a slot each.
void Tourner_Magasin(Simulateur& s, double slot);

// The number of slots of the loaded machine's magazine (8 without a machine).
int Nombre_Emplacements(const Simulateur& s);

// The magazine box changes: 0, a negative number or an unreadable text becomes "1", above
// the number of slots becomes that number (8 on the demonstration machine); then, with a machine loaded, the
// magazine turns to the box's value.
void Changer_Magasin(Simulateur& s, const std::string& texte);

// Whole value of the magazine box.
int Valeur_Magasin(const Simulateur& s);

// "Charge outil" / "C&harger Outil": the tool of the magazine box, then a redraw.
void Charger_Outil_Commande(Simulateur& s);
// "Décharge outil" / "&Décharger Outil": unload, then a redraw.
void Decharger_Outil_Commande(Simulateur& s);
// Click on node `noeud` of the tool tree (counted from 1, the root being node 1): the
// magazine box shows the slot number.
void Clic_Noeud_Outil(Simulateur& s, int noeud);
// Double-click on node `noeud`: that slot's tool is loaded, then a redraw.
void Double_Clic_Noeud_Outil(Simulateur& s, int noeud);

} // namespace halvex
