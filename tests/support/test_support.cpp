// Temporary folders and file helpers for the tests.
#include "test_support.h"

#include <fstream>
#include <iterator>
#include <random>

#include "simulation/chargement.h"

namespace halvex::test {

Dossier_Temporaire::Dossier_Temporaire() {
    std::random_device rd;
    // Two random_device draws make up the name, so tests running side by side get different
    // folders. create_directories throws if the folder cannot be made.
    chemin_ = std::filesystem::temp_directory_path() /
              ("halvex_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(chemin_);
}

Dossier_Temporaire::~Dossier_Temporaire() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when the removal fails.
    std::filesystem::remove_all(chemin_, ec);
}

std::string Dossier_Temporaire::Ecrire(const std::string& nom, const std::string& contenu) const {
    const auto p = chemin_ / nom;
    // Creating the parent folders lets nom hold subfolders such as "a/b.nc". Binary mode writes
    // "\r\n" exactly as given.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << contenu;
    return p.string();
}

std::string Lire_Tout(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    // A file that cannot be opened yields an empty string, because the iterator range is then
    // empty.
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool Charger_Machine_Demo(Simulateur& s) {
    s.Dossier_Programme = HALVEX_DATA;
    Ouvrir_Choix_Machine(s);
    return Fermer_Choix_Machine(s);
}

std::string Chemin_Demo(const std::string& nom) {
    return (std::filesystem::path(HALVEX_DATA) / nom).string();
}

} // namespace halvex::test
