// A bounding-box tree over the facets of a mesh (element coordinates), and the exact tests
// "does a facet of one placed tree meet a facet of the other" that descend two of them.
#pragma once

#include <cstdint>
#include <limits>
#include <new>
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
// sortie[k] = facet numeros[k] of the mesh with every vertex placed by
// Transforme_Point_3x3(P.R, P.t, .), for the numbers below Facettes_Completes(m) among the
// first n (the others are skipped); returns how many were written. The same values,
// computed two coordinates at a time.
std::size_t Placer_Facettes(const Maillage& m, const uint32_t* numeros, std::size_t n,
                            const Placement_Rigide& P, Facette* sortie);

// A pair of nodes waiting in a descent of two trees, with the second one's node box in the
// frame the descent works in (centre, half extents), the groups of both nodes when known
// (-1 above the groups) and the rank of their pair of groups (see Paires_Touchees).
struct Paire_Noeuds {
    int32_t A, B;
    double Centre[3], Demi[3];
    int32_t Groupe_A, Groupe_B, Rang;
};
// Scratch storage of the descents, kept from one check to the next.
using Pile_Arbres = std::vector<Paire_Noeuds>;

// Storage whose first element starts on a cache line (64 bytes).
template <class T> struct Allocateur_Aligne {
    using value_type = T;
    Allocateur_Aligne() = default;
    template <class U> Allocateur_Aligne(const Allocateur_Aligne<U>&) {}
    T* allocate(std::size_t n) {
        return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{64}));
    }
    void deallocate(T* p, std::size_t) { ::operator delete (p, std::align_val_t{64}); }
    friend bool operator==(const Allocateur_Aligne&, const Allocateur_Aligne&) { return true; }
};

// Receives each pair of facets whose world forms meet in a descent of two trees
// (Descendre_Reguliers): places ka in the first tree and kb in the second, with the rank of
// the pair of their groups. Returns true to stop the descent. A receiver that ranks the
// pairs of groups (Classe) has only pairs ranked below Borne looked at, and may lower
// Borne as it goes; a facet in several groups is met once per group.
struct Paires_Touchees {
    static constexpr int32_t Aucun = INT32_MAX;
    bool Classe = false;
    int32_t Borne = Aucun;
    virtual bool Touche(std::size_t ka, std::size_t kb, int32_t rang) = 0;
    // The rank of the pair of groups ga (first tree), gb (second tree); Aucun: not wanted.
    virtual int32_t Rang(int32_t ga, int32_t gb) const = 0;
    // The smallest rank below Borne of a pair of groups from [a0, a1) and [b0, b1); Aucun
    // when there is none.
    virtual int32_t Rang_Min(int32_t a0, int32_t a1, int32_t b0, int32_t b1) const = 0;

  protected:
    ~Paires_Touchees() = default;
};

// The facets of a mesh sorted into a tree of axis-aligned boxes (leaves of at most four
// facets), each facet held by its number. The facets may come in groups (the leaf boxes of
// a partition), each with a subtree of its own below a tree of the groups, all in one
// array of nodes: a descent of two trees then knows from which pair of groups each pair of
// facets comes. Slivers (height under 1/1000 of the longest edge, points and segments
// included) stay out of the trees: the triangle test can report such a facet as touching
// a coplanar facet at any distance, so they are tested on their own. Node boxes are kept in
// single precision, rounded outwards. The world forms of facets and nodes are computed when
// a check asks for them, into a bounded store of recent ones (reused from one check to the
// next); nothing is kept per facet.
class Arbre_Facettes {
  public:
    // Over the first `nombre` facets of `facettes`, which the tree copies; one group.
    void Construire(const std::vector<Facette>& facettes, std::size_t nombre);
    // Over the whole facets of the mesh (Facettes_Completes), read in place: the mesh's
    // vertices must stay where and as they are while the tree is used (its Version tells).
    // Without `boites`, one group; with them, a group per box listing facets (the facets
    // among its first NbFacettes numbers that the mesh holds, each as often as listed), and
    // one of the facets no box lists. A large mesh is sorted on every core.
    void Construire(const Maillage& m, const std::vector<Boite>* boites = nullptr);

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
    // The number (in the source) of the facet at place k of the tree (see Monde).
    uint32_t Numero(std::size_t k) const { return facettes_[k]; }
    // The group of box i of the partition the tree was built with (-1: none), and the
    // places of the slivers of group g (Debut_Minces to Fin_Minces - 1).
    int32_t Groupe_De_Boite(std::size_t i) const {
        return i < groupe_de_boite_.size() ? groupe_de_boite_[i] : -1;
    }
    std::size_t Nombre_Groupes() const { return groupes_.size(); }
    std::size_t Debut_Minces(int32_t g) const { return groupes_[static_cast<std::size_t>(g)].Debut_Minces; }
    std::size_t Fin_Minces(int32_t g) const { return groupes_[static_cast<std::size_t>(g)].Fin_Minces; }
    // Forgets the world forms computed under every check number (when the numbers wrap).
    void Oublier();

