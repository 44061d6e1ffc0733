// The collision check of a 10k-facet spindle head against a 100k-facet work piece over
// 1,000 poses near contact (some touching, some not), one pose per iteration.
#include <benchmark/benchmark.h>

#include "simulation/collision_machine.h"
#include "scene_bench.h"

namespace halvex::bench {
namespace {

void BM_Controle_Collision(benchmark::State& state) {
    Simulateur s;
    Preparer_Scene(s, Maillage_Tete(10000), Maillage_Piece(100000));
    const std::vector<Pose> poses = Poses_Proches(1000, 7);
    int contacts = 0;
    for (const Pose& p : poses) { // builds the facet trees and warms the caches
        Poser(s, p);
        contacts += Controle_Collision(s);
    }
    std::size_t k = 0;
    for (auto _ : state) {
        Poser(s, poses[k]);
        benchmark::DoNotOptimize(Controle_Collision(s));
        k = (k + 1) % poses.size();
    }
    state.counters["poses en contact"] = contacts;
}

BENCHMARK(BM_Controle_Collision)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace halvex::bench

BENCHMARK_MAIN();
