// Streamed, all-or-nothing CSV files and their shared machine columns.
#include "simulation/ecriture_csv.h"

#include <filesystem>
#include <random>

#include "geometry/texte.h"

namespace halvex {

Fichier_Flux::Fichier_Flux(std::string chemin) : chemin_(std::move(chemin)) {
    namespace fs = std::filesystem;
    const fs::path cible(chemin_);
    fs::path dossier = cible.parent_path();
    if (dossier.empty()) dossier = ".";
    std::random_device alea;
    temporaire_ =
        (dossier / (".~" + cible.filename().string() + "." + std::to_string(alea() % 1000000000U) + ".tmp"))
            .string();
    flux_.open(temporaire_, std::ios::binary | std::ios::trunc);
}

Fichier_Flux::~Fichier_Flux() {
    if (valide_) return;
    if (flux_.is_open()) flux_.close();
    std::error_code ec;
    std::filesystem::remove(temporaire_, ec);
}

bool Fichier_Flux::Valider() {
    if (!flux_.is_open()) return false;
    flux_.flush();
    const bool bon = static_cast<bool>(flux_);
    flux_.close();
    if (!bon || flux_.fail()) return false;
    std::error_code ec;
    std::filesystem::rename(temporaire_, chemin_, ec);
    if (ec) return false;
    valide_ = true;
    return true;
}

std::string Colonnes_Machine_Csv(const Simulateur& s) {
    const auto& el = s.Machine_Courante.Elements;
    std::string r;
    for (int e : {1, 2, 3, 4, 5, 9, 12, 15})
        r += "," + Texte_Decimal(static_cast<std::size_t>(e) < el.size()
                                     ? el[static_cast<std::size_t>(e)].Valeur
                                     : 0.0);
    for (double v : {s.Broche.Pointe_Outil.X, s.Broche.Pointe_Outil.Y, s.Broche.Pointe_Outil.Z})
        r += "," + Texte_Decimal(v);
    return r;
}

} // namespace halvex
