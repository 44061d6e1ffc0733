// Reading the 3D view's pixels in the tests: where a machine point lands in the view from
// above, and colour probes around a pixel.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

#include <cmath>
#include <functional>

#include "geometry/types.h"

namespace halvex::test {

// Pixel (column, row from the top) of machine point p in the view from above (Xm 90,
// Ym 0, Zm 0, no pan) of a W x H picture at scale Zoom: the screen's right is +Y, its top
// is -X; the eye is 20 view units above the origin, the vertical field of view 10 degrees.
inline QPointF Pixel_Vue_Dessus(const Vecteur& p, float Zoom, int W, int H) {
    const double t = std::tan(5.0 * std::acos(-1.0) / 180.0);
    const double d = 20.0 - p.Z * Zoom;
    const double nx = p.Y * Zoom / (d * t * (static_cast<double>(W) / H));
    const double ny = -p.X * Zoom / (d * t);
    return {(nx + 1) / 2 * W, (1 - ny) / 2 * H};
}

using Test_Couleur = std::function<bool(const QColor&)>;

// True when some pixel of the square of half side `r` around p passes the test.
inline bool Un_Pixel(const QImage& img, QPointF p, int r, const Test_Couleur& test) {
    const int cx = static_cast<int>(std::floor(p.x())), cy = static_cast<int>(std::floor(p.y()));
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if (img.valid(x, y) && test(img.pixelColor(x, y))) return true;
    return false;
}

// True when every pixel of the square of half side `r` around p passes the test.
inline bool Tous_Pixels(const QImage& img, QPointF p, int r, const Test_Couleur& test) {
    return !Un_Pixel(img, p, r, [&](const QColor& c) { return !test(c); });
}

inline bool Proche(int v, int attendu, int ecart) {
    return std::abs(v - attendu) <= ecart;
}

// The clear colour (0.5, 0.5, 0.5).
inline bool Gris_Fond(const QColor& c) {
    return Proche(c.red(), 128, 1) && Proche(c.green(), 128, 1) && Proche(c.blue(), 128, 1);
}
inline bool Blanc(const QColor& c) {
    return c.red() >= 250 && c.green() >= 250 && c.blue() >= 250;
}
inline bool Noir(const QColor& c) {
    return c.red() <= 5 && c.green() <= 5 && c.blue() <= 5;
}
// Exactly the colour (r, g, b) give or take 5 per component.
inline Test_Couleur Couleur(int r, int g, int b) {
    return [=](const QColor& c) {
        return Proche(c.red(), r, 5) && Proche(c.green(), g, 5) && Proche(c.blue(), b, 5);
    };
}

} // namespace halvex::test
