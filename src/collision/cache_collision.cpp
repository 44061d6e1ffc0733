// Lazy rebuilding of the facet trees of a partition, and check numbering.
#include "collision/cache_collision.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kinematics/placement.h"

namespace halvex {

namespace {

uint64_t Melanger(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

} // namespace

// Folds in the addresses and sizes of the box lists, not the facet numbers they hold. A list
// edited in place, with the same storage and size, gives the same fingerprint. NbFacettes goes
// through uint32_t, so -1 folds in as 4294967295 rather than being sign-extended to 64 bits.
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
    const Maillage& m = element.Maillage;
    const uint64_t empreinte = Empreinte(element);
    // The tree reads the vertices in place. So a moved vertex array (a new data pointer) forces a
    // rebuild even when Version and the count are unchanged.
    if (construite_ && version_ == m.Version && sommets_ == m.Sommets.data() && nb_sommets_ == m.NbSommets &&
        empreinte_ == empreinte)
        return;
    arbre_.Construire(m, &element.Boites);
    construite_ = true;
    // Each rebuild gets a new generation. Sans_Groupes and the callers that pass a generation to
    // Listes_Monde::Montrer compare against it to learn that what they built from the old tree is
    // stale.
    ++generation_;
    version_ = m.Version;
    sommets_ = m.Sommets.data();
    nb_sommets_ = m.NbSommets;
    empreinte_ = empreinte;
}

Arbre_Facettes& Partition_Acceleree::Sans_Groupes(const Element_Machine& element) {
    // Runs first, so that generation_ reflects the current mesh before it is compared.
    Mettre_A_Jour(element);
    if (generation_sans_groupes_ != generation_) {
        // Built without boxes, so the whole mesh forms a single group. It is rebuilt at most once
        // per generation of the partition tree.
        sans_groupes_.Construire(element.Maillage);
        generation_sans_groupes_ = generation_;
    }
    return sans_groupes_;
}

void Listes_Monde::Montrer(const Maillage& m, const std::vector<Boite>& boites, std::size_t i,
                           const Matrice4& M, const Placement_Rigide& P, uint64_t generation,
                           std::vector<Facette>& affichage) {
    // Take back the list on display while it is still the one handed over.
    if (affichee_ >= 0) {
        Liste& l = listes_[static_cast<std::size_t>(affichee_)];
        // The caller still holds the very buffer that was swapped out, so it is swapped back with
        // no copy. Otherwise l.Facettes now holds whatever the caller had before, and marking the
        // list invalid forces it to be recomputed.
        if (affichage.data() == donnees_ && affichage.size() == taille_)
            std::swap(affichage, l.Facettes);
        else
            l.Valide = false;
        affichee_ = -1;
    }
    // The lists are indexed by box number, so a change in the box count resizes them to match.
    if (listes_.size() != boites.size()) listes_.resize(boites.size());
    Liste& l = listes_[i];
    // A list is reused only when the mesh generation and the full placement matrix both match
    // those it was built under.
    if (!(l.Valide && l.Generation == generation && l.Matrice == M)) {
        const Boite& b = boites[i];
        // A negative NbFacettes counts as 0, and the count never runs past the list. For example,
        // NbFacettes 10 with 6 listed numbers gives 6.
        const std::size_t n =
            std::min(static_cast<std::size_t>(std::max(b.NbFacettes, 0)), b.Facettes.size());
        l.Facettes.resize(n);
        // Placer_Facettes skips numbers the mesh does not hold, so the vector shrinks to the count
        // actually written. For example, 6 numbers with one out of range leave 5.
        l.Facettes.resize(Placer_Facettes(m, b.Facettes.data(), n, P, l.Facettes.data()));
        l.Valide = true;
        l.Generation = generation;
        l.Matrice = M;
    }
    // The swap is always done, whether or not the list was recomputed.
    std::swap(affichage, l.Facettes);
    affichee_ = static_cast<std::ptrdiff_t>(i);
    donnees_ = affichage.data();
    taille_ = affichage.size();
}

void Arbre_Maillage::Mettre_A_Jour(const Maillage& m) {
    if (construit_ && version_ == m.Version && donnees_ == m.Sommets.data() && sommets_ == m.NbSommets)
        return;
    Arbre.Construire(m);
    construit_ = true;
    version_ = m.Version;
    donnees_ = m.Sommets.data();
    sommets_ = m.NbSommets;
    ++generation_;
}

void Arbre_Sol::Mettre_A_Jour(const Facette& t1, const Facette& t2, uint32_t epoque) {
    // Compares the facets byte for byte, so any change to their bytes (even -0.0 against 0.0)
    // rebuilds the tree.
    if (construit_ && std::memcmp(&triangles_[0], &t1, sizeof(Facette)) == 0 &&
        std::memcmp(&triangles_[1], &t2, sizeof(Facette)) == 0)
        return;
    // The floor never moves: its world forms, made under this number, stay.
    Epoque = epoque;
    triangles_[0] = t1;
    triangles_[1] = t2;
    Arbre.Construire({t1, t2}, 2);
    Placement = Placement_Depuis(Matrice_Identite);
    Boite_Alignee_Monde(Arbre.Boite_Min(), Arbre.Boite_Max(), Placement, Boite);
    // Each world coordinate satisfies |x_i| <= |c_i| + h_i, which is at most the largest |c| plus
    // the sum of the three half extents. For example, centre (10, -20, 0) with halves (5, 5, 1)
    // gives 20 + 11 = 31.
    Etendue = std::max({std::fabs(Boite[0]), std::fabs(Boite[1]), std::fabs(Boite[2])}) + Boite[3] +
              Boite[4] + Boite[5];
    construit_ = true;
}

bool Plan_Dessin::Mettre_A_Jour(const Definition_Machine& m) {
    if (construit_ && elements_ == m.Elements.data() && nombre_ == m.Elements.size() &&
        principaux_ == m.Element_Principaux && supplementaires_ == m.Elements_Collision_Supplementaires)
        return fidele_;
    elements_ = m.Elements.data();
    nombre_ = m.Elements.size();
    principaux_ = m.Element_Principaux;
    supplementaires_ = m.Elements_Collision_Supplementaires;
    // Grouper reads parents_, so Arbre_Dessin must fill it first.
    fidele_ = Arbre_Dessin(m, parents_);
    Grouper(m);
    construit_ = true;
    ++generation_;
    return fidele_;
}

void Plan_Dessin::Grouper(const Definition_Machine& m) {
    const std::size_t n = m.Elements.size();
    groupes_.clear();
    groupe_de_.assign(n, -1);
    liste_.assign(n, 0);
    for (int16_t e : m.Elements_Collision_Supplementaires)
        if (e >= 0 && static_cast<std::size_t>(e) < n) liste_[static_cast<std::size_t>(e)] = 1;
    // The child of the main sequence each listed body hangs from ("haut"), and its group.
    std::vector<int> groupe_du_haut(n, -1);
    std::vector<uint8_t> sur_chemin(n, 0);
    for (int16_t e : m.Elements_Collision_Supplementaires) {
        const auto i = static_cast<std::size_t>(e);
        // A negative parent marks a body that is on the main sequence or not drawn, and such a
        // body gets no group.
        if (e < 0 || i >= n || parents_[i] < 0) continue; // main sequence, or not drawn
        std::size_t haut = i;
        // The walk climbs while a parent exists. It ends with haut as the last node whose own
        // parent is not negative, and marks every node it passes.
        for (std::size_t x = i; parents_[x] >= 0; x = static_cast<std::size_t>(parents_[x])) {
            sur_chemin[x] = 1;
            haut = x;
        }
        if (groupe_du_haut[haut] < 0) {
            groupe_du_haut[haut] = static_cast<int>(groupes_.size());
            groupes_.push_back({parents_[haut], {static_cast<int16_t>(haut)}});
        }
        groupe_de_[i] = groupe_du_haut[haut];
    }
    // The nodes of each group on the way to its bodies, children before parents: a node
    // comes after every node below it (deeper first).
    for (Groupe& g : groupes_) {
        const int16_t haut = g.Noeuds[0];
        std::vector<std::pair<int, int16_t>> noeuds; // (depth below haut, node)
        for (std::size_t x = 0; x < n; ++x) {
            if (!sur_chemin[x]) continue;
            int profondeur = 0;
            std::size_t y = x;
            // Each marked node climbs to haut, counting its steps. Marked nodes that end elsewhere
            // belong to another group.
            while (static_cast<int16_t>(y) != haut && parents_[y] >= 0) {
                y = static_cast<std::size_t>(parents_[y]);
                ++profondeur;
            }
            if (static_cast<int16_t>(y) == haut) noeuds.emplace_back(profondeur, static_cast<int16_t>(x));
        }
        // Sorts by decreasing depth, so haut, at depth 0, comes last. std::sort is not stable, so
        // nodes of equal depth come in no fixed order.
        std::sort(noeuds.begin(), noeuds.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        g.Noeuds.clear();
        for (const auto& [profondeur, x] : noeuds)
            g.Noeuds.push_back(x);
    }
}

uint32_t Cache_Collision::Nouvelle_Epoque() {
    // When the counter wraps to 0, every cache forgets its world forms. A stored form stamped with
    // an old number would otherwise match the same number once it is reused. Restarting at 1 keeps
    // 0, the stamp of an empty slot, from ever being a live number.
    if (++Epoque == 0) {
        Piece.Oublier();
        Element.Oublier();
        for (Solide_Outil* s : {&Outil.Porte, &Outil.Corps, &Outil.Coupe})
            s->Arbre.Oublier();
        for (Arbre_Maillage& a : Supplementaires)
            a.Arbre.Oublier();
        Sol.Arbre.Oublier();
        for (Groupe_Prepare& g : Groupes_Prepares)
            g.Epoque = 0;
        Epoque_Piece = 0;
        Epoque = 1;
    }
    return Epoque;
}

} // namespace halvex
