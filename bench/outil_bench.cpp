// A step's collision check on the demonstration machine with its first tool and a
// 100k-facet work piece, over 1,000 poses of the tool on the piece (cutting, tilted up to
// 25 degrees): the head alone (the check without the tool and the extra bodies), the whole
// check (head, holder, tool body and cutting part, column and struts), and FCL on the same
// solids (the same pairs in the same order, fcl::collide with the default request, first
// contact ends). Prints "ratio <name>: <value>" lines, and the allocations per check.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <fcl/geometry/bvh/BVH_model.h>
#include <fcl/math/bv/OBBRSS.h>
#include <fcl/narrowphase/collision.h>
#include <fcl/narrowphase/collision_object.h>

#include "geometry/fonction.h"
#include "kinematics/calcul_position.h"
#include "kinematics/composition.h"
#include "kinematics/placement.h"
#include "machine/import_stl.h"
#include "scene_bench.h"
#include "simulation/chargement.h"
#include "simulation/collision_machine.h"
#include "simulation/gestion_outil.h"

// Every allocation of the process is counted, to show that a check allocates nothing.
// (GCC takes the free of a replaced operator new for a mismatch.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace halvex::bench {
namespace {

using Modele_FCL = fcl::BVHModel<fcl::OBBRSSd>;

std::shared_ptr<Modele_FCL> Modele(const std::vector<Facette>& f) {
    std::vector<fcl::Vector3d> points;
    std::vector<fcl::Triangle> triangles;
    for (const Facette& t : f) {
        const std::size_t k = points.size();
        for (const Vecteur* p : {&t.Sommet1, &t.Sommet2, &t.Sommet3})
            points.emplace_back(p->X, p->Y, p->Z);
        triangles.emplace_back(k, k + 1, k + 2);
    }
    auto b = std::make_shared<Modele_FCL>();
    b->beginModel();
    b->addSubModel(points, triangles);
    b->endModel();
    return b;
}

std::vector<Facette> Facettes(const Maillage& m) {
    std::vector<Facette> f;
    for (std::size_t k = 0; k + 2 < m.Sommets.size(); k += 3)
        f.push_back({m.Sommets[k], m.Sommets[k + 1], m.Sommets[k + 2]});
    return f;
}

fcl::Transform3d Transformation(const Matrice4& M) {
    fcl::Transform3d T = fcl::Transform3d::Identity();
    fcl::Matrix3d L;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            L(r, c) = M[static_cast<std::size_t>(4 * c + r)];
    T.linear() = L;
    T.translation() = fcl::Vector3d(M[12], M[13], M[14]);
    return T;
}

// The machine's state at one pose: the values of elements 1 to 15.
struct Etat {
    double Valeurs[16];
};

struct Objet_FCL {
    std::unique_ptr<fcl::CollisionObjectd> Objet;
    std::vector<fcl::Transform3d> Poses; // one per machine state
};

// 1,000 steps of a raster over the piece: ten rows 40 mm apart, 100 steps of 3.4 mm along
// each (the increment of a run is a few mm), the tip from 2 mm in the piece to 3 mm above,
// the tool tilted up to 25 degrees and turning slowly.
std::vector<Pose> Poses_Parcours() {
    std::vector<Pose> p;
    for (int rang = 0; rang < 10; ++rang)
        for (int k = 0; k < 100; ++k) {
            const int n = 100 * rang + k;
            const double x = (rang % 2 == 0 ? -170.0 + 3.4 * k : 170.0 - 3.4 * k), y = -180.0 + 40.0 * rang;
            Pose q;
            q.Pointe = {x, y, Hauteur_Piece(x, y) - 2.0 + 5.0 * (0.5 + 0.5 * std::sin(n / 7.0))};
            const double a = n / 30.0;
            q.Axe_Inclinaison = {std::cos(a), std::sin(a), 0};
            q.Inclinaison = 25.0 * std::fabs(std::sin(n / 50.0));
            p.push_back(q);
        }
    return p;
}

struct Scene_Outil {
    Simulateur s;
    std::vector<Etat> etats;
    std::vector<bool> reponses_tete, reponses;
    // FCL: the bodies in the order of our check, the piece and the floor.
    std::vector<Objet_FCL> corps;
    std::vector<bool>
        contre_piece; // whether body k meets the piece (the cutting part does not, on a feed move)
    std::unique_ptr<fcl::CollisionObjectd> piece, sol;

