// Checked reading of the values of a definition file: the file parsed once, every value
// read whole and by the numeric reading rule, a value the model cannot hold thrown as a
// Refus_Ini naming the section and the key, for the reader to turn into one log line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "geometry/types.h"
#include "machine/ini.h"

namespace halvex {

// A limit of the model broken by the file: which section, which key, what is wrong.
struct Refus_Ini : std::runtime_error {
    Refus_Ini(std::string s, std::string c, const std::string& m)
        : std::runtime_error(m), Section(std::move(s)), Cle(std::move(c)) {}
    std::string Section, Cle;
};

class Lecteur_Ini {
  public:
    // Reads and parses the file once; a missing file reads as empty (every key missing).
    explicit Lecteur_Ini(const std::string& fichier) : doc_(Document_Ini::Lire(fichier)) {}
    explicit Lecteur_Ini(Document_Ini doc) : doc_(std::move(doc)) {}

    const Document_Ini& Document() const { return doc_; }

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
    Document_Ini doc_;
};

} // namespace halvex
