// Lazy rebuilding of the facet trees of a partition, and check numbering.
#include "collision/cache_collision.h"

#include <cstring>

namespace halvex {

namespace {

uint64_t Melanger(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

} // namespace

uint64_t Partition_Acceleree::Empreinte(const Element_Machine& element) const {
    uint64_t h = Melanger(0, reinterpret_cast<uintptr_t>(element.Boites.data()));
    h = Melanger(h, element.Boites.size());
    for (const Boite& b : element.Boites) {
        h = Melanger(h, reinterpret_cast<uintptr_t>(b.Facettes.data()));
        h = Melanger(h, b.Facettes.size());
        h = Melanger(h, static_cast<uint64_t>(static_cast<uint32_t>(b.NbFacettes)));
    }
    return h;
}

void Partition_Acceleree::Mettre_A_Jour(const Element_Machine& element) {
    const uint64_t empreinte = Empreinte(element);
    if (construite_ && version_ == element.Maillage.Version && empreinte_ == empreinte) return;
    arbres_.resize(element.Boites.size());
    for (std::size_t i = 0; i < element.Boites.size(); ++i) {
        const Boite& b = element.Boites[i];
        arbres_[i].Construire(b.Facettes, b.NbFacettes > 0 ? static_cast<std::size_t>(b.NbFacettes) : 0);
    }
    construite_ = true;
    ++generation_;
    version_ = element.Maillage.Version;
    empreinte_ = empreinte;
}

void Partition_Acceleree::Oublier() {
    for (auto& a : arbres_)
        a.Oublier();
}

uint32_t Cache_Collision::Nouvelle_Epoque() {
    if (++Epoque == 0) {
        Piece.Oublier();
        Element.Oublier();
        Epoque = 1;
    }
    return Epoque;
}

} // namespace halvex
