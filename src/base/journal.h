// The message log and the three warning lamps, as a model: the lines printed from the
// top of the log area, how many lines the area holds, and which lamps are lit.
// Depends on nothing, so every layer may report to it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace halvex {

class Journal {
  public:
    // Lamp 0 is neutral and never hidden; 1 means the last move was carried out; 2 a fault.
    static constexpr int Voyant_Neutre = 0;
    static constexpr int Voyant_Fait = 1;
    static constexpr int Voyant_Defaut = 2;

    // Clears the area; the next line is printed at the top.
    void Efface_Log();
    // Prints a line below the last one (clearing the area first when it is full), then
    // lights lamp `voyant` when it is 1 or 2 (the other lamps are left as they are).
    void Ecrit_Log(const std::string& texte, int voyant);
    // Hides lamps 1 and 2, lights lamp `voyant` (0 leaves the neutral state), clears the
    // log and prints `texte` as its first line.
    void Affiche_Message(const std::string& texte, int voyant);
    void Eteindre_Voyants();
    void Allumer_Voyant(int n);

    const std::vector<std::string>& Lignes() const { return lignes_; }
    // Whether lamp n (0..2) shows. Lamp 0 always does; it is covered when 1 or 2 is lit.
    bool Voyant(int n) const { return n >= 0 && n < 3 && voyants_[static_cast<std::size_t>(n)]; }
    // The lamp the user sees: 2 when lit, else 1 when lit, else 0.
    int Voyant_Visible() const { return voyants_[2] ? 2 : (voyants_[1] ? 1 : 0); }

    // How many lines the area holds; the window sets it from its font and height.
    int Capacite() const { return capacite_; }
    void Fixer_Capacite(int lignes) { capacite_ = lignes < 1 ? 1 : lignes; }

    // Called with every line as it is printed (the headless simulator echoes them).
    std::function<void(const std::string&)> Sur_Ligne;
    // Called after every change of the lines or lamps (the window repaints).
    std::function<void()> Sur_Changement;

  private:
    void Signaler();
    std::vector<std::string> lignes_;
    std::array<bool, 3> voyants_{true, false, false};
    int capacite_ = 26;
};

} // namespace halvex
