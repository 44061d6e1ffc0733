// Drawing of a mesh in one of the three render modes, either facet by facet in
// immediate mode or by replaying display lists compiled once per mesh version from
// vertex arrays.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geometry/types.h"

namespace halvex {

// Render modes (Mode_Rendu).
enum : int {
    Mode_Trait_Cache = 1, // filled faces with black edges
    Mode_Fil_De_Fer = 2,  // edges only
    Mode_Ombre = 3,       // filled faces only
};

// Number of facets of a mesh that can be drawn: three vertices and one normal each,
// within both the counts and the lists actually held.
int32_t Facettes_Dessinables(const Maillage& m);

// The mesh facet by facet, one begin/end pair per facet: colour (r, g, b, Opacite);
// a closed line loop per facet in mode 2, a triangle otherwise; in mode 1 the black
// edges over the faces.
void Dessine_Maillage_Direct(const Maillage& m, const Couleur_RGB& c, float Opacite, int Mode);

// A mesh as vertex arrays: single-precision positions and normals (each facet's normal on
// its three vertices, as a normal given once per facet applies to all three), and the
// three edges of each facet as pairs of vertex numbers (a-b, b-c, c-a).
struct Tableaux_Maillage {
    std::vector<GLfloat> Sommets; // x, y, z of vertex 3k, 3k + 1, 3k + 2 of facet k
    std::vector<GLfloat> Normales;
    std::vector<GLuint> Aretes;
};
Tableaux_Maillage Tableaux_De(const Maillage& m);
// The faces (triangles) or the edges (segments) from the arrays: one glDrawArrays or
// glDrawElements, the client arrays switched on for the call only.
void Tracer_Tableaux(const Tableaux_Maillage& t, bool aretes);

// How the meshes are sent to OpenGL.
enum class Envoi_Maillages {
    Listes,   // display lists compiled once from the vertex arrays (the view's way)
    Tableaux, // the same vertex arrays sent at every frame (plain glDrawArrays, to measure)
    Facettes, // facet by facet in immediate mode, one begin/end pair per facet
};

// Display lists of the meshes, keyed by mesh Version: compiled the first time a mesh
// is drawn in a mode that needs them (faces, edges), replayed afterwards with the colour,
// opacity and mode of the moment. The picture is the one of Dessine_Maillage_Direct.
// GL calls need the context that owns the lists to be current.
class Listes_Maillages {
  public:
    Listes_Maillages() = default;
    Listes_Maillages(const Listes_Maillages&) = delete;
    Listes_Maillages& operator=(const Listes_Maillages&) = delete;

    // Draws `m` like Dessine_Maillage_Direct. A mesh of Version 0 (never read nor
    // emptied, so without identity) and any mesh while `Envoi` is Facettes are drawn
    // facet by facet.
    void Dessine(const Maillage& m, const Couleur_RGB& c, float Opacite, int Mode);

    // Deletes the lists of every version not in `Vivantes` (meshes replaced or gone).
    void Garder_Seulement(const std::vector<uint64_t>& Vivantes);
    // Deletes every list (before the context goes away, or to recompile everything).
    void Liberer();
    // Forgets every list without GL calls, when their context is already gone.
    void Oublier() {
        listes_.clear();
        tableaux_.clear();
    }

    std::size_t Nombre_Maillages() const { return listes_.size(); }
    long Compilations() const { return compilations_; }

    Envoi_Maillages Envoi = Envoi_Maillages::Listes;

  private:
    struct Listes {
        GLuint Faces = 0;  // the filled triangles with their normals
        GLuint Aretes = 0; // the three edges of each facet, with its normal
    };
    GLuint Compile(const Tableaux_Maillage& t, bool aretes);

    std::unordered_map<uint64_t, Listes> listes_;
    std::unordered_map<uint64_t, Tableaux_Maillage> tableaux_; // Envoi Tableaux only
    long compilations_ = 0;
};

} // namespace halvex
