// A long 5-axis program for the run benchmarks: a finishing pass over the demonstration
// piece, in short moves whose tool axis leans and turns slowly, as CAM output does.
#pragma once

#include <cmath>
#include <string>

#include "geometry/texte.h"

namespace halvex::bench {

// `blocs` motion blocks (G1, one G0 first), tip 40 to 110 mm above the demonstration
// piece's top within X, Y +-220, tool axis up to 20 degrees from vertical.
inline std::string Programme_Long(int blocs) {
    std::string p = "G0 X-220 Y-220 Z250 A3=0 B3=0 C3=1\n";
    const double pi = 4 * std::atan(1.0);
    for (int k = 1; k < blocs; ++k) {
        // A raster of 40 passes along X, 10 mm moves, stepping over in Y.
        const int passe = (k / 44) % 40;
        const int i = k % 44;
        const double x = (passe % 2 == 0 ? -220 + 10 * i : 220 - 10 * i);
        const double y = -220 + 11 * passe;
        const double z = 175 + 35 * std::sin(x / 60.0) * std::cos(y / 80.0);
        const double inclinaison = 20 * pi / 180 * std::sin(k / 300.0);
        const double azimut = k / 500.0;
        p += "G1 X" + Texte_Decimal(std::round(x * 1000) / 1000) + " Y" + Texte_Decimal(y) + " Z" +
             Texte_Decimal(std::round(z * 1000) / 1000) +
             " A3=" + Texte_Decimal(std::round(std::sin(inclinaison) * std::cos(azimut) * 1e4) / 1e4) +
             " B3=" + Texte_Decimal(std::round(std::sin(inclinaison) * std::sin(azimut) * 1e4) / 1e4) +
             " C3=" + Texte_Decimal(std::round(std::cos(inclinaison) * 1e4) / 1e4) + "\n";
    }
    return p;
}

} // namespace halvex::bench
