// Checked reading of the values of a definition file: every value through Lire_Ini and
// the numeric reading rule, a value the model cannot hold thrown as a Refus_Ini naming
// the section and the key, for the reader to turn into one log line at its edge.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "geometry/types.h"

namespace halvex {

// A limit of the model broken by the file: which section, which key, what is wrong.
struct Refus_Ini : std::runtime_error {
    Refus_Ini(std::string s, std::string c, const std::string& m)
        : std::runtime_error(m), Section(std::move(s)), Cle(std::move(c)) {}
    std::string Section, Cle;
};

class Lecteur_Ini {
  public:
    explicit Lecteur_Ini(const std::string& fichier) : fichier_(fichier) {}

    std::string Texte(const std::string& s, const std::string& c) const;
    double Reel(const std::string& s, const std::string& c) const;
    // A real held in single precision: refused beyond the range of a float.
    float Simple(const std::string& s, const std::string& c) const;
    int16_t Entier16(const std::string& s, const std::string& c) const;
    int32_t Entier32(const std::string& s, const std::string& c) const;
    // A 16-bit whole number that must lie in [mini, maxi].
    int16_t Borne(const std::string& s, const std::string& c, int mini, int maxi) const;
    Vecteur Vecteur3(const std::string& s, const std::string& x, const std::string& y,
                     const std::string& z) const;

  private:
    const std::string& fichier_;
};

} // namespace halvex
