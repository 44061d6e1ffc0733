// The CSV outputs of a run: a text file streamed to a temporary file that replaces the
// target only once complete, and the machine columns the per-block and per-step rows share.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "simulation/simulateur.h"

namespace halvex {

// A file written whole or not at all: the text goes to a temporary file beside `chemin`,
// which takes the place of `chemin` on Valider(). Dropped unvalidated, nothing is left.
class Fichier_Flux {
  public:
    explicit Fichier_Flux(std::string chemin);
    ~Fichier_Flux();
    Fichier_Flux(const Fichier_Flux&) = delete;
    Fichier_Flux& operator=(const Fichier_Flux&) = delete;

    // False when the temporary file could not be created.
    bool Ouvert() const { return flux_.is_open(); }
    void Ecrire(std::string_view texte) {
        flux_.write(texte.data(), static_cast<std::streamsize>(texte.size()));
    }
    // Closes the temporary file and puts it in place; False (and nothing in place) on any
    // write error.
    bool Valider();

  private:
    std::string chemin_, temporaire_;
    std::ofstream flux_;
    bool valide_ = false;
};

// ",axe1,axe2,axe3,axe4,axe5,v1,v2,v3,pointe_x,pointe_y,pointe_z": the values of elements
// 1 to 5, the strut lengths of elements 9, 12, 15 and the tool tip of the last placement
// pass (machine coordinates), as plain decimal text; an element the machine lacks is 0.
std::string Colonnes_Machine_Csv(const Simulateur& s);

} // namespace halvex
