// The collision check: does the machine's collision element touch the floor plane or the
// work piece? Root box against the floor, then a descent of the two box partitions down
// to the triangles. Machine coordinates, lengths in mm.
#pragma once

#include <vector>

#include "collision/arbre_facettes.h"
#include "collision/cache_collision.h"
#include "geometry/intersection.h"
#include "geometry/types.h"
#include "kinematics/transformation.h"
#include "simulation/simulateur.h"

namespace halvex {

// The world form of a stored box: centre placed by (R, t), axes the rows of R, half
// extents unchanged.
Boite_Orientee Boite_Vers_Monde(const Boite_Orientee& volume, const Matrice3& R, const Vecteur& t);

// One check in progress: the two partitions and their placements (fixed for the check),
// the world centres of their boxes, and what the descent met.
struct Contexte_Collision {
    const std::vector<Boite>* Boites_Piece = nullptr;
    const std::vector<Boite>* Boites_Element = nullptr;
    Placement_Rigide Placement_Piece, Placement_Element;
    Axes_Boites Axes; // the piece's box axes against the element's
    Cache_Collision* Cache = nullptr;
    uint32_t Epoque = 0;
    double Marge = 0.0; // absolute length above the rounding of world coordinates
    // False when no two regular facets (slivers aside) of the whole meshes meet: leaf pairs
    // then need their slivers tested only.
    bool Reguliers_Possibles = true;
    // The last leaf pair tested (-1 while none): its facets go to the display lists.
    int Feuille_Piece = -1, Feuille_Element = -1;
};

// The descent over the eight piece boxes numbered from iP (outer loop) and the eight
// element boxes numbered from iE (inner loop): a pair whose boxes overlap is opened when
// both have children, or tested facet against facet when both hold facets; True at the
// first colliding pair of facets. Pairs that only the display would record (neither both
// divided nor both holding facets) are not tested here: Controle_Collision finds the last
// overlapping pair afterwards when no collision was found.
bool Collision_Boites(Contexte_Collision& c, int iP, int iE);

// The facet test of a leaf pair (piece box iP, element box iE): True when a facet of one
// meets a facet of the other (Intersection_Triangle_Triangle on their world forms),
// exactly the all-pairs answer, found through the boxes' facet trees. Records the pair
// as the last leaf pair tested.
bool Collision_Facettes(Contexte_Collision& c, int iP, int iE);

// The check on the simulator's current machine and work piece: recomputes the placements
// (Calcule_Matrices), tests the collision element's root box against the two floor
// triangles when "Grille Z" is ticked, then (a work piece being loaded) the two root boxes
// and the descent. Leaves for the display the Boite_Englobante of the piece and of the
// collision element (the last overlapping pair the descent met, or their values before
// the check when it met none) and Facettes_Piece_Monde / Facettes_Element_Monde (the last
// leaf pair tested), then redraws through the UI port. The early answers (floor, no
// piece, root boxes apart) return without redrawing, with the world root boxes shown.
// A machine without a valid collision element or partition answers False, changing nothing.
// The facet trees are rebuilt here, lazily, when a partition or its mesh changed.
bool Controle_Collision(Simulateur& s);

} // namespace halvex
