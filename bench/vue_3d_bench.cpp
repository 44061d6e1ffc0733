// Frame time of the 3D view: the demonstration machine over a work piece of about
// 100,000 facets, drawn from display lists against facet by facet in immediate mode, in
// an 800 x 600 offscreen framebuffer (needs an X display: run under xvfb-run). Prints
// "ratio direct/listes mode <m>: <value>" after Google Benchmark's table.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

    void Image(bool listes, int mode) {
        scene.Utiliser_Listes(listes);
        s.Mode_Rendu = mode;
        scene.Dessine_Scene(s, s.Panel.CHK, s.Mode_Rendu, s.Panel.OptionTracerParcours, s.Panel.CheckBox);
        glFinish();
    }
};

Banc* banc = nullptr;

void BM_Image(benchmark::State& etat, bool listes) {
    if (!banc->pret) {
        etat.SkipWithError("pas de contexte OpenGL ou machine de démonstration absente");
        return;
    }
    const int mode = static_cast<int>(etat.range(0));
    banc->Image(listes, mode); // lists compiled outside the timing, as after a load
    for (auto _ : etat)
        banc->Image(listes, mode);
    etat.counters["facettes"] = banc->s.Piece.Maillage.NbFacettes;
}

void BM_Image_Listes(benchmark::State& etat) {
    BM_Image(etat, true);
}
void BM_Image_Direct(benchmark::State& etat) {
    BM_Image(etat, false);
}
BENCHMARK(BM_Image_Listes)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Image_Direct)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Median frame time of `n` frames, seconds.
double Mediane(bool listes, int mode, int n) {
    banc->Image(listes, mode);
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        const auto a = std::chrono::steady_clock::now();
        banc->Image(listes, mode);
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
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
            const double listes = Mediane(true, mode, 15), direct = Mediane(false, mode, 15);
            std::printf("ratio direct/listes mode %d: %.2f (%.1f ms / %.1f ms)\n", mode, direct / listes,
                        direct * 1e3, listes * 1e3);
        }
    }
    b.scene.Liberer();
    benchmark::Shutdown();
    return 0;
}
