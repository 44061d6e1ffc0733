// Helpers shared by the tests: temporary folders, files written from text, and a
// user-interface port that records redraws, yields and message boxes.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/ports.h"

namespace halvex {
struct Simulateur;
}

namespace halvex::test {

// Loads machine 1 of the demonstration program folder (data/) as closing the machine
// chooser does, start move included. True when loaded.
bool Charger_Machine_Demo(Simulateur& s);
// Full path of a file of the demonstration program folder.
std::string Chemin_Demo(const std::string& nom);

// A fresh folder removed at the end of the test.
class Dossier_Temporaire {
  public:
    Dossier_Temporaire();
    ~Dossier_Temporaire();
    Dossier_Temporaire(const Dossier_Temporaire&) = delete;
    Dossier_Temporaire& operator=(const Dossier_Temporaire&) = delete;
    const std::filesystem::path& Chemin() const { return chemin_; }
    // Writes `contenu` as bytes into `nom` below the folder; returns the full path.
    std::string Ecrire(const std::string& nom, const std::string& contenu) const;

  private:
    std::filesystem::path chemin_;
};

std::string Lire_Tout(const std::string& chemin);

struct Boite_Recue {
    std::string titre, texte;
};

class Interface_Test : public Interface_Utilisateur {
  public:
    void Redessiner() override { ++Redessins; }
    void Traiter_Evenements() override {
        ++Evenements;
        if (Sur_Evenement) Sur_Evenement();
    }
    void Boite_Message(const std::string& titre, const std::string& texte) override {
        Boites.push_back({titre, texte});
    }
    long Redessins = 0;
    long Evenements = 0;
    std::vector<Boite_Recue> Boites;
    std::function<void()> Sur_Evenement;
};

} // namespace halvex::test
