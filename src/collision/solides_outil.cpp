// Tool and holder solids: profiles from the dimensions, enclosing tessellation, trees.
#include "collision/solides_outil.h"

#include <algorithm>
#include <cmath>

#include "geometry/fonction.h"

namespace halvex {

namespace {

Point_Profil Point(double rayon, double hauteur) {
    return {rayon, hauteur};
}

// The holder's points 1..n as it holds them (a list shorter than its count stops at the
// last point held), shifted down by Dec_Z.
int Nombre_Points(const Porte_Outil& porte) {
    // Points is read from index 1, so at most size() - 1 points are usable; the count is the
    // smaller of NB_Point and that, and never below 0. Example: NB_Point 5 with 4 entries gives 3.
    return std::max(0, std::min<int>(porte.NB_Point, static_cast<int>(porte.Points.size()) - 1));
}

// Zero for an empty profile, which gives Cotes_Polygone's minimum of 8 sides.
double Rayon_Max(const std::vector<Point_Profil>& profil) {
    double r = 0.0;
    for (const Point_Profil& p : profil)
        r = std::max(r, std::fabs(p.Rayon));
    return r;
}

} // namespace

int Cotes_Polygone(double rayon, double erreur) {
    // A non-positive or NaN radius or error falls back to 8 sides.
    if (!(rayon > 0.0) || !(erreur > 0.0)) return 8;
    // cos(pi / n) >= rayon / (rayon + erreur)
    const double demi_angle = std::acos(rayon / (rayon + erreur));
    const double n = std::ceil(Pi / demi_angle);
    return static_cast<int>(std::clamp(n, 8.0, 4096.0));
}

std::vector<Facette> Solide_Revolution(const std::vector<Point_Profil>& profil, int cotes) {
    std::vector<Facette> f;
    if (cotes < 3 || profil.size() < 2) return f;
    // Every radius is scaled by k, so the polygon circumscribes the circle instead of being
    // inscribed in it.
    const double k = 1.0 / std::cos(Pi / cotes);
    // There are cotes + 1 entries, and j % cotes makes the last equal the first exactly. The
    // band's last side therefore closes on its first corner without a gap.
    std::vector<double> c(static_cast<std::size_t>(cotes) + 1), s(static_cast<std::size_t>(cotes) + 1);
    for (int j = 0; j <= cotes; ++j) {
        const double a = 2.0 * Pi * (j % cotes) / cotes;
        c[static_cast<std::size_t>(j)] = std::cos(a);
        s[static_cast<std::size_t>(j)] = std::sin(a);
    }
    for (std::size_t i = 0; i + 1 < profil.size(); ++i) {
        const double ra = std::fabs(profil[i].Rayon) * k, rb = std::fabs(profil[i + 1].Rayon) * k;
        const double za = profil[i].Hauteur, zb = profil[i + 1].Hauteur;
        // Skips a band with both ends on the axis, or with two identical points; it would enclose
        // nothing.
        if ((ra == 0.0 && rb == 0.0) || (ra == rb && za == zb)) continue;
        if (za == zb && (ra == 0.0 || rb == 0.0)) {
            // A flat face: the polygon in a zigzag strip from corner 0 to the opposite one,
            // thin triangles side by side (a fan's would all share the centre and their
            // boxes overlap).
            const double r = std::max(ra, rb);
            auto coin = [&](int j) {
                return Vecteur{r * c[static_cast<std::size_t>(j)], r * s[static_cast<std::size_t>(j)], za};
            };
            // The strip starts with triangle (0, 1, cotes-1), then alternately moves a up and b
            // down until they are adjacent, giving cotes - 2 triangles. Example for 8 sides:
            // (0,1,7), (1,2,7), (2,6,7), (2,3,6), (3,5,6), (3,4,5).
            int a = 1, b = cotes - 1;
            f.push_back({coin(0), coin(a), coin(b)});
            for (bool avancer_a = true; b - a > 1; avancer_a = !avancer_a) {
                if (avancer_a) {
                    f.push_back({coin(a), coin(a + 1), coin(b)});
                    ++a;
                } else {
                    f.push_back({coin(a), coin(b - 1), coin(b)});
                    --b;
                }
            }
            continue;
        }
        for (std::size_t j = 0; j < static_cast<std::size_t>(cotes); ++j) {
            const Vecteur a0{ra * c[j], ra * s[j], za}, a1{ra * c[j + 1], ra * s[j + 1], za};
            const Vecteur b0{rb * c[j], rb * s[j], zb}, b1{rb * c[j + 1], rb * s[j + 1], zb};
            // An end on the axis collapses each side's quad to one triangle; otherwise the quad
            // becomes two. A flat band with both radii nonzero (a ring) also takes this path.
            if (ra == 0.0) {
                f.push_back({a0, b1, b0});
            } else if (rb == 0.0) {
                f.push_back({a0, a1, b0});
            } else {
                f.push_back({a0, a1, b1});
                f.push_back({a0, b1, b0});
            }
        }
    }
    return f;
}

void Profil_Arc(std::vector<Point_Profil>& profil, double rc, double zc, double r, double a0, double a1,
                double erreur) {
    // A non-positive radius or an empty or reversed range appends nothing, not even the end point.
    if (!(r > 0.0) || !(a1 > a0)) return;
    // A corner at r / cos(pas / 2) stays within erreur when pas / 2 <= acos(r / (r + erreur)).
    // Example: r 5, erreur 0.002 allows about 0.0566 rad, so a quarter arc takes m = 28 steps.
    const double pas_max = 2.0 * std::acos(r / (r + erreur));
    const int m = std::max(1, static_cast<int>(std::ceil((a1 - a0) / pas_max)));
    const double pas = (a1 - a0) / m;
    // Consecutive tangents, at a0 + k pas and a0 + (k + 1) pas, meet at the middle angle,
    // at r / cos(pas / 2) from the centre.
    const double R = r / std::cos(pas / 2.0);
    for (int k = 0; k < m; ++k) {
        const double a = a0 + (k + 0.5) * pas;
        profil.push_back(Point(rc + R * std::cos(a), zc + R * std::sin(a)));
    }
    profil.push_back(Point(rc + r * std::cos(a1), zc + r * std::sin(a1)));
}

std::vector<Point_Profil> Profil_Porte_Outil(const Porte_Outil& porte) {
    std::vector<Point_Profil> p;
    // With fewer than two held points the holder has no solid. Otherwise the profile has n + 2
    // points: an axis point at the first height, points 1..n, and an axis point at the last
    // height.
    const int n = Nombre_Points(porte);
    if (n < 2) return p;
    const auto& P = porte.Points;
    p.push_back(Point(0.0, P[1].Hauteur - porte.Dec_Z));
    for (int i = 1; i <= n; ++i)
        p.push_back(Point(P[static_cast<std::size_t>(i)].Rayon,
                          P[static_cast<std::size_t>(i)].Hauteur - porte.Dec_Z));
    p.push_back(Point(0.0, P[static_cast<std::size_t>(n)].Hauteur - porte.Dec_Z));
    return p;
}

std::vector<Point_Profil> Profil_Partie_Coupante(const Outil& outil, double erreur) {
    std::vector<Point_Profil> p;
    const double D = outil.Diametre, L = outil.LG;
    if (outil.Type == 0 || !(D > 0.0)) return p;
    const double R = D / 2.0;
    // A negative cutting length counts as 0, so the cylinder then has no height.
    const double Lu = std::max<double>(outil.LG_Coupe, 0.0);
    switch (outil.Type) {
    case 1: // ball of diameter D centred at the reference point
        // The ball's centre is the reference point (0, -L). The profile starts at its lowest point
        // on the axis, and the arc runs from straight down to level with the centre.
        p.push_back(Point(0.0, -L - R));
        Profil_Arc(p, 0.0, -L, R, -Pi / 2.0, 0.0, erreur);
        // Sets the arc's last point to exactly (R, -L), so the cylinder above starts from the same
        // coordinates.
        p.back() = Point(R, -L);
        break;
    case 2:
        if (outil.RayonCoin > 0) {
            // The corner radius is capped at R. The flat bottom then runs to R - rc at -L - rc
            // before the corner arc.
            const double rc = std::min<double>(outil.RayonCoin, R);
            p.push_back(Point(0.0, -L - rc));
            p.push_back(Point(R - rc, -L - rc));
            Profil_Arc(p, R - rc, -L, rc, -Pi / 2.0, 0.0, erreur);
            p.back() = Point(R, -L);
        } else {
            p.push_back(Point(0.0, -L));
            p.push_back(Point(R, -L));
        }
        break;
    case 3: // conical point below the reference point
        // A negative cone length is clamped to 0, which leaves a flat end at -L.
        p.push_back(Point(0.0, -L - std::max<double>(outil.LgCone, 0.0)));
        p.push_back(Point(R, -L));
        break;
    default: // no shaped end: closed flat
        p.push_back(Point(0.0, -L));
        p.push_back(Point(R, -L));
        break;
    }
    p.push_back(Point(R, -L + Lu));
    p.push_back(Point(0.0, -L + Lu));
    return p;
}

std::vector<Point_Profil> Profil_Corps_Outil(const Outil& outil, const Porte_Outil* porte) {
    std::vector<Point_Profil> p;
    const double Dc = outil.DiametreCorp, L = outil.LG;
    if (outil.Type == 0 || !(outil.Diametre > 0) || !(Dc > 0.0)) return p;
    const double bas = -L + std::max<double>(outil.LG_Coupe, 0.0);
    // haut starts at 0 and only goes down. A holder point above the top of the tool never raises
    // it.
    double haut = 0.0; // the top of the tool, at the spindle
    if (porte) {
        const auto profil = Profil_Porte_Outil(*porte);
        for (const Point_Profil& q : profil)
            haut = std::min(haut, q.Hauteur);
    }
    // Example: LG 50 and LG_Coupe 20 put bas at -30. A holder reaching down to -40 gives haut -40,
    // so there is no body: the holder covers it.
    if (!(haut > bas)) return p;
    p = {Point(0.0, bas), Point(Dc / 2.0, bas), Point(Dc / 2.0, haut), Point(0.0, haut)};
    return p;
}

void Solide_Outil::Construire(std::vector<Facette> facettes, int cotes) {
    // The facets are stored before the tree is built, so the tree is made from the solid's own
    // list.
    Facettes = std::move(facettes);
    Cotes = cotes;
    Arbre.Construire(Facettes, Facettes.size());
}

bool Solides_Outil::Memes(const Outil* outil, const Porte_Outil* porte) const {
    // Before the first build, or when the tool or holder appears or disappears, the solids count
    // as different.
    if (!construits_ || avec_outil_ != (outil != nullptr) || avec_porte_ != (porte != nullptr)) return false;
    if (outil) {
        const Outil& a = *outil;
        const Outil& b = outil_;
        // Only the dimensions the profiles read are compared, by exact equality; any change
        // triggers a full rebuild.
        if (a.Type != b.Type || a.Diametre != b.Diametre || a.RayonCoin != b.RayonCoin ||
            a.LgCone != b.LgCone || a.DiametreCorp != b.DiametreCorp || a.LG_Coupe != b.LG_Coupe ||
            a.LG != b.LG)
            return false;
    }
    if (porte) {
        const Porte_Outil& a = *porte;
        const Porte_Outil& b = porte_;
        const int n = Nombre_Points(a);
        if (n != Nombre_Points(b) || a.Dec_Z != b.Dec_Z) return false;
        for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i)
            if (a.Points[i].Rayon != b.Points[i].Rayon || a.Points[i].Hauteur != b.Points[i].Hauteur)
                return false;
    }
    return true;
}

