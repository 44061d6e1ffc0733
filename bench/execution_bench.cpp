// A 20,000-block 5-axis program run headless on the demonstration machine over its piece:
// with the checks along every move and without them (what the checks cost), and the whole
// run against its kinematics, placements and collision checks called directly (what the
// rest of the run costs: reading blocks, the panel, the log, the bookkeeping).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "iso/editeur_texte.h"
#include "simulation/collision_machine.h"
#include "iso/execute_programme.h"
#include "kinematics/calcul_position.h"
#include "programme_long.h"
#include "simulation/chargement.h"
#include "simulation/execution_mouvement.h"

namespace halvex::bench {
namespace {

constexpr int Blocs = 20000;

// Headless as halvex-sim runs: no window, so no panel to write at every move.
class Interface_Sans_Fenetre : public Interface_Silencieuse {
  public:
    bool Panneau_Visible() const override { return false; }
};

// The run's processor time in seconds (the machine's other work weighs less on it than on
// the wall clock), the machine freshly loaded, without a window as halvex-sim runs.
double Temps_Execution(bool controle_trajet, int* defauts = nullptr) {
    Interface_Sans_Fenetre ui;
    Simulateur s(ui);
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

// A move of the run as the executor saw it: its target, and the pose of each step.
struct Mouvement_Vu {
    Position_Outil Cible;
    Vecteur UVW;
    std::vector<Position_Outil> Pas;
};

bool Charger(Simulateur& s) {
    s.Dossier_Programme = HALVEX_DATA;
    Ouvrir_Choix_Machine(s);
    if (!Fermer_Choix_Machine(s)) return false;
    return Charger_Piece_Commande(s, std::string(HALVEX_DATA) + "/Piece_Demo.stl");
}

// The moves of the run, recorded through the run's hooks (one move per block here).
std::vector<Mouvement_Vu> Mouvements_Du_Programme() {
    Simulateur s;
    if (!Charger(s)) return {};
    std::vector<Mouvement_Vu> m(1);
    s.Sur_Pas = [&](const Position_Outil& p, int, int) { m.back().Pas.push_back(p); };
    s.Sur_Mouvement = [&](int, const Position_Outil& cible, bool) {
        m.back().Cible = cible;
        m.back().UVW = s.Position_UVW;
        m.emplace_back();
    };
    Editeur_Texte ed(Programme_Long(Blocs));
    Execute_Programme(s, ed);
    m.pop_back();
    return m;
}

// The processor time of the run's kinematics, placements and collision checks called
// directly on a freshly loaded machine: per move the inverse kinematics of the target (its
// travel check), per step the joints of the step's pose, their placement and the collision
// check, and at the end of the move the placement and the check at the target, as
// Deplacer_Outil makes them.
double Temps_Travail(const std::vector<Mouvement_Vu>& mouvements) {
    Simulateur s;
    if (!Charger(s)) return -1;
    Definition_Machine& m = s.Machine_Courante;
    const bool collision = s.Panel.CheckBox;
    Valeurs_Articulations q_prec{};
    for (std::size_t i = 0; i < q_prec.size() && i < m.Elements.size(); ++i)
        q_prec[i] = m.Elements[i].Valeur;
    int collisions = 0;
    const std::clock_t t0 = std::clock();
    for (const Mouvement_Vu& mv : mouvements) {
        const Valeurs_Axes cible = CalculPosition(m, s.Piece, mv.Cible, mv.UVW);
        benchmark::DoNotOptimize(cible);
        for (const Position_Outil& p : mv.Pas) {
            const Valeurs_Articulations q = Articulations_Pose(m, s.Piece, p, mv.UVW, q_prec[4]);
            // The driven axes and the struts, as the executor sets them.
            for (std::size_t i = 1; i < q.size() && i < m.Elements.size(); ++i)
                if (static_cast<int>(i) <= m.NB_axe || i >= 7) m.Elements[i].Valeur = q[i];
            q_prec = q;
            if (collision) collisions += Controle_Collision(s);
        }
        if (collision) collisions += Controle_Collision(s);
        Calcule_Placements(s);
    }
    const std::clock_t t1 = std::clock();
    benchmark::DoNotOptimize(collisions);
    return static_cast<double>(t1 - t0) / CLOCKS_PER_SEC;
}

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

    const std::vector<Mouvement_Vu> mouvements = Mouvements_Du_Programme();
    std::size_t pas = 0;
    for (const auto& mv : mouvements)
        pas += mv.Pas.size();
    double travail = 1e300;
    for (int k = 0; k < 5; ++k)
        travail = std::min(travail, Temps_Travail(mouvements));
    std::printf("execution: %.1f us par bloc; cinematique, placements et collisions seuls: %.1f us par bloc "
                "(%zu mouvements, %zu pas; temps processeur, meilleur de 5)\n",
                avec / Blocs * 1e6, travail / Blocs * 1e6, mouvements.size(), pas);
    std::printf("ratio execution/travail: %.2f\n", avec / travail);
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
