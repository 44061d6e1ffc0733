// The collision check of the simulator's machine as it stands: the request built from the
// simulator's state, the query, and its display results copied back, with the redraw.
#pragma once

#include <string>

#include "simulation/simulateur.h"

namespace halvex {

// The request of the collision check for the machine and piece as they stand (placements
// already computed): the collision element, the piece, the floor with "Grille Z", the tool
// and its holder with "Contrôle outil et porte-outil" (their frame into `repere`), the
// extra bodies, whether the move is a rapid one.
Requete_Collision Requete_Collision_Machine(Simulateur& s, Matrice4& repere);

// Recomputes the placements (Calcule_Matrices), checks the collision element, the tool in
// the spindle and its holder (with "Contrôle outil et porte-outil"), and the machine's
// extra bodies against the floor (with "Grille Z") and the work piece; the cutting part
// meets the piece only during a rapid move. Leaves the answer in Derniere_Collision,
// the collision element's display boxes and facet lists as its check decides, and
// redraws when that check asks for it. True on a collision.
bool Controle_Collision(Simulateur& s);

// The second log line of a collision: " Collision " + the body + " / " + what it touched.
std::string Ligne_Paire_Collision(const Simulateur& s, const Resultat_Collision& r);

// Brings Facettes_Element_Monde up to the last check (the element's facets are placed only
// when they are looked at: the collision view, a test).
void Montrer_Facettes_Collision(Simulateur& s);

// Prepares the collision check for the machine just loaded: the trees of its extra bodies
// now rather than at the first check, and nothing kept of the previous machine's tools
// and bodies (called by every machine load).
void Preparer_Collision_Machine(Simulateur& s);

} // namespace halvex
