// Side by side with the peer libraries, on the same inputs: the collision check against
// FCL (OBBRSS trees, fcl::collide with the default request, which stops at the first
// contact) over 1,000 poses near contact, every answer compared; the clearance (the exact
// least distance between the two meshes) against fcl::distance on the same trees, over
// the same poses and the same poses 20 mm higher, every distance compared; the reading of
// a 100k-facet ASCII STL against Assimp::Importer::ReadFile(path, 0). Besides Google
// Benchmark's table, prints one "ratio <name>: <value>" line per figure (ours / theirs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <fcl/geometry/bvh/BVH_model.h>
#include <fcl/math/bv/OBBRSS.h>
#include <fcl/narrowphase/collision.h>
#include <fcl/narrowphase/collision_object.h>
#include <fcl/narrowphase/distance.h>

#include "kinematics/placement.h"
#include "simulation/collision_machine.h"
#include "simulation/jeu_machine.h"
#include "geometry/fonction.h"
#include "machine/import_stl.h"
#include "scene_bench.h"

namespace halvex::bench {
namespace {

using Modele_FCL = fcl::BVHModel<fcl::OBBRSSd>;

std::shared_ptr<Modele_FCL> Modele(const Maillage& m) {
    std::vector<fcl::Vector3d> points;
    std::vector<fcl::Triangle> triangles;
    for (std::size_t k = 0; k + 2 < m.Sommets.size(); k += 3) {
        for (std::size_t s = 0; s < 3; ++s)
            points.emplace_back(m.Sommets[k + s].X, m.Sommets[k + s].Y, m.Sommets[k + s].Z);
        triangles.emplace_back(k, k + 1, k + 2);
    }
    auto b = std::make_shared<Modele_FCL>();
    b->beginModel();
    b->addSubModel(points, triangles);
    b->endModel();
    return b;
}

// The placement matrix (column-major, columns the element's axes) as an FCL transform.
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

// One scene shared by every benchmark and by the ratio figures.
struct Scene {
    Simulateur s;
    std::vector<Pose> poses = Poses_Proches(1000, 7);
    // The same poses raised by 20 mm: clearances of about 20 mm.
    std::vector<Pose> poses_hautes;
    std::vector<fcl::Transform3d> tete_fcl, piece_fcl, tete_haute_fcl;
    std::shared_ptr<Modele_FCL> tete, piece;
    std::unique_ptr<fcl::CollisionObjectd> objet_tete, objet_piece;
    std::vector<bool> nos_reponses;
    Dossier_Bench dossier;
    std::string fichier_100k;

    Scene() {
        Maillage mt = Maillage_Tete(10000), mp = Maillage_Piece(100000);
        tete = Modele(mt);
        piece = Modele(mp);
        fichier_100k = dossier.Chemin("piece_100k.stl");
        Ecrire_STL_Ascii(fichier_100k, mp, "piece");
        Preparer_Scene(s, std::move(mt), std::move(mp));
        // One pass builds our trees and gives the placements FCL is handed.
        for (const Pose& p : poses) {
            Poser(s, p);
            nos_reponses.push_back(Controle_Collision(s));
            tete_fcl.push_back(Transformation(s.Machine_Courante.Elements[3].Matrice));
            piece_fcl.push_back(Transformation(s.Piece.Matrice));
        }
        for (Pose p : poses) {
            p.Pointe.Z += 20;
            poses_hautes.push_back(p);
            Poser(s, p);
            Calcule_Matrices(s.Machine_Courante, s.Piece, true);
            tete_haute_fcl.push_back(Transformation(s.Machine_Courante.Elements[3].Matrice));
        }
        objet_tete = std::make_unique<fcl::CollisionObjectd>(tete);
        objet_piece = std::make_unique<fcl::CollisionObjectd>(piece);
        s.Panel.Calcul_Jeu = true;
    }
    // Our clearance at pose k (of the near or the high poses), the placements computed
    // first, as the collision check leaves them at every step of a move.
    void Poser_Jeu(std::size_t k, bool haute) {
        Poser(s, (haute ? poses_hautes : poses)[k]);
        Calcule_Matrices(s.Machine_Courante, s.Piece, true);
    }
    double Notre_Jeu() {
        s.Suivi = Suivi_Bloc{};
        return Mesurer_Jeu(s, true);
    }
    void Placer_FCL_Jeu(std::size_t k, bool haute) {
        objet_tete->setTransform((haute ? tete_haute_fcl : tete_fcl)[k]);
        objet_tete->computeAABB();
        objet_piece->setTransform(piece_fcl[k]);
        objet_piece->computeAABB();
    }
    double Jeu_FCL() {
        fcl::DistanceRequestd requete;
        fcl::DistanceResultd resultat;
        fcl::distance(objet_tete.get(), objet_piece.get(), requete, resultat);
        return std::max(resultat.min_distance, 0.0);
    }
    bool Notre_Reponse(std::size_t k) {
        Poser(s, poses[k]);
        return Controle_Collision(s);
    }
    void Placer_FCL(std::size_t k) {
        objet_tete->setTransform(tete_fcl[k]);
        objet_tete->computeAABB();
        objet_piece->setTransform(piece_fcl[k]);
        objet_piece->computeAABB();
    }
    bool Reponse_FCL() {
        fcl::CollisionRequestd requete;
        fcl::CollisionResultd resultat;
        fcl::collide(objet_tete.get(), objet_piece.get(), requete, resultat);
        return resultat.isCollision();
    }
};

Scene& La_Scene() {
    static Scene scene;
    return scene;
}

void BM_Collision_Halvex(benchmark::State& state) {
    Scene& sc = La_Scene();
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sc.Notre_Reponse(k));
        k = (k + 1) % sc.poses.size();
    }
}

