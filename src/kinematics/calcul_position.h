// Inverse kinematics of the tripod and its wrist: from a tool pose to the values of the
// column (swings and slide), the wrist (C, A) and the three struts. Closed form, one pass,
// allocation-free: it runs at every interpolation step of a move.
#pragma once

#include <array>
#include <string>

#include "geometry/types.h"
#include "machine/machine.h"

namespace halvex {

class Journal;

// A frame in machine coordinates: its origin and its three axes.
struct Repere {
    Vecteur Origine;
    Vecteur Axe_X, Axe_Y, Axe_Z;
};

// Below this angle (radians) between the tool axis and the platform's Z axis, the wrist
// angle C is undefined and keeps its current value.
inline constexpr double Seuil_Singularite_Poignet = 1e-9;

// Every joint value of the machine, slot i for element i (0..15): the driven axes 1 to
// NB_axe as CalculPosition gives them, and the struts' joint angles and sliding values
// (7 to 15). Slots of elements the machine lacks stay 0.
using Valeurs_Articulations = std::array<double, 16>;

// Axis values of `Machine` that put the tool on `pose` (program coordinates: tip in mm,
// axis any length), with U, V, W in uvw.X, .Y, .Z. Slot i is the value of element i
// (degrees or mm); slots 0 and 7 are 0. Writes the Valeur of the strut elements 7 to 15
// (joint angles in degrees, sliding values in mm); the driven axes are left to the caller.
Valeurs_Axes CalculPosition(Definition_Machine& Machine, const Element_Machine& Piece,
                            const Position_Outil& pose, const Vecteur& uvw);

// The pose in machine coordinates: the tip through the work piece's Matrice, the tool
// axis through its rotation part (a program origin turned by "ED" turns the tool axes too).
Position_Outil Pose_Machine(const Element_Machine& Piece, const Position_Outil& pose);

// The wrist point (machine coordinates): the tip moved back along the normalised tool
// axis by the tool length plus the spindle offset |O_6|.
Vecteur Point_Poignet(const Definition_Machine& Machine, const Position_Outil& pose);

// Every joint of the machine for `pose` (program coordinates), changing nothing: the
// computation of CalculPosition, with `C_actuel` the C the wrist holds (kept at the
// singularity). Allocation-free; the checks along a move sample it between steps.
Valeurs_Articulations Articulations_Pose(const Definition_Machine& Machine, const Element_Machine& Piece,
                                         const Position_Outil& pose, const Vecteur& uvw, double C_actuel);
// The same from the wrist point P and the machine pose.
Valeurs_Articulations Calcul_Articulations(const Definition_Machine& Machine, const Vecteur& P,
                                           const Position_Outil& pose, const Vecteur& uvw, double C_actuel);
// The joints for driven axis values (slots 1..7 of `axes`; the struts follow the platform
// the column values 1 to 3 place, as Actualise_Tripode computes them), changing nothing.
Valeurs_Articulations Articulations_Axes(const Definition_Machine& Machine, const Valeurs_Axes& axes);

// The strut slots 7 to 15 into the elements' values, as the kinematics leaves them.
void Ecrire_Verins(Definition_Machine& Machine, const Valeurs_Articulations& q);
// The axis values (slots 1 to 6; slot 7 stays 0) of joint values.
Valeurs_Axes Slots_Axes(const Valeurs_Articulations& q);

// The inverse of Pose_Machine: a pose in machine coordinates (tip and tool axis) seen in
// the program frame of the work piece's Matrice (a rigid placement).
Position_Outil Pose_Programme(const Element_Machine& Piece, const Position_Outil& pose);

// Column, struts, wrist and U V W from the wrist point P and the machine pose. Near the
// wrist singularity (tool axis within Seuil_Singularite_Poignet of the platform Z), C is
// the Valeur element 4 holds.
Valeurs_Axes Calcul_Axes(Definition_Machine& Machine, const Vecteur& P, const Position_Outil& pose,
                         const Vecteur& uvw);

// Frame of element n composed from elements 0 to n with the values `valeurs` (slot i for
// element i): kind 0 translates by O; kind 1 translates by O then turns about X, Y and Z
// by V.X v, V.Y v, V.Z v degrees; kind 2 translates by O then by v V; other kinds nothing.
Repere Compose_Repere(const Definition_Machine& Machine, const Valeurs_Axes& valeurs, int n);

// The struts (Valeur of elements 7 to 15) for the current values of the driven elements
// 1 to 3, the wrist point being the origin of the platform frame they compose. Lets an
// axis move (tool-change macro) keep the struts on the platform.
void Actualise_Tripode(Definition_Machine& Machine);

// False, with one log line (lamp 2) naming the file and the problem, when this kinematics
// cannot drive the definition: fewer than 16 elements, NB_axe above 6, or no Tripode point
// on element Element_Tripode.
bool Verifier_Cinematique(const Definition_Machine& Machine, const std::string& Fichier, Journal& Log);

} // namespace halvex
