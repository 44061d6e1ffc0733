// Point transforms by a placement: a column-major 4x4 matrix, or a 3x3 table whose row i
// holds axis i, plus a translation. Used by the kinematics and by the collision check.
#pragma once

#include "geometry/types.h"
#include "machine/machine.h"

namespace halvex {

// (M1 x + M5 y + M9 z + M13, M2 x + M6 y + M10 z + M14, M3 x + M7 y + M11 z + M15),
// numbering M from 1 (index 0 here).
inline Vecteur Transforme_Point(const Matrice4& M, const Vecteur& p) {
    return {M[0] * p.X + M[4] * p.Y + M[8] * p.Z + M[12], M[1] * p.X + M[5] * p.Y + M[9] * p.Z + M[13],
            M[2] * p.X + M[6] * p.Y + M[10] * p.Z + M[14]};
}

using Matrice3 = double[3][3];

// Component j of the result is R(0, j) p.X + R(1, j) p.Y + R(2, j) p.Z + t_j.
inline Vecteur Transforme_Point_3x3(const Matrice3& R, const Vecteur& t, const Vecteur& p) {
    return {R[0][0] * p.X + R[1][0] * p.Y + R[2][0] * p.Z + t.X,
            R[0][1] * p.X + R[1][1] * p.Y + R[2][1] * p.Z + t.Y,
            R[0][2] * p.X + R[1][2] * p.Y + R[2][2] * p.Z + t.Z};
}

// The 3x3 table and translation of a placement matrix: R(i, j) = M[4i + j], t = M[12..14].
inline void Placement_Depuis_Matrice(const Matrice4& M, Matrice3& R, Vecteur& t) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            R[i][j] = M[static_cast<std::size_t>(4 * i + j)];
    t = {M[12], M[13], M[14]};
}

} // namespace halvex
