// The 3D view widget: context creation, resize and paint, the redraw entry Pic_Paint.
#include "ui/vue_3d.h"

#include <QOpenGLContext>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSurfaceFormat>

#include <algorithm>

#include "render/contexte_opengl.h"

namespace halvex {

namespace {
constexpr const char* Texte_Format_Inconnu = "format de pixels inconnu";
} // namespace

Vue_3D::Vue_3D(Simulateur& s, QWidget* parent) : QOpenGLWidget(parent), s_(s) {
    setFormat(Format_Demande());
    // The view is redrawn on every pointer movement over it, with or without a button.
    setMouseTracking(true);
}

Vue_3D::~Vue_3D() {
    // The context outlives this part of the widget: no call back into it once gone.
    if (context() != nullptr) disconnect(context(), nullptr, this, nullptr);
    Liberer_Ressources();
}

QSurfaceFormat Vue_3D::Format_Demande() {
    QSurfaceFormat f = QSurfaceFormat::defaultFormat();
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    f.setDepthBufferSize(std::max(16, f.depthBufferSize()));
    return f;
}

void Vue_3D::Liberer_Ressources() {
    if (!isValid()) {
        scene_.Oublier(); // no context ever made, or already gone: nothing to delete in it
        return;
    }
    makeCurrent();
    scene_.Liberer();
    doneCurrent();
}

void Vue_3D::initializeGL() {
    // The display lists live in this context: release them with it.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &Vue_3D::Liberer_Ressources,
            Qt::UniqueConnection);
    // Lists of an earlier context of this widget are gone with it.
    scene_.Oublier();
}

void Vue_3D::resizeGL(int w, int h) {
    halvex::Init_OpenGL(s_.Panel, w, h);
}

void Vue_3D::paintGL() {
    if (chargement_) {
        int mode = 1;
        scene_.Dessine_Scene(s_, false, mode, false, true);
    } else {
        scene_.Dessine_Scene(s_, s_.Panel.CHK, s_.Mode_Rendu, s_.Panel.OptionTracerParcours,
                             s_.Panel.CheckBox);
    }
}

void Vue_3D::Pic_Paint() {
    chargement_ = false;
    repaint();
}

void Vue_3D::Dessine_Chargement() {
    chargement_ = true;
    repaint();
}

void Vue_3D::Init_OpenGL() {
    if (!isValid()) return;
    makeCurrent();
    halvex::Init_OpenGL(s_.Panel, width(), height());
    doneCurrent();
}

void Vue_3D::Init_Lumiere() {
    if (!isValid()) return;
    makeCurrent();
    halvex::Init_Lumiere(s_.Panel);
    doneCurrent();
}

void Vue_3D::resizeEvent(QResizeEvent* e) {
    QOpenGLWidget::resizeEvent(e);
    Verifier_Contexte();
}

void Vue_3D::showEvent(QShowEvent* e) {
    QOpenGLWidget::showEvent(e);
    Verifier_Contexte();
}

void Vue_3D::Verifier_Contexte() {
    // The context is made when the widget first gets a size on screen; without one the
    // view stays blank and the rest of the program goes on.
    if (format_signale_ || isValid() || width() <= 0 || height() <= 0 || !isVisible()) return;
    format_signale_ = true;
    s_.Ui->Boite_Message("Halvex", Texte_Format_Inconnu);
}

} // namespace halvex
