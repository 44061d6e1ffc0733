// The view role of the main window: the pointer, the wheel and the keys over the 3D view,
// and the framing of the machine. They only change the view and stay live during a run.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "simulation/navigation.h"
#include "ui/fenetre_principale.h"
#include "ui/vue_3d.h"

namespace halvex {

namespace {

Etat_Souris Etat_De(const QMouseEvent& e) {
    Etat_Souris etat;
    etat.Gauche = e.buttons() & Qt::LeftButton;
    etat.Droit = e.buttons() & Qt::RightButton;
    etat.Milieu = e.buttons() & Qt::MiddleButton;
    etat.Maj = e.modifiers() & Qt::ShiftModifier;
    etat.Ctrl = e.modifiers() & Qt::ControlModifier;
    etat.Alt = e.modifiers() & Qt::AltModifier;
    return etat;
}

} // namespace

bool HALVEX_FRM::Evenement_Vue(QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseMove:
        Souris_Vue(*static_cast<QMouseEvent*>(e), false);
        return false;
    case QEvent::MouseButtonPress:
        Souris_Vue(*static_cast<QMouseEvent*>(e), true);
        return false;
    case QEvent::MouseButtonDblClick:
        Double_Clic_Vue(*s_);
        return false;
    case QEvent::Wheel:
        Molette(*static_cast<QWheelEvent*>(e));
        return true;
    default:
        return false;
    }
}

void HALVEX_FRM::Souris_Vue(const QMouseEvent& e, bool appui) {
    // The view only: live also while busy, so that a run can be watched from any side.
    const QPointF p = e.position();
    const float x = static_cast<float>(p.x()), y = static_cast<float>(p.y());
    if (appui)
        Appui_Souris(*s_, x, y, Etat_De(e));
    else
        Mouvement_Souris(*s_, x, y, Etat_De(e));
}

void HALVEX_FRM::Molette(const QWheelEvent& e) {
    // A notch is 120 eighths of a degree; touch pads send finer steps.
    const QPoint angle = e.angleDelta();
    const int delta = std::abs(angle.y()) >= std::abs(angle.x()) ? angle.y() : angle.x();
    if (delta != 0) Molette_Vue(*s_, delta / 120.0);
}

void HALVEX_FRM::Touche_Vue(int touche) {
    // Live also while busy: Escape stops a run, the arrows pan the view, every key redraws.
    int code = 0;
    switch (touche) {
    case Qt::Key_Escape:
        code = Touche_Echap;
        break;
    case Qt::Key_Left:
        code = Touche_Gauche;
        break;
    case Qt::Key_Up:
        code = Touche_Haut;
        break;
    case Qt::Key_Right:
        code = Touche_Droite;
        break;
    case Qt::Key_Down:
        code = Touche_Bas;
        break;
    default:
        break;
    }
    Touche_Appuyee(*s_, code);
}

void HALVEX_FRM::Recadrer() {
    Commande_Affichage([this] {
        const double rapport = Pic->height() > 0 ? static_cast<double>(Pic->width()) / Pic->height() : 1.0;
        Recadrer_Vue(*s_, rapport);
    });
}

} // namespace halvex