    // One cache line per node.
    struct alignas(64) Noeud {
        float Min[3], Max[3]; // box of the facets below, element coordinates
        float Diametre;       // longest edge of the facets below
        // A parent: its first child (the second follows it). A leaf: -1 - (8 Debut + Nombre).
        int32_t Lien;
        // The first child, -1 for a leaf; a leaf's facets: places Debut() to Debut() + Nombre() - 1.
        int32_t Gauche() const { return Lien >= 0 ? Lien : -1; }
        int32_t Debut() const { return Lien >= 0 ? 0 : (-1 - Lien) >> 3; }
        int32_t Nombre() const { return Lien >= 0 ? 0 : (-1 - Lien) & 7; }
        void Feuille(int32_t debut, int32_t nombre) { Lien = -1 - (8 * debut + nombre); }
        // A slab holding the facets below (element coordinates): the points x with
        // Bas <= Normale . x <= Haut, Normale a unit vector (in single precision, the dot
        // product in double) near the facets' mean normal. Nodes of many facets, whose
        // facets are seldom near a plane, have none: Normale 0, Bas -inf, Haut +inf.
        float Normale[3] = {0.0f, 0.0f, 0.0f};
        float Bas = -std::numeric_limits<float>::infinity(), Haut = std::numeric_limits<float>::infinity();
        bool Plaque() const { return Haut != std::numeric_limits<float>::infinity(); }
    };
    // An oriented box around the facets below a node that has a slab, kept beside the
    // node: its axes are U (single precision, orthogonal to the slab's normal within
    // rounding, along the facets' widest spread across it), V = Axe_V(Normale, U) and the
    // slab's normal, whose bounds are the slab's. Every vertex x below the node has
    // |U.x - Centre_U| <= Demi_U and |V.x - Centre_V| <= Demi_V (dot products in double).
    // Valide is 0 where the node has no slab or the box could not be made.
    struct Boite_Plate {
        float U[3] = {0.0f, 0.0f, 0.0f};
        float Centre_U = 0.0f, Demi_U = 0.0f, Centre_V = 0.0f, Demi_V = 0.0f;
        int32_t Valide = 0;
    };
    // The second axis of a node's oriented box: Normale x U, in double.
    static Vecteur Axe_V(const float* normale, const float* u) {
        return {static_cast<double>(normale[1]) * u[2] - static_cast<double>(normale[2]) * u[1],
                static_cast<double>(normale[2]) * u[0] - static_cast<double>(normale[0]) * u[2],
                static_cast<double>(normale[0]) * u[1] - static_cast<double>(normale[1]) * u[0]};
    }
    // Places of the trees' facets must fit a leaf's link.
    static constexpr std::size_t Places_Maxi = std::size_t{1} << 28;

  private:
    friend struct Descente_Arbres;
    friend struct Contact_Facettes;
    friend struct Acces_Distance; // the clearance query (calcul_jeu.cpp)
    friend bool Descendre_Reguliers(Arbre_Facettes&, const Placement_Rigide&, uint32_t, Arbre_Facettes&,
                                    const Placement_Rigide&, uint32_t, double, Pile_Arbres&,
                                    Paires_Touchees&);
    friend bool Contact_Arbres(Arbre_Facettes&, const Placement_Rigide&, uint32_t, Arbre_Facettes&,
                               const Placement_Rigide&, uint32_t, double, Pile_Arbres&);
    // A facet placed: its world form and the centre and half extents of its world box.
    struct Forme_Monde {
        uint32_t Place = UINT32_MAX;
        uint32_t Epoque = 0;
        Facette F;
        double Boite[6];
    };
    struct Boite_Monde_Noeud {
        int32_t Noeud = -1;
        uint32_t Epoque = 0;
        double B[6];
    };
    // A group: its box (-1: none), the root of its subtree (-1: no regular facet), the
    // places of its slivers.
    struct Groupe {
        int32_t Boite = -1;
        int32_t Racine = -1;
        std::size_t Debut_Minces = 0, Fin_Minces = 0;
    };
    const Vecteur* Sommets() const { return propres_.empty() ? sommets_ : propres_.data(); }
    Facette Source(uint32_t t) const {
        const Vecteur* s = Sommets() + 3 * static_cast<std::size_t>(t);
        return {s[0], s[1], s[2]};
    }
    void Batir(std::size_t nombre, const std::vector<Boite>* boites);
    // The world form of the facet at place k of the tree under the placement P of check
    // `epoque`, valid until the next call for another place.
    const Forme_Monde& Forme(std::size_t k, const Placement_Rigide& P, uint32_t epoque);
    const Facette& Monde(std::size_t k, const Placement_Rigide& P, uint32_t epoque) {
        return Forme(k, P, epoque).F;
    }
    // Centre and half extents of the world box around node n's box (axis-aligned), valid
    // until the next call for another node.
    const double* Boite_Monde(int32_t n, const Placement_Rigide& P, uint32_t epoque);

