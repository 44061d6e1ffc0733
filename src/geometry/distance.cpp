// Segment and triangle distances: the closest points of two segments, and the least
// distance between two triangles from their nine edge pairs, their six vertex-face pairs
// and the edges that cross the other triangle.
#include "geometry/distance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/fonction.h"

namespace halvex {

namespace {

double Borner(double v) {
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

double Norme2(const Vecteur& v) {
    return Produit_Scalaire(v, v);
}

// A triangle's plane: its vertices, its normal n (not normalised) and n.n; Plan false for
// a triangle too thin to have one (its edges stand for it).
struct Face {
    Vecteur S[3];
    Vecteur N;
    double NN = 0.0;
    bool Plan = false;
};

Face Preparer(const Facette& f) {
    Face t;
    t.S[0] = f.Sommet1;
    t.S[1] = f.Sommet2;
    t.S[2] = f.Sommet3;
    const Vecteur e0 = Soustraire(t.S[1], t.S[0]), e1 = Soustraire(t.S[2], t.S[0]),
                  e2 = Soustraire(t.S[2], t.S[1]);
    t.N = Produit_Vectoriel(e0, e1);
    t.NN = Norme2(t.N);
    const double l2 = std::max({Norme2(e0), Norme2(e1), Norme2(e2)});
    // height / longest edge = |n| / l2 above 1e-10
    t.Plan = std::isfinite(t.NN) && t.NN > 1e-20 * l2 * l2;
    return t;
}

// Whether point x, in the plane of the triangle or off it along its normal, lies over the
// triangle (edges included).
bool Au_Dessus(const Face& t, const Vecteur& x) {
    for (int i = 0; i < 3; ++i) {
        const Vecteur& a = t.S[i];
        const Vecteur& b = t.S[(i + 1) % 3];
        if (Produit_Scalaire(Produit_Vectoriel(Soustraire(b, a), Soustraire(x, a)), t.N) < 0.0) return false;
    }
    return true;
}

} // namespace

double Distance2_Segment_Segment(const Vecteur& p1, const Vecteur& q1, const Vecteur& p2, const Vecteur& q2,
                                 Vecteur& c1, Vecteur& c2) {
    const Vecteur d1 = Soustraire(q1, p1), d2 = Soustraire(q2, p2), r = Soustraire(p1, p2);
    const double a = Norme2(d1), e = Norme2(d2), f = Produit_Scalaire(d2, r);
    double s = 0.0, t = 0.0;
    if (a == 0.0 && e == 0.0) {
        // two points
    } else if (a == 0.0) {
        t = Borner(f / e);
    } else {
        const double c = Produit_Scalaire(d1, r);
        if (e == 0.0) {
            s = Borner(-c / a);
        } else {
            const double b = Produit_Scalaire(d1, d2);
            const double denom = a * e - b * b;
            // Parallel lines: any s will do, take the start.
            s = denom > 0.0 ? Borner((b * f - c * e) / denom) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0 || t > 1.0) {
                t = Borner(t);
                s = Borner((b * t - c) / a);
            } else {
                // Nearly parallel lines give s roughly: settle it for the t found.
                s = Borner((b * t - c) / a);
                t = Borner((b * s + f) / e);
            }
        }
    }
    c1 = Translater(p1, d1, s);
    c2 = Translater(p2, d2, t);
    return Norme2(Soustraire(c1, c2));
}

double Distance_Triangle_Triangle(const Facette& fa, const Facette& fb, Vecteur* pa, Vecteur* pb) {
    const Face A = Preparer(fa), B = Preparer(fb);
    double meilleur = std::numeric_limits<double>::infinity();
    Vecteur ma, mb;
    auto noter = [&](double d2, const Vecteur& x, const Vecteur& y) {
        if (d2 < meilleur) {
            meilleur = d2;
            ma = x;
            mb = y;
        }
    };
    // Nine pairs of edges.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vecteur c1, c2;
            const double d2 =
                Distance2_Segment_Segment(A.S[i], A.S[(i + 1) % 3], B.S[j], B.S[(j + 1) % 3], c1, c2);
            noter(d2, c1, c2);
        }
    // Each vertex against the other face, when it lies over it; each edge that crosses the
    // other triangle (the two meet).
    auto faces = [&](const Face& t, const Face& f, bool t_est_a) {
        if (!f.Plan) return;
        double cote[3];
        for (int i = 0; i < 3; ++i) {
            cote[i] = Produit_Scalaire(Soustraire(t.S[i], f.S[0]), f.N);
            if (!Au_Dessus(f, t.S[i])) continue;
            const Vecteur x = Retrancher_Multiple(t.S[i], f.N, cote[i] / f.NN);
            const double d2 = cote[i] * cote[i] / f.NN;
            t_est_a ? noter(d2, t.S[i], x) : noter(d2, x, t.S[i]);
        }
        for (int i = 0; i < 3 && meilleur > 0.0; ++i) {
            const int j = (i + 1) % 3;
            if (!((cote[i] > 0.0 && cote[j] < 0.0) || (cote[i] < 0.0 && cote[j] > 0.0))) continue;
            const Vecteur x = Translater(t.S[i], Soustraire(t.S[j], t.S[i]), cote[i] / (cote[i] - cote[j]));
            if (Au_Dessus(f, x)) noter(0.0, x, x);
        }
    };
    if (meilleur > 0.0) faces(A, B, true);
    if (meilleur > 0.0) faces(B, A, false);
    if (pa) *pa = ma;
    if (pb) *pb = mb;
    return std::sqrt(meilleur);
}

} // namespace halvex
