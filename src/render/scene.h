// One frame of the 3D view: the fixed element's frame, the floor grid, the tool path,
// the control boxes, the collision view or else the work piece, the machine's elements
// with the magazine, and the tool in the spindle.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "render/dessin_outil.h"
#include "render/listes_maillages.h"
#include "simulation/simulateur.h"

namespace halvex {

// The scene drawer of a rendering context: owns the context's display lists and the
// quadric of the tools. Reads the simulator's state and changes nothing in it but the
// render mode forced by the collision view.
class Scene_3D {
  public:
    Scene_3D() = default;
    Scene_3D(const Scene_3D&) = delete;
    Scene_3D& operator=(const Scene_3D&) = delete;

    // Draws one frame into the current context (the caller presents it). `Mode` is the
    // caller's render mode, set to 2 by the collision view. The modelview matrix is
    // selected and the identity on return.
    void Dessine_Scene(Simulateur& s, bool Grille, int& Mode, bool Parcours, bool Boites);

    // The pieces of a frame, each in the frame it is given.
    void Dessine_Element(const Simulateur& s, const Element_Machine& e, int Mode);
    void Dessine_Piece(const Simulateur& s, int Mode);
    void Dessine_Magasin(const Simulateur& s, int Mode);
    static void Dessine_Boite(const Boite_Orientee& B);
    static void Dessine_Collision(const Simulateur& s);
    static void Dessine_Grille(const Simulateur& s);

    // Facet-by-facet drawing instead of display lists (comparison and measurement).
    void Utiliser_Listes(bool oui) {
        listes_.Envoi = oui ? Envoi_Maillages::Listes : Envoi_Maillages::Facettes;
    }
    // How the meshes are sent (the plain vertex arrays of every frame, to measure the lists).
    void Utiliser_Envoi(Envoi_Maillages envoi) { listes_.Envoi = envoi; }
    const Listes_Maillages& Listes() const { return listes_; }

    // Deletes the display lists; the context that owns them must be current.
    void Liberer() { listes_.Liberer(); }
    // Forgets the display lists of a context that is already gone.
    void Oublier() { listes_.Oublier(); }

  private:
    void Dessine_Element_Rec(const Simulateur& s, const Element_Machine& e, int Mode, std::size_t profondeur);
    void Dessine_Contenu_Magasin(const Simulateur& s);
    void Dessine_Outil_Broche(const Simulateur& s);

    Listes_Maillages listes_;
    Dessin_Outils outils_;
    std::vector<uint64_t> vivantes_; // mesh versions of the state drawn (reused every frame)
};

} // namespace halvex