    std::vector<Noeud, Allocateur_Aligne<Noeud>>
        noeuds_;                     // node 0 the root; 1 unused, so pairs start on a line
    std::vector<Boite_Plate, Allocateur_Aligne<Boite_Plate>> plates_; // by node, as noeuds_
    std::vector<uint32_t> facettes_; // the facets (numbers) in tree order, group by group, then the slivers
    std::size_t reguliers_ = 0;      // places of the facets in the trees
    // The nodes above the groups' subtrees and the groups' roots come first: node i below
    // intervalles_.size() holds the groups intervalles_[i].first to .second - 1.
    std::vector<std::pair<int32_t, int32_t>> intervalles_;
    std::vector<Groupe> groupes_;          // in the order of the tree of groups
    std::vector<int32_t> groupe_de_boite_; // by box number
    const Vecteur* sommets_ = nullptr;     // facet t: sommets_[3t .. 3t + 2] (a mesh read in place)
    std::vector<Vecteur> propres_;         // the copied facets, when the tree holds its own
    double total_min_[3] = {0, 0, 0}, total_max_[3] = {0, 0, 0};
    double diametre_max_ = 0.0; // longest edge of all facets
    double rayon_boule_ = 0.0;
    double etendue_ = 0.0;                        // bound on the magnitude of element coordinates
    std::vector<Forme_Monde> formes_;             // slot k % size: the place last placed there
    std::vector<Boite_Monde_Noeud> boites_monde_; // slot n % size
    // For the clearance query: the world facets made ready for distances, and the world
    // forms of the nodes' slabs, in bounded stores like the world forms above.
    struct Triangle_Monde_Place {
        uint32_t Place = UINT32_MAX;
        uint32_t Epoque = 0;
        Triangle_Distance T;
    };
    struct Plaque_Monde_Noeud {
        int32_t Noeud = -1;
        uint32_t Epoque = 0;
        double W[5];
    };
    // The facet at place k prepared for distances, valid until the next call for another place.
    const Triangle_Distance& Triangle_Monde(std::size_t k, const Placement_Rigide& P, uint32_t epoque);
    // The world form of node n's slab: unit direction (3), then least and greatest extent;
    // nullptr when the node has none. Valid until the next call for another node.
    const double* Plaque_Monde(int32_t n, const Placement_Rigide& P, uint32_t epoque);
    std::vector<Triangle_Monde_Place> triangles_; // slot k % size, made on first use
    std::vector<Plaque_Monde_Noeud> plaques_monde_;
};

// Every pair of regular facets (slivers aside), one of `a` placed by Pa and one of `b`
// placed by Pb, for which Intersection_Triangle_Triangle(a's world facet, b's world facet)
// holds is handed to `paires` (until it asks to stop; when it ranks pairs of groups, only
// those ranked below its Borne). Pairs are skipped only where the facets' world boxes are
// apart by more than the gap the triangle test admits (1/1000 of the longer facet, plus
// `marge`, an absolute length above the rounding of world coordinates). True when
// `paires` stopped it. `epoque_a`, `epoque_b` number the placements (world forms computed
// under a number are reused under it); `pile` is scratch storage.
bool Descendre_Reguliers(Arbre_Facettes& a, const Placement_Rigide& Pa, uint32_t epoque_a, Arbre_Facettes& b,
                         const Placement_Rigide& Pb, uint32_t epoque_b, double marge, Pile_Arbres& pile,
                         Paires_Touchees& paires);

// The test of two bodies that must really touch (the tool, its holder, the extra bodies
// against the floor or the work piece): the answer of Intersection_Triangle_Triangle over
// every pair of facets whose boxes come within the margin of the near-parallel rule. For
// two regular facets that is every pair that can answer True; a sliver, which the
// triangle test may report as touching a coplanar facet at any distance, counts only
// where it comes that close. Whole boxes first, then both trees, then each sliver down
// the other tree. Arguments as for Descendre_Reguliers: a tree that keeps its placement
// from one check to the next (the work piece during a run) may keep its number, and its
// world forms with it.
bool Contact_Arbres(Arbre_Facettes& a, const Placement_Rigide& Pa, uint32_t epoque_a, Arbre_Facettes& b,
                    const Placement_Rigide& Pb, uint32_t epoque_b, double marge, Pile_Arbres& pile);

// Gap admitted between two facets that the triangle test may still take as touching, per
// unit of facet length (near-parallel planes within 1/1000 taken as one).
inline constexpr double Tolerance_Contact = 0.0011;

// Centre (c[0..2]) and half extents (c[3..5]) of the box of `min`..`max` (element
// coordinates, axis-aligned) once placed by P: the axis-aligned box around its world form.
void Boite_Alignee_Monde(const double* min, const double* max, const Placement_Rigide& P, double* c);

} // namespace halvex
