// Construction of a simulator and the headless port.
#include "simulation/simulateur.h"

#include <iostream>

namespace halvex {

void Interface_Silencieuse::Boite_Message(const std::string& titre, const std::string& texte) {
    std::cerr << titre << " : " << texte << '\n';
}

Simulateur::Simulateur() : Ui(&silencieuse_) {}

Simulateur::Simulateur(Interface_Utilisateur& ui) : Ui(&ui) {}

} // namespace halvex
