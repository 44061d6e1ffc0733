// Reading and partitioning generated ASCII STL meshes of 10k and 100k facets.
#include <benchmark/benchmark.h>

#include <map>

#include "geometry/fonction.h"
#include "machine/import_stl.h"
#include "scene_bench.h"

namespace halvex::bench {
namespace {

// Filled by main before any benchmark runs. Its keys must match the Arg values, since at() throws
// for a missing one.
std::map<int64_t, std::string> Fichiers; // facet count asked -> path

void BM_Lire_STL(benchmark::State& state) {
    const std::string& chemin = Fichiers.at(state.range(0));
    Maillage m;
    Journal log;
    Interface_Silencieuse ui;
    for (auto _ : state) {
        // Emptied each iteration so every read starts from an empty mesh instead of adding to the
        // last one.
        Vider_Maillage(m);
        benchmark::DoNotOptimize(Lire_STL(chemin, m, false, log, ui));
    }
    state.counters["facettes"] = m.NbFacettes;
    // kIsRate divides facets times iterations by the elapsed time. The count is what was read:
    // 10362 for Arg 10000, from Maillage_Piece.
    state.counters["facettes/s"] = benchmark::Counter(static_cast<double>(m.NbFacettes) * state.iterations(),
                                                      benchmark::Counter::kIsRate);
}

void BM_Partitionner_Element(benchmark::State& state) {
    Element_Machine e;
    Journal log;
    Interface_Silencieuse ui;
    // Read once before the timed loop, so only the repeated partitioning of the same element is
    // measured.
    Lire_STL(Fichiers.at(state.range(0)), e.Maillage, false, log, ui);
    for (auto _ : state)
        Partitionner_Element(e, false, log);
    state.counters["facettes"] = e.Maillage.NbFacettes;
}

void BM_Lire_Et_Partitionner(benchmark::State& state) {
    Element_Machine e;
    Journal log;
    Interface_Silencieuse ui;
    for (auto _ : state) {
        // Each iteration times a whole load: emptying, reading and partitioning.
        Vider_Maillage(e.Maillage);
        Lire_STL(Fichiers.at(state.range(0)), e.Maillage, true, log, ui);
        Partitionner_Element(e, false, log);
    }
    state.counters["facettes"] = e.Maillage.NbFacettes;
}

BENCHMARK(BM_Lire_STL)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Partitionner_Element)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lire_Et_Partitionner)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace halvex::bench

int main(int argc, char** argv) {
    using namespace halvex::bench;
    // Declared first in main so the STL files outlive every benchmark and are removed at return,
    // including the early return on bad arguments.
    Dossier_Bench dossier;
    for (int n : {10000, 100000}) {
        const std::string chemin = dossier.Chemin("piece_" + std::to_string(n) + ".stl");
        Ecrire_STL_Ascii(chemin, Maillage_Piece(n), "piece");
        Fichiers[n] = chemin;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
