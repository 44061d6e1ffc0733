// Tool and tool-holder drawing with GLU quadrics.
#include "render/dessin_outil.h"

#include <algorithm>
#include <cmath>

#include "geometry/fonction.h"

namespace halvex {

namespace {
// Slices around the axis, and stacks of the sphere.
constexpr GLint Tranches = 16;
} // namespace

Dessin_Outils::~Dessin_Outils() {
    // A quadric is plain client memory: it can be released without a current context.
    if (quadrique_ != nullptr) gluDeleteQuadric(quadrique_);
}

GLUquadric* Dessin_Outils::Quadrique() {
    // The quadric is made on first use and kept. If creation fails it stays null, drawing is
    // skipped, and the next call tries again.
    if (quadrique_ == nullptr) quadrique_ = gluNewQuadric();
    return quadrique_;
}

namespace {
void Couleur_Outil(bool rouge) {
    if (rouge)
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    else
        glColor4f(0.7f, 0.35f, 0.0f, 1.0f);
}
} // namespace

void Dessin_Outils::Dessine_Outil(const Outil& outil, const Vecteur& q, bool coupe_rouge, bool corps_rouge) {
    GLUquadric* quad = Quadrique();
    if (quad == nullptr) return;
    const double D = outil.Diametre, R = outil.RayonCoin, Lc = outil.LgCone, Dc = outil.DiametreCorp,
                 Lu = outil.LG_Coupe, L = outil.LG;
    gluQuadricNormals(quad, GLU_SMOOTH);
    glShadeModel(GL_FLAT);
    Couleur_Outil(coupe_rouge);
    glPushMatrix();
    // The frame moves to the reference point, LG below q, so the cutting length and body built
    // upward end at q.Z.
    glTranslated(q.X, q.Y, q.Z - L);
    switch (outil.Type) {
    case 1:
        gluSphere(quad, D / 2, Tranches, Tranches);
        break;
    case 2:
        if (R != 0) {
            glTranslated(0, 0, -R);
            // The corner is nine rings of 10 degrees, each a frustum whose heights add up to R.
            // For R = 2 and D = 10, the first ring runs from radius 3 to 3.35 over a height of
            // 0.03.
            for (int a = 0; a <= 80; a += 10) {
                const double sa = std::sin(a * Deg_Vers_Rad), ca = std::cos(a * Deg_Vers_Rad);
                const double sb = std::sin((a + 10) * Deg_Vers_Rad), cb = std::cos((a + 10) * Deg_Vers_Rad);
                const double h = R * (ca - cb);
                gluCylinder(quad, D / 2 - R * (1 - sa), D / 2 - R * (1 - sb), h, Tranches, 1);
                glTranslated(0, 0, h);
            }
            gluCylinder(quad, D / 2 - R, D / 2, R, Tranches, 1);
        } else {
            gluDisk(quad, 0, D / 2, Tranches, 1);
        }
        break;
    case 3:
        // The point is a cone from radius 0, Lc below the reference point, up to D/2 at it; the
        // translation back restores the frame.
        glTranslated(0, 0, -Lc);
        gluCylinder(quad, 0, D / 2, Lc, Tranches, 1);
        glTranslated(0, 0, Lc);
        break;
    default:
        break;
    }
    gluCylinder(quad, D / 2, D / 2, Lu, Tranches, 1);
    glTranslated(0, 0, Lu);
    Couleur_Outil(corps_rouge);
    // The shoulder ring from the body's diameter to the tool's, then the body up to q.
    gluDisk(quad, Dc / 2, D / 2, Tranches, 1);
    gluCylinder(quad, Dc / 2, Dc / 2, L - Lu, Tranches, 1);
    glPopMatrix();
}

void Dessin_Outils::Dessine_Porte_Outil(const Porte_Outil& porte, const Vecteur& q, const Vecteur& axe,
                                        bool rouge) {
    GLUquadric* quad = Quadrique();
    if (rouge)
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    else
        glColor4f(0.0f, 0.3f, 0.6f, 1.0f);
    // Exact comparisons: only a horizontal unit axis along +X or +Y turns the frame. The turn is
    // made outside the push, so it stays after return.
    if (axe.Z == 0) {
        if (axe.X == 1) glRotated(-90, 0, 1, 0);
        if (axe.Y == 1) glRotated(-90, 1, 0, 0);
    }
    // Points 1..n; a profile whose list is shorter than its count stops at the last point held.
    const int n = std::min<int>(porte.NB_Point, static_cast<int>(porte.Points.size()) - 1);
    // The colour and turn are already applied when a holder without points returns here.
    if (n <= 0 || quad == nullptr) return;
    const auto& P = porte.Points;
    glPushMatrix();
    glTranslated(q.X, q.Y, q.Z);
    glTranslated(0, 0, P[1].Hauteur);
    gluDisk(quad, 0, P[1].Rayon, Tranches, 1);
    for (int i = 2; i <= n; ++i) {
        const double dz = P[i].Hauteur - P[i - 1].Hauteur;
        // Two points at the same height give a flat ring between their radii in place of a
        // zero-height frustum.
        if (dz != 0)
            gluCylinder(quad, P[i - 1].Rayon, P[i].Rayon, dz, Tranches, 1);
        else
            gluDisk(quad, std::min(P[i - 1].Rayon, P[i].Rayon), std::max(P[i - 1].Rayon, P[i].Rayon),
                    Tranches, 1);
        glTranslated(0, 0, dz);
    }
    // The top cap closes the profile at its last point.
    gluDisk(quad, 0, P[n].Rayon, Tranches, 1);
    glPopMatrix();
}

} // namespace halvex
