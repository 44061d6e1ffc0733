// Composition of placement matrices by right-multiplication, with the rendering library's
// conventions: column-major 4x4, angles in degrees, right-handed rotations about a
// normalised direction. Double precision; nothing here allocates.
#pragma once

#include "geometry/types.h"
#include "machine/machine.h"

namespace halvex {

// M = M x translation by t.
void Translater_Matrice(Matrice4& M, const Vecteur& t);

// M = M x rotation of `angle` degrees about the direction `axe` (normalised first; a zero
// direction leaves M unchanged). A positive angle about Z turns X towards Y.
void Tourner_Matrice(Matrice4& M, double angle, const Vecteur& axe);

// The origin (values 13 to 15) and the three axes (values 1-3, 5-7, 9-11) of a matrix.
inline Vecteur Origine_Matrice(const Matrice4& M) {
    return {M[12], M[13], M[14]};
}
inline Vecteur Axe_Matrice(const Matrice4& M, int i) {
    const auto c = static_cast<std::size_t>(4 * i);
    return {M[c], M[c + 1], M[c + 2]};
}

} // namespace halvex