void BM_Collision_FCL(benchmark::State& state) {
    Scene& sc = La_Scene();
    std::size_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sc.Placer_FCL(k);
        state.ResumeTiming();
        benchmark::DoNotOptimize(sc.Reponse_FCL());
        k = (k + 1) % sc.poses.size();
    }
}

void BM_Jeu_Halvex(benchmark::State& state) {
    Scene& sc = La_Scene();
    std::size_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sc.Poser_Jeu(k, state.range(0) != 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(sc.Notre_Jeu());
        k = (k + 1) % sc.poses.size();
    }
}

void BM_Jeu_FCL(benchmark::State& state) {
    Scene& sc = La_Scene();
    std::size_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sc.Placer_FCL_Jeu(k, state.range(0) != 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(sc.Jeu_FCL());
        k = (k + 1) % sc.poses.size();
    }
}

void BM_STL_Halvex(benchmark::State& state) {
    Scene& sc = La_Scene();
    Maillage m;
    Journal log;
    Interface_Silencieuse ui;
    for (auto _ : state) {
        Vider_Maillage(m);
        benchmark::DoNotOptimize(Lire_STL(sc.fichier_100k, m, false, log, ui));
    }
}

void BM_STL_Assimp(benchmark::State& state) {
    Scene& sc = La_Scene();
    Assimp::Importer importeur;
    for (auto _ : state) {
        benchmark::DoNotOptimize(importeur.ReadFile(sc.fichier_100k, 0));
        importeur.FreeScene();
    }
}

BENCHMARK(BM_Collision_Halvex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Collision_FCL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Jeu_Halvex)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Jeu_FCL)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_STL_Halvex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_STL_Assimp)->Unit(benchmark::kMillisecond);

using Horloge = std::chrono::steady_clock;

