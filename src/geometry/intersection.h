// Separating-axis overlap tests between triangles and oriented boxes. Touching counts as
// overlapping; each test leaves at the first separating axis and allocates nothing.
#pragma once

#include <utility>

#include "geometry/types.h"

namespace halvex {

// (min, max) of the three vertices projected on `axe` (any length, not normalised).
std::pair<double, double> Projection_Triangle(const Vecteur& axe, const Facette& tri);
// (c - r, c + r) with c the centre and r the box's radius along `axe`.
std::pair<double, double> Projection_Boite(const Vecteur& axe, const Boite_Orientee& boite);

bool Intersection_Triangle_Boite(const Facette& tri, const Boite_Orientee& boite);
bool Intersection_Boite_Boite(const Boite_Orientee& a, const Boite_Orientee& b);
bool Intersection_Triangle_Triangle(const Facette& t1, const Facette& t2);

} // namespace halvex
