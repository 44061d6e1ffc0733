// Side by side with the peer libraries, on the same inputs: the collision check against
// FCL (OBBRSS trees, fcl::collide with the default request, which stops at the first
// contact) over 1,000 poses near contact, every answer compared; the clearance (the exact
// least distance between the two meshes) against fcl::distance on the same trees, over
// the same poses and the same poses 20 mm higher, every distance compared; the reading of
// 100k- and 1M-facet ASCII STL files against Assimp::Importer::ReadFile(path, 0), and the
// whole load of the 1M piece (read, partition, collision trees) with its memory. Besides Google
// Benchmark's table, prints one "ratio <name>: <value>" line per figure (ours / theirs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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
#include "simulation/chargement.h"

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

// Wall and processor time of one call (the processor time of every thread of the process).
struct Temps {
    double Mur = 1e300, Processeur = 1e300;
};
template <class Fonction> void Mesurer(Temps& t, Fonction&& f) {
    const std::clock_t c0 = std::clock();
    const auto a = Horloge::now();
    f();
    const auto b = Horloge::now();
    const std::clock_t c1 = std::clock();
    t.Mur = std::min(t.Mur, Secondes(a, b));
    t.Processeur = std::min(t.Processeur, static_cast<double>(c1 - c0) / CLOCKS_PER_SEC);
}

double Mega_Octets(const std::string& chemin) {
    return static_cast<double>(std::filesystem::file_size(chemin)) / 1e6;
}

// Our reader (both cores for a large file) against Assimp's ReadFile, alternated, the
// fastest of `tours` runs of each: the machine is shared, its other work only slows a run
// down. The ratio is that of wall times; processor times (every thread counted) follow.
void Lecture_Comparee(const std::string& fichier, const char* nom, int tours) {
    Temps nous, eux;
    int32_t facettes = 0;
    for (int k = 0; k < tours; ++k) {
        Maillage m;
        Journal log;
        Interface_Silencieuse ui;
        Mesurer(nous, [&] { Lire_STL(fichier, m, false, log, ui); });
        facettes = m.NbFacettes;
        Assimp::Importer importeur;
        Mesurer(eux, [&] {
            if (!importeur.ReadFile(fichier, 0)) std::printf("assimp: %s\n", importeur.GetErrorString());
        });
    }
    std::printf("stl %s: %d facets, %.0f MB; halvex %.1f ms, assimp %.1f ms (best of %d, wall clock); "
                "processor time halvex %.1f ms (all threads), assimp %.1f ms\n",
                nom, facettes, Mega_Octets(fichier), nous.Mur * 1e3, eux.Mur * 1e3, tours,
                nous.Processeur * 1e3, eux.Processeur * 1e3);
    std::printf("ratio stl/assimp %s: %.2f\n", nom, nous.Mur / eux.Mur);
}

// Resident memory of the process now and at its peak since the last reset, in bytes.
long Octets_Status(const char* cle) {
    std::ifstream f("/proc/self/status");
    std::string ligne;
    while (std::getline(f, ligne))
        if (ligne.rfind(cle, 0) == 0) return std::atol(ligne.c_str() + std::strlen(cle)) * 1024L;
    return -1;
}

// A 1,000,000-facet piece: read by Assimp, and loaded as halvex-sim loads a piece (read,
// partition, log lines) with the collision check's facet trees built, on the
// demonstration machine. The memory figure is the growth of the peak resident set over
// the load, per facet, measured in a child process so that nothing freed before is reused.
void Chargement_1M() {
    Dossier_Bench dossier;
    const std::string fichier = dossier.Chemin("piece_1M.stl");
    Ecrire_STL_Ascii(fichier, Maillage_Piece(1000000), "piece");
    Lecture_Comparee(fichier, "1M", 3);

    int tube[2];
    if (::pipe(tube) != 0) return;
    const pid_t fils = ::fork();
    if (fils == 0) {
        ::close(tube[0]);
        Simulateur s;
        s.Dossier_Programme = HALVEX_DATA;
        Ouvrir_Choix_Machine(s);
        double resultat[5] = {-1, -1, -1, -1, -1};
        if (Fermer_Choix_Machine(s)) {
            std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
            const long avant = Octets_Status("VmRSS:");
            Temps t;
            bool charge = false;
            Mesurer(t, [&] {
                charge = Charger_Piece_Commande(s, fichier);
                // The check builds its facet trees when the two root boxes first meet; they
                // are built here as that first check would.
                s.Acceleration_Collision.Piece.Mettre_A_Jour(s.Piece);
                const Definition_Machine& m = s.Machine_Courante;
                if (m.Element_Collision >= 0 &&
                    static_cast<std::size_t>(m.Element_Collision) < m.Elements.size())
                    s.Acceleration_Collision.Element.Mettre_A_Jour(
                        m.Elements[static_cast<std::size_t>(m.Element_Collision)]);
            });
            const long pic = Octets_Status("VmHWM:");
            // The tree of the whole mesh in one group, which the clearance descends, built
            // on its first query.
            if (charge) s.Acceleration_Collision.Piece.Sans_Groupes(s.Piece);
            const long pic_sans_groupes = Octets_Status("VmHWM:");
            if (charge)
                resultat[0] = t.Mur, resultat[1] = t.Processeur, resultat[2] = s.Piece.Maillage.NbFacettes,
                resultat[3] = static_cast<double>(pic - avant),
                resultat[4] = static_cast<double>(pic_sans_groupes - avant);
        }
        if (::write(tube[1], resultat, sizeof resultat) != sizeof resultat) ::_exit(1);
        ::_exit(0);
    }
    ::close(tube[1]);
    double r[5] = {-1, -1, -1, -1, -1};
    const bool lu = fils > 0 && ::read(tube[0], r, sizeof r) == sizeof r;
    ::close(tube[0]);
    if (fils > 0) ::waitpid(fils, nullptr, 0);
    if (!lu || r[0] < 0) {
        std::printf("chargement 1M: impossible (machine de démonstration absente ?)\n");
        return;
    }
    Temps eux;
    for (int k = 0; k < 2; ++k) {
        Assimp::Importer importeur;
        Mesurer(eux, [&] { importeur.ReadFile(fichier, 0); });
    }
    std::printf("chargement 1M (piece read, partition, collision trees): %.2f s wall, %.2f s processor; "
                "assimp read %.2f s wall\n",
                r[0], r[1], eux.Mur);
    std::printf("ratio chargement 1M/assimp lecture 1M: %.2f\n", r[0] / eux.Mur);
    std::printf("octets par facette: %.0f (peak resident growth %.0f MB over %.0f facets)\n", r[3] / r[2],
                r[3] / 1e6, r[2]);
    std::printf("octets par facette with the one-group tree of the clearance: %.0f\n", r[4] / r[2]);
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

    Lecture_Comparee(sc.fichier_100k, "100k", 7);
    Chargement_1M();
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