bool Solides_Outil::Mettre_A_Jour(const Outil* outil, const Porte_Outil* porte) {
    if (Memes(outil, porte)) return false;
    construits_ = true;
    avec_outil_ = outil != nullptr;
    avec_porte_ = porte != nullptr;
    // Absent parts are stored as default values, and the avec_ flags keep them from being
    // compared.
    outil_ = outil ? *outil : Outil{};
    porte_ = porte ? *porte : Porte_Outil{};
    // Half of the error to the arcs of the profiles, half to the polygons of the sections.
    const double demi = Erreur_Tessellation / 2.0;
    const auto p_porte = porte ? Profil_Porte_Outil(*porte) : std::vector<Point_Profil>{};
    const auto p_coupe = outil ? Profil_Partie_Coupante(*outil, demi) : std::vector<Point_Profil>{};
    const auto p_corps = outil ? Profil_Corps_Outil(*outil, porte) : std::vector<Point_Profil>{};
    // Each solid's polygons from its own largest radius.
    for (auto [solide, profil] :
         {std::pair{&Porte, &p_porte}, std::pair{&Coupe, &p_coupe}, std::pair{&Corps, &p_corps}}) {
        // An empty profile still yields 8 sides but no facets, so that solid's Present() is false.
        const int n = Cotes_Polygone(Rayon_Max(*profil), demi);
        solide->Construire(Solide_Revolution(*profil, n), n);
    }
    return true;
}

} // namespace halvex
