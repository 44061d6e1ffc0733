// The joints a move checks, their travel, and the margins they keep.
#include "simulation/verification_trajet.h"

#include <algorithm>
#include <cmath>

#include "geometry/fonction.h"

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

bool Pas_Sans_Risque(const Definition_Machine& Machine, const Articulations_Controlees& a,
                     const Valeurs_Articulations& qa, const Valeurs_Articulations& qb,
                     const Position_Outil& pa, const Position_Outil& pb) {
    const auto& el = Machine.Elements;
    if (el.size() < 16) return false;
    const Vecteur axe_a = Normaliser({pa.I, pa.J, pa.K}), axe_b = Normaliser({pb.I, pb.J, pb.K});
    const double theta = std::atan2(Norme(Produit_Vectoriel(axe_a, axe_b)), Produit_Scalaire(axe_a, axe_b));
    // The wrist point's path: the tip's straight move plus the arc of the normalised axis.
    const double recul = Machine.Longueur_Outil_Broche + Norme(el[6].Origine);
    const double S = Distance({pa.X, pa.Y, pa.Z}, {pb.X, pb.Y, pb.Z}) + std::fabs(recul) * theta;
    const Vecteur Pa = Translater({pa.X, pa.Y, pa.Z}, axe_a, recul),
                  Pb = Translater({pb.X, pb.Y, pb.Z}, axe_b, recul);
    Vecteur B{};
    for (int i = 0; i < Machine.Element_Tripode && i < 16; ++i)
        B = {B.X + el[static_cast<std::size_t>(i)].Origine.X, B.Y + el[static_cast<std::size_t>(i)].Origine.Y,
             B.Z + el[static_cast<std::size_t>(i)].Origine.Z};
    // The least distance from the pivot (and from its X axis, about which the first swing
    // turns) along the way.
    auto eloignement = [&](const Vecteur& P) {
        const double dz = B.Z - P.Z;
        return std::min(Distance(P, B), std::sqrt(P.Y * P.Y + dz * dz));
    };
    const double r = std::min(eloignement(Pa), eloignement(Pb)) - S;
    if (!(r > 0) || !std::isfinite(S)) return false;
    const double swing = S / r;     // radians, each swing
    const double omega = 2 * swing; // the platform's turn
    double T = 0;
    for (std::size_t k = 1;
         k <= 3 && k < el[static_cast<std::size_t>(Machine.Element_Tripode)].Tripode.size(); ++k)
        T = std::max(T, Norme(el[static_cast<std::size_t>(Machine.Element_Tripode)].Tripode[k]));
    const double joint = S + T * omega; // how far a platform joint moves
    const double marge = Machine.Marge_Course > 0 ? Machine.Marge_Course : 0.0;
    for (int k = 0; k < a.Nombre; ++k) {
        const int i = a.Elements[static_cast<std::size_t>(k)];
        const Element_Machine& e = el[static_cast<std::size_t>(i)];
        const double va = Valeur_Controlee(a, k, qa), vb = Valeur_Controlee(a, k, qb);
        double borne = 0;
        if (k < a.Pilotes) {
            if (e.Nom == "U" || e.Nom == "V" || e.Nom == "W" || i >= 6) continue; // linear, or constant
            if (i == 1 || i == 2)
                borne = swing * Rad_Vers_Deg;
            else if (i == 3)
                borne = S;
            else if (i == 4) {
                // C over a whole turn cannot leave it; a narrower C may jump at the singularity.
                if (static_cast<double>(e.Maxi_axe) - e.Mini_axe >= 360.0 && e.Mini_axe <= -180 &&
                    e.Maxi_axe >= 180)
                    continue;
                return false;
            } else
                borne = (omega + theta) * Rad_Vers_Deg;
        } else if (i == 9 || i == 12 || i == 15) {
            borne = joint;
        } else {
            // A joint angle of a strut: its platform joint seen from the fixed joint.
            const Element_Machine& coulisse = el[static_cast<std::size_t>(i % 3 == 1 ? i + 2 : i + 1)];
            const double la =
                Norme(coulisse.Origine) - qa[static_cast<std::size_t>(i % 3 == 1 ? i + 2 : i + 1)];
            const double lb =
                Norme(coulisse.Origine) - qb[static_cast<std::size_t>(i % 3 == 1 ? i + 2 : i + 1)];
            const double lmin = std::min(la, lb) - joint;
            if (!(lmin > 0)) return false;
            borne = 2 * joint / lmin * Rad_Vers_Deg;
        }
        const double reste =
            std::min({va - e.Mini_axe, e.Maxi_axe - va, vb - e.Mini_axe, e.Maxi_axe - vb}) - marge;
        if (!(reste > 2 * borne + Tolerance_Depassement)) return false;
    }
    return true;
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
        // Beyond the limit is a fault of its own, not a margin.
        if (reste >= 0 && reste < marge && reste < suivi.Reste) {
            suivi.Reste = reste;
            suivi.Element_Proche = i;
        }
    }
}

} // namespace halvex
