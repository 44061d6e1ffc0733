// The CSV outputs of a run: a text file streamed to a temporary file that replaces the
// target only once complete, and the machine columns the per-block and per-step rows share.
#pragma once

#include <string>
#include <string_view>

#include "machine/ini.h"
#include "simulation/simulateur.h"

namespace halvex {

// A file written whole or not at all, as the run goes (Ecriture_Atomique): the text goes to
// a temporary file beside `chemin`, which takes the place of `chemin` on Valider(). Dropped
// unvalidated, nothing is left. A target that cannot be written (read-only, a folder, a
// missing folder) is known at once: Ouvert() is false and Raison() tells why.
class Fichier_Flux {
  public:
    explicit Fichier_Flux(const std::string& chemin) { fichier_.Ouvrir(chemin, &raison_); }
    Fichier_Flux(const Fichier_Flux&) = delete;
    Fichier_Flux& operator=(const Fichier_Flux&) = delete;

    bool Ouvert() const { return fichier_.Ouvert(); }
    void Ecrire(std::string_view texte) { fichier_.Ecrire(texte); }
    // Flushes the file and puts it in place; False (and nothing in place) on any write error.
    bool Valider() { return fichier_.Valider(&raison_); }
    // Why the file could not be opened or written, in French.
    const std::string& Raison() const { return raison_; }

  private:
    Ecriture_Atomique fichier_;
    std::string raison_;
};

// ",axe1,axe2,axe3,axe4,axe5,v1,v2,v3,pointe_x,pointe_y,pointe_z": the values of elements
// 1 to 5, the strut lengths of elements 9, 12, 15 and the tool tip of the last placement
// pass (machine coordinates), as plain decimal text; an element the machine lacks is 0.
std::string Colonnes_Machine_Csv(const Simulateur& s);

} // namespace halvex
