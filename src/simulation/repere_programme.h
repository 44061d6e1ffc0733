// The machine's tool pose seen in program coordinates: the tool tip and the spindle axis
// of the last placement pass taken back through the program origin (the piece matrix).
#pragma once

#include "geometry/types.h"
#include "simulation/simulateur.h"

namespace halvex {

// Pointe_Outil and Axe_Broche_Z of the last placement pass, in program coordinates (mm);
// the axis through the rotation part of the piece matrix only.
Position_Outil Pose_Programme(const Simulateur& s);

} // namespace halvex
