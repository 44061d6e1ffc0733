// A bounding-box tree over the facets of one partition box (element coordinates), and the
// exact "does any facet of one placed box meet any facet of the other" test that uses it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/distance.h"
#include "geometry/types.h"
#include "kinematics/transformation.h"

namespace halvex {

// A placement fixed for one check: a point p of the element is at
// Transforme_Point_3x3(R, t, p) in machine coordinates.
struct Placement_Rigide {
    Matrice3 R{};
    Vecteur t;
    // Bound on how much the placement stretches a length (1 for a rotation).
    double Echelle = 1.0;
};
Placement_Rigide Placement_Depuis(const Matrice4& M);
// sortie[k] = facet k of `source` with every vertex placed by Transforme_Point_3x3(P.R, P.t, .),
// for k < n; the same values, computed two coordinates at a time.
void Placer_Facettes(const Facette* source, std::size_t n, const Placement_Rigide& P, Facette* sortie);

// The facets of one box sorted into a tree of axis-aligned boxes (leaves of at most four
// facets). Slivers (height under 1/1000 of the longest edge, points and segments
// included) stay out of the tree: the triangle test can report such a facet as touching a
// coplanar facet at any distance, so they are tested against every facet of the other box.
// World forms of facets and tree boxes are computed once per check, on first use, into
// storage kept from one check to the next.
class Arbre_Facettes {
  public:
    void Construire(const std::vector<Facette>& facettes, std::size_t nombre);
    std::size_t Nombre_Facettes() const { return facettes_.size(); }
    // Box of every facet, slivers included (element coordinates): Min[0..2], Max[0..2].
    const double* Boite_Min() const { return total_min_; }
    const double* Boite_Max() const { return total_max_; }
    double Diametre_Max() const { return diametre_max_; }
    // A ball around every facet (element coordinates): the centre and half diagonal of
    // the box above.
    Vecteur Centre_Boule() const {
        return {(total_min_[0] + total_max_[0]) / 2, (total_min_[1] + total_max_[1]) / 2,
                (total_min_[2] + total_max_[2]) / 2};
    }
    double Rayon_Boule() const { return rayon_boule_; }
    // Forgets the world forms computed under every check number (when the numbers wrap).
    void Oublier();

  private:
    friend bool Collision_Arbres(Arbre_Facettes&, const Placement_Rigide&, Arbre_Facettes&,
                                 const Placement_Rigide&, uint32_t, double,
                                 std::vector<std::pair<int32_t, int32_t>>&, bool, bool);
    friend bool Contact_Arbres(Arbre_Facettes&, const Placement_Rigide&, uint32_t, Arbre_Facettes&,
                               const Placement_Rigide&, uint32_t, double,
                               std::vector<std::pair<int32_t, int32_t>>&);
    friend struct Paires_Facettes;
    friend struct Acces_Distance; // the clearance query (calcul_jeu.cpp)
    struct Noeud {
        double Min[3], Max[3];
        double Diametre; // longest edge of the facets below
        int32_t Gauche;  // first of the two children (the second follows it); -1 for a leaf
        int32_t Debut, Nombre;
    };
    void Construire_Noeuds(std::vector<uint32_t>& ordre, const std::vector<Facette>& source,
                           const std::vector<double>& diametres);
    const Facette& Monde(std::size_t k, const Placement_Rigide& P, uint32_t epoque);
    const double* Boite_Monde(int32_t n, const Placement_Rigide& P, uint32_t epoque);

    std::vector<Noeud> noeuds_;
    std::vector<Facette> facettes_; // the tree's facets in tree order, then the slivers
    std::vector<double> diametres_; // longest edge of each facet, same order
    std::size_t reguliers_ = 0;     // facets in the tree
    double total_min_[3] = {0, 0, 0}, total_max_[3] = {0, 0, 0};
    double diametre_max_ = 0.0; // longest edge of all facets
    double rayon_boule_ = 0.0;
    // World forms, valid when their check number is the current one.
    std::vector<Facette> monde_;
    std::vector<uint32_t> epoque_facette_;
    std::vector<double> boites_monde_; // centre and half extents, six per node
    std::vector<uint32_t> epoque_noeud_;
    // For the clearance query, made on its first use and kept until the next build: the
    // world facets made ready for distances, and a slab around each node (a unit direction
    // across which its facets lie thin, in element coordinates, and their extent along
    // it), with their world forms under the same check numbers.
    const Triangle_Distance& Triangle_Monde(std::size_t k, const Placement_Rigide& P, uint32_t epoque);
    // Direction (3) then least and greatest extent; five per node.
    const double* Plaque_Monde(int32_t n, const Placement_Rigide& P, uint32_t epoque);
    void Preparer_Plaques();
    std::vector<Triangle_Distance> triangles_;
    std::vector<uint32_t> epoque_triangle_;
    std::vector<double> plaques_, plaques_monde_;
    std::vector<uint32_t> epoque_plaque_;
};

// True when Intersection_Triangle_Triangle(world facet of `piece`, world facet of
// `element`) holds for some pair: the answer of the all-pairs test, found by descending
// both trees. `reguliers`: pairs of two facets of the trees; `minces`: pairs with a
// sliver. `epoque` numbers the check (world forms computed under it are reused); `marge`
// is an absolute length above the rounding of world coordinates; `pile` is scratch storage.
bool Collision_Arbres(Arbre_Facettes& piece, const Placement_Rigide& Pp, Arbre_Facettes& element,
                      const Placement_Rigide& Pe, uint32_t epoque, double marge,
                      std::vector<std::pair<int32_t, int32_t>>& pile, bool reguliers = true,
                      bool minces = true);

// The test of two bodies that must really touch (the tool, its holder, the extra bodies
// against the floor or the work piece): the answer of Intersection_Triangle_Triangle over
// every pair of facets whose boxes come within the margin of the near-parallel rule. For
// two regular facets that is every pair that can answer True; a sliver, which the
// triangle test may report as touching a coplanar facet at any distance, counts only
// where it comes that close. Whole boxes first, then both trees, then each sliver down
// the other tree. Arguments as for Collision_Arbres, with a check number for each tree's
// world forms: a tree that keeps its placement from one check to the next (the work
// piece during a run) may keep its number, and its world forms with it.
bool Contact_Arbres(Arbre_Facettes& a, const Placement_Rigide& Pa, uint32_t epoque_a, Arbre_Facettes& b,
                    const Placement_Rigide& Pb, uint32_t epoque_b, double marge,
                    std::vector<std::pair<int32_t, int32_t>>& pile);

// Gap admitted between two facets that the triangle test may still take as touching, per
// unit of facet length (near-parallel planes within 1/1000 taken as one).
inline constexpr double Tolerance_Contact = 0.0011;

// Centre (c[0..2]) and half extents (c[3..5]) of the box of `min`..`max` (element
// coordinates, axis-aligned) once placed by P: the axis-aligned box around its world form.
void Boite_Alignee_Monde(const double* min, const double* max, const Placement_Rigide& P, double* c);

} // namespace halvex
