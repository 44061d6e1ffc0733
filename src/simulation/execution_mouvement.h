// The move executor: pose moves (the kinematics solved at every step so the tip follows
// a straight line) and axis moves (axis values interpolated), each in visible steps with
// travel checks, collision checks, lamps and log lines; the Info Axes boxes, the travel
// graph and the Position Absolue boxes.
#pragma once

#include "geometry/types.h"
#include "simulation/simulateur.h"

namespace halvex {

// The refusal of a command that needs a machine (the destination button, the run).
inline constexpr const char* Texte_Machine_Absente = "Vous devez charger le machine !!!!!";

// Number of steps of a move from `depart` to `cible` (slots 1..NB_axe) with the increment
// `increment` (mm or degrees per step): the largest change of a chained linear axis over
// the increment, rounded halves to even; when that is 1, the largest change of any
// driven axis. At least 1, at most 32767.
int Nombre_Pas(const Definition_Machine& machine, const Valeurs_Axes& depart, const Valeurs_Axes& cible,
               int increment);

// Pose move to `Cible` (program coordinates) and `Cible_UVW`. `OverTravel` skips both
// travel checks. True only when the whole move ran without collision. Once the move got
// past the travel checks, the X, Y, Z of `Cible` hold the absolute tool tip reached.
bool Deplacer_Outil(Simulateur& s, Position_Outil& Cible, const Vecteur& Cible_UVW, bool OverTravel);

// Axis move from Axes_Precedents (where the elements stand) to Axes_Courants. The caller
// copies Axes_Courants into Axes_Precedents afterwards.
bool Execute_mouvement(Simulateur& s, bool OverTravel);

// The refusal of a move whose tool axis has no direction (at the target or on the way).
inline constexpr const char* Texte_Axe_Outil_Nul = " Attention Axe Outil Nul";

// The warnings the moves of a block raised (Simulateur::Suivi): one line for the joint
// that came nearest its limit within the machine's margin (" Attention Axe Tripode 9 proche
// de sa course : reste 3.215"), one for the first jump of C beyond Saut_C_Max (" Attention
// singularité poignet : C passe de x à y"), each with its event; lamp unchanged. Then the
// tracking starts afresh. A move outside a block of a run calls it at its end.
void Signaler_Avertissements(Simulateur& s);

// Elements named "U", "V", "W" into Position_UVW; "I", "J", "K" into Position_Courante.
void Synchronise_Position(Simulateur& s);
// The pose the machine stands in (the tool tip and spindle axis of the last placement
// pass, machine coordinates) seen in program coordinates.
Position_Outil Pose_Programme_Courante(const Simulateur& s);
// Position_Courante takes the pose the machine stands in, in program coordinates, through
// the program origin in force (its matrix recomputed here, with a placement pass): the one
// place where a tool change, a machine load, a project open and every change of the
// program origin bring the start of the next move to where the tool really is.
void Recaler_Position_Courante(Simulateur& s);
// True when the tool axis, going linearly from `depart` to `cible` (I, J, K), has no
// direction at the target or at some point on the way (within rounding).
bool Axe_Outil_Nul_Sur_Trajet(const Position_Outil& depart, const Position_Outil& cible);
// The Info Axes boxes: struts V1, V2, V3, then C and A, as plain decimal text.
void Ecrire_Boites_Axes(Simulateur& s);
// Info Axes boxes and one more sample of the travel graph.
void Affiche_Axes(Simulateur& s);
// Tool tip and spindle frame into the Position Absolue boxes, to three decimals.
void Affiche_Position_Absolue(Simulateur& s);
// Inside a run whose port shows no panel, these boxes (and those of Ecrire_Boites_Axes)
// keep their values instead; this writes the texts of the values kept, as the run's last
// move left them (the runner calls it when the run ends).
void Ecrire_Boites_Differees(Simulateur& s);
// The destination button: a pose move to the six destination boxes.
void CommandGoto(Simulateur& s);

// Percentage of travel used by `valeur` on an axis from `mini` to `maxi`, whole, halves to
// even; 0 when the axis has no travel (mini equals maxi).
int Pourcentage_Course(double valeur, int32_t mini, int32_t maxi);

// Full placement pass of the simulator's machine (matrices, tool tip, spindle axes).
void Calcule_Placements(Simulateur& s);

} // namespace halvex
