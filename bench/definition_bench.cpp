// Reading machine definitions of 32,767 elements and macros of 32,767 moves: each file is
// parsed once, so the time grows with the file, and the limits are refused as fast.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "machine/definition_machine.h"
#include "machine/outils.h"
#include "base/journal.h"

namespace halvex::bench {
namespace {

std::filesystem::path Dossier() {
    static const std::filesystem::path d = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("halvex_bench_def_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return d;
}

// A definition of E + 1 elements, each with its full set of keys (about 20 lines each); with
// `associes`, element 0 names that many children (Element_V1 .. left out: each reads 0, so
// element 0 contains itself and the file is refused).
std::string Definition(int E, int associes, int mvt) {
    const auto chemin = Dossier() / ("def_" + std::to_string(E) + "_" + std::to_string(associes) + "_" +
                                     std::to_string(mvt) + ".ini");
    if (std::filesystem::exists(chemin)) return chemin.string();
    std::ofstream f(chemin, std::ios::binary);
    f << "[Machine]\r\nNom=Grande\r\nElement=" << E << "\r\nNB_axe=5\r\nElement_Collision=6\r\n"
      << "Element_Tripode=3\r\nElement_Principaux=6\r\nNb_Outil=0\r\n";
    for (int i = 0; i <= E; ++i) {
        f << "[Element" << i << "]\r\nNom=E" << i << "\r\nFichier=e" << i << ".stl\r\nCouleur=" << i % 16
          << "\r\nElement_Associe=" << (i == 0 ? associes : 0) << "\r\nMini_axe=-100\r\nMaxi_axe=100\r\n"
          << "Type_axe=" << (i % 3) << "\r\nOrigine_X=" << i << "\r\nOrigine_Y=0\r\nOrigine_Z=0.5\r\n"
          << "Vecteur_X=0\r\nVecteur_Y=0\r\nVecteur_Z=1\r\n";
    }
    f << "[Magasin]\r\nPositionMagasin=0\r\nMaxi_axe=8\r\n[Macro_outil]\r\nMvtA=" << mvt
      << "\r\nMvtA1=#,#,C\r\n";
    return chemin.string();
}

void BM_Definition(benchmark::State& state) {
    const int E = static_cast<int>(state.range(0));
    const std::string f = Definition(E, static_cast<int>(state.range(1)), 1);
    bool lu = false;
    for (auto _ : state) {
        Definition_Machine m;
        Etat_Vue vue;
        Grille grille;
        Couleur_RGB couleur;
        Journal log;
        lu = Charger_Definition_Machine(f, m, vue, grille, couleur, log);
        benchmark::DoNotOptimize(m);
    }
    state.counters["elements"] = E + 1;
    state.counters["charge"] = lu ? 1 : 0;
    state.counters["us/element"] =
        benchmark::Counter(static_cast<double>(E + 1),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Macro(benchmark::State& state) {
    const std::string f = Definition(10, 0, static_cast<int>(state.range(0)));
    bool lu = false;
    for (auto _ : state) {
        Journal log;
        lu = Lire_Comptes_Macro(f, log).has_value();
    }
    state.counters["accepte"] = lu ? 1 : 0;
}

} // namespace

// Element=32767: loads. Element_Associe=32767 on element 0: refused (it contains itself).
// 100 elements beside them show the time per element stays the same.
BENCHMARK(BM_Definition)
    ->Args({100, 0})
    ->Args({32767, 0})
    ->Args({32767, 32767})
    ->Unit(benchmark::kMillisecond);
// MvtA=32767 with one move line: refused.
BENCHMARK(BM_Macro)->Arg(1)->Arg(32767)->Unit(benchmark::kMillisecond);

} // namespace halvex::bench

BENCHMARK_MAIN();
