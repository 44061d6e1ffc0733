// The fixed state of the 3D view's rendering context, its projection and its light.
// Works on the context current on the calling thread; the window creates that context.
#pragma once

#include "simulation/panneau.h"

namespace halvex {

// Fixed GL state in its order (colour material, blending, flat shading, grey clear
// colour, depth test, normalisation, polygon offset of filled faces), the viewport, the
// perspective of the picture of `Largeur` x `Hauteur` pixels, an identity modelview and
// the light. A picture of zero width or height keeps the projection it had.
void Init_OpenGL(const Panneau& Panel, int Largeur, int Hauteur);

// Light 0 from the three light scroll bars (HScroll 0..2), as a point light in eye
// coordinates. Must run while the modelview matrix is the identity (between frames).
void Init_Lumiere(const Panneau& Panel);

} // namespace halvex
