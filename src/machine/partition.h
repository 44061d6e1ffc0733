// The box partition of a mesh that the collision check walks: the root (the mesh's bounding
// box), its 8 children, and their 64 children, which hold the numbers of the facets that
// meet them.
#pragma once

#include <cstdint>

#include "base/journal.h"
#include "machine/machine.h"

namespace halvex {

// Appends the eight children of `B` to the element's list Boites (numbered from the
// list's size minus one, so a list made with one spare entry beyond the root numbers the
// root's children 1 to 8) and, when `Repartir` is set, gives each child the numbers of the
// facets of the element's mesh that meet it (Intersection_Triangle_Boite), in mesh order,
// logging "Répartition des facettes" and one "Boite fille k contenanceN facettes" line per
// child. `B` must not live in that list (the list grows): pass a copy and write it back.
void Diviser_Boite(Boite& B, Element_Machine& Element, bool Repartir, int16_t Parent, Journal& Log);

// Builds the element's partition anew from its mesh: box 0 the root (the mesh's bounding
// box, also copied into Boite_Englobante), boxes 1 to 8 its children, boxes 8k + 1 to
// 8k + 8 the children of box k (1..8), which hold the facets. Boites holds exactly these
// 73 boxes. Clears the log after the "INIT BOX" line when `Effacer_Log` is set. The facets
// of the 64 leaves are sorted in one pass over the mesh (on every core for a large mesh);
// the boxes, their facets and the log lines are those of the eight divisions one by one.
void Partitionner_Element(Element_Machine& Element, bool Effacer_Log, Journal& Log);

} // namespace halvex
