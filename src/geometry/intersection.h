// Separating-axis overlap tests between triangles and oriented boxes. Touching counts as
// overlapping; each test leaves at the first separating axis and allocates nothing.
#pragma once

#include <array>
#include <utility>

#include "geometry/types.h"

namespace halvex {

// (min, max) of the three vertices projected on `axe` (any length, not normalised).
std::pair<double, double> Projection_Triangle(const Vecteur& axe, const Facette& tri);
// (c - r, c + r) with c the centre and r the box's radius along `axe`.
std::pair<double, double> Projection_Boite(const Vecteur& axe, const Boite_Orientee& boite);

bool Intersection_Triangle_Boite(const Facette& tri, const Boite_Orientee& boite);
bool Intersection_Boite_Boite(const Boite_Orientee& a, const Boite_Orientee& b);

// The box/box test split in two for many pairs of boxes whose axes are the same (the boxes
// of two placed partitions): what depends on the axes only, then the test of one pair.
// Intersection_Boite_Boite(a, b) is exactly Intersection_Boite_Boite(Preparer_Axes_Boites(
// a.Axes, b.Axes), a.Centre, a.Demi_Longueurs, b.Centre, b.Demi_Longueurs).
struct Axes_Boites {
    Vecteur A[3], B[3];         // the axes, normalised
    double R[3][3], AbsR[3][3]; // R[i][j] = A[i].B[j]
    bool Parallele = false;     // some pair of axes is nearly parallel: no edge-pair axes
};
Axes_Boites Preparer_Axes_Boites(const std::array<Vecteur, 3>& axes_a, const std::array<Vecteur, 3>& axes_b);
bool Intersection_Boite_Boite(const Axes_Boites& axes, const Vecteur& centre_a,
                              const std::array<double, 3>& demi_a, const Vecteur& centre_b,
                              const std::array<double, 3>& demi_b);
// Whether one of the axes that test tries keeps the two boxes apart by more than `ecart`
// (>= 0, along the axis as the test measures it): Intersection_Boite_Boite is exactly
// !Separation_Boite_Boite(..., 0). A box inside a or b (whose half extents are not
// negative) stays as far from the other along that axis, so that test answers false for it
// too, as long as `ecart` exceeds the rounding of the two computations.
// With `faces_seules`, only the six face axes are tried (the test tries them too).
bool Separation_Boite_Boite(const Axes_Boites& axes, const Vecteur& centre_a, const std::array<double, 3>& demi_a,
                            const Vecteur& centre_b, const std::array<double, 3>& demi_b, double ecart,
                            bool faces_seules = false);
bool Intersection_Triangle_Triangle(const Facette& t1, const Facette& t2);

} // namespace halvex
