// The checks along a move: every joint within its travel at every step and between the
// steps (a strut can leave its travel and come back between two steps), the margin left
// to the limits, and the jumps of the wrist's C. Degrees for rotary joints, mm otherwise.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "kinematics/calcul_position.h"
#include "machine/machine.h"

namespace halvex {

// An excursion beyond a limit larger than this is found between two steps, whatever the
// step count (mm or degrees).
inline constexpr double Tolerance_Depassement = 0.01;

// The joints a move checks against their travel, in order: the driven axes 1 to NB_axe
// and the element after them (as the target check), the struts 9, 12, 15, then the strut
// joints 7, 8, 10, 11, 13, 14 whose travel is narrower than a turn (Mini_axe < Maxi_axe,
// Maxi_axe - Mini_axe < 360; a file giving a full turn or 0/0 leaves them unchecked).
struct Articulations_Controlees {
    std::array<int, 16> Elements{};
    int Nombre = 0;
    int Pilotes = 0; // the first Pilotes entries are driven axes
};
Articulations_Controlees Articulations_A_Controler(const Definition_Machine& Machine);

// Whether joint e of `q` is out of its element's travel (limits inclusive). Driven axes
// read slot e of the axis values (slot 7 counts 0, as the target check reads it).
bool Articulation_Hors_Course(const Definition_Machine& Machine, const Articulations_Controlees& a, int k,
                              const Valeurs_Articulations& q);
double Valeur_Controlee(const Articulations_Controlees& a, int k, const Valeurs_Articulations& q);

// The first checked joint of `q` out of travel (its element), or -1.
int Premier_Hors_Course(const Definition_Machine& Machine, const Articulations_Controlees& a,
                        const Valeurs_Articulations& q);

// What a block's moves came near, for its warnings: the least travel left by a joint (within
// the machine's margin), and the first jump of C beyond the allowed change.
struct Suivi_Bloc {
    int Element_Proche = -1;
    double Reste = std::numeric_limits<double>::infinity();
    bool Saut_C = false;
    double C_Avant = 0, C_Apres = 0;
    // The least clearance over the block's steps (Calcul du jeu), and the body that gives it.
    double Jeu = std::numeric_limits<double>::infinity();
    std::string Corps_Jeu;
    // A collision of the block was reported (a run that goes on reports one per block).
    bool Collision_Signalee = false;
    bool Vide() const { return Element_Proche < 0 && !Saut_C; }
};

// Notes in `suivi` the joints of `q` that come within the margin of their limits.
void Noter_Marges(const Definition_Machine& Machine, const Articulations_Controlees& a,
                  const Valeurs_Articulations& q, Suivi_Bloc& suivi);

// Whether no checked joint can reach its travel limit (or come within the machine's margin
// of it) between two steps of a pose move, from bounds on how far the wrist point, the
// platform and the tool axis can move between them: the wrist point moves at most S (the
// tip's move plus the arc the tool axis turns through at the wrist's distance), the column
// turns at most 2 S / r (r its least distance from the pivot), each joint follows. True
// only when every joint's margin at both steps exceeds twice its bound: the search
// between the steps could then find nothing, and is skipped. `pa`, `pb` are the two
// steps' poses in machine coordinates.
bool Pas_Sans_Risque(const Definition_Machine& Machine, const Articulations_Controlees& a,
                     const Valeurs_Articulations& qa, const Valeurs_Articulations& qb,
                     const Position_Outil& pa, const Position_Outil& pb);

// The first position found out of travel between two steps.
struct Depassement {
    int Element = -1;
    double Valeur = 0;
    double t = 0; // where, from 0 (the earlier step) to 1 (the later one)
    bool Trouve() const { return Element >= 0; }
};

// Searches the open span between the samples qa (t = 0) and qb (t = 1) of a move for a
// joint beyond its travel, sampling q(t) by halving the span where the joints' curvature
// could carry one beyond a limit by more than Tolerance_Depassement; the earliest sample
// found out of travel is returned. Every sample taken is noted in `suivi`. Allocation-free;
// the number of samples stays small away from the limits.
template <class Fonction>
Depassement Chercher_Entre_Pas(const Definition_Machine& Machine, const Articulations_Controlees& a,
                               Fonction&& q, const Valeurs_Articulations& qa, const Valeurs_Articulations& qb,
                               Suivi_Bloc& suivi, double ta = 0.0, double tb = 1.0, int profondeur = 0) {
    constexpr int Profondeur_Max = 14;
    const double tm = 0.5 * (ta + tb);
    const Valeurs_Articulations qm = q(tm);
    Noter_Marges(Machine, a, qm, suivi);
    int hors = -1;
    bool affiner = false;
    for (int k = 0; k < a.Nombre; ++k) {
        if (Articulation_Hors_Course(Machine, a, k, qm)) {
            if (hors < 0) hors = k;
            continue;
        }
        const Element_Machine& e = Machine.Elements[static_cast<std::size_t>(a.Elements[k])];
        const double va = Valeur_Controlee(a, k, qa), vb = Valeur_Controlee(a, k, qb),
                     vm = Valeur_Controlee(a, k, qm);
        // The midpoint's distance from the chord measures the curvature: a parabola through
        // the three samples rises at most that far above the higher end; twice that covers
        // the rest of a smooth curve. Below a quarter of the tolerance the curve is a chord.
        const double d = std::fabs(vm - 0.5 * (va + vb));
        if (!(d >= 0.25 * Tolerance_Depassement)) continue;
        const double haut = std::max({va, vb, vm}) + 2 * d, bas = std::min({va, vb, vm}) - 2 * d;
        if (haut > e.Maxi_axe + Tolerance_Depassement || bas < e.Mini_axe - Tolerance_Depassement)
            affiner = true;
    }
    if (hors < 0 && !affiner) return {};
    if (profondeur < Profondeur_Max) {
        const Depassement gauche = Chercher_Entre_Pas(Machine, a, q, qa, qm, suivi, ta, tm, profondeur + 1);
        if (gauche.Trouve()) return gauche;
    }
    if (hors >= 0) return {a.Elements[hors], Valeur_Controlee(a, hors, qm), tm};
    if (profondeur < Profondeur_Max)
        return Chercher_Entre_Pas(Machine, a, q, qm, qb, suivi, tm, tb, profondeur + 1);
    return {};
}

} // namespace halvex
