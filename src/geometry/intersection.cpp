// Separating-axis tests: triangle/box (13 axes), box/box (15 axes with a cut-off for
// nearly parallel boxes) and triangle/triangle (11 axes, or the in-plane edge normals
// for coplanar triangles). The cheap face axes come before the cross-product axes.
#include "geometry/intersection.h"

#include <cmath>

#include "geometry/fonction.h"

namespace halvex {

namespace {

// Strict comparisons: intervals that only share an end point, such as [0, 1] and [1, 2], are not
// separated, so touching counts as overlap.
inline bool Separes(const std::pair<double, double>& a, const std::pair<double, double>& b) {
    return a.second < b.first || b.second < a.first;
}

} // namespace

std::pair<double, double> Projection_Triangle(const Vecteur& axe, const Facette& tri) {
    const double p0 = Produit_Scalaire(axe, tri.Sommet1);
    const double p1 = Produit_Scalaire(axe, tri.Sommet2);
    const double p2 = Produit_Scalaire(axe, tri.Sommet3);
    return {std::fmin(p0, std::fmin(p1, p2)), std::fmax(p0, std::fmax(p1, p2))};
}

std::pair<double, double> Projection_Boite(const Vecteur& axe, const Boite_Orientee& boite) {
    const double c = Produit_Scalaire(axe, boite.Centre);
    // Half-lengths weighted by |axe . axis|; c and r both carry axe's length, so comparisons on
    // one axis need no normalisation.
    const double r = boite.Demi_Longueurs[0] * std::fabs(Produit_Scalaire(axe, boite.Axes[0])) +
                     boite.Demi_Longueurs[1] * std::fabs(Produit_Scalaire(axe, boite.Axes[1])) +
                     boite.Demi_Longueurs[2] * std::fabs(Produit_Scalaire(axe, boite.Axes[2]));
    return {c - r, c + r};
}

bool Intersection_Triangle_Boite(const Facette& tri, const Boite_Orientee& boite) {
    const Vecteur& v0 = tri.Sommet1;
    const Vecteur e0 = Soustraire(tri.Sommet2, v0);
    const Vecteur e1 = Soustraire(tri.Sommet3, v0);
    // 1. The triangle's plane.
    const Vecteur n = Produit_Vectoriel(e0, e1);
    // All three vertices project to the same d on the plane normal, so the triangle is separated
    // when d lies outside the box's interval.
    const double d = Produit_Scalaire(n, v0);
    const auto pb = Projection_Boite(n, boite);
    if (pb.second < d || d < pb.first) return false;
    // 2. The box's faces.
    for (int k = 0; k < 3; ++k) {
        const auto pt = Projection_Triangle(boite.Axes[k], tri);
        const double c = Produit_Scalaire(boite.Axes[k], boite.Centre);
        // Here Axes[k] is taken as unit, so the box spans its centre's projection plus or minus
        // its half-length.
        if (c + boite.Demi_Longueurs[k] < pt.first || pt.second < c - boite.Demi_Longueurs[k]) return false;
    }
    // 3. Edge pairs; a zero axis projects everything on 0 and never separates.
    const Vecteur e2 = Soustraire(e1, e0);
    const Vecteur aretes[3] = {e0, e1, e2};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const Vecteur axe = Produit_Vectoriel(aretes[i], boite.Axes[j]);
            if (Separes(Projection_Triangle(axe, tri), Projection_Boite(axe, boite))) return false;
        }
    return true;
}

Axes_Boites Preparer_Axes_Boites(const std::array<Vecteur, 3>& axes_a, const std::array<Vecteur, 3>& axes_b) {
    Axes_Boites x;
    for (int i = 0; i < 3; ++i) {
        x.A[i] = Normaliser(axes_a[static_cast<std::size_t>(i)]);
        x.B[i] = Normaliser(axes_b[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            x.R[i][j] = Produit_Scalaire(x.A[i], x.B[j]);
            x.AbsR[i][j] = std::fabs(x.R[i][j]);
            // |cos| above 0.9999999 means one axis of a and one of b are under about 0.026 degrees
            // apart.
            if (x.AbsR[i][j] > 0.9999999) x.Parallele = true;
        }
    return x;
}

bool Separation_Boite_Boite(const Axes_Boites& x, const Vecteur& centre_a, const std::array<double, 3>& ha,
                            const Vecteur& centre_b, const std::array<double, 3>& hb, double ecart,
                            bool faces_seules) {
    const Vecteur D = Soustraire(centre_b, centre_a);
    const auto& R = x.R;
    const auto& AbsR = x.AbsR;
    double T[3];
    for (int i = 0; i < 3; ++i) {
        // T holds D in a's frame; the edge-pair axes below reuse it.
        T[i] = Produit_Scalaire(x.A[i], D);
        // Face axis A_i: the centre gap against a's half-length plus b's radius along A_i, widened
        // by ecart.
        if (std::fabs(T[i]) > ha[i] + hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2] + ecart)
            return true;
    }
    for (int j = 0; j < 3; ++j) {
        if (std::fabs(Produit_Scalaire(x.B[j], D)) >
            hb[j] + ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j] + ecart)
            return true;
    }
    // Nearly parallel boxes: the cross-product axes are degenerate and the face axes decide.
    if (x.Parallele || faces_seules) return false;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // For axis A_i x B_j written in a's frame the centre gap is T[i2] R[i1][j] - T[i1]
            // R[i2][j]; i = j = 0 compares |T2 R10 - T1 R20| with ha1|R20| + ha2|R10| + hb1|R02| +
            // hb2|R01|. These axes have length the sine of the angle between A_i and B_j, not 1,
            // so ecart is compared on that scale.
            const double t = std::fabs(T[i2] * R[i1][j] - T[i1] * R[i2][j]);
            const double r =
                ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j] + hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            if (t > r + ecart) return true;
        }
    }
    return false;
}

