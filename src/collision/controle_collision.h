// The collision check as a query: meshes, poses and options in; touched or not, the pair,
// the display boxes out. The machine's collision element by its box partitions, the tool,
// its holder and the extra bodies by their facet trees. Machine coordinates, mm.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collision/arbre_facettes.h"
#include "collision/cache_collision.h"
#include "geometry/intersection.h"
#include "geometry/types.h"
#include "kinematics/transformation.h"
#include "machine/machine.h"

namespace halvex {

// The world form of a stored box: centre placed by (R, t), axes the rows of R, half
// extents unchanged.
Boite_Orientee Boite_Vers_Monde(const Boite_Orientee& volume, const Matrice3& R, const Vecteur& t);

// One check in progress: the two partitions, their meshes and placements (fixed for the
// check), the world centres of their boxes, and what the descent met.
struct Contexte_Collision {
    const std::vector<Boite>* Boites_Piece = nullptr;
    const std::vector<Boite>* Boites_Element = nullptr;
    const Maillage* Maillage_Piece = nullptr;
    const Maillage* Maillage_Element = nullptr;
    Placement_Rigide Placement_Piece, Placement_Element;
    Axes_Boites Axes; // the piece's box axes against the element's
    Cache_Collision* Cache = nullptr;
    uint32_t Epoque = 0;       // number of the element's world forms (the check's)
    uint32_t Epoque_Piece = 0; // number of the piece's world forms
    double Marge = 0.0;        // absolute length above the rounding of world coordinates
    // The last leaf pair tested (-1 while none): its facets go to the display lists.
    int Feuille_Piece = -1, Feuille_Element = -1;
};

// The descent over the eight piece boxes numbered from iP (outer loop) and the eight
// element boxes numbered from iE (inner loop): a pair whose boxes overlap is opened when
// both have children, or tested facet against facet when both hold facets; True at the
// first colliding pair of facets, which is then the last leaf pair tested (otherwise the
// last leaf pair met is). The leaf pairs are listed first, then the first of them whose
// facets meet is found in one descent of the two meshes' facet trees. Pairs that only the
// display would record (neither both divided nor both holding facets) are not tested
// here: the check finds the last overlapping pair afterwards when no collision was found.
bool Collision_Boites(Contexte_Collision& c, int iP, int iE);

// The facet test of a leaf pair (piece box iP, element box iE): True when a facet of one
// meets a facet of the other (Intersection_Triangle_Triangle on their world forms),
// exactly the all-pairs answer, found through the facet trees. Records the pair as the
// last leaf pair tested.
bool Collision_Facettes(Contexte_Collision& c, int iP, int iE);

// The bodies a check tests, and what they can touch.
enum class Corps_Collision : uint8_t {
    Aucun,
    Element_Collision, // the machine's collision element (the spindle head)
    Porte_Outil,
    Corps_Outil,     // the tool's body above its cutting part
    Partie_Coupante, // the tool's cutting part with its end shape
    Supplementaire,  // an element of Elements_Collision_Supplementaires
};
enum class Obstacle_Collision : uint8_t { Aucun, Sol, Piece };

// What one check needs: meshes, poses (each element's Matrice as the last pass left it)
// and options. Pointers to absent parts are null.
struct Requete_Collision {
    // The collision element (with its box partition) and its number.
    const Element_Machine* Tete = nullptr;
    int Numero_Tete = -1;
    // The work piece when one is loaded, with its partition.
    const Element_Machine* Piece = nullptr;
    // The floor plane's two triangles, when "Grille Z" is ticked.
    const Facette* Sol_1 = nullptr;
    const Facette* Sol_2 = nullptr;
    // The tool in the spindle and its holder, in the frame Repere_Outil (machine
    // coordinates); checked when Controle_Outil is set. The cutting part meets the piece
    // only during a rapid move.
    const Outil* Outil_Broche = nullptr;
    const Porte_Outil* Porte = nullptr;
    const Matrice4* Repere_Outil = nullptr;
    bool Controle_Outil = true;
    bool Deplacement_Rapide = false;
    // The machine, for its extra bodies (Elements_Collision_Supplementaires), drawn where
    // the drawing puts them from the element values and the Matrice of the last pass;
    // null: no extra body. An element the drawing does not reach is not checked.
    const Definition_Machine* Machine = nullptr;
};

// The answer: whether something touched, the first pair found (bodies in the order of the
// enumeration above, extra bodies in the order listed; against the floor before the
// piece), and what the collision element's check leaves for the display: the two shown
// boxes when it set them (otherwise they keep their values), the last leaf pair tested,
// and whether that check asks for a redraw.
struct Resultat_Collision {
    bool Touche = false;
    Corps_Collision Corps = Corps_Collision::Aucun;
    int Element = -1; // element number of the collision element or of an extra body
    Obstacle_Collision Contre = Obstacle_Collision::Aucun;

