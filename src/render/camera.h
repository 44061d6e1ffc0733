// The camera of the 3D view: "Vue Machine" (follows the tool tip horizontally),
// "Vue Broche   X" (looks along the spindle's first axis) or the free view.
#pragma once

#include "geometry/types.h"
#include "kinematics/placement.h"
#include "machine/machine.h"
#include "simulation/panneau.h"

namespace halvex {

// Multiplies the current (modelview) matrix by the view transform chosen by the check
// boxes VueFix, then by the scale Zoom. Expects the identity on entry. The free view
// uses its view-from-above pan when Xm > 89, Ym < 1 and Zm < 1.
void Applique_Camera(const Etat_Vue& Vue, const Panneau& Panel, const Vecteur& Direction_Vue,
                     const Repere_Broche& Broche);

} // namespace halvex
