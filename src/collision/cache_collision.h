// Acceleration data of the two partitions that the collision check descends (a facet tree
// per box holding facets) and the check's scratch storage. Owned by the simulator.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "collision/arbre_facettes.h"
#include "collision/solides_outil.h"
#include "machine/machine.h"

namespace halvex {

// The facet trees of one element's partition. Kept up to date lazily: the collision check
// calls Mettre_A_Jour, which rebuilds them when the mesh's Version, the list Boites (its
// storage or size) or a box's facet list (its storage or count) changed since they were
// built. A partition must therefore change only through Partitionner_Element or a new
// mesh Version, never by editing a box's facets in place.
class Partition_Acceleree {
  public:
    void Mettre_A_Jour(const Element_Machine& element);
    // The tree of box i; nullptr when the box holds no facets.
    Arbre_Facettes* Arbre(std::size_t i) {
        return i < arbres_.size() && arbres_[i].Nombre_Facettes() > 0 ? &arbres_[i] : nullptr;
    }
    std::size_t Nombre_Boites() const { return arbres_.size(); }
    void Oublier();
    // The tree of the whole mesh, when every box's facets are facets of the mesh in mesh
    // order (as Partitionner_Element makes them); nullptr otherwise.
    Arbre_Facettes* Global() { return global_fiable_ ? &global_ : nullptr; }
    // Changes at every rebuild.
    uint64_t Generation() const { return generation_; }

  private:
    uint64_t Empreinte(const Element_Machine& element) const;
    bool construite_ = false;
    uint64_t generation_ = 0;
    uint64_t version_ = 0;
    uint64_t empreinte_ = 0;
    std::vector<Arbre_Facettes> arbres_;
    Arbre_Facettes global_;
    bool global_fiable_ = false;
};

// The world facet lists of the boxes of one partition, one per box, each computed under
// a placement and kept while that placement and the partition build stay: while the work
// piece stands still, its lists are computed once. The list of the box on display is
// handed over to the simulator's vector by swapping storage (nothing is copied) and taken
// back at the next change; a vector replaced from outside meanwhile (other storage or
// size) is not taken back, and that box's list is computed again when needed.
class Listes_Monde {
  public:
    // Makes `affichage` hold the facets of box i of `boites` placed by (M, P).
    void Montrer(const std::vector<Boite>& boites, std::size_t i, const Matrice4& M,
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

// The facet tree of a whole mesh (element coordinates), rebuilt when the mesh changes (a
// new Version, or other storage or count of vertices).
class Arbre_Maillage {
  public:
    void Mettre_A_Jour(const Maillage& m);
    Arbre_Facettes Arbre;

  private:
    bool construit_ = false;
    uint64_t version_ = 0;
    const void* donnees_ = nullptr;
    int32_t sommets_ = 0;
};

// The floor plane's two triangles as a tree, rebuilt when they move.
class Arbre_Sol {
  public:
    void Mettre_A_Jour(const Facette& t1, const Facette& t2);
    Arbre_Facettes Arbre;

  private:
    bool construit_ = false;
    Facette triangles_[2];
};

struct Cache_Collision {
    Partition_Acceleree Piece;
    Partition_Acceleree Element;
    // The tool in the spindle and its holder, the extra bodies (by element number), the floor.
    Solides_Outil Outil;
    std::vector<Arbre_Maillage> Supplementaires;
    Arbre_Sol Sol;
    // Where the extra bodies are drawn, worked out by the caller at every check.
    std::vector<Matrice4> Poses_Dessin;
    std::vector<uint8_t> Poses_Placees;
    // Number of the check in progress: world forms computed under it are current.
    uint32_t Epoque = 0;
    // World centres of every box of the two partitions, for one check.
    std::vector<Vecteur> Centres_Piece, Centres_Element;
    std::vector<std::pair<int32_t, int32_t>> Pile;
    Listes_Monde Listes_Piece, Listes_Element;
    // Starts a new check number (forgetting every world form when the numbers wrap).
    uint32_t Nouvelle_Epoque();
};

} // namespace halvex
