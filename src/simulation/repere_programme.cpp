// Machine pose to program coordinates.
#include "simulation/repere_programme.h"

namespace halvex {

namespace {

// p in the frame of matrix M; its rotation part is orthonormal, so its inverse is its
// transpose. A direction ignores the translation.
Vecteur Dans_Repere(const Matrice4& M, const Vecteur& p, bool direction) {
    const Vecteur d = direction ? p : Vecteur{p.X - M[12], p.Y - M[13], p.Z - M[14]};
    return {M[0] * d.X + M[1] * d.Y + M[2] * d.Z, M[4] * d.X + M[5] * d.Y + M[6] * d.Z,
            M[8] * d.X + M[9] * d.Y + M[10] * d.Z};
}

} // namespace

Position_Outil Pose_Programme(const Simulateur& s) {
    const Vecteur p = Dans_Repere(s.Piece.Matrice, s.Broche.Pointe_Outil, false);
    const Vecteur a = Dans_Repere(s.Piece.Matrice, s.Broche.Axe_Broche_Z, true);
    return {p.X, p.Y, p.Z, a.X, a.Y, a.Z};
}

} // namespace halvex