    explicit Scene_Outil(bool aleatoire) {
        s.Dossier_Programme = HALVEX_DATA;
        Ouvrir_Choix_Machine(s);
        if (!Fermer_Choix_Machine(s)) std::abort();
        Changer_Outil(s, 1);
        Maillage mp = Maillage_Piece(100000);
        s.Piece.Maillage = mp;
        s.Piece.Type_axe = Axe_Piece;
        s.Piece.Vecteur_Axe = {0, 0, 1};
        Journal j;
        Partitionner_Element(s.Piece, false, j);
        Calcule_Matrice_Piece(s.Piece);
        s.Piece_Chargee = true;
        s.Panel.CheckBox = false;

        // The poses the machine can reach, as axis values: the steps of a raster over the
        // piece (as a run goes, each step near the one before), or poses drawn at random.
        for (const Pose& p : aleatoire ? Poses_Proches(1000, 7) : Poses_Parcours()) {
            Matrice4 R = Matrice_Identite;
            Tourner_Matrice(R, p.Inclinaison, p.Axe_Inclinaison);
            const Position_Outil cible{p.Pointe.X, p.Pointe.Y, p.Pointe.Z, R[8], R[9], R[10]};
            const Valeurs_Axes a = CalculPosition(s.Machine_Courante, s.Piece, cible, s.Position_UVW);
            Etat e;
            bool dans = true;
            for (int i = 1; i <= 15; ++i) {
                const auto& el = s.Machine_Courante.Elements[static_cast<std::size_t>(i)];
                e.Valeurs[i] = i <= 5 ? a[static_cast<std::size_t>(i)] : el.Valeur;
                if ((i <= 5 || i == 9 || i == 12 || i == 15) &&
                    (e.Valeurs[i] < el.Mini_axe || e.Valeurs[i] > el.Maxi_axe))
                    dans = false;
            }
            if (dans) etats.push_back(e);
        }

        // FCL models of the same solids: head, holder, body, cutting part, extra bodies.
        Controle_Collision(s); // builds our solids
        const auto& m = s.Machine_Courante;
        const Cache_Collision& c = s.Acceleration_Collision;
        std::vector<std::vector<Facette>> solides{Facettes(m.Elements[6].Maillage), c.Outil.Porte.Facettes,
                                                  c.Outil.Corps.Facettes, c.Outil.Coupe.Facettes};
        contre_piece = {true, true, true, false};
        for (int16_t n : m.Elements_Collision_Supplementaires) {
            solides.push_back(Facettes(m.Elements[static_cast<std::size_t>(n)].Maillage));
            contre_piece.push_back(true);
        }
        for (const auto& f : solides) {
            Objet_FCL o;
            o.Objet = std::make_unique<fcl::CollisionObjectd>(Modele(f));
            corps.push_back(std::move(o));
        }
        piece = std::make_unique<fcl::CollisionObjectd>(Modele(Facettes(mp)));
        piece->setTransform(Transformation(s.Piece.Matrice));
        piece->computeAABB();
        sol = std::make_unique<fcl::CollisionObjectd>(
            Modele({s.Grille_Sol.Triangle_Grille_1, s.Grille_Sol.Triangle_Grille_2}));
        sol->computeAABB();

        for (std::size_t k = 0; k < etats.size(); ++k) {
            Poser(k);
            Calcule_Placements(m_(), s.Piece, s.Broche);
            std::vector<Matrice4> poses;
            std::vector<uint8_t> placees;
            Calcule_Poses_Dessin(m, poses, placees);
            const Matrice4 outil = Repere_Outil(m);
            corps[0].Poses.push_back(Transformation(m.Elements[6].Matrice));
            for (std::size_t i = 1; i <= 3; ++i)
                corps[i].Poses.push_back(Transformation(outil));
            for (std::size_t i = 0; i < m.Elements_Collision_Supplementaires.size(); ++i)
                corps[4 + i].Poses.push_back(
                    Transformation(poses[static_cast<std::size_t>(m.Elements_Collision_Supplementaires[i])]));
        }
    }
    Definition_Machine& m_() { return s.Machine_Courante; }

