// The extended reading "ISO étendu": a block read by Lire_Bloc applied to the modal state
// of a run (modal groups, G90/G91, G20/G21, planes, arcs cut into chords, drilling
// cycles expanded into their moves), giving what the runner carries out and what it
// cannot. The default reading (Analyse_Bloc) is not touched by it.
#pragma once

#include <optional>

#include "iso/analyse_bloc.h"
#include "iso/bloc_iso.h"
#include "iso/plan_bloc.h"

namespace halvex {

// The modal state of a run in the extended reading (program coordinates, mm).
struct Etat_Etendu {
    // Pose, U V W, tool number, feed and M code as in the default reading; Code_G holds
    // the motion mode in force: 0, 1, 2, 3, a cycle (73, 81 to 89), 150 or 151, or
    // Code_G_Depart when none.
    Etat_Modal Modal;
    int Plan = 17;         // 17 XY, 18 ZX, 19 YZ
    bool Relatif = false;  // G91: X, Y, Z, U, V, W are increments
    bool Pouces = false;   // G20: lengths in inches
    bool Retour_R = false; // G99: cycles go back to the R plane (G98: to the start level)
    // The words a repeated cycle keeps (mm, as written: R and Z read against G90/G91).
    std::optional<double> Cycle_R, Cycle_Z, Cycle_Q;
};

// Applies block `b` to `e`: the modal groups in the order of execution (feed, tool,
// plane, units, distance mode, cycle return, then the motion), and what the runner does.
// A block without axis words makes no move; one in a mode the simulator does not carry
// out (G53, G28, G54, a cycle other than G81 to G83, ...) is reported in the plan.
Plan_Bloc Appliquer_Bloc(Etat_Etendu& e, const Bloc_Iso& b);

// The text of a G code given in tenths ("G1", "G61.1").
std::string Texte_Code_G(int dixiemes);

} // namespace halvex
