// Collision solids of the tool in the spindle and of its holder, made from the dimensions
// the drawing uses: solids of revolution whose facets enclose the true shapes, each with
// its facet tree. Tool frame: +Z up the spindle, the top of the tool at the origin.
#pragma once

#include <vector>

#include "collision/arbre_facettes.h"
#include "machine/machine.h"

namespace halvex {

// Largest distance (mm) between the facets of a solid and the true surface they enclose.
// Under the 0.01 mm asked of the tessellation, so that a facet 0.005 mm clear of a tool
// or holder is reported clear whichever way it faces.
inline constexpr double Erreur_Tessellation = 0.004;

// Number of sides of a polygon that circumscribes a circle of radius `rayon` and keeps
// within `erreur` of it (its corners lie at rayon / cos(pi / n)); 8 to 4096.
int Cotes_Polygone(double rayon, double erreur);

// The solid of revolution about Z of a closed profile: points (radius, height) in order,
// the first and last usually on the axis. Each stretch between consecutive points gives a
// band of frustum or flat-ring facets (a fan where one end lies on the axis, a strip of
// the polygon for a flat face); the band of two points on the axis, or of two equal
// points, gives none. The polygon of every
// section has `cotes` corners at radius / cos(pi / cotes), so it encloses the circle.
// The profile itself must enclose the true one (see Profil_Arc).
std::vector<Facette> Solide_Revolution(const std::vector<Point_Profil>& profil, int cotes);

// Appends to `profil` the polyline that encloses the arc of centre (rc, zc) and radius r
// from angle a0 to a1 (radians, in the (radius, height) plane, a0 < a1), keeping within
// `erreur` of it: the corners where consecutive tangents meet, then the end point. The
// caller has put the start point (the point of the arc at a0) last in `profil`.
void Profil_Arc(std::vector<Point_Profil>& profil, double rc, double zc, double r, double a0, double a1,
                double erreur);

// One solid: its facets (tool frame) and their tree.
struct Solide_Outil {
    std::vector<Facette> Facettes;
    Arbre_Facettes Arbre;
    int Cotes = 0; // sides of its polygons
    bool Present() const { return !Facettes.empty(); }
    void Construire(std::vector<Facette> facettes, int cotes = 0);
};

// The profiles of the three solids (empty when the part is absent), tool frame.
// Holder: its points shifted down by Dec_Z, closed on the axis at both ends; none with
// fewer than two points. Cutting part: the end shape (ball, corner radius, cone, flat;
// other types flat) below the reference point LG under the top, the cylinder of
// diameter Diametre up to LG_Coupe above it, closed on the axis. Body: the cylinder of
// diameter DiametreCorp from there up to the holder's lowest point (or to the top of
// the tool without holder), closed. A tool of type 0, or without diameter, is no tool.
std::vector<Point_Profil> Profil_Porte_Outil(const Porte_Outil& porte);
std::vector<Point_Profil> Profil_Partie_Coupante(const Outil& outil, double erreur);
std::vector<Point_Profil> Profil_Corps_Outil(const Outil& outil, const Porte_Outil* porte);

// The solids of the tool in the spindle, rebuilt only when the tool or holder dimensions
// differ from those they were built from. Each solid's number of sides comes from its
// largest radius, so that every polygon keeps within Erreur_Tessellation.
class Solides_Outil {
  public:
    // Brings the solids up to date for `outil` and `porte` (either may be null: absent).
    // True when they were rebuilt.
    bool Mettre_A_Jour(const Outil* outil, const Porte_Outil* porte);
    Solide_Outil Porte, Corps, Coupe;

  private:
    bool Memes(const Outil* outil, const Porte_Outil* porte) const;
    bool construits_ = false;
    bool avec_outil_ = false, avec_porte_ = false;
    Outil outil_;
    Porte_Outil porte_;
};

} // namespace halvex
