// Vector, angle, rounding and colour arithmetic with their degenerate-case rules.
#include "geometry/fonction.h"

#include <atomic>

namespace halvex {

// Tiny components can underflow when squared, so (1e-200, 0, 0) also has length 0 and gives the
// zero vector.
Vecteur Normaliser(const Vecteur& v) {
    const double n = Norme(v);
    if (n == 0.0) return {0.0, 0.0, 0.0};
    return {v.X / n, v.Y / n, v.Z / n};
}

// p = (1,0,0), q = origin, r = (0,1,0) gives (0,0,1); collinear or repeated points give the zero
// vector.
Vecteur Normale_Triangle(const Vecteur& p, const Vecteur& q, const Vecteur& r) {
    return Normaliser(Produit_Vectoriel(Soustraire(p, q), Soustraire(r, q)));
}

namespace {
// 10^n: exact doubles up to 10^22, from a table (pow gives the same exact values, slowly).
double Dix_Puissance(int16_t n) {
    static constexpr double Puissances[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Negative or large n go through pow, so Arrondi(x, -2) rounds to hundreds.
    return n >= 0 && n <= 22 ? Puissances[n] : std::pow(10.0, n);
}
} // namespace

double Arrondi(double x, int16_t n) {
    const double p = Dix_Puissance(n);
    // With n = 0, x = 2.5 gives 3 and x = -2.5 gives floor(-2.0) = -2.
    return std::floor(x * p + 0.5) / p;
}

double Arrondi_Pair(double x) {
    const double f = std::floor(x);
    const double reste = x - f;
    if (reste < 0.5) return f;
    if (reste > 0.5) return f + 1.0;
    // Only an exact half gets here; fmod keeps f's sign, so x = -2.5 (f = -3, fmod -1) gives -2.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

Couleur_RGB Couleur_Vers_RGB(int32_t c) {
    const double v = c;
    // c = 1193046 (0x123456) gives bleu 18, vert 13398 / 256 -> 52 and rouge 86.
    const double bleu = std::floor(v / 65536.0);
    const double vert = std::floor((v - bleu * 65536.0) / 256.0);
    const double rouge = v - bleu * 65536.0 - vert * 256.0;
    return {static_cast<int32_t>(rouge), static_cast<int32_t>(vert), static_cast<int32_t>(bleu)};
}

int32_t RGB_Vers_Couleur(const Couleur_RGB& c) {
    return static_cast<int32_t>(static_cast<int64_t>(c.Bleu) * 65536 + static_cast<int64_t>(c.Vert) * 256 +
                                c.Rouge);
}

namespace {
// Cosines and sines computed from dot products may land a hair beyond +-1.
double Borner_Unite(double x) {
    if (x > 1.0) return 1.0;
    if (x < -1.0) return -1.0;
    return x;
}
} // namespace

double Arc_Sinus(double x) {
    x = Borner_Unite(x);
    // At +-1 the quotient below would divide by zero, so pi/2 and -pi/2 come straight from atan(1)
    // = pi/4.
    if (x == 1.0) return 2.0 * std::atan(1.0);
    if (x == -1.0) return -2.0 * std::atan(1.0);
    return std::atan(x / std::sqrt(1.0 - x * x));
}

double Arc_Cosinus(double x) {
    x = Borner_Unite(x);
    if (x == 1.0) return 0.0;
    if (x == -1.0) return 4.0 * std::atan(1.0);
    // pi/2 minus the arcsine keeps the result in [0, pi]: x = 0.5 gives pi/2 - pi/6 = pi/3.
    return 2.0 * std::atan(1.0) - std::atan(x / std::sqrt(1.0 - x * x));
}

double Arc_Tangente2(double x, double y) {
    if (y == 0.0) return x >= 0.0 ? 0.0 : Pi;
    if (x == 0.0) return y > 0.0 ? Pi / 2.0 : -Pi / 2.0;
    if (x > 0.0) return std::atan(y / x);
    const double signe = y > 0.0 ? 1.0 : -1.0;
    // Left half-plane: pi minus the reference angle, signed by y; (-1, 1) gives 3pi/4.
    return (Pi - std::atan(std::fabs(y) / std::fabs(x))) * signe;
}

double Angle_Oriente(const Vecteur& u, const Vecteur& v, const Vecteur& r) {
    const double nu = Norme(u), nv = Norme(v);
    if (nu == 0.0 || nv == 0.0 || Distance(u, v) == 0.0) return 0.0;
    const double d = Produit_Scalaire(Produit_Vectoriel(u, v), r);
    const double s = d > 0.0 ? 1.0 : (d < 0.0 ? -1.0 : 0.0);
    const double c = Produit_Scalaire(u, v) / (nu * nv);
    return Arc_Cosinus(c) * (s * Rad_Vers_Deg);
}

double Angle_Deviation(const Vecteur& p, const Vecteur& q, const Vecteur& r) {
    const double drq = Distance(r, q), dpq = Distance(p, q);
    if (drq == 0.0 || dpq == 0.0) return 0.0;
    if (Distance(p, r) == 0.0) return 180.0;
    // Incoming direction p - q against outgoing q - r: p, q, r = (0,0,0), (1,0,0), (2,0,0) give 0
    // degrees; r = (1,1,0) gives 90.
    const double c = Produit_Scalaire(Soustraire(p, q), Soustraire(q, r)) / (drq * dpq);
    return Arc_Cosinus(c) * Rad_Vers_Deg;
}

uint64_t Nouvelle_Version_Maillage() {
    static std::atomic<uint64_t> compteur{0};
    // Pre-increment on the atomic: concurrent callers get distinct values, the first being 1.
    return ++compteur;
}

void Vider_Maillage(Maillage& m) {
    m.Version = Nouvelle_Version_Maillage();
    m.NbSommets = 0;
    m.NbFacettes = 0;
    m.Normales.clear();
    m.Sommets.clear();
}

} // namespace halvex
