// Acceleration data of the two partitions that the collision check descends (the facet tree
// of each mesh, marked with its boxes) and the check's scratch storage. Owned by the simulator.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "collision/arbre_facettes.h"
#include "collision/solides_outil.h"
#include "machine/machine.h"

namespace halvex {

// The facet tree of a partitioned element's whole mesh, grouped by the boxes of the
// partition that hold facets (Arbre_Facettes). Kept up to date lazily: Mettre_A_Jour
// rebuilds it when the mesh's Version or storage, the list Boites (its storage or size) or
// a box's facet list (its storage, size or count) changed since it was built. A partition
// must therefore change only through Partitionner_Element or a new mesh Version, never by
// editing a box's facets in place.
class Partition_Acceleree {
  public:
    void Mettre_A_Jour(const Element_Machine& element);
    // The tree of the whole mesh; nullptr before the first Mettre_A_Jour.
    Arbre_Facettes* Global() { return construite_ ? &arbre_ : nullptr; }
    // The element's partition brought up to date, then a tree of its whole mesh in one group
    // (each facet once, split by position only), built on first use after each rebuild: the
    // clearance query, which has no use for the boxes, descends it.
    Arbre_Facettes& Sans_Groupes(const Element_Machine& element);
    void Oublier() {
        arbre_.Oublier();
        sans_groupes_.Oublier();
    }
    // Changes at every rebuild.
    uint64_t Generation() const { return generation_; }

  private:
    uint64_t Empreinte(const Element_Machine& element) const;
    bool construite_ = false;
    uint64_t generation_ = 0;
    uint64_t version_ = 0;
    const void* sommets_ = nullptr;
    int32_t nb_sommets_ = 0;
    uint64_t empreinte_ = 0;
    Arbre_Facettes arbre_;
    Arbre_Facettes sans_groupes_;
    uint64_t generation_sans_groupes_ = 0; // 0: not built
};

// The world facet lists of the boxes of one partition, one per box, each computed under
// a placement and kept while that placement and the partition build stay: while the work
// piece stands still, its lists are computed once. The list of the box on display is
// handed over to the simulator's vector by swapping storage (nothing is copied) and taken
// back at the next change; a vector replaced from outside meanwhile (other storage or
// size) is not taken back, and that box's list is computed again when needed.
class Listes_Monde {
  public:
    // Makes `affichage` hold the facets of box i of `boites` (numbers in the mesh `m`)
    // placed by (M, P).
    void Montrer(const Maillage& m, const std::vector<Boite>& boites, std::size_t i, const Matrice4& M,
                 const Placement_Rigide& P, uint64_t generation, std::vector<Facette>& affichage);

  private:
    struct Liste {
        std::vector<Facette> Facettes;
        bool Valide = false;
        uint64_t Generation = 0;
        Matrice4 Matrice{};
    };
    std::vector<Liste> listes_;
    std::ptrdiff_t affichee_ = -1; // box whose list is in the simulator's vector
    const Facette* donnees_ = nullptr;
    std::size_t taille_ = 0;
};

// The facet tree of a whole mesh (element coordinates, read in place), rebuilt when the
// mesh changes (a new Version, or other storage or count of vertices).
class Arbre_Maillage {
  public:
    void Mettre_A_Jour(const Maillage& m);
    Arbre_Facettes Arbre;
    // Changes at every rebuild.
    uint64_t Generation() const { return generation_; }

  private:
    bool construit_ = false;
    uint64_t version_ = 0;
    const void* donnees_ = nullptr;
    int32_t sommets_ = 0;
    uint64_t generation_ = 0;
};

// The floor plane's two triangles as a tree, rebuilt when they move, with its placement
// (the identity), its world box (centre, half extents) and the magnitude of its coordinates.
class Arbre_Sol {
  public:
    // `epoque`: the check in progress, whose number the floor's world forms then keep.
    void Mettre_A_Jour(const Facette& t1, const Facette& t2, uint32_t epoque);
    Arbre_Facettes Arbre;
    uint32_t Epoque = 0;
    Placement_Rigide Placement;
    double Boite[6] = {0, 0, 0, 0, 0, 0};
    double Etendue = 0.0;

  private:
    bool construit_ = false;
    Facette triangles_[2];
};

// The drawing's tree of a machine (Arbre_Dessin), with the extra bodies grouped by the
// element of the main sequence they hang from, through which child of it: a group's ball
// (around every extra body below that child) tells at once when none of them is near
// anything. The tree follows the machine's structure (kinds, origins, axes, meshes present,
// children), which stays as loaded: it is worked out again when the element list is
// replaced (a machine load makes a new one), when the main sequence or the list of extra
// bodies changes, and after Oublier (called at every machine load).
class Plan_Dessin {
  public:
    // True when the drawn frames follow the placement pass (see Arbre_Dessin).
    bool Mettre_A_Jour(const Definition_Machine& m);
    void Oublier() { construit_ = false; }
    const std::vector<int16_t>& Parents() const { return parents_; }

