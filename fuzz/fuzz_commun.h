// Shared by the fuzz targets: inputs written to a scratch file, a silent user port, and a
// check that stops the fuzzer on a broken invariant.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "base/ports.h"

namespace halvex::fuzz {

// A folder of this process for scratch files (in memory when /dev/shm is there).
inline const std::filesystem::path& Dossier() {
    static const std::filesystem::path d = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        auto p = base / ("halvex_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Dossier(), ec);
        });
        return p;
    }();
    return d;
}

// Writes the bytes to `nom` in the scratch folder; the full path.
inline std::string Ecrire(const std::string& nom, const uint8_t* data, std::size_t taille) {
    const auto p = Dossier() / nom;
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(taille));
    return p.string();
}
inline std::string Ecrire(const std::string& nom, const std::string& texte) {
    return Ecrire(nom, reinterpret_cast<const uint8_t*>(texte.data()), texte.size());
}

// A broken invariant: said on stderr, then the fuzzer records the input.
inline void Exiger(bool condition, const char* quoi) {
    if (condition) return;
    std::fprintf(stderr, "invariant rompu : %s\n", quoi);
    std::abort();
}

class Interface_Muette : public Interface_Utilisateur {
  public:
    void Redessiner() override {}
    void Traiter_Evenements() override {}
    void Boite_Message(const std::string&, const std::string&) override {}
};

// The demonstration program folder (data/ of the source tree).
inline std::string Dossier_Demo() {
    return HALVEX_DATA;
}

} // namespace halvex::fuzz
