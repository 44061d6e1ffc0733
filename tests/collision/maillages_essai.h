// Meshes made for the collision tests: a closed, bumpy sphere-like mesh with, on demand,
// degenerate facets on its surface.
#pragma once

#include <cmath>
#include <random>

#include "geometry/fonction.h"
#include "geometry/types.h"

namespace halvex {

// A closed, bumpy sphere-like mesh: (n_lat - 1) * n_lon * 2 facets around the origin.
inline Maillage Boule(std::mt19937& g, double rayon, int n_lat, int n_lon, int minces = 0) {
    std::uniform_real_distribution<double> bruit(0.85, 1.15);
    std::vector<std::vector<Vecteur>> p(static_cast<std::size_t>(n_lat + 1));
    for (int i = 0; i <= n_lat; ++i)
        for (int j = 0; j < n_lon; ++j) {
            const double th = Pi * i / n_lat, ph = 2 * Pi * j / n_lon, r = rayon * bruit(g);
            p[static_cast<std::size_t>(i)].push_back(
                {r * std::sin(th) * std::cos(ph), r * std::sin(th) * std::sin(ph), r * std::cos(th)});
        }
    Maillage m;
    auto ajouter = [&](const Vecteur& a, const Vecteur& b, const Vecteur& c) {
        m.Normales.push_back(Normale_Triangle(a, b, c));
        m.Sommets.insert(m.Sommets.end(), {a, b, c});
    };
    for (std::size_t i = 0; i < static_cast<std::size_t>(n_lat); ++i)
        for (std::size_t j = 0; j < static_cast<std::size_t>(n_lon); ++j) {
            const std::size_t k = (j + 1) % static_cast<std::size_t>(n_lon);
            if (i > 0) ajouter(p[i][j], p[i + 1][j], p[i][k]);
            if (i + 1 < static_cast<std::size_t>(n_lat)) ajouter(p[i][k], p[i + 1][j], p[i + 1][k]);
        }
    // Degenerate facets on the surface: a point, a segment, a needle.
    std::uniform_int_distribution<std::size_t> quel(0, m.Sommets.size() - 1);
    for (int k = 0; k < minces; ++k) {
        const Vecteur a = m.Sommets[quel(g)], b = m.Sommets[quel(g)];
        if (k % 3 == 0) ajouter(a, a, a);
        if (k % 3 == 1) ajouter(a, Milieu(a, b), b);
        if (k % 3 == 2) ajouter(a, b, Translater(b, {1e-9, 0, 0}, 1));
    }
    m.NbFacettes = static_cast<int32_t>(m.Normales.size());
    m.NbSommets = static_cast<int32_t>(m.Sommets.size());
    m.Version = Nouvelle_Version_Maillage();
    return m;
}

} // namespace halvex
