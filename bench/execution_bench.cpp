// A 20,000-block 5-axis program run headless on the demonstration machine over its piece,
// with the checks along every move and without them: what the checks cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "programme_long.h"
#include "simulation/chargement.h"

namespace halvex::bench {
namespace {

constexpr int Blocs = 20000;

// The run's processor time in seconds (the machine's other work weighs less on it than on
// the wall clock), the machine freshly loaded.
double Temps_Execution(bool controle_trajet, int* defauts = nullptr) {
    Simulateur s;
    s.Dossier_Programme = HALVEX_DATA;
    Ouvrir_Choix_Machine(s);
    if (!Fermer_Choix_Machine(s)) return -1;
    Charger_Piece_Commande(s, std::string(HALVEX_DATA) + "/Piece_Demo.stl");
    s.Controle_Trajet = controle_trajet;
    Editeur_Texte ed(Programme_Long(Blocs));
    const std::clock_t t0 = std::clock();
    const bool fin = Execute_Programme(s, ed);
    const std::clock_t t1 = std::clock();
    if (defauts) *defauts = fin ? s.Evenements.Defauts() : -1;
    return static_cast<double>(t1 - t0) / CLOCKS_PER_SEC;
}

void BM_Execution(benchmark::State& state) {
    const bool controle = state.range(0) != 0;
    for (auto _ : state)
        state.SetIterationTime(Temps_Execution(controle));
    state.counters["us par bloc"] = benchmark::Counter(Blocs, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

BENCHMARK(BM_Execution)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The ratio, from runs alternated so that the machine's load weighs on both alike.
void Ratio() {
    int defauts = 0;
    double avec = 1e300, sans = 1e300;
    for (int k = 0; k < 5; ++k) {
        sans = std::min(sans, Temps_Execution(false));
        avec = std::min(avec, Temps_Execution(true, &defauts));
    }
    std::printf("ratio controle trajet/sans: %.3f (%d blocs, %.1f us par bloc avec, %d defaut)\n",
                avec / sans, Blocs, avec / Blocs * 1e6, defauts);
}

} // namespace
} // namespace halvex::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    halvex::bench::Ratio();
    benchmark::Shutdown();
    return 0;
}
