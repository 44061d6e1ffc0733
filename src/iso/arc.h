// Circular and helical arcs of G2/G3 cut into chords: the centre of an arc given by its
// radius, and the chord ends along an arc whose distance from the true arc stays within a
// tolerance. Coordinates (U, V) in the plane of the arc, turned so that G3 goes the
// positive way (XY for G17, ZX for G18, YZ for G19).
#pragma once

#include <optional>
#include <vector>

namespace halvex {

// Largest distance between a chord and its arc, mm.
inline constexpr double Tolerance_Corde = 0.01;
// Largest difference between the radius at the start and at the end of an arc given by
// its centre, mm: beyond it the arc is refused; within it the radius changes evenly
// along the arc so that the end point is exact.
inline constexpr double Tolerance_Rayon = 0.02;
// At most this many chords for one arc.
inline constexpr int Cordes_Max = 100000;

struct Point_Plan {
    double U = 0.0;
    double V = 0.0;
};

// One chord end: its point in the plane and the fraction (0, 1] of the arc it ends.
struct Bout_Corde {
    Point_Plan P;
    double T = 0.0;
};

// Centre of the arc from `depart` to `arrivee` of radius |rayon| (a negative radius takes
// the arc over half a turn), G2 when `horaire`. Nothing when the two points are the same
// or farther apart than the diameter (beyond Tolerance_Rayon).
std::optional<Point_Plan> Centre_Par_Rayon(Point_Plan depart, Point_Plan arrivee, double rayon, bool horaire);

// Chord ends of the arc from `depart` to `arrivee` about `centre`, G2 when `horaire`,
// making `tours` turns when the two ends coincide (a full circle) and `tours` - 1 more
// turns otherwise. The last end is `arrivee` exactly. Nothing when the arc has no radius,
// when its two radii differ by more than Tolerance_Rayon, or when it would take more than
// Cordes_Max chords.
std::optional<std::vector<Bout_Corde>> Decouper_Arc(Point_Plan depart, Point_Plan arrivee, Point_Plan centre,
                                                    bool horaire, int tours = 1,
                                                    double tolerance = Tolerance_Corde);

} // namespace halvex
