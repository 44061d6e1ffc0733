// Value types shared by the whole simulator: vectors, colours, tool poses,
// triangles, meshes, oriented boxes and the nodes of a mesh's box partition.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace halvex {

// A point, an offset or a direction (not necessarily of unit length); also U, V, W.
struct Vecteur {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    friend bool operator==(const Vecteur&, const Vecteur&) = default;
};

// A colour split into components 0..255.
struct Couleur_RGB {
    int32_t Rouge = 0;
    int32_t Vert = 0;
    int32_t Bleu = 0;
    friend bool operator==(const Couleur_RGB&, const Couleur_RGB&) = default;
};

// A tool pose: tip X, Y, Z and tool axis I, J, K (not necessarily of unit length).
// Program coordinates as the target of a move, machine coordinates once reached.
struct Position_Outil {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double I = 0.0;
    double J = 0.0;
    double K = 0.0;
    friend bool operator==(const Position_Outil&, const Position_Outil&) = default;
};

// One triangle; nothing is assumed about its winding.
struct Facette {
    Vecteur Sommet1;
    Vecteur Sommet2;
    Vecteur Sommet3;
};

// A triangle mesh: facet t has normal Normales[t] and vertices Sommets[3t..3t+2].
// Counts are 32-bit: a mesh keeps every facet of its file.
struct Maillage {
    // Identity of the content: a new process-wide number whenever the mesh is emptied or
    // read, so that caches built from it (display lists, collision trees) know when to rebuild.
    uint64_t Version = 0;
    int32_t NbSommets = 0;
    int32_t NbFacettes = 0;
    std::vector<Vecteur> Normales;
    std::vector<Vecteur> Sommets;
};

// An oriented box: unit, mutually perpendicular axes and non-negative half extents.
struct Boite_Orientee {
    Vecteur Centre;
    std::array<Vecteur, 3> Axes{Vecteur{1, 0, 0}, Vecteur{0, 1, 0}, Vecteur{0, 0, 1}};
    std::array<double, 3> Demi_Longueurs{0.0, 0.0, 0.0};
};

// A node of the box partition of a mesh. Box numbers are small whole numbers held
// in single precision, as the partition file model has them. The facets that meet the box
// are held by their number in the mesh (facet t: vertices 3t to 3t + 2), in mesh order:
// the mesh is their one copy.
struct Boite {
    float Parent = -1.0f;
    int16_t NbEnfants = 0;
    std::array<float, 8> Enfants{};
    Boite_Orientee Volume;
    int32_t NbFacettes = 0;
    std::vector<uint32_t> Facettes;
};

// Axis values, slot i for machine element i (0..7).
using Valeurs_Axes = std::array<double, 8>;

} // namespace halvex