// ecart 0 and faces_seules false: all fifteen axes unless the boxes are nearly parallel.
bool Intersection_Boite_Boite(const Axes_Boites& x, const Vecteur& centre_a, const std::array<double, 3>& ha,
                              const Vecteur& centre_b, const std::array<double, 3>& hb) {
    // Adding +0 leaves every bound's comparison as it was (-0 and +0 compare equal).
    return !Separation_Boite_Boite(x, centre_a, ha, centre_b, hb, 0.0);
}

bool Intersection_Boite_Boite(const Boite_Orientee& a, const Boite_Orientee& b) {
    // The axes are prepared anew on every call.
    return Intersection_Boite_Boite(Preparer_Axes_Boites(a.Axes, b.Axes), a.Centre, a.Demi_Longueurs,
                                    b.Centre, b.Demi_Longueurs);
}

bool Intersection_Triangle_Triangle(const Facette& t1, const Facette& t2) {
    const Vecteur& a0 = t1.Sommet1;
    const Vecteur f[3] = {Soustraire(t1.Sommet2, t1.Sommet1), Soustraire(t1.Sommet3, t1.Sommet2),
                          Soustraire(t1.Sommet1, t1.Sommet3)};
    // nA = (Sommet2 - Sommet1) x (Sommet3 - Sommet2), not normalised; dA is t1's single projection
    // on it.
    const Vecteur nA = Produit_Vectoriel(f[0], f[1]);
    const double dA = Produit_Scalaire(nA, a0);
    const auto pb = Projection_Triangle(nA, t2);
    // t2 lies wholly on one side of t1's plane.
    if (dA < pb.first || dA > pb.second) return false;
    const Vecteur g[3] = {Soustraire(t2.Sommet2, t2.Sommet1), Soustraire(t2.Sommet3, t2.Sommet2),
                          Soustraire(t2.Sommet1, t2.Sommet3)};
    const Vecteur nB = Produit_Vectoriel(g[0], g[1]);
    const Vecteur c = Produit_Vectoriel(nA, nB);
    // |nA x nB|^2 = |nA|^2 |nB|^2 sin^2 of the angle between the planes, so this branch takes sin
    // >= 1e-3 (about 0.057 degrees); a zero normal gives 0 >= 0 and comes here too, so the
    // coplanar branch has both normals nonzero.
    if (Produit_Scalaire(c, c) >= 1e-6 * Produit_Scalaire(nA, nA) * Produit_Scalaire(nB, nB)) {
        const double dB = Produit_Scalaire(nB, t2.Sommet1);
        const auto pa = Projection_Triangle(nB, t1);
        if (dB < pa.first || dB > pa.second) return false;
        // The nine edge-pair axes f[j] x g[i], tried after both plane axes.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const Vecteur axe = Produit_Vectoriel(f[j], g[i]);
                if (Separes(Projection_Triangle(axe, t1), Projection_Triangle(axe, t2))) return false;
            }
        return true;
    }
    // Parallel planes: after the first test the triangles are coplanar.
    for (int j = 0; j < 3; ++j) {
        // In-plane normal of each edge of t1, then of t2: six axes lying in the common plane.
        const Vecteur axe = Produit_Vectoriel(nA, f[j]);
        if (Separes(Projection_Triangle(axe, t1), Projection_Triangle(axe, t2))) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const Vecteur axe = Produit_Vectoriel(nB, g[i]);
        if (Separes(Projection_Triangle(axe, t1), Projection_Triangle(axe, t2))) return false;
    }
    return true;
}

} // namespace halvex
