// A small tripod machine for the kinematics tests: pivot at (0, 0, 1000), column of
// nominal length 300 + 200, spindle offset 150, three struts of reference length 800.
#pragma once

#include <cmath>

#include "geometry/fonction.h"
#include "machine/machine.h"

namespace halvex::test {

// An element of kind `type` with its Origine, Vecteur_Axe and Valeur.
inline Element_Machine Element_Essai(int16_t type, const Vecteur& O = {}, const Vecteur& V = {},
                                     double v = 0.0) {
    Element_Machine e;
    e.Type_axe = type;
    e.Origine = O;
    e.Vecteur_Axe = V;
    e.Valeur = v;
    return e;
}

inline Definition_Machine Machine_Essai() {
    Definition_Machine m;
    m.NB_axe = 5;
    m.Element_Tripode = 3;
    m.Element_Principaux = 6;
    m.Elements.assign(16, Element_Machine{});
    auto& E = m.Elements;
    E[1] = Element_Essai(1, {0, 0, 1000}, {1, 0, 0});
    E[2] = Element_Essai(1, {}, {0, 1, 0});
    E[3] = Element_Essai(2, {}, {0, 0, 1});
    E[4] = Element_Essai(1, {0, 0, -300}, {0, 0, 1});
    E[5] = Element_Essai(1, {0, 0, -200}, {1, 0, 0});
    E[6] = Element_Essai(99, {0, 0, -150}, {0, 0, 1});
    E[3].Tripode.assign(4, Vecteur{});
    for (int k = 0; k < 3; ++k) {
        const double a = (90.0 + 120.0 * k) * Deg_Vers_Rad;
        const auto b = static_cast<std::size_t>(7 + 3 * k);
        E[3].Tripode[static_cast<std::size_t>(k) + 1] = {150 * std::cos(a), 150 * std::sin(a), 100};
        E[b] = Element_Essai(4, {500 * std::cos(a), 500 * std::sin(a), 1100}, {0, 1, 0});
        E[b + 1] = Element_Essai(4, {}, {1, 0, 0});
        E[b + 2] = Element_Essai(5, {0, 0, -800}, {0, 0, 1});
    }
    return m;
}

} // namespace halvex::test
