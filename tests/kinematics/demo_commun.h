// The demonstration tripod TR-600 as the kinematics tests load it from the program folder.
#pragma once

#include <string>

#include "machine/definition_machine.h"
#include "machine/ini.h"
#include "base/journal.h"
#include "tripode_demo.h"

namespace halvex::test {

inline std::string Fichier_Machine_Demo() {
    return Joindre_Chemin(Joindre_Chemin(Joindre_Chemin(HALVEX_DATA, "Machine_def"), demo::Repertoire),
                          demo::Fichier_Definition);
}

// The definition of the demo machine, read by the system's own reader.
struct Definition_Demo {
    Definition_Machine Machine;
    Etat_Vue Vue;
    Grille Sol;
    Couleur_RGB Couleur_Piece;
    Journal Log;
    bool Chargee = false;
    Definition_Demo() {
        Chargee = Charger_Definition_Machine(Fichier_Machine_Demo(), Machine, Vue, Sol, Couleur_Piece, Log);
    }
};

} // namespace halvex::test
