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
#include "collision/cache_collision.h"
#include "collision/controle_collision.h"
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

// A body's tree and a piece's tree to measure, with the square of the gap between their
// roots' boxes.
struct Paire_Arbres {
    int Corps;
    Arbre_Facettes* Corps_Arbre;
    Arbre_Facettes* Piece_Arbre;
    double Borne2;
};

// Scratch storage of the query, kept from one query to the next.
struct Cache_Jeu {
    std::vector<Paire_Distance> Pile;
    std::vector<Paire_Arbres> Paires;
    // The machine's query (Jeu_Machine): the trees of the piece and of the bodies, the
    // bodies and which they are, where the drawing puts every element.
    std::vector<Arbre_Facettes*> Arbres_Piece, Arbres_Corps;
    std::vector<Solide_Jeu> Corps;
    std::vector<std::size_t> Debuts; // each body's first tree in Arbres_Corps
    std::vector<Resultat_Collision> Noms;
    std::vector<Matrice4> Poses;
    std::vector<uint8_t> Placees;
};

// The least distance between the work piece and any of the `nombre` bodies, with the body
// that gives it (one of them when several do). Allocates nothing once the scratch storage
// has grown.
Resultat_Jeu Calculer_Jeu(const Solide_Jeu* corps, std::size_t nombre, const Solide_Jeu& piece,
                          Cache_Jeu& cache);

// The clearance of the machine the collision request `r` describes (every Matrice as the
// last placement pass left it): the least distance between the work piece and the bodies
// the collision check looks at, on the check's trees (`arbres`): the collision element;
// with Controle_Outil the tool's holder and body, and during a rapid move its cutting part;
// the extra bodies, where the drawing puts them. The body that gives it goes into `corps`
// (its Corps and Element, Contre the piece: Nom_Corps names it). False when there is no
// piece or no body to measure. The piece's world forms are kept while it stands still.
bool Jeu_Machine(const Requete_Collision& r, Cache_Collision& arbres, Cache_Jeu& cache, double& jeu,
                 Resultat_Collision& corps);

} // namespace halvex
