// Tools and tool holders drawn from their dimensions with GLU quadrics (spheres,
// cylinders, cone frustums, disks), in the current frame along its +Z axis.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include "geometry/types.h"
#include "machine/machine.h"

namespace halvex {

// Holds the one quadric object used by every tool and holder of every frame.
class Dessin_Outils {
  public:
    Dessin_Outils() = default;
    ~Dessin_Outils();
    Dessin_Outils(const Dessin_Outils&) = delete;
    Dessin_Outils& operator=(const Dessin_Outils&) = delete;

    // The tool with the top of its body at `q` (current frame, mm), hanging down along -Z;
    // its reference point (ball centre, start of the corner radius, base of the point)
    // is `LG` below `q`. Opaque orange-brown; the cutting part (end shape and cutting
    // length) or the body above it in red when asked (a collision). Leaves the current
    // matrix as it was.
    void Dessine_Outil(const Outil& outil, const Vecteur& q, bool coupe_rouge = false,
                       bool corps_rouge = false);

    // The holder's profile of revolution at `q`, after turning the frame for a horizontal
    // `axe` (X 1: -90 degrees about Y; Y 1: -90 degrees about X). The turn is left in
    // place, the shift is not. A holder without points only turns. Opaque dark blue, or
    // red when asked (a collision).
    void Dessine_Porte_Outil(const Porte_Outil& porte, const Vecteur& q, const Vecteur& axe,
                             bool rouge = false);

  private:
    GLUquadric* Quadrique();
    GLUquadric* quadrique_ = nullptr;
};

} // namespace halvex
