// Arc centre from a radius, and the cutting of an arc into chords.
#include "iso/arc.h"

#include <algorithm>
#include <cmath>

#include "geometry/fonction.h"

namespace halvex {

namespace {

double Distance(Point_Plan a, Point_Plan b) {
    return std::hypot(b.U - a.U, b.V - a.V);
}

} // namespace

std::optional<Point_Plan> Centre_Par_Rayon(Point_Plan depart, Point_Plan arrivee, double rayon,
                                           bool horaire) {
    const double d = Distance(depart, arrivee);
    const double r = std::fabs(rayon);
    const double demi = d / 2.0;
    if (!(d > 1e-9) || !std::isfinite(d) || !std::isfinite(r)) return std::nullopt;
    if (r < demi - Tolerance_Rayon) return std::nullopt;
    // Within the tolerance, a radius a little short of half the chord is a half turn.
    const double ecart = r > demi ? std::sqrt(r * r - demi * demi) : 0.0;
    const Point_Plan milieu{(depart.U + arrivee.U) / 2.0, (depart.V + arrivee.V) / 2.0};
    // Unit normal on the left of the chord, seen from the start towards the end.
    const Point_Plan gauche{-(arrivee.V - depart.V) / d, (arrivee.U - depart.U) / d};
    // Counter-clockwise (G3) over less than half a turn: the centre is on the left.
    const double cote = (!horaire) == (rayon > 0) ? 1.0 : -1.0;
    return Point_Plan{milieu.U + cote * ecart * gauche.U, milieu.V + cote * ecart * gauche.V};
}

std::optional<std::vector<Bout_Corde>> Decouper_Arc(Point_Plan depart, Point_Plan arrivee, Point_Plan centre,
                                                    bool horaire, int tours, double tolerance) {
    const double r0 = Distance(centre, depart);
    const double r1 = Distance(centre, arrivee);
    if (!std::isfinite(r0) || !std::isfinite(r1) || !(r0 > 1e-9) || !(r1 > 1e-9)) return std::nullopt;
    if (std::fabs(r1 - r0) > Tolerance_Rayon) return std::nullopt;
    tours = std::max(tours, 1);
    const double a0 = std::atan2(depart.V - centre.V, depart.U - centre.U);
    const double a1 = std::atan2(arrivee.V - centre.V, arrivee.U - centre.U);
    const bool cercle = Distance(depart, arrivee) <= 1e-9 * std::max(1.0, r0);
    double balayage;
    if (cercle) {
        balayage = 2.0 * Pi * tours;
    } else {
        balayage = a1 - a0;
        if (horaire) {
            while (balayage >= 0.0)
                balayage -= 2.0 * Pi;
        } else {
            while (balayage <= 0.0)
                balayage += 2.0 * Pi;
        }
        balayage = std::fabs(balayage) + 2.0 * Pi * (tours - 1);
    }
    // The largest angle whose chord stays within the tolerance of the larger radius.
    const double rmax = std::max(r0, r1);
    const double pas_max = 2.0 * std::acos(std::clamp(1.0 - tolerance / rmax, -1.0, 1.0));
    const double n_reel = pas_max > 0.0 ? std::ceil(balayage / pas_max) : INFINITY;
    if (!(n_reel <= Cordes_Max)) return std::nullopt;
    const int n = std::max(1, static_cast<int>(n_reel));
    const double sens = horaire ? -1.0 : 1.0;
    std::vector<Bout_Corde> bouts;
    bouts.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k < n; ++k) {
        const double t = static_cast<double>(k) / n;
        const double a = a0 + sens * t * balayage;
        const double r = r0 + t * (r1 - r0);
        bouts.push_back({{centre.U + r * std::cos(a), centre.V + r * std::sin(a)}, t});
    }
    bouts.push_back({arrivee, 1.0});
    return bouts;
}

} // namespace halvex
