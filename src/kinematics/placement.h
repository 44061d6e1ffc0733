// Element placement (forward kinematics): every element's frame in machine coordinates
// from the current axis values, the tool tip and the spindle axes. Double precision,
// the rendering library's conventions: column-major matrices, transforms composed by
// right-multiplication, a rotation about V normalises V first.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/types.h"
#include "machine/machine.h"

namespace halvex {

// The spindle frame and tool tip left by the full placement pass (machine coordinates).
struct Repere_Broche {
    Vecteur Pointe_Outil;
    Vecteur Axe_Broche_X, Axe_Broche_Y, Axe_Broche_Z;
};

// The work piece's matrix: translation by its Origine, rotation of its Valeur (degrees)
// about its Vecteur_Axe. Run by both passes, and whenever the program origin changes.
void Calcule_Matrice_Piece(Element_Machine& Piece);

// Full pass: the piece's matrix (loaded or not), every element's Matrice, the tool tip
// (offset by Longueur_Outil_Broche when a tool is in the spindle) and the spindle axes.
void Calcule_Placements(Definition_Machine& Machine, Element_Machine& Piece, Repere_Broche& Broche);

// The matrix the placement pass gives element n when elements 0 to n hold the values
// `valeurs` (slot i for element i; elements beyond the slots keep their own Valeur).
// The elements are not changed.
Matrice4 Matrice_Chaine(const Definition_Machine& Machine, const Valeurs_Axes& valeurs, int n);

// Reduced pass run by the collision check: the piece's matrix when one is loaded, then
// every element's Matrice; the tool tip and spindle axes are left alone.
void Calcule_Matrices(Definition_Machine& Machine, Element_Machine& Piece, bool Piece_Chargee);

// The frame the tool in the spindle and its holder are drawn in (machine coordinates): the
// matrix of the last element, turned for a spindle axis lying along X or Y as the drawing
// turns the holder. The tool tip is at (0, 0, -Longueur_Outil_Broche) in it. Reads the
// Matrice of the last element as the last pass left it.
Matrice4 Repere_Outil(const Definition_Machine& Machine);

// An element's own transform as the drawing applies it before the element's mesh (by
// its kind: translation by Origine then turn of Valeur about Vecteur_Axe, or shift by
// Valeur along it, ...): M = M x that transform.
void Appliquer_Transformation_Propre(const Element_Machine& e, Matrice4& M);

// A ball (centre, radius) given in the frame an element is drawn in, carried into the frame
// it is drawn from (its parent's) without working out any turn: a turn about an axis
// through the origin keeps a point's foot on the axis and its distance to it, so the ball
// becomes one about the centre's foot, larger by the centre's distance to the axis,
// whatever the angle. For a linear axis the ball holds every position of the element
// whose value lies within `ecart` of its Valeur.
void Borne_Transformation_Propre(const Element_Machine& e, Vecteur& centre, double& rayon,
                                 double ecart = 0.0);

// The drawing's tree: Parents[i] is the element in whose frame element i is drawn the
// first time the drawing meets it, -1 for the main sequence, -2 when it is never drawn.
// True when the drawn frames of the main sequence are those of the placement pass (no
// chained element of it is hidden by an empty mesh, none lies below one): a main
// element is then drawn at Pose_Principale, any other at its parent's frame times its
// own transform.
bool Arbre_Dessin(const Definition_Machine& Machine, std::vector<int16_t>& Parents);
// The drawn frame of an element of the main sequence, from the Matrice of the last pass
// (its own transform added for a side kind, which the pass leaves out).
Matrice4 Pose_Principale(const Element_Machine& e);

// The frame each element's mesh is drawn in, as the scene walks the machine: elements 0 to
// Element_Principaux with their own transforms (side kinds undone after their children),
// children inside their parent's motion, an element with an empty mesh hiding itself and
// its children. Element i of `Poses` gets its frame and `Placee[i]` 1 when it is drawn
// (first time it is met), 0 otherwise. Machine coordinates; reads the current values.
// Resizes the two lists to the number of elements, so they allocate only when that grows.
void Calcule_Poses_Dessin(const Definition_Machine& Machine, std::vector<Matrice4>& Poses,
                          std::vector<uint8_t>& Placee);

} // namespace halvex
