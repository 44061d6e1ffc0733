// Meshes made for the collision tests: a closed, bumpy sphere-like mesh with, on demand,
// degenerate facets on its surface; a block of stock with a wavy top.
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

// A closed block of stock with a wavy top: n x n cells of `pas` mm from the origin, the top
// 10 mm up give or take 2, its four sides in strips of tall facets down to Z 0, its base in
// two facets, and `doublons` copies of one top facet (facets whose centres are all one).
inline Maillage Bloc(int n, double pas, int doublons) {
    Maillage m;
    auto ajouter = [&](const Vecteur& a, const Vecteur& b, const Vecteur& c) {
        m.Normales.push_back(Normale_Triangle(a, b, c));
        m.Sommets.insert(m.Sommets.end(), {a, b, c});
    };
    auto haut = [&](int i, int j) {
        const double x = i * pas, y = j * pas;
        return Vecteur{x, y, 10 + 2 * std::sin(x / 7) * std::cos(y / 5)};
    };
    auto bas = [&](int i, int j) { return Vecteur{i * pas, j * pas, 0}; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            ajouter(haut(i, j), haut(i + 1, j), haut(i + 1, j + 1));
            ajouter(haut(i, j), haut(i + 1, j + 1), haut(i, j + 1));
        }
    for (int k = 0; k < n; ++k) {
        ajouter(bas(k, 0), bas(k + 1, 0), haut(k + 1, 0));
        ajouter(bas(k, 0), haut(k + 1, 0), haut(k, 0));
        ajouter(bas(k, n), haut(k + 1, n), bas(k + 1, n));
        ajouter(bas(k, n), haut(k, n), haut(k + 1, n));
        ajouter(bas(0, k), haut(0, k + 1), bas(0, k + 1));
        ajouter(bas(0, k), haut(0, k), haut(0, k + 1));
        ajouter(bas(n, k), bas(n, k + 1), haut(n, k + 1));
        ajouter(bas(n, k), haut(n, k + 1), haut(n, k));
    }
    ajouter(bas(0, 0), bas(n, n), bas(n, 0));
    ajouter(bas(0, 0), bas(0, n), bas(n, n));
    for (int k = 0; k < doublons; ++k)
        ajouter(haut(n / 2, n / 2), haut(n / 2 + 1, n / 2), haut(n / 2 + 1, n / 2 + 1));
    m.NbFacettes = static_cast<int32_t>(m.Normales.size());
    m.NbSommets = static_cast<int32_t>(m.Sommets.size());
    m.Version = Nouvelle_Version_Maillage();
    return m;
}

} // namespace halvex