double Secondes(Horloge::time_point a, Horloge::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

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

void Ratios() {
    Scene& sc = La_Scene();
    const std::size_t n = sc.poses.size();
    std::vector<double> nous(n, 1e9), eux(n, 1e9);
    int differentes = 0, contacts = 0;
    // Each query three times, alternating the two libraries; the fastest run of each counts.
    for (int tour = 0; tour < 3; ++tour)
        for (std::size_t k = 0; k < n; ++k) {
            Poser(sc.s, sc.poses[k]);
            auto a = Horloge::now();
            const bool r = Controle_Collision(sc.s);
            auto b = Horloge::now();
            nous[k] = std::min(nous[k], Secondes(a, b));
            sc.Placer_FCL(k);
            a = Horloge::now();
            const bool f = sc.Reponse_FCL();
            b = Horloge::now();
            eux[k] = std::min(eux[k], Secondes(a, b));
            if (tour == 0) {
                differentes += r != f;
                contacts += r;
            }
        }
    const Statistiques N = Statistiques_De(nous), E = Statistiques_De(eux);
    std::printf("collision: %d poses in contact out of %zu\n", contacts, n);
    std::printf("collision halvex: mean %.2f us, median %.2f us, p99 %.2f us\n", N.moyenne * 1e6,
                N.mediane * 1e6, N.p99 * 1e6);
    std::printf("collision fcl: mean %.2f us, median %.2f us, p99 %.2f us\n", E.moyenne * 1e6,
                E.mediane * 1e6, E.p99 * 1e6);
    std::printf("ratio collision/fcl mean: %.2f\n", N.moyenne / E.moyenne);
    std::printf("ratio collision/fcl median: %.2f\n", N.mediane / E.mediane);
    std::printf("ratio collision/fcl p99: %.2f\n", N.p99 / E.p99);
    std::printf("answers differing: %d\n", differentes);

    // The clearance: near contact, then 20 mm higher.
    for (const bool haute : {false, true}) {
        const char* nom = haute ? "jeu 20 mm" : "jeu contact";
        std::vector<double> t_nous(n, 1e9), t_eux(n, 1e9);
        double ecart_max = 0, jeu_moyen = 0;
        int nuls = 0;
        for (int tour = 0; tour < 3; ++tour)
            for (std::size_t k = 0; k < n; ++k) {
                sc.Poser_Jeu(k, haute);
                auto a = Horloge::now();
                const double d = sc.Notre_Jeu();
                auto b = Horloge::now();
                t_nous[k] = std::min(t_nous[k], Secondes(a, b));
                sc.Placer_FCL_Jeu(k, haute);
                a = Horloge::now();
                const double f = sc.Jeu_FCL();
                b = Horloge::now();
                t_eux[k] = std::min(t_eux[k], Secondes(a, b));
                if (tour == 0) {
                    ecart_max = std::max(ecart_max, std::fabs(d - f));
                    jeu_moyen += d / static_cast<double>(n);
                    nuls += d == 0.0;
                }
            }
        const Statistiques J = Statistiques_De(t_nous), F = Statistiques_De(t_eux);
        std::printf("%s: mean clearance %.3f mm, %d poses touching, largest difference from fcl %.3g mm\n",
                    nom, jeu_moyen, nuls, ecart_max);
        std::printf("%s halvex: mean %.2f us, median %.2f us, p99 %.2f us\n", nom, J.moyenne * 1e6,
                    J.mediane * 1e6, J.p99 * 1e6);
        std::printf("%s fcl: mean %.2f us, median %.2f us, p99 %.2f us\n", nom, F.moyenne * 1e6,
                    F.mediane * 1e6, F.p99 * 1e6);
        std::printf("ratio %s/fcl mean: %.2f\n", nom, J.moyenne / F.moyenne);
        std::printf("ratio %s/fcl median: %.2f\n", nom, J.mediane / F.mediane);
    }

    std::vector<double> lecture, assimp;
    Maillage m;
    Journal log;
    Interface_Silencieuse ui;
    Assimp::Importer importeur;
    for (int k = 0; k < 5; ++k) {
        Vider_Maillage(m);
        auto a = Horloge::now();
        Lire_STL(sc.fichier_100k, m, false, log, ui);
        auto b = Horloge::now();
        lecture.push_back(Secondes(a, b));
        a = Horloge::now();
        const aiScene* scene = importeur.ReadFile(sc.fichier_100k, 0);
        b = Horloge::now();
        assimp.push_back(Secondes(a, b));
        if (!scene) std::printf("assimp: %s\n", importeur.GetErrorString());
        importeur.FreeScene();
    }
    const Statistiques L = Statistiques_De(lecture), A = Statistiques_De(assimp);
    std::printf("stl 100k facets: halvex %.1f ms, assimp %.1f ms (median of 5)\n", L.mediane * 1e3,
                A.mediane * 1e3);
    std::printf("ratio stl/assimp: %.2f\n", L.mediane / A.mediane);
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
