// Exact distances between segments and triangles (any length unit, the caller's). The
// least distance between two triangles is reached at a pair of edges or at a vertex and
// the other triangle's face, or is 0 when they meet.
#pragma once

#include "geometry/types.h"

namespace halvex {

// Squared distance between segments [p1, q1] and [p2, q2]; either may be a point. The
// closest points go into c1 and c2.
double Distance2_Segment_Segment(const Vecteur& p1, const Vecteur& q1, const Vecteur& p2, const Vecteur& q2,
                                 Vecteur& c1, Vecteur& c2);

// Least distance between the two triangles (0 when they touch or cross). A triangle whose
// height is under 1e-10 of its longest edge (a segment or a point) is taken as its three
// edges. The closest points, one on each triangle, go into pa and pb when given.
double Distance_Triangle_Triangle(const Facette& a, const Facette& b, Vecteur* pa = nullptr,
                                  Vecteur* pb = nullptr);

// A triangle made ready for many distances: its vertices, its normal n (not normalised),
// n.n, and whether it has a plane (else its edges stand for it), with its box.
struct Triangle_Distance {
    Vecteur S[3];
    Vecteur N;
    double NN = 0.0;
    bool Plan = false;
    double Min[3], Max[3];
};
Triangle_Distance Preparer_Triangle(const Facette& f);

// The square of the distance between two prepared triangles when it is under `borne2`
// (the closest points then in pa, pb); otherwise some value not under `borne2`, found as
// soon as a lower bound (their boxes' gap, either plane leaving the other triangle wholly
// on one side) reaches it. Distance_Triangle_Triangle is this with no bound.
double Distance2_Triangles(const Triangle_Distance& a, const Triangle_Distance& b, double borne2, Vecteur& pa,
                           Vecteur& pb);

} // namespace halvex
