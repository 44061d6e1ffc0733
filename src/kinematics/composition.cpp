// Right-multiplication of placement matrices by translations and rotations.
#include "kinematics/composition.h"

#include <cmath>

#include "geometry/fonction.h"

namespace halvex {

void Translater_Matrice(Matrice4& M, const Vecteur& t) {
    for (std::size_t r = 0; r < 4; ++r)
        M[12 + r] += M[r] * t.X + M[4 + r] * t.Y + M[8 + r] * t.Z;
}

void Tourner_Matrice(Matrice4& M, double angle, const Vecteur& axe) {
    const Vecteur u = Normaliser(axe);
    if (u.X == 0.0 && u.Y == 0.0 && u.Z == 0.0) return;
    const double a = angle * Deg_Vers_Rad;
    const double c = std::cos(a), s = std::sin(a), k = 1.0 - c;
    // Rotation R(i, j) (row i, column j) of the rendering library's rotation.
    const double R[3][3] = {{u.X * u.X * k + c, u.X * u.Y * k - u.Z * s, u.X * u.Z * k + u.Y * s},
                            {u.Y * u.X * k + u.Z * s, u.Y * u.Y * k + c, u.Y * u.Z * k - u.X * s},
                            {u.Z * u.X * k - u.Y * s, u.Z * u.Y * k + u.X * s, u.Z * u.Z * k + c}};
    // Column j of M x R = sum over i of column i of M times R(i, j).
    double nouveau[12];
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t r = 0; r < 4; ++r)
            nouveau[4 * j + r] = M[r] * R[0][j] + M[4 + r] * R[1][j] + M[8 + r] * R[2][j];
    for (std::size_t i = 0; i < 12; ++i)
        M[i] = nouveau[i];
}

} // namespace halvex