    bool Boite_Tete_Posee = false, Boite_Piece_Posee = false;
    Boite_Orientee Boite_Tete, Boite_Piece;
    int Feuille_Piece = -1, Feuille_Tete = -1;
    bool Redessiner = false;
};

// The check. First the collision element exactly as the machine's own check runs it:
// its root box against the floor triangles, then (a piece being loaded) the two root
// boxes and the descent of the partitions, which decides the display results. Then, in
// this order, the holder, the tool's body and its cutting part (when Controle_Outil is
// set), then the extra bodies, each against the floor and the piece by the exact test of
// their facet trees (Contact_Arbres). Allocates nothing once the trees are built; the
// trees are built here, lazily, when a partition, a mesh or the tool changed.
void Controle_Collision(const Requete_Collision& r, Cache_Collision& cache, Resultat_Collision& resultat);

// The solids of the tool and holder the request names, rebuilt when they are others than
// those last built (or after a machine load).
void Preparer_Outil(const Requete_Collision& r, Cache_Collision& cache);

// Prepares the machine's extra bodies now (their trees, the drawing's tree, their groups)
// rather than at the first check, and has the tool's solids looked at again; called at
// every machine load, so that nothing prepared for an earlier machine is kept. The
// machine's structure, origins, axes and meshes, and the tools' dimensions, stay as
// loaded between two calls; the element list and the list of extra bodies may change
// (they are watched).
void Preparer_Corps_Supplementaires(const Definition_Machine& m, Cache_Collision& cache);

// The facets of the last leaf pair tested by the collision element's check, in machine
// coordinates, into the display lists (their storage is swapped in and out, see
// Listes_Monde): the piece's at once (it stands still: its list is kept), the element's
// recorded for Montrer_Feuilles_Element. Nothing when no leaf pair was tested.
void Montrer_Feuilles(const Requete_Collision& r, const Resultat_Collision& resultat, Cache_Collision& cache,
                      std::vector<Facette>& Facettes_Piece);
// The collision element's facets of the last leaf pair tested, when a check has recorded
// them since the last call: the same list, placed as the element stood at that check.
void Montrer_Feuilles_Element(const Definition_Machine& m, Cache_Collision& cache,
                              std::vector<Facette>& Facettes_Element);

// The names of the log line that reports a collision: the body (the element's name from
// the machine file, "Element" + its number when it has none) and what it touched.
inline constexpr const char* Nom_Porte_Outil = "Porte-outil";
inline constexpr const char* Nom_Corps_Outil = "Corps outil";
inline constexpr const char* Nom_Partie_Coupante = "Outil (partie coupante)";
inline constexpr const char* Nom_Partie_Coupante_Rapide = "Outil (partie coupante, déplacement rapide)";
inline constexpr const char* Nom_Sol = "Sol";
inline constexpr const char* Nom_Piece = "Pièce";
std::string Nom_Corps(const Resultat_Collision& resultat, const std::vector<Element_Machine>& Elements);
std::string Nom_Obstacle(const Resultat_Collision& resultat);

} // namespace halvex
