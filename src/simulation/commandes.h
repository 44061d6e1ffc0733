// The display commands of the panel and the menus that change core state: render mode,
// collision check and view, transparency, tool path, log.
#pragma once

#include "simulation/simulateur.h"

namespace halvex {

// "Trait caché", "Fil de fer", "Ombrée": render mode 1, 2, 3 from option 0, 1, 2; redraw.
void Choisir_Mode_Rendu(Simulateur& s, int option);
// "Box controle" clicked (the panel already holds its new state): with a machine loaded,
// one collision check whose answer is not used; a redraw; then the collision view is
// switched off. True when the collision view was on (the menu tick must go).
bool Clic_Box_Controle(Simulateur& s);
// "&Voir Collision": toggles the collision view; redraw. Returns the new state (the tick).
bool Basculer_Visu_Collision(Simulateur& s);
// "Transparence" slider (0..100): opacity (100 - value) / 100; redraw.
void Changer_Transparence(Simulateur& s, int valeur);
// "&Raz Affichage parcours outil": the tool path back to its single spare slot; redraw.
void Raz_Trajet_Outil(Simulateur& s);

} // namespace halvex
