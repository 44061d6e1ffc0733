// The processor probe of the start-up: the nominal clock and the type code of the
// processor, and the simulation step they call for on a slow x86 processor.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halvex {

// What the system tells of the processor, as read (nothing when a file cannot be read).
struct Sources_Processeur {
    std::optional<std::string> Frequence_Max_kHz; // cpufreq/cpuinfo_max_freq: the nominal clock, kHz
    std::optional<std::string> Infos_Cpu;         // /proc/cpuinfo: "model name ... @ 2.40GHz", "cpu MHz"
};

// Type codes: the x86 family is below 587, every other architecture above.
inline constexpr int Type_Processeur_X86 = 586;
inline constexpr int Type_Processeur_Autre = 1000;

// The nominal clock in MHz: the cpufreq maximum when it reads as a positive number, else
// the clock written after "@" in the first "model name" line, else the first "cpu MHz";
// 0 when none gives one.
double Frequence_Nominale_MHz(const Sources_Processeur& sources);
// The clock written after "@" in a model name ("... CPU @ 2.40GHz" gives 2400), 0 without.
double Frequence_Nom_Modele_MHz(std::string_view nom_modele);

// The type code of the processor this program runs on.
int Type_Processeur();

// The start value of the "Vitesse  Simulation" slider: its maximum 50 (fewest steps per
// move) on an x86 processor below 2096 MHz, or whose clock is unknown; else 10.
int Increment_Demarrage(double mhz, int type);

// Reads the two files of this machine.
Sources_Processeur Lire_Sources_Processeur();

} // namespace halvex
