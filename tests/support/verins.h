// Where the scene drawing puts the end of a strut's sliding part, and where its platform
// joint is: the two must meet whatever moved the machine.
#pragma once

#include "kinematics/composition.h"
#include "kinematics/transformation.h"
#include "machine/machine.h"

namespace halvex::test {

// The end of the sliding part of strut k (0..2), composed as the scene drawing places the
// children of element 0: base joint (translate O, rotate its value about V), second joint
// likewise, sliding part (translate O, translate value x V). The end is the sliding part's
// own origin: its mesh runs from there up the strut towards the fixed joint.
inline Vecteur Bout_Du_Verin(const Definition_Machine& m, int k) {
    Matrice4 M = m.Elements[0].Matrice;
    const auto b = static_cast<std::size_t>(7 + 3 * k);
    for (std::size_t e = b; e <= b + 1; ++e) {
        Translater_Matrice(M, m.Elements[e].Origine);
        Tourner_Matrice(M, m.Elements[e].Valeur, m.Elements[e].Vecteur_Axe);
    }
    const Element_Machine& s = m.Elements[b + 2];
    Translater_Matrice(M, s.Origine);
    Translater_Matrice(M,
                       {s.Valeur * s.Vecteur_Axe.X, s.Valeur * s.Vecteur_Axe.Y, s.Valeur * s.Vecteur_Axe.Z});
    return Origine_Matrice(M);
}

// The platform joint of strut k in machine coordinates: its Tripode point, given in
// platform axes from the wrist point, carried by the placed platform (the axes of element
// Element_Tripode, the wrist point being the origin of element 5, the A axis).
inline Vecteur Rotule_Plateforme(const Definition_Machine& m, int k) {
    const Matrice4& plateforme = m.Elements[static_cast<std::size_t>(m.Element_Tripode)].Matrice;
    const Vecteur T =
        m.Elements[static_cast<std::size_t>(m.Element_Tripode)].Tripode[static_cast<std::size_t>(k) + 1];
    const Vecteur P = Origine_Matrice(m.Elements[5].Matrice);
    Matrice4 R = plateforme;
    R[12] = P.X;
    R[13] = P.Y;
    R[14] = P.Z;
    return Transforme_Point(R, T);
}

} // namespace halvex::test
