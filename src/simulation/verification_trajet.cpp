// The joints a move checks, their travel, and the margins they keep.
#include "simulation/verification_trajet.h"

#include <algorithm>

namespace halvex {

namespace {

// Joint k of the list reads slot e of the axis values when it is a driven axis (where
// slot 7 is always 0), of the joint values otherwise.
constexpr int Dernier_Slot_Axes = 6;

bool Dans_La_Machine(const Definition_Machine& Machine, int e) {
    return e >= 0 && static_cast<std::size_t>(e) < Machine.Elements.size();
}

} // namespace

Articulations_Controlees Articulations_A_Controler(const Definition_Machine& Machine) {
    Articulations_Controlees a;
    auto ajouter = [&](int e) {
        if (Dans_La_Machine(Machine, e) && a.Nombre < static_cast<int>(a.Elements.size()))
            a.Elements[static_cast<std::size_t>(a.Nombre++)] = e;
    };
    const int pilotes = std::min<int>({Machine.NB_axe + 1, 7, static_cast<int>(Machine.Elements.size()) - 1});
    for (int i = 1; i <= pilotes; ++i)
        ajouter(i);
    a.Pilotes = a.Nombre;
    for (int i : {9, 12, 15})
        if (i > pilotes) ajouter(i);
    for (int i : {7, 8, 10, 11, 13, 14}) {
        if (i <= pilotes || !Dans_La_Machine(Machine, i)) continue;
        const Element_Machine& e = Machine.Elements[static_cast<std::size_t>(i)];
        if (e.Mini_axe < e.Maxi_axe && static_cast<double>(e.Maxi_axe) - e.Mini_axe < 360.0) ajouter(i);
    }
    return a;
}

double Valeur_Controlee(const Articulations_Controlees& a, int k, const Valeurs_Articulations& q) {
    const int e = a.Elements[static_cast<std::size_t>(k)];
    if (k < a.Pilotes && e > Dernier_Slot_Axes) return 0.0;
    return q[static_cast<std::size_t>(e)];
}

bool Articulation_Hors_Course(const Definition_Machine& Machine, const Articulations_Controlees& a, int k,
                              const Valeurs_Articulations& q) {
    const Element_Machine& e =
        Machine.Elements[static_cast<std::size_t>(a.Elements[static_cast<std::size_t>(k)])];
    const double v = Valeur_Controlee(a, k, q);
    // A value that is not a number is out of every travel.
    return !(v >= e.Mini_axe && v <= e.Maxi_axe);
}

int Premier_Hors_Course(const Definition_Machine& Machine, const Articulations_Controlees& a,
                        const Valeurs_Articulations& q) {
    for (int k = 0; k < a.Nombre; ++k)
        if (Articulation_Hors_Course(Machine, a, k, q)) return a.Elements[static_cast<std::size_t>(k)];
    return -1;
}

void Noter_Marges(const Definition_Machine& Machine, const Articulations_Controlees& a,
                  const Valeurs_Articulations& q, Suivi_Bloc& suivi) {
    const double marge = Machine.Marge_Course;
    if (!(marge > 0)) return;
    for (int k = 0; k < a.Nombre; ++k) {
        const int i = a.Elements[static_cast<std::size_t>(k)];
        const Element_Machine& e = Machine.Elements[static_cast<std::size_t>(i)];
        if (e.Mini_axe == e.Maxi_axe) continue; // a fixed element has no travel to keep
        const double v = Valeur_Controlee(a, k, q);
        const double reste = std::min(v - e.Mini_axe, e.Maxi_axe - v);
        if (reste < marge && reste < suivi.Reste) {
            suivi.Reste = reste;
            suivi.Element_Proche = i;
        }
    }
}

} // namespace halvex