    struct Groupe {
        int16_t Ancre = -1;          // the element of the main sequence
        std::vector<int16_t> Noeuds; // the elements below it on the way to an extra body,
                                     // children before parents; the last is the child of Ancre
    };
    const std::vector<Groupe>& Groupes() const { return groupes_; }
    // Changes whenever the tree or the groups are worked out again.
    uint64_t Generation() const { return generation_; }
    // For an extra body hanging below the main sequence, its group; -1 otherwise.
    int Groupe_De(std::size_t i) const { return i < groupe_de_.size() ? groupe_de_[i] : -1; }
    bool Liste(std::size_t i) const { return i < liste_.size() && liste_[i]; }

  private:
    void Grouper(const Definition_Machine& m);
    std::vector<Groupe> groupes_;
    std::vector<int> groupe_de_;
    std::vector<uint8_t> liste_;
    std::vector<int16_t> supplementaires_;
    const Element_Machine* elements_ = nullptr;
    std::size_t nombre_ = 0;
    int principaux_ = -1;
    bool construit_ = false, fidele_ = false;
    uint64_t generation_ = 0;
    std::vector<int16_t> parents_;
};

struct Cache_Collision {
    Partition_Acceleree Piece;
    Partition_Acceleree Element;
    // The tool in the spindle and its holder, the extra bodies (by element number), the floor.
    // The tool's solids are brought up to date when the tool or holder asked for is
    // another one (another slot), or after a machine load (Oublier_Outil).
    Solides_Outil Outil;
    const halvex::Outil* Outil_Vu = nullptr;
    const Porte_Outil* Porte_Vue = nullptr;
    bool Outil_A_Revoir = true;
    void Oublier_Outil() { Outil_A_Revoir = true; }
    std::vector<Arbre_Maillage> Supplementaires; // by element number
    Arbre_Sol Sol;
    // Where the extra bodies are drawn: the drawing's tree, or, when the drawn frames do
    // not follow the placement pass, every frame worked out by walking the drawing.
    Plan_Dessin Plan;
    std::vector<Matrice4> Poses_Dessin;
    std::vector<uint8_t> Poses_Placees;
    std::vector<int16_t> Chemin; // scratch: an element's ancestors up to the main sequence
    // The extra bodies as prepared for the plan (Generation_Preparee): per body its
    // element, its group (-1 on the main sequence), its tree and the ball around its
    // facets (element frame); per group the elements on the way (flat, children before
    // parents, with the index of their parent among them, -1 for the group's top) and the
    // ball around all its bodies in the frame of the element it hangs from. That ball is
    // kept while the linear values on the way stay within the range it was made for
    // (turns change nothing to it; origins and axes stay as loaded).
    struct Corps_Prepare {
        int16_t Element = -1;
        int Groupe = -1;
        Arbre_Facettes* Arbre = nullptr;
        Vecteur Centre;
        double Rayon = 0.0, Diametre = 0.0;
    };
    struct Noeud_Prepare {
        int16_t Element = -1;
        int Corps = -1;  // its body, when it is one
        int Parent = -1; // index of its parent among the group's nodes; -1: the top
        bool Lineaire = false;
        double Valeur = 0.0; // middle of the range the ball was made for
        Vecteur Centre;      // scratch: the ball of the bodies below, in its parent's frame
        double Rayon = -1.0;
    };
    struct Groupe_Prepare {
        int16_t Ancre = -1;
        int Debut = 0, Fin = 0; // its nodes in Noeuds_Prepares
        bool Valide = false;
        Vecteur Centre;
        double Rayon = -1.0, Diametre = 0.0;
        uint32_t Epoque = 0; // check in which Pres was found
        bool Pres = false;
    };
    std::vector<Corps_Prepare> Corps_Prepares;
    std::vector<Noeud_Prepare> Noeuds_Prepares;
    std::vector<Groupe_Prepare> Groupes_Prepares;
    uint64_t Generation_Preparee = 0;
    // Number of the check in progress: world forms computed under it are current.
    uint32_t Epoque = 0;
    // The check number under which the piece's world forms are computed: kept while the
    // piece keeps its placement (0: none yet).
    uint32_t Epoque_Piece = 0;
    Matrice4 Matrice_Piece{};
    // World centres of every box of the two partitions, for one check.
    std::vector<Vecteur> Centres_Piece, Centres_Element;
    // The leaf pairs the descent of the two partitions tests, in descent order (piece box,
    // element box); the same as pairs of groups of the two trees, and the rank of each pair
    // of groups (piece group times the element's groups plus element group; -1: none);
    // the world forms of a leaf's facets: scratch of one check.
    std::vector<std::pair<int32_t, int32_t>> Paires_Feuilles, Paires_Groupes;
    std::vector<int32_t> Rangs_Groupes;
    std::vector<Facette> Monde_Piece, Monde_Element;
    Pile_Arbres Pile;
    Listes_Monde Listes_Piece, Listes_Element;
    // The collision element's leaf whose facets the last check leaves on display, placed
    // only when they are looked at (the collision view, Montrer_Feuilles_Element): the
    // element moves at every step, and placing its leaf at every check costs a tenth of
    // the check while nothing looks at it.
    struct Feuille_Differee {
        bool En_Attente = false;
        int Numero = -1;         // the element
        std::size_t Feuille = 0; // its box
        uint64_t Version = 0;    // its mesh's, at the check
        uint64_t Generation = 0; // its tree's, at the check
        Matrice4 Matrice{};      // its placement at the check
    } Element_Differe;
    // Starts a new check number (forgetting every world form when the numbers wrap).
    uint32_t Nouvelle_Epoque();
};

} // namespace halvex
