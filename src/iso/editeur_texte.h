// The program editor port on a plain string: used by the headless simulator and by the
// tests. Lines end with CR LF, LF or CR alike; each keeps its colour, weight and
// the mark of a block not simulated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"

namespace halvex {

class Editeur_Texte : public Editeur_Programme {
  public:
    explicit Editeur_Texte(std::string_view texte = {});

    void Fixer_Texte(const std::string& texte) override;
    // The whole text with its original line ends.
    std::string Texte() const;

    int Nombre_Lignes() const override { return static_cast<int>(lignes_.size()); }
    std::string Ligne(int i) const override { return lignes_[static_cast<std::size_t>(i)].texte; }
    std::string Fin_De_Ligne(int i) const override { return lignes_[static_cast<std::size_t>(i)].fin; }
    void Colorer_Ligne(int i, int32_t couleur) override {
        lignes_[static_cast<std::size_t>(i)].couleur = couleur;
    }
    void Graisser_Ligne(int i, bool gras) override { lignes_[static_cast<std::size_t>(i)].gras = gras; }
    void Marquer_Non_Simule(int i, bool marque) override {
        lignes_[static_cast<std::size_t>(i)].non_simule = marque;
    }
    void Remplacer_Ligne(int i, const std::string& texte) override {
        lignes_[static_cast<std::size_t>(i)].texte = texte;
    }
    void Selectionner_Ligne(int i) override { selection_ = i; }

    int32_t Couleur(int i) const { return lignes_[static_cast<std::size_t>(i)].couleur; }
    bool Gras(int i) const { return lignes_[static_cast<std::size_t>(i)].gras; }
    bool Non_Simule(int i) const { return lignes_[static_cast<std::size_t>(i)].non_simule; }
    int Selection() const { return selection_; }

  private:
    struct Ligne_Editeur {
        std::string texte;
        std::string fin;
        int32_t couleur = 0;
        bool gras = false;
        bool non_simule = false;
    };
    std::vector<Ligne_Editeur> lignes_;
    int selection_ = 0;
};

// Splits a text into lines and their line ends ("\r\n", "\n", "\r"); a text that ends
// with a line end, and the empty text, end with an empty line.
std::vector<std::pair<std::string, std::string>> Decouper_En_Lignes(std::string_view texte);

} // namespace halvex
