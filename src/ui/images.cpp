// The pictures of the windows, drawn with QPainter on transparent pixmaps.
#include "ui/images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace halvex {

namespace {

// A blank transparent pixmap that every picture below paints on.
QPixmap Toile(int largeur, int hauteur) {
    QPixmap p(largeur, hauteur);
    p.fill(Qt::transparent);
    return p;
}

// Draws the shaft, then a filled triangle at `a` with length `pointe` and half-width pointe/2 on
// each side. A zero-length arrow stops after the line, which avoids dividing by zero. The brush is
// left set to the pen colour for the caller.
void Fleche(QPainter& p, QPointF de, QPointF a, double pointe) {
    p.drawLine(de, a);
    const QPointF d = a - de;
    const double l = std::hypot(d.x(), d.y());
    if (l <= 0) return;
    const QPointF u = d / l, n(-u.y(), u.x());
    QPolygonF tete;
    tete << a << a - u * pointe + n * pointe * 0.5 << a - u * pointe - n * pointe * 0.5;
    p.setBrush(p.pen().color());
    p.drawPolygon(tete);
}

// A tool seen from the side, shank up: the shank, the cutting body and an end shape.
void Dessine_Outil(QPainter& p, int image) {
    const QColor acier(150, 160, 175), coupe(70, 110, 170);
    p.setPen(QPen(QColor(40, 40, 50), 1));
    p.setBrush(acier);
    p.drawRect(QRectF(6, 0.5, 4, 6)); // shank
    p.setBrush(coupe);
    QPainterPath corps;
    switch (image) {
    case 2: // ball end
        corps.moveTo(5, 6.5);
        corps.lineTo(5, 11.5);
        // Qt angles run counter-clockwise from three o'clock, so 180 over 180 sweeps the lower
        // half of the circle centred at (8, 12), rounding the end down to y 15.
        corps.arcTo(QRectF(5, 9, 6, 6), 180, 180);
        corps.lineTo(11, 6.5);
        corps.closeSubpath();
        break;
    case 3: // corner radius
        corps.addRoundedRect(QRectF(4.5, 6.5, 7, 8.5), 2.5, 2.5);
        // The plain rectangle covers the top 3 units of the rounded one, so only the bottom
        // corners stay rounded; winding fill joins them.
        corps.addRect(QRectF(4.5, 6.5, 7, 3));
        corps.setFillRule(Qt::WindingFill);
        break;
    case 4: // drill point
        corps.moveTo(5.5, 6.5);
        corps.lineTo(5.5, 11.5);
        corps.lineTo(8, 15.5);
        corps.lineTo(10.5, 11.5);
        corps.lineTo(10.5, 6.5);
        corps.closeSubpath();
        break;
    default: // plain end
        corps.addRect(QRectF(5, 6.5, 6, 8.5));
        break;
    }
    // Merging the subpaths into one outline keeps the inner edges of overlapping shapes from being
    // stroked.
    p.drawPath(corps.simplified());
}

// The tool library and an empty slot: the magazine seen from above, a ring of slots.
void Dessine_Magasin(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 50), 1));
    p.setBrush(QColor(215, 190, 120));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(QColor(90, 90, 100));
    for (int k = 0; k < 6; ++k) {
        // Six slots, one every 60 degrees, on a radius of 4.3 around the disc's centre (8, 8).
        const double a = k * M_PI / 3;
        p.drawEllipse(QPointF(8 + 4.3 * std::cos(a), 8 + 4.3 * std::sin(a)), 1.3, 1.3);
    }
}

} // namespace

QPixmap Image_Voyant(int n) {
    const int t = Taille_Voyant;
    QPixmap img = Toile(t, t);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Any n other than 1 or 2 gives the grey lamp.
    QColor base = n == 1 ? QColor(20, 190, 40) : n == 2 ? QColor(225, 25, 20) : QColor(150, 150, 150);
    // The gradient centre sits up and to the left of the middle, which places the highlight there.
    QRadialGradient g(QPointF(t * 0.38, t * 0.35), t * 0.6);
    g.setColorAt(0, base.lighter(170));
    g.setColorAt(0.5, base);
    g.setColorAt(1, base.darker(160));
    p.setPen(QPen(QColor(50, 50, 50), 1.2));
    p.setBrush(g);
    // The 1.5 inset keeps the 1.2-wide outline inside the pixmap.
    p.drawEllipse(QRectF(1.5, 1.5, t - 3, t - 3));
    return img;
}