    void Poser(std::size_t k) {
        auto& el = s.Machine_Courante.Elements;
        for (int i = 1; i <= 15; ++i)
            el[static_cast<std::size_t>(i)].Valeur = etats[k].Valeurs[i];
    }
    void Tete_Seule(bool oui) {
        s.Panel.Controle_Outil = !oui;
        static std::vector<int16_t> gardes;
        auto& liste = s.Machine_Courante.Elements_Collision_Supplementaires;
        if (oui && !liste.empty()) gardes.swap(liste);
        if (!oui && liste.empty()) gardes.swap(liste);
    }
    bool Notre_Reponse(std::size_t k) {
        Poser(k);
        return Controle_Collision(s);
    }
    void Placer_FCL(std::size_t k) {
        for (auto& o : corps) {
            o.Objet->setTransform(o.Poses[k]);
            o.Objet->computeAABB();
        }
    }
    bool Reponse_FCL() {
        fcl::CollisionRequestd requete;
        for (std::size_t i = 0; i < corps.size(); ++i) {
            fcl::CollisionResultd r;
            fcl::collide(corps[i].Objet.get(), sol.get(), requete, r);
            if (r.isCollision()) return true;
            if (!contre_piece[i]) continue;
            fcl::CollisionResultd r2;
            fcl::collide(corps[i].Objet.get(), piece.get(), requete, r2);
            if (r2.isCollision()) return true;
        }
        return false;
    }
};

// HALVEX_POSES_ALEATOIRES set: poses drawn at random instead of the steps of a raster
// (no step near the one before: the worst case for what is kept from step to step).
Scene_Outil& La_Scene() {
    static Scene_Outil scene(std::getenv("HALVEX_POSES_ALEATOIRES") != nullptr);
    return scene;
}

void BM_Tete_Seule(benchmark::State& state) {
    Scene_Outil& sc = La_Scene();
    sc.Tete_Seule(true);
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sc.Notre_Reponse(k));
        k = (k + 1) % sc.etats.size();
    }
    sc.Tete_Seule(false);
}

void BM_Outil_Et_Corps(benchmark::State& state) {
    Scene_Outil& sc = La_Scene();
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sc.Notre_Reponse(k));
        k = (k + 1) % sc.etats.size();
    }
}

void BM_FCL_Memes_Solides(benchmark::State& state) {
    Scene_Outil& sc = La_Scene();
    std::size_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sc.Placer_FCL(k);
        state.ResumeTiming();
        benchmark::DoNotOptimize(sc.Reponse_FCL());
        k = (k + 1) % sc.etats.size();
    }
}

BENCHMARK(BM_Tete_Seule)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Outil_Et_Corps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FCL_Memes_Solides)->Unit(benchmark::kMicrosecond);

using Horloge = std::chrono::steady_clock;

struct Statistiques {
    double moyenne, mediane, p99;
};

Statistiques Statistiques_De(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    double somme = 0;
    for (double x : t)
        somme += x;
    auto rang = [&](double q) {
        return t[std::min(t.size() - 1, static_cast<std::size_t>(q * (t.size() - 1) + 0.5))];
    };
    return {somme / static_cast<double>(t.size()), rang(0.5), rang(0.99)};
}

