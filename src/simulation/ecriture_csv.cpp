// The machine columns shared by the per-block and per-step CSV rows of a run.
#include "simulation/ecriture_csv.h"

#include "geometry/texte.h"

namespace halvex {

std::string Colonnes_Machine_Csv(const Simulateur& s) {
    const auto& el = s.Machine_Courante.Elements;
    std::string r;
    for (int e : {1, 2, 3, 4, 5, 9, 12, 15})
        r += "," + Texte_Decimal(static_cast<std::size_t>(e) < el.size()
                                     ? el[static_cast<std::size_t>(e)].Valeur
                                     : 0.0);
    for (double v : {s.Broche.Pointe_Outil.X, s.Broche.Pointe_Outil.Y, s.Broche.Pointe_Outil.Z})
        r += "," + Texte_Decimal(v);
    return r;
}

} // namespace halvex
