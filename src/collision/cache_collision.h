// Acceleration data of the two partitions that the collision check descends (a facet tree
// per box holding facets) and the check's scratch storage. Owned by the simulator.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "collision/arbre_facettes.h"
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
    void Oublier();
    // Changes at every rebuild.
    uint64_t Generation() const { return generation_; }

  private:
    uint64_t Empreinte(const Element_Machine& element) const;
    bool construite_ = false;
    uint64_t generation_ = 0;
    uint64_t version_ = 0;
    uint64_t empreinte_ = 0;
    std::vector<Arbre_Facettes> arbres_;
};

// What a display list of the check holds: the facets of box `Boite` of a partition build
// placed by `Matrice`, in the storage (Donnees, Taille) left by that fill.
struct Liste_Monde {
    int Boite = -1;
    uint64_t Generation = 0;
    Matrice4 Matrice{};
    const Facette* Donnees = nullptr;
    std::size_t Taille = 0;
};

struct Cache_Collision {
    Partition_Acceleree Piece;
    Partition_Acceleree Element;
    // Number of the check in progress: world forms computed under it are current.
    uint32_t Epoque = 0;
    // World centres of every box of the two partitions, for one check.
    std::vector<Vecteur> Centres_Piece, Centres_Element;
    std::vector<std::pair<int32_t, int32_t>> Pile;
    Liste_Monde Liste_Piece, Liste_Element;
    // Starts a new check number (forgetting every world form when the numbers wrap).
    uint32_t Nouvelle_Epoque();
};

} // namespace halvex
