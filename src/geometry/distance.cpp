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

// Whether point x, in the plane of the triangle or off it along its normal, lies over the
// triangle (edges included).
bool Au_Dessus(const Triangle_Distance& t, const Vecteur& x) {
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

Triangle_Distance Preparer_Triangle(const Facette& f) {
    Triangle_Distance t;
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
    t.Min[0] = std::min({f.Sommet1.X, f.Sommet2.X, f.Sommet3.X});
    t.Max[0] = std::max({f.Sommet1.X, f.Sommet2.X, f.Sommet3.X});
    t.Min[1] = std::min({f.Sommet1.Y, f.Sommet2.Y, f.Sommet3.Y});
    t.Max[1] = std::max({f.Sommet1.Y, f.Sommet2.Y, f.Sommet3.Y});
    t.Min[2] = std::min({f.Sommet1.Z, f.Sommet2.Z, f.Sommet3.Z});
    t.Max[2] = std::max({f.Sommet1.Z, f.Sommet2.Z, f.Sommet3.Z});
    return t;
}

double Distance2_Triangles(const Triangle_Distance& A, const Triangle_Distance& B, double borne2, Vecteur& pa,
                           Vecteur& pb) {
    // Lower bounds first: the gap between the boxes...
    double ecart2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double g = std::max(A.Min[i] - B.Max[i], B.Min[i] - A.Max[i]);
        if (g > 0.0) ecart2 += g * g;
    }
    if (ecart2 >= borne2) return ecart2;
    // ...and each plane with the other triangle wholly on one side of it. The sides are
    // kept for the vertex-face and crossing tests below.
    double cote_a[3] = {0, 0, 0},
           cote_b[3] = {0, 0, 0}; // A's vertices against B's plane, and B's against A's
    auto separe = [&](const Triangle_Distance& plan, const Triangle_Distance& t, double* cote) {
        if (!plan.Plan) return 0.0;
        for (int i = 0; i < 3; ++i)
            cote[i] = Produit_Scalaire(Soustraire(t.S[i], plan.S[0]), plan.N);
        const bool dessus = cote[0] > 0 && cote[1] > 0 && cote[2] > 0;
        const bool dessous = cote[0] < 0 && cote[1] < 0 && cote[2] < 0;
        if (!dessus && !dessous) return 0.0;
        const double m = std::min({std::fabs(cote[0]), std::fabs(cote[1]), std::fabs(cote[2])});
        return m * m / plan.NN;
    };
    const double plan_b = separe(B, A, cote_a);
    if (plan_b >= borne2) return plan_b;
    const double plan_a = separe(A, B, cote_b);
    if (plan_a >= borne2) return plan_a;

    double meilleur = borne2;
    bool trouve = false;
    auto noter = [&](double d2, const Vecteur& x, const Vecteur& y) {
        if (d2 < meilleur) {
            meilleur = d2;
            pa = x;
            pb = y;
            trouve = true;
        }
    };
    // Each vertex against the other face, when it lies over it; each edge that crosses the
    // other triangle (the two meet). Near-parallel triangles find their distance here,
    // which then spares most pairs of edges.
    auto faces = [&](const Triangle_Distance& t, const Triangle_Distance& f, const double* cote,
                     bool t_est_a) {
        if (!f.Plan) return;
        for (int i = 0; i < 3; ++i) {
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
    faces(A, B, cote_a, true);
    if (meilleur > 0.0) faces(B, A, cote_b, false);
    // The nine pairs of edges, each unless its two boxes lie farther apart than the best.
    auto boite = [](const Vecteur& p, const Vecteur& q, double* mn, double* mx) {
        mn[0] = std::min(p.X, q.X), mx[0] = std::max(p.X, q.X);
        mn[1] = std::min(p.Y, q.Y), mx[1] = std::max(p.Y, q.Y);
        mn[2] = std::min(p.Z, q.Z), mx[2] = std::max(p.Z, q.Z);
    };
    double mn_b[3][3], mx_b[3][3];
    for (int j = 0; j < 3; ++j)
        boite(B.S[j], B.S[(j + 1) % 3], mn_b[j], mx_b[j]);
    for (int i = 0; i < 3 && meilleur > 0.0; ++i) {
        double mn_a[3], mx_a[3];
        boite(A.S[i], A.S[(i + 1) % 3], mn_a, mx_a);
        for (int j = 0; j < 3; ++j) {
            double e2 = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double g = std::max(mn_a[k] - mx_b[j][k], mn_b[j][k] - mx_a[k]);
                if (g > 0.0) e2 += g * g;
            }
            if (e2 >= meilleur) continue;
            Vecteur c1, c2;
            const double d2 =
                Distance2_Segment_Segment(A.S[i], A.S[(i + 1) % 3], B.S[j], B.S[(j + 1) % 3], c1, c2);
            noter(d2, c1, c2);
        }
    }
    return trouve ? meilleur : borne2;
}

double Distance_Triangle_Triangle(const Facette& fa, const Facette& fb, Vecteur* pa, Vecteur* pb) {
    Vecteur x, y;
    const double d2 = Distance2_Triangles(Preparer_Triangle(fa), Preparer_Triangle(fb),
                                          std::numeric_limits<double>::infinity(), x, y);
    if (pa) *pa = x;
    if (pb) *pb = y;
    return std::sqrt(d2);
}

} // namespace halvex
