// Vector, angle, rounding and colour arithmetic. Angles are degrees wherever they
// leave this module (Angle_Oriente, Angle_Deviation), radians inside the arc functions.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "geometry/types.h"

namespace halvex {

// Angle constants, computed from arctan(1) rather than written as literals.
inline const double Pi = 4.0 * std::atan(1.0);
inline const double Rad_Vers_Deg = 180.0 / (4.0 * std::atan(1.0));
inline const double Deg_Vers_Rad = 4.0 * std::atan(1.0) / 180.0;

inline double Produit_Scalaire(const Vecteur& a, const Vecteur& b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
inline Vecteur Produit_Vectoriel(const Vecteur& a, const Vecteur& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
inline double Norme(const Vecteur& v) {
    return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
}
inline Vecteur Soustraire(const Vecteur& a, const Vecteur& b) {
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
// a - t*b
inline Vecteur Retrancher_Multiple(const Vecteur& a, const Vecteur& b, double t) {
    return {a.X - b.X * t, a.Y - b.Y * t, a.Z - b.Z * t};
}
// a + t*d
inline Vecteur Translater(const Vecteur& a, const Vecteur& d, double t) {
    return {a.X + t * d.X, a.Y + t * d.Y, a.Z + t * d.Z};
}
inline double Distance(const Vecteur& a, const Vecteur& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
inline Vecteur Milieu(const Vecteur& a, const Vecteur& b) {
    return {0.5 * (a.X + b.X), 0.5 * (a.Y + b.Y), 0.5 * (a.Z + b.Z)};
}

// v / |v|; the zero vector when |v| is exactly 0.
Vecteur Normaliser(const Vecteur& v);
// Normaliser((p - q) x (r - q)): the edges meeting at q, in that order.
Vecteur Normale_Triangle(const Vecteur& p, const Vecteur& q, const Vecteur& r);

// floor(x * 10^n + 0.5) / 10^n: exact halves go towards plus infinity.
double Arrondi(double x, int16_t n);
// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
double Arrondi_Pair(double x);

// A colour &H00BBGGRR (red in the low byte) split into components.
Couleur_RGB Couleur_Vers_RGB(int32_t c);
// The reverse: components packed as &H00BBGGRR.
int32_t RGB_Vers_Couleur(const Couleur_RGB& c);

// Radians. Arguments just beyond +-1 (rounding of a cosine) are clamped to +-1.
double Arc_Sinus(double x);
double Arc_Cosinus(double x);
// Abscissa first, ordinate second; result in (-pi, pi]; (0, 0) gives 0.
double Arc_Tangente2(double x, double y);
// Angle from u to v in degrees [-180, 180], signed by the side of r on which u x v lies.
double Angle_Oriente(const Vecteur& u, const Vecteur& v, const Vecteur& r);
// Turning angle at q of the path p -> q -> r, in degrees [0, 180].
double Angle_Deviation(const Vecteur& p, const Vecteur& q, const Vecteur& r);

// Empties a mesh: both counts 0, both lists empty (their storage is kept for the next read),
// and a new Version.
void Vider_Maillage(Maillage& m);
// A number never handed out before in this process (mesh versions).
uint64_t Nouvelle_Version_Maillage();
// The facets of a mesh whose three vertices are stored (within NbSommets), and facet t of
// them (vertices 3t, 3t + 1, 3t + 2), for t below that number.
inline std::size_t Facettes_Completes(const Maillage& m) {
    return std::min(static_cast<std::size_t>(std::max(m.NbSommets, 0)), m.Sommets.size()) / 3;
}
inline Facette Facette_Maillage(const Maillage& m, std::size_t t) {
    return {m.Sommets[3 * t], m.Sommets[3 * t + 1], m.Sommets[3 * t + 2]};
}

} // namespace halvex
