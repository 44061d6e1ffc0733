// The clearance: the least distance between the checked bodies of the machine and the work
// piece, exact to their triangles, on the facet trees of the collision check (lower
// bounds from the trees' boxes, then triangle-to-triangle distances). Machine
// coordinates, mm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "collision/arbre_facettes.h"
#include "geometry/types.h"
#include "machine/machine.h"

namespace halvex {

// A pair of tree nodes waiting in the descent, with the square of a lower bound of the
// distance between their facets.
struct Paire_Distance {
    int32_t A, B;
    double Borne2;
};

// The least distance between the world facets of `a` (placed by Pa) and of `b` (placed by
// Pb), when it is under `borne`; `borne` itself otherwise. Every facet counts, slivers
// included. The closest points go into pa, pb when a distance under `borne` is found.
// `epoque_a`, `epoque_b` number the world forms as for Collision_Arbres (a tree whose
// placement stays may keep its number); `pile` is scratch storage.
double Distance_Arbres(Arbre_Facettes& a, const Placement_Rigide& Pa, uint32_t epoque_a, Arbre_Facettes& b,
                       const Placement_Rigide& Pb, uint32_t epoque_b, double borne,
                       std::vector<Paire_Distance>& pile, Vecteur* pa = nullptr, Vecteur* pb = nullptr);

// A solid of the clearance query: its facet trees (one of the whole mesh, or one per box
// of a partition, whose facets together are the mesh's) and its placement.
struct Solide_Jeu {
    Arbre_Facettes* const* Arbres = nullptr;
    std::size_t Nombre = 0;
    Placement_Rigide Placement;
    uint32_t Epoque = 0; // the number of its world forms
};

struct Resultat_Jeu {
    double Jeu = std::numeric_limits<double>::infinity(); // mm; infinite when nothing to measure
    int Corps = -1;                                       // index of the body that gives it
    Vecteur Point_Corps, Point_Piece;                     // the closest points
    bool Mesure() const { return Corps >= 0; }
};

// Scratch storage of the query, kept from one query to the next.
struct Cache_Jeu {
    std::vector<Paire_Distance> Pile;
    // The trees of the piece and of the bodies handed to one query (the caller's).
    std::vector<Arbre_Facettes*> Arbres_Piece, Arbres_Corps;
    // The number under which the piece's world forms were computed, with the placement and
    // the build of its trees they hold for (the caller's).
    uint32_t Epoque_Piece = 0;
    Matrice4 Matrice_Piece{};
    uint64_t Generation_Piece = 0;
};

// The least distance between the work piece and any of the `nombre` bodies, with the body
// that gives it (the first in order among equals). Allocates nothing once the scratch
// storage has grown.
Resultat_Jeu Calculer_Jeu(const Solide_Jeu* corps, std::size_t nombre, const Solide_Jeu& piece,
                          Cache_Jeu& cache);

} // namespace halvex
