// The 3D view of the main window (the picture Pic): a QOpenGLWidget whose context the
// renderer draws the simulator's scene into.
#pragma once

#include <QOpenGLWidget>

#include "render/scene.h"
#include "simulation/simulateur.h"

namespace halvex {

class Vue_3D : public QOpenGLWidget {
    Q_OBJECT
  public:
    explicit Vue_3D(Simulateur& s, QWidget* parent = nullptr);
    ~Vue_3D() override;

    // The format asked for: double buffered, depth buffer of at least 16 bits.
    static QSurfaceFormat Format_Demande();

    // Redraws the view now with the panel's options ("Grille Z", "Parcours",
    // "Box controle") and the render mode Mode_Rendu (Redessiner of the UI port).
    void Pic_Paint();
    // The first frame of a machine load: no grid, mode 1, no tool path, boxes. Repaints
    // of the window show this frame until the next Pic_Paint.
    void Dessine_Chargement();
    // Sets the fixed state, the projection and the light anew for the current size.
    void Init_OpenGL();
    // Sets the light anew from the light scroll bars (between frames).
    void Init_Lumiere();

    Scene_3D& Scene() { return scene_; }

  protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void Liberer_Ressources();
    void Verifier_Contexte();

    Simulateur& s_;
    Scene_3D scene_;
    bool chargement_ = false;     // the frame shown is the first one of a machine load
    bool format_signale_ = false; // "format de pixels inconnu" already shown
};

} // namespace halvex