double Secondes(Horloge::time_point a, Horloge::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void Ratios() {
    Scene_Outil& sc = La_Scene();
    const std::size_t n = sc.etats.size();
    std::vector<double> tete(n, 1e9), tout(n, 1e9), fcl_t(n, 1e9);
    int contacts_tete = 0, contacts = 0, differentes = 0;
    long allocations_tout = 0;
    // Each query nine times, the three alternating; the fastest run of each counts.
    for (int tour = 0; tour < 9; ++tour)
        for (std::size_t k = 0; k < n; ++k) {
            sc.Tete_Seule(true);
            auto a = Horloge::now();
            const bool t = sc.Notre_Reponse(k);
            auto b = Horloge::now();
            tete[k] = std::min(tete[k], Secondes(a, b));
            sc.Tete_Seule(false);
            const long avant = allocations.load();
            a = Horloge::now();
            const bool r = sc.Notre_Reponse(k);
            b = Horloge::now();
            if (tour > 0) allocations_tout += allocations.load() - avant;
            tout[k] = std::min(tout[k], Secondes(a, b));
            sc.Placer_FCL(k);
            a = Horloge::now();
            const bool f = sc.Reponse_FCL();
            b = Horloge::now();
            fcl_t[k] = std::min(fcl_t[k], Secondes(a, b));
            if (tour == 0) {
                contacts_tete += t;
                contacts += r;
                differentes += r != f;
            }
        }
    const Statistiques T = Statistiques_De(tete), N = Statistiques_De(tout), F = Statistiques_De(fcl_t);
    std::printf("poses: %zu reachable, %d with the head touching, %d with a body touching\n", n,
                contacts_tete, contacts);
    std::printf("head only: mean %.2f us, median %.2f us, p99 %.2f us\n", T.moyenne * 1e6, T.mediane * 1e6,
                T.p99 * 1e6);
    std::printf("head, tool, holder, column, struts: mean %.2f us, median %.2f us, p99 %.2f us\n",
                N.moyenne * 1e6, N.mediane * 1e6, N.p99 * 1e6);
    std::printf("fcl, same solids and pairs: mean %.2f us, median %.2f us, p99 %.2f us\n", F.moyenne * 1e6,
                F.mediane * 1e6, F.p99 * 1e6);
    std::printf("ratio outil/tete mean: %.2f\n", N.moyenne / T.moyenne);
    std::printf("ratio outil/tete median: %.2f\n", N.mediane / T.mediane);
    std::printf("ratio outil/fcl mean: %.2f\n", N.moyenne / F.moyenne);
    std::printf("ratio outil/fcl median: %.2f\n", N.mediane / F.mediane);
    std::printf("ratio outil/fcl p99: %.2f\n", N.p99 / F.p99);
    std::printf("answers differing from fcl: %d\n", differentes);
    {
        // Rapid moves: the cutting part meets the piece too, and most steps touch it.
        sc.s.Deplacement_Rapide = true;
        sc.contre_piece[3] = true;
        std::vector<double> nous(n, 1e9), eux(n, 1e9);
        int touches = 0, autres = 0;
        for (int tour = 0; tour < 9; ++tour)
            for (std::size_t k = 0; k < n; ++k) {
                auto a = Horloge::now();
                const bool r = sc.Notre_Reponse(k);
                auto b = Horloge::now();
                nous[k] = std::min(nous[k], Secondes(a, b));
                sc.Placer_FCL(k);
                a = Horloge::now();
                const bool f = sc.Reponse_FCL();
                b = Horloge::now();
                eux[k] = std::min(eux[k], Secondes(a, b));
                if (tour == 0) {
                    touches += r;
                    autres += r != f;
                }
            }
        const Statistiques R = Statistiques_De(nous), G = Statistiques_De(eux);
        std::printf("rapid moves: %d steps touching; ours median %.2f us, fcl median %.2f us\n", touches,
                    R.mediane * 1e6, G.mediane * 1e6);
        std::printf("ratio rapide/fcl mean: %.2f\n", R.moyenne / G.moyenne);
        std::printf("ratio rapide/fcl median: %.2f\n", R.mediane / G.mediane);
        std::printf("answers differing from fcl (rapid): %d\n", autres);
        sc.s.Deplacement_Rapide = false;
        sc.contre_piece[3] = false;
    }
    if (std::getenv("HALVEX_DETAIL")) {
        // Each part alone over the same steps.
        auto mesurer = [&](const char* nom, bool outil, bool supplementaires) {
            sc.Tete_Seule(true);
            sc.s.Panel.Controle_Outil = outil;
            if (supplementaires) sc.Tete_Seule(false), sc.s.Panel.Controle_Outil = outil;
            std::vector<double> t(n, 1e9);
            for (int tour = 0; tour < 5; ++tour)
                for (std::size_t k = 0; k < n; ++k) {
                    const auto a = Horloge::now();
                    benchmark::DoNotOptimize(sc.Notre_Reponse(k));
                    t[k] = std::min(t[k], Secondes(a, Horloge::now()));
                }
            std::printf("%s: median %.3f us\n", nom, Statistiques_De(t).mediane * 1e6);
            sc.Tete_Seule(false);
        };
        mesurer("head", false, false);
        mesurer("head and tool", true, false);
        mesurer("head and extra bodies", false, true);
        mesurer("all", true, true);
    }
    std::printf("allocations per check: %.3f\n", static_cast<double>(allocations_tout) / (8.0 * n));
}

} // namespace
} // namespace halvex::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    halvex::bench::Ratios();
    return 0;
}
