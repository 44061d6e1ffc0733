// Frame time of the 3D view: the demonstration machine over a work piece of about
// 100,000 facets, in an 800 x 600 offscreen framebuffer (needs an X display: run under
// xvfb-run). The view's way (display lists compiled from vertex arrays) against plain
// glDrawArrays of the same arrays at every frame, and against facet by facet in immediate
// mode. Prints "ratio image/drawarrays mode <m>: <value>" and "ratio direct/listes mode
// <m>: <value>" after Google Benchmark's table.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "render/contexte_opengl.h"
#include "render/scene.h"
#include "scene_bench.h"
#include "simulation/chargement.h"

using namespace halvex;

namespace {

constexpr int Largeur = 800, Hauteur = 600;

// The context, the framebuffer and one simulator shared by every benchmark.
struct Banc {
    QOffscreenSurface surface;
    QOpenGLContext contexte;
    std::unique_ptr<QOpenGLFramebufferObject> image;
    Simulateur s;
    Scene_3D scene;
    bool pret = false;

    Banc() {
        surface.create();
        if (!contexte.create() || !contexte.makeCurrent(&surface)) return;
        image = std::make_unique<QOpenGLFramebufferObject>(Largeur, Hauteur, QOpenGLFramebufferObject::Depth);
        image->bind();
        s.Dossier_Programme = HALVEX_DATA;
        Ouvrir_Choix_Machine(s);
        if (!Fermer_Choix_Machine(s)) return;
        s.Piece.Maillage = bench::Maillage_Piece(100000);
        s.Piece.Type_axe = 7;
        s.Piece.Origine = {0, 0, 0};
        s.Piece_Chargee = true;
        s.Panel.HScroll = {650, 3300, -1000};
        Init_OpenGL(s.Panel, Largeur, Hauteur);
        pret = true;
    }

    void Image(Envoi_Maillages envoi, int mode) {
        scene.Utiliser_Envoi(envoi);
        s.Mode_Rendu = mode;
        scene.Dessine_Scene(s, s.Panel.CHK, s.Mode_Rendu, s.Panel.OptionTracerParcours, s.Panel.CheckBox);
        glFinish();
    }
};

Banc* banc = nullptr;

void BM_Image(benchmark::State& etat, Envoi_Maillages envoi) {
    if (!banc->pret) {
        etat.SkipWithError("pas de contexte OpenGL ou machine de démonstration absente");
        return;
    }
    const int mode = static_cast<int>(etat.range(0));
    banc->Image(envoi, mode); // lists compiled outside the timing, as after a load
    for (auto _ : etat)
        banc->Image(envoi, mode);
    etat.counters["facettes"] = banc->s.Piece.Maillage.NbFacettes;
}

void BM_Image_Listes(benchmark::State& etat) {
    BM_Image(etat, Envoi_Maillages::Listes);
}
void BM_Image_Tableaux(benchmark::State& etat) {
    BM_Image(etat, Envoi_Maillages::Tableaux);
}
void BM_Image_Direct(benchmark::State& etat) {
    BM_Image(etat, Envoi_Maillages::Facettes);
}
BENCHMARK(BM_Image_Listes)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Image_Tableaux)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Image_Direct)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Frame times of the sending ways, `n` frames each, taken in turn so that the machine's
// other work weighs on all alike; the fastest frame of each, as processor time of the
// whole process (llvmpipe draws on threads of its own: they are counted) and as wall time.
struct Temps_Image {
    double Processeur = 1e300, Mur = 1e300;
};
std::vector<Temps_Image> Meilleures(const std::vector<Envoi_Maillages>& envois, int mode, int n) {
    std::vector<Temps_Image> t(envois.size());
    for (Envoi_Maillages e : envois)
        banc->Image(e, mode); // lists compiled, arrays made
    for (int i = 0; i < n; ++i)
        for (std::size_t k = 0; k < envois.size(); ++k) {
            const std::clock_t c = std::clock();
            const auto a = std::chrono::steady_clock::now();
            banc->Image(envois[k], mode);
            const auto b = std::chrono::steady_clock::now();
            t[k].Processeur =
                std::min(t[k].Processeur, static_cast<double>(std::clock() - c) / CLOCKS_PER_SEC);
            t[k].Mur = std::min(t[k].Mur, std::chrono::duration<double>(b - a).count());
        }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Banc b;
    banc = &b;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (b.pret) {
        for (int mode = 1; mode <= 3; ++mode) {
            const std::vector<Temps_Image> t = Meilleures(
                {Envoi_Maillages::Listes, Envoi_Maillages::Tableaux, Envoi_Maillages::Facettes}, mode, 15);
            std::printf(
                "image mode %d: lists %.1f ms, drawarrays %.1f ms, facet by facet %.1f ms (processor time "
                "of all threads, best of 15); wall %.1f / %.1f / %.1f ms\n",
                mode, t[0].Processeur * 1e3, t[1].Processeur * 1e3, t[2].Processeur * 1e3, t[0].Mur * 1e3,
                t[1].Mur * 1e3, t[2].Mur * 1e3);
            std::printf("ratio image/drawarrays mode %d: %.2f\n", mode, t[0].Processeur / t[1].Processeur);
            std::printf("ratio direct/listes mode %d: %.2f\n", mode, t[2].Processeur / t[0].Processeur);
        }
    }
    b.scene.Liberer();
    benchmark::Shutdown();
    return 0;
}
