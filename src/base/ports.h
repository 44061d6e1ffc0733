// The core's only ways out to the user: the interface port (redraw, event yield,
// message box) and the program editor port. Implemented by the Qt window, by the
// headless simulator and by the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    // Sets the drawing context of the 3D view up anew (a machine load does it).
    virtual void Reinitialiser_Vue() {}
    // The first frame of a machine load: grid off, render mode 1, no tool path, boxes on.
    virtual void Dessiner_Chargement() { Redessiner(); }
    // Applies the light of the three light scroll bars (Panel.HScroll) to the view.
    virtual void Init_Lumiere() {}
    // A frame of a moving machine not drawn (the option "Animation" off): the window gets
    // its turn as after a redraw (events, pause), without drawing.
    virtual void Tour_Sans_Image() {}
    // A long load in progress: `etape` says what is being done ("Lecture de piece.stl"),
    // `fait` of `total` units. Called now and then on the thread that started the load, never
    // on another. False when the user abandons the load; without a window, always true.
    virtual bool Suivre_Chargement(const std::string& /*etape*/, uint64_t /*fait*/, uint64_t /*total*/) {
        return true;
    }
    // Whether the panel's boxes are shown while a program runs. Without a window (halvex-sim)
    // the position boxes are not written at every move of a run: their values are kept and
    // written once, as the last move left them, when the run ends.
    virtual bool Panneau_Visible() const { return true; }
    // A question with the answers `choix`: the index of the one taken. Without a user to ask
    // (headless), the first answer, which is the default.
    virtual int Question(const std::string& /*titre*/, const std::string& /*texte*/,
                         const std::vector<std::string>& /*choix*/) {
        return 0;
    }
};

// The program editor, seen as numbered lines. A line's text excludes its line end;
// `Fin_De_Ligne` gives the line end that follows it ("\r\n", "\n", "\r", or "" for the
// last line). A text that ends with a line end has an empty last line.
class Editeur_Programme {
  public:
    virtual ~Editeur_Programme() = default;
    virtual int Nombre_Lignes() const = 0;
    virtual std::string Ligne(int i) const = 0;
    virtual std::string Fin_De_Ligne(int i) const = 0;
    // Colour (&H00BBGGRR) of line i with its line end; its weight is left as it is.
    virtual void Colorer_Ligne(int i, int32_t couleur) = 0;
    // Weight of line i with its line end.
    virtual void Graisser_Ligne(int i, bool gras) = 0;
    // The mark of a block the run did not simulate in full, set or taken off line i; its
    // colour and weight are left as they are.
    virtual void Marquer_Non_Simule(int i, bool marque) = 0;
    // Replaces the text of line i; its line end stays.
    virtual void Remplacer_Ligne(int i, const std::string& texte) = 0;
    // Replaces the whole text (a program file loaded); colours and weights are reset.
    virtual void Fixer_Texte(const std::string& texte) = 0;
    // The walk has reached line i (the window shows it as the selection).
    virtual void Selectionner_Ligne(int /*i*/) {}
};

} // namespace halvex
