// The box partition of a mesh: division of a box into eight, and the sorting of the mesh's
// facets into the leaves, every leaf in one pass over the mesh.
#include "machine/partition.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "base/parallele.h"
#include "geometry/fonction.h"
#include "geometry/intersection.h"
#include "machine/import_stl.h"

namespace halvex {

namespace {

// Appends the eight children of B to `boites`, numbered from the list's size minus one,
// and returns the number of the first.
std::size_t Creer_Enfants(Boite& B, std::vector<Boite>& boites, int16_t Parent) {
    if (boites.empty()) boites.emplace_back();
    const std::size_t f = boites.size() - 1;
    Boite zero;
    zero.Parent = 0.0f;
    boites.resize(boites.size() + 8, zero);
    B.NbEnfants = 8;
    for (int k = 0; k < 8; ++k)
        B.Enfants[static_cast<std::size_t>(k)] = static_cast<float>(f + k);

    // Signs (sx, sy, sz) of child k: sx changes slowest.
    const Vecteur& C = B.Volume.Centre;
    const auto& A = B.Volume.Axes;
    const auto& h = B.Volume.Demi_Longueurs;
    for (int k = 0; k < 8; ++k) {
        const double sx = (k & 4) ? 1.0 : -1.0, sy = (k & 2) ? 1.0 : -1.0, sz = (k & 1) ? 1.0 : -1.0;
        Boite& e = boites[f + static_cast<std::size_t>(k)];
        e.Volume.Axes = A;
        e.Volume.Demi_Longueurs = {h[0] / 2, h[1] / 2, h[2] / 2};
        e.Volume.Centre = Translater(Translater(Translater(C, A[0], sx * (h[0] / 2)), A[1], sy * (h[1] / 2)),
                                     A[2], sz * (h[2] / 2));
        e.Parent = static_cast<float>(Parent);
        e.NbEnfants = 0;
        e.NbFacettes = 0;
        e.Facettes.clear();
    }
    return f;
}

// Eight sibling boxes to fill (numbers f to f + 7), prepared for the face step of
// Intersection_Triangle_Boite: a facet whose projection on a box axis misses the box's
// interval there does not meet the box. The values are those of that step (axis . centre,
// plus or minus the half extent), and the envelope of the eight intervals on each axis
// rejects a facet for all eight at once exactly when each of them would.
struct Fratrie {
    std::size_t Premier = 0;
    std::array<Vecteur, 3> Axes;
    double Bas[8][3], Haut[8][3];
    double Enveloppe_Bas[3], Enveloppe_Haut[3];
};

Fratrie Preparer_Fratrie(const std::vector<Boite>& boites, std::size_t premier) {
    Fratrie r;
    r.Premier = premier;
    r.Axes = boites[premier].Volume.Axes;
    const std::array<double, 3> demi = boites[premier].Volume.Demi_Longueurs;
    for (int a = 0; a < 3; ++a) {
        r.Enveloppe_Bas[a] = 1e300;
        r.Enveloppe_Haut[a] = -1e300;
    }
    for (std::size_t k = 0; k < 8; ++k)
        for (std::size_t a = 0; a < 3; ++a) {
            const double c = Produit_Scalaire(r.Axes[a], boites[premier + k].Volume.Centre);
            r.Bas[k][a] = c - demi[a];
            r.Haut[k][a] = c + demi[a];
            r.Enveloppe_Bas[a] = std::min(r.Enveloppe_Bas[a], r.Bas[k][a]);
            r.Enveloppe_Haut[a] = std::max(r.Enveloppe_Haut[a], r.Haut[k][a]);
        }
    return r;
}

// Gives the children of each group of eight siblings the numbers of the mesh's facets that
// meet them (Intersection_Triangle_Boite), in mesh order. The mesh is split into
// consecutive parts sorted at once, whose lists are then joined in order.
void Repartir(Element_Machine& element, const std::vector<std::size_t>& premiers) {
    auto& boites = element.Boites;
    const Maillage& m = element.Maillage;
    const std::size_t n = Facettes_Completes(m);
    std::vector<Fratrie> fratries;
    for (std::size_t f : premiers)
        fratries.push_back(Preparer_Fratrie(boites, f));
    bool memes_axes = true;
    for (const Fratrie& x : fratries)
        memes_axes = memes_axes && x.Axes == fratries.front().Axes;

    const std::size_t parties = Parties_Paralleles(n, 1 << 15);
    // listes[p][8 g + k]: facets of part p in child k of group g.
    std::vector<std::vector<std::vector<uint32_t>>> listes(
        parties, std::vector<std::vector<uint32_t>>(8 * fratries.size()));
    Executer_Parties(parties, [&](std::size_t p) {
        auto& mes_listes = listes[p];
        std::array<std::pair<double, double>, 3> proj;
        for (std::size_t t = Debut_Partie(n, parties, p); t < Debut_Partie(n, parties, p + 1); ++t) {
            const Facette tri = Facette_Maillage(m, t);
            for (std::size_t g = 0; g < fratries.size(); ++g) {
                const Fratrie& x = fratries[g];
                if (g == 0 || !memes_axes)
                    for (std::size_t a = 0; a < 3; ++a)
                        proj[a] = Projection_Triangle(x.Axes[a], tri);
                bool dehors = false;
                for (std::size_t a = 0; a < 3 && !dehors; ++a)
                    dehors = x.Enveloppe_Haut[a] < proj[a].first || proj[a].second < x.Enveloppe_Bas[a];
                if (dehors) continue;
                for (std::size_t k = 0; k < 8; ++k) {
                    bool separe = false;
                    for (std::size_t a = 0; a < 3 && !separe; ++a)
                        separe = x.Haut[k][a] < proj[a].first || proj[a].second < x.Bas[k][a];
                    if (!separe && Intersection_Triangle_Boite(tri, boites[x.Premier + k].Volume))
                        mes_listes[8 * g + k].push_back(static_cast<uint32_t>(t));
                }
            }
        }
    });
    for (std::size_t g = 0; g < fratries.size(); ++g)
        for (std::size_t k = 0; k < 8; ++k) {
            Boite& e = boites[fratries[g].Premier + k];
            std::size_t total = 0;
            for (const auto& l : listes)
                total += l[8 * g + k].size();
            e.Facettes.clear();
            e.Facettes.reserve(total);
            for (auto& l : listes) {
                e.Facettes.insert(e.Facettes.end(), l[8 * g + k].begin(), l[8 * g + k].end());
                std::vector<uint32_t>().swap(l[8 * g + k]);
            }
            e.NbFacettes = static_cast<int32_t>(total);
        }
}

void Journaliser_Fratrie(const std::vector<Boite>& boites, std::size_t premier, Journal& Log) {
    Log.Ecrit_Log("Répartition des facettes", Journal::Voyant_Neutre);
    for (std::size_t k = 0; k < 8; ++k)
        Log.Ecrit_Log("Boite fille " + std::to_string(k) + " contenance" +
                          std::to_string(boites[premier + k].NbFacettes) + " facettes",
                      Journal::Voyant_Neutre);
}

} // namespace

void Diviser_Boite(Boite& B, Element_Machine& Element, bool Repartir_Facettes, int16_t Parent, Journal& Log) {
    const std::size_t f = Creer_Enfants(B, Element.Boites, Parent);
    if (!Repartir_Facettes) return;
    Repartir(Element, {f});
    Journaliser_Fratrie(Element.Boites, f, Log);
}

void Partitionner_Element(Element_Machine& Element, bool Effacer_Log, Journal& Log) {
    Boite zero;
    zero.Parent = 0.0f;
    Element.Boites.assign(2, zero);
    Element.Boites[0].Parent = -1.0f;
    const Boite_Orientee v = Boite_Maillage(Element.Maillage, Log);
    Element.Boites[0].Volume = v;
    Element.Boite_Englobante = v;
    if (Effacer_Log) Log.Efface_Log();
    Boite racine = Element.Boites[0];
    Creer_Enfants(racine, Element.Boites, 0);
    Element.Boites[0] = std::move(racine);
    std::vector<std::size_t> premiers;
    for (int16_t k = 1; k <= 8; ++k) {
        Boite b = Element.Boites[static_cast<std::size_t>(k)];
        premiers.push_back(Creer_Enfants(b, Element.Boites, k));
        Element.Boites[static_cast<std::size_t>(k)] = std::move(b);
    }
    // Each division leaves one spare entry at the end for the next one: drop the last.
    Element.Boites.pop_back();
    Repartir(Element, premiers);
    for (std::size_t f : premiers)
        Journaliser_Fratrie(Element.Boites, f, Log);
}

} // namespace halvex
