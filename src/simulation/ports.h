// The core's only ways out to the user: the interface port (redraw, event yield,
// message box) and the program editor port. Implemented by the Qt window, by the
// headless simulator and by the tests.
#pragma once

#include <cstdint>
#include <string>

namespace halvex {

class Interface_Utilisateur {
  public:
    virtual ~Interface_Utilisateur() = default;
    // Redraws the 3D view (Pic_Paint).
    virtual void Redessiner() = 0;
    // Lets pending user events run; this is where Escape reaches Arret_Demande.
    virtual void Traiter_Evenements() = 0;
    // An error message box (error icon) with its title and text.
    virtual void Boite_Message(const std::string& titre, const std::string& texte) = 0;
};

// The program editor, seen as numbered lines. A line's text excludes its line end;
// `Fin_De_Ligne` tells whether a line end (CR LF, LF or CR) follows it. The last line
// of a text that ends with a line end is the empty remainder, without line end.
class Editeur_Programme {
  public:
    virtual ~Editeur_Programme() = default;
    virtual int Nombre_Lignes() const = 0;
    virtual std::string Ligne(int i) const = 0;
    virtual bool Fin_De_Ligne(int i) const = 0;
    // Colour &H00BBGGRR and weight of line i (with its line end).
    virtual void Colorer_Ligne(int i, int32_t couleur, bool gras) = 0;
    // Replaces line i together with its line end by `texte` (which carries its own line
    // end, or none): the renumbering writes the line end back.
    virtual void Remplacer_Ligne(int i, const std::string& texte) = 0;
};

} // namespace halvex