QPixmap Image_Articulation(bool rotative) {
    QPixmap img = Toile(20, 20);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor trait(30, 30, 40);
    p.setPen(QPen(trait, 1.2));
    if (rotative) {
        // A hub on its pin with the arrow of the turn around it.
        p.setBrush(QColor(200, 200, 210));
        p.drawEllipse(QPointF(10, 10), 4.5, 4.5);
        p.setBrush(trait);
        p.drawEllipse(QPointF(10, 10), 1.4, 1.4);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 70, 170), 1.4));
        // Angles are in sixteenths of a degree: the arc starts at 30 degrees and spans 280,
        // leaving an 80-degree gap.
        p.drawArc(QRectF(2, 2, 16, 16), 30 * 16, 280 * 16);
        // The point at 30 degrees on the arc's radius of 8, which is where the arc starts; y is
        // subtracted because screen y grows downward.
        const QPointF bout(10 + 8 * std::cos(30 * M_PI / 180), 10 - 8 * std::sin(30 * M_PI / 180));
        p.setBrush(QColor(0, 70, 170));
        QPolygonF tete;
        tete << bout + QPointF(-3.5, -0.5) << bout + QPointF(1.5, -3.5) << bout + QPointF(1, 2);
        p.drawPolygon(tete);
    } else {
        // A rod sliding in its sleeve, with the double arrow of the slide.
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(1.5, 6.5, 9, 7));
        p.setBrush(QColor(90, 90, 110));
        // The rod overlaps the sleeve from x 8.5 to 10.5, so it reads as coming out of it.
        p.drawRect(QRectF(8.5, 8.5, 10, 3));
        p.setPen(QPen(QColor(0, 70, 170), 1.2));
        // Two arrows from the centre x of 10 make one double arrow; the same pair is repeated
        // below the sleeve.
        Fleche(p, QPointF(10, 3), QPointF(18.5, 3), 3);
        Fleche(p, QPointF(10, 3), QPointF(1.5, 3), 3);
        Fleche(p, QPointF(10, 17), QPointF(18.5, 17), 3);
        Fleche(p, QPointF(10, 17), QPointF(1.5, 17), 3);
    }
    return img;
}

QPixmap Image_Destination() {
    QPixmap img = Toile(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(180, 20, 20), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(19, 19), 11, 11);
    p.drawEllipse(QPointF(19, 19), 6, 6);
    p.setBrush(QColor(180, 20, 20));
    p.drawEllipse(QPointF(19, 19), 2, 2);
    p.setPen(QPen(QColor(20, 60, 160), 2.2));
    // The arrow ends at (16.5, 16.5), inside the target's outer ring centred at (19, 19).
    Fleche(p, QPointF(2, 2), QPointF(16.5, 16.5), 7);
    return img;
}

QPixmap Image_Fixer_Origine() {
    QPixmap img = Toile(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The three axes start from this corner point, and the yellow dot drawn last covers where they
    // meet.
    const QPointF o(7, 17);
    p.setPen(QPen(QColor(200, 20, 20), 1.8));
    Fleche(p, o, QPointF(22, 17), 5);
    p.setPen(QPen(QColor(20, 150, 30), 1.8));
    Fleche(p, o, QPointF(16, 10), 5);
    p.setPen(QPen(QColor(30, 60, 200), 1.8));
    Fleche(p, o, QPointF(7, 1.5), 5);
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(255, 220, 0));
    p.drawEllipse(o, 2.5, 2.5);
    return img;
}

QPixmap Image_Outil(int image) {
    QPixmap img = Toile(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Number 1 is the magazine; Dessine_Outil draws every other number, falling back to the plain
    // end for anything but 2, 3 and 4.
    if (image == 1)
        Dessine_Magasin(p);
    else
        Dessine_Outil(p, image);
    return img;
}

QPixmap Image_Halvex(int taille) {
    QPixmap img = Toile(taille, taille);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is laid out on a 64-unit grid; at a size of 16, the scale of 0.25 shrinks it to
    // fit.
    p.scale(taille / 64.0, taille / 64.0);
    QLinearGradient fond(0, 0, 0, 64);
    fond.setColorAt(0, QColor(70, 110, 170));
    fond.setColorAt(1, QColor(25, 45, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(fond);
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 10, 10);
    // The frame, the three struts down to the platform, the column and the spindle.
    const QPointF haut[3] = {{10, 12}, {32, 8}, {54, 12}};
    const QPointF plateau[3] = {{24, 38}, {32, 35}, {40, 38}};
    p.setPen(QPen(QColor(230, 230, 235), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 12), QPointF(58, 12));
    p.setPen(QPen(QColor(255, 200, 40), 3.2, Qt::SolidLine, Qt::RoundCap));
    // Each strut runs from its top point to the platform point with the same index.
    for (int k = 0; k < 3; ++k)
        p.drawLine(haut[k], plateau[k]);
    p.setPen(QPen(QColor(200, 210, 225), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 6), QPointF(32, 40));
    p.setPen(QPen(QColor(20, 20, 30), 1));
    p.setBrush(QColor(210, 215, 225));
    p.drawRoundedRect(QRectF(25, 38, 14, 10), 2, 2);
    p.setBrush(QColor(240, 90, 40));
    QPolygonF outil;
    outil << QPointF(29, 48) << QPointF(35, 48) << QPointF(35, 54) << QPointF(32, 58) << QPointF(29, 54);
    p.drawPolygon(outil);
    return img;
}

QIcon Icone_Halvex() {
    QIcon icone;
    // Adding each size lets Qt pick the closest picture wherever the icon is shown.
    for (int t : {16, 24, 32, 48, 64, 128})
        icone.addPixmap(Image_Halvex(t));
    return icone;
}

} // namespace halvex
