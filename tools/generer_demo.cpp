// Generator of the demonstration data: the settings file, the tripod TR-600 (definition
// file and ASCII STL meshes), the demo work piece and the demo ISO programs. Travel limits
// and tool-change moves are computed with the machine's own kinematics.
// Usage: generer_demo <program folder>. Running it again gives the same files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "kinematics/calcul_position.h"
#include "kinematics/composition.h"
#include "kinematics/transformation.h"
#include "machine/ini.h"
#include "machine/machine.h"
#include "tripode_demo.h"

namespace fs = std::filesystem;
using namespace halvex;
namespace d = halvex::demo;

namespace {

const std::string Fin = "\r\n"; // every file is written with CR LF line ends

// ---------------------------------------------------------------------------------------
// Meshes

struct Triangle {
    Vecteur a, b, c;
};

// A mesh under construction; primitives are built in a local frame and placed by a matrix.
class Maillage_Stl {
  public:
    explicit Maillage_Stl(std::string nom) : nom_(std::move(nom)) {}

    // Vertices listed counter-clockwise seen from outside; degenerate triangles are dropped.
    void Triangle(const Vecteur& a, const Vecteur& b, const Vecteur& c) {
        const Vecteur A = Transforme_Point(placement_, a), B = Transforme_Point(placement_, b),
                      C = Transforme_Point(placement_, c);
        if (Norme(Produit_Vectoriel(Soustraire(B, A), Soustraire(C, A))) < 1e-9) return;
        triangles_.push_back({A, B, C});
    }
    void Quad(const Vecteur& a, const Vecteur& b, const Vecteur& c, const Vecteur& e) {
        Triangle(a, b, c);
        Triangle(a, c, e);
    }

    // Placement of the next primitives (identity by default).
    void Placer(const Matrice4& M) { placement_ = M; }
    void Placer_Origine() { placement_ = Matrice_Identite; }

    void Boite(const Vecteur& p, const Vecteur& q) {
        const Vecteur s[8] = {{p.X, p.Y, p.Z}, {q.X, p.Y, p.Z}, {q.X, q.Y, p.Z}, {p.X, q.Y, p.Z},
                              {p.X, p.Y, q.Z}, {q.X, p.Y, q.Z}, {q.X, q.Y, q.Z}, {p.X, q.Y, q.Z}};
        Quad(s[0], s[3], s[2], s[1]); // bottom
        Quad(s[4], s[5], s[6], s[7]); // top
        Quad(s[0], s[1], s[5], s[4]); // -Y
        Quad(s[2], s[3], s[7], s[6]); // +Y
        Quad(s[1], s[2], s[6], s[5]); // +X
        Quad(s[3], s[0], s[4], s[7]); // -X
    }

    // Frustum about Z from radius r0 at z0 to r1 at z1, n sides, with optional end discs.
    void Cylindre(double r0, double r1, double z0, double z1, int n, bool fond = true, bool dessus = true) {
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * Pi * i / n, b = 2.0 * Pi * (i + 1) / n;
            const Vecteur p0{r0 * std::cos(a), r0 * std::sin(a), z0},
                p1{r0 * std::cos(b), r0 * std::sin(b), z0};
            const Vecteur q0{r1 * std::cos(a), r1 * std::sin(a), z1},
                q1{r1 * std::cos(b), r1 * std::sin(b), z1};
            Quad(p0, p1, q1, q0);
            if (fond) Triangle({0, 0, z0}, p1, p0);
            if (dessus) Triangle({0, 0, z1}, q0, q1);
        }
    }

    // Tube about Z between the radii ri and re, from z0 to z1.
    void Anneau(double ri, double re, double z0, double z1, int n) {
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * Pi * i / n, b = 2.0 * Pi * (i + 1) / n;
            const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
            const Vecteur e0{re * ca, re * sa, z0}, e1{re * cb, re * sb, z0}, E0{re * ca, re * sa, z1},
                E1{re * cb, re * sb, z1};
            const Vecteur i0{ri * ca, ri * sa, z0}, i1{ri * cb, ri * sb, z0}, I0{ri * ca, ri * sa, z1},
                I1{ri * cb, ri * sb, z1};
            Quad(e0, e1, E1, E0); // outer wall
            Quad(i1, i0, I0, I1); // inner wall
            Quad(E0, E1, I1, I0); // top
            Quad(e1, e0, i0, i1); // bottom
        }
    }

    // A sphere of radius r about c, n meridians and n / 2 parallels.
    void Sphere(const Vecteur& c, double r, int n) {
        const int m = n / 2;
        auto point = [&](int i, int j) {
            const double lon = 2.0 * Pi * i / n, lat = -Pi / 2 + Pi * j / m;
            return Vecteur{c.X + r * std::cos(lat) * std::cos(lon), c.Y + r * std::cos(lat) * std::sin(lon),
                           c.Z + r * std::sin(lat)};
        };
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j)
                Quad(point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1));
    }

    std::size_t Nombre() const { return triangles_.size(); }

    std::string Texte() const {
        std::string s = "solid " + nom_ + Fin;
        for (const auto& t : triangles_) {
            const Vecteur n = Normaliser(Produit_Vectoriel(Soustraire(t.b, t.a), Soustraire(t.c, t.a)));
            s += "  facet normal " + Nombre_Stl(n.X, 6) + " " + Nombre_Stl(n.Y, 6) + " " +
                 Nombre_Stl(n.Z, 6) + Fin;
            s += "    outer loop" + Fin;
            for (const Vecteur* v : {&t.a, &t.b, &t.c})
                s += "      vertex " + Nombre_Stl(v->X, 4) + " " + Nombre_Stl(v->Y, 4) + " " +
                     Nombre_Stl(v->Z, 4) + Fin;
            s += "    endloop" + Fin + "  endfacet" + Fin;
        }
        return s + "endsolid " + nom_ + Fin;
    }

  private:
    static std::string Nombre_Stl(double x, int16_t decimales) {
        return Texte_Decimal(Arrondi(x, decimales) + 0.0);
    }

    std::string nom_;
    Matrice4 placement_ = Matrice_Identite;
    std::vector<struct Triangle> triangles_;
};

Matrice4 Placement(const Vecteur& t, double angle = 0.0, const Vecteur& axe = {0, 0, 1}) {
    Matrice4 M = Matrice_Identite;
    Translater_Matrice(M, t);
    Tourner_Matrice(M, angle, axe);
    return M;
}

Vecteur Direction(double angle_deg) {
    return {std::cos(angle_deg * Deg_Vers_Rad), std::sin(angle_deg * Deg_Vers_Rad), 0};
}

// ---------------------------------------------------------------------------------------
// The machine

// Leg and ring dimensions of the frame.
constexpr double Rayon_Pieds = 900.0;
constexpr double Angles_Pieds[3] = {30.0, 150.0, 270.0};
constexpr double Anneau_Haut_Ri = 820.0, Anneau_Haut_Re = 980.0;
constexpr double Anneau_Haut_Z0 = d::Hauteur_Rotules_Bati - 20, Anneau_Haut_Z1 = d::Hauteur_Rotules_Bati + 40;
constexpr double Plateforme_Z = -(d::Longueur_Colonne + d::Longueur_Poignet) + d::Hauteur_Rotules_Plateforme;

struct Description_Element {
    int Couleur; // palette number
    const char* Fichier;
};

// Palette colours and mesh files of elements 0 to 15.
const Description_Element Descriptions[16] = {
    {8, "Bati.stl"},         {7, "Cardan_X.stl"},     {15, "Cardan_Y.stl"},    {7, "Colonne.stl"},
    {3, "Poignet_C.stl"},    {11, "Poignet_A.stl"},   {12, "Broche.stl"},      {7, "Rotule_Verin.stl"},
    {14, "Corps_Verin.stl"}, {15, "Tige_Verin.stl"},  {7, "Rotule_Verin.stl"}, {14, "Corps_Verin.stl"},
    {15, "Tige_Verin.stl"},  {7, "Rotule_Verin.stl"}, {14, "Corps_Verin.stl"}, {15, "Tige_Verin.stl"}};
constexpr int Couleur_Magasin = 2;

Definition_Machine Construire_Machine() {
    Definition_Machine m;
    m.Nom = "Tripode TR-600 (démonstration)";
    m.Type = 1;
    m.NB_axe = 5;
    m.Element_Fixe = 0;
    m.Element_Tripode = 3;
    m.Element_Principaux = 6;
    m.Element_Collision = 6;
    // The column with its platform, and the struts (housings and sliding tubes), checked
    // against the floor and the work piece besides the spindle head.
    m.Elements_Collision_Supplementaires = {3, 8, 9, 11, 12, 14, 15};
    m.Position0 = {0, 0, 350};
    m.Orientation0 = {0, 0, 1};
    m.Elements.assign(16, Element_Machine{});
    auto& E = m.Elements;

    E[0].Nom = "Bâti";
    E[0].Element_Associe = 3;
    E[0].Element_V = {0, 7, 10, 13};

    E[1].Nom = "Cardan X";
    E[1].Type_axe = Axe_Rotatif_Chaine;
    E[1].Origine = {0, 0, d::Hauteur_Pivot};
    E[1].Vecteur_Axe = {1, 0, 0};

    E[2].Nom = "Cardan Y";
    E[2].Type_axe = Axe_Rotatif_Chaine;
    E[2].Vecteur_Axe = {0, 1, 0};

    E[3].Nom = "Colonne";
    E[3].Type_axe = Axe_Lineaire_Chaine;
    E[3].Vecteur_Axe = {0, 0, 1};
    E[3].Tripode.assign(4, Vecteur{});
    for (int k = 0; k < 3; ++k)
        E[3].Tripode[static_cast<std::size_t>(k) + 1] =
            Translater({0, 0, d::Hauteur_Rotules_Plateforme}, Direction(d::Angles_Verins[k]),
                       d::Rayon_Rotules_Plateforme);

    E[4].Nom = "C";
    E[4].Type_axe = Axe_Rotatif_Chaine;
    E[4].Origine = {0, 0, -d::Longueur_Colonne};
    E[4].Vecteur_Axe = {0, 0, 1};

    E[5].Nom = "A";
    E[5].Type_axe = Axe_Rotatif_Chaine;
    E[5].Origine = {0, 0, -d::Longueur_Poignet};
    E[5].Vecteur_Axe = {1, 0, 0};

    E[6].Nom = "Broche";
    E[6].Type_axe = Axe_Decalage_Chaine;
    E[6].Origine = {0, 0, -d::Longueur_Broche};
    E[6].Vecteur_Axe = {0, 0, 1};

    for (int k = 0; k < 3; ++k) {
        const std::size_t b = 7 + 3 * static_cast<std::size_t>(k);
        const std::string n = "V" + std::to_string(k + 1);
        E[b].Nom = "Rotule " + n;
        E[b].Type_axe = Axe_Rotatif_Local;
        E[b].Origine = Translater({0, 0, d::Hauteur_Rotules_Bati}, Direction(d::Angles_Verins[k]),
                                  d::Rayon_Rotules_Bati);
        E[b].Vecteur_Axe = {0, 1, 0};
        E[b].Element_Associe = 1;
        E[b].Element_V = {0, static_cast<int16_t>(b + 1)};

        E[b + 1].Nom = "Cardan " + n;
        E[b + 1].Type_axe = Axe_Rotatif_Local;
        E[b + 1].Vecteur_Axe = {1, 0, 0};
        E[b + 1].Element_Associe = 1;
        E[b + 1].Element_V = {0, static_cast<int16_t>(b + 2)};

        E[b + 2].Nom = n;
        E[b + 2].Type_axe = Axe_Lineaire_Local;
        E[b + 2].Origine = {0, 0, -d::Longueur_Reference_Verin};
        E[b + 2].Vecteur_Axe = {0, 0, 1};
    }
    for (std::size_t i = 0; i < 16; ++i) {
        E[i].Fichier = Descriptions[i].Fichier;
        E[i].Couleur = Couleur_Vers_RGB(Couleur_Palette(Descriptions[i].Couleur));
    }

    m.PositionMagasin = 1;
    m.Magasin.Nom = "Magasin";
    m.Magasin.Fichier = "Magasin.stl";
    m.Magasin.Type_axe = Axe_Magasin;
    m.Magasin.Origine = {d::Magasin_X, d::Magasin_Y, d::Magasin_Z};
    m.Magasin.Vecteur_Axe = {0, 0, 1};
    m.Magasin.Mini_axe = 1;
    m.Magasin.Maxi_axe = d::Places_Magasin;
    return m;
}

// ---------------------------------------------------------------------------------------
// Tools

struct Outil_Demo {
    int Type;
    int Nom;
    double Diametre, RayonCoin, LgCone, DiametreCorp, LG_Coupe, LG;
};

const Outil_Demo Outils_Demo[d::Places_Magasin] = {
    {2, 0, 16, 0, 0, 16, 35, 110},     // flat end mill
    {1, 0, 10, 0, 0, 10, 30, 100},     // ball end mill
    {2, 0, 20, 2, 0, 20, 40, 120},     // end mill with corner radius
    {3, 0, 8.5, 0, 2.5, 8.5, 70, 130}, // drill
    {1, 0, 6, 0, 0, 6, 20, 90},        // small ball end mill
    {2, 4012, 40, 0, 0, 25, 12, 80},   // face mill, named by its catalogue number
    {3, 0, 12, 0, 6, 12, 20, 95},      // spot drill
    {0, 0, 0, 0, 0, 0, 0, 0},          // empty slot (holder without tool)
};

double Longueur_Outil_Maxi() {
    double l = 0;
    for (const auto& o : Outils_Demo)
        l = std::max(l, o.LG);
    return l;
}

// Holder profile: radius, height from the holder's bottom; Dec_Z puts its gauge line at the spindle nose.
const double Profil_Porte_Outil[7][2] = {{16, 0}, {22, 20}, {22, 32}, {32, 32}, {32, 45}, {20, 45}, {14, 75}};
constexpr double Dec_Z_Porte_Outil = 50.0;

// ---------------------------------------------------------------------------------------
// Travel limits from the working volume

struct Plage {
    double mini = 1e300, maxi = -1e300;
    void Ajouter(double v) {
        mini = std::min(mini, v);
        maxi = std::max(maxi, v);
    }
};

struct Plages {
    Plage axes[6]; // slots 1..5
    Plage verins;  // sliding values of 9, 12, 15
    Plage rotules; // angles of 7, 10, 13 and 8, 11, 14
};

const Element_Machine Piece_Origine{}; // program origin at the machine origin

void Echantillonner(Definition_Machine& m, const Position_Outil& pose, double L, Plages& p) {
    m.Longueur_Outil_Broche = L;
    const Valeurs_Axes v = CalculPosition(m, Piece_Origine, pose, {});
    for (std::size_t i = 1; i <= 5; ++i)
        p.axes[i].Ajouter(v[i]);
    for (std::size_t b = 7; b <= 13; b += 3) {
        p.rotules.Ajouter(m.Elements[b].Valeur);
        p.rotules.Ajouter(m.Elements[b + 1].Valeur);
        p.verins.Ajouter(m.Elements[b + 2].Valeur);
    }
}

// The tool-change poses: the spindle vertical, its nose on the change position of the
// magazine or the clearance height above it (no tool: the nose is the tip).
Position_Outil Pose_Change(double hauteur) {
    return {d::Magasin_X, d::Magasin_Y + d::Rayon_Places, d::Magasin_Z + hauteur, 0, 0, 1};
}

Plages Parcourir_Volume(Definition_Machine& m) {
    Plages p;
    const double Lmax = Longueur_Outil_Maxi();
    for (int ix = -2; ix <= 2; ++ix)
        for (int iy = -2; iy <= 2; ++iy)
            for (int iz = 0; iz <= 4; ++iz) {
                const double x = ix * d::Demi_Cote / 2, y = iy * d::Demi_Cote / 2,
                             z = iz * d::Hauteur_Travail / 4;
                for (int it = 0; it <= 2; ++it)
                    for (int ia = 0; ia < (it == 0 ? 1 : 24); ++ia) {
                        const double t = it * d::Inclinaison_Maxi / 2 * Deg_Vers_Rad,
                                     a = ia * 15.0 * Deg_Vers_Rad;
                        const Position_Outil pose{
                            x, y, z, std::sin(t) * std::cos(a), std::sin(t) * std::sin(a), std::cos(t)};
                        Echantillonner(m, pose, 0.0, p);
                        Echantillonner(m, pose, Lmax, p);
                    }
            }
    Echantillonner(m, Pose_Change(0), 0.0, p);
    Echantillonner(m, Pose_Change(d::Degagement_Magasin), 0.0, p);
    m.Longueur_Outil_Broche = 0;
    return p;
}

int32_t Vers_Bas(double v, double pas) {
    return static_cast<int32_t>(std::floor(v / pas) * pas);
}
int32_t Vers_Haut(double v, double pas) {
    return static_cast<int32_t>(std::ceil(v / pas) * pas);
}

// Limits: the sampled ranges widened by a margin, outward to whole steps. The column and
// the wrist get a wider margin than the struts, whose stroke is what the machine runs out
// of first beyond the working volume.
void Fixer_Limites(Definition_Machine& m, const Plages& p) {
    auto& E = m.Elements;
    for (std::size_t i = 1; i <= 2; ++i) {
        E[i].Mini_axe = Vers_Bas(p.axes[i].mini - 4, 1);
        E[i].Maxi_axe = Vers_Haut(p.axes[i].maxi + 4, 1);
    }
    E[3].Mini_axe = Vers_Bas(p.axes[3].mini - 30, 5);
    E[3].Maxi_axe = Vers_Haut(p.axes[3].maxi + 30, 5);
    E[4].Mini_axe = -180;
    E[4].Maxi_axe = 180;
    // A keeps the sign of the side the tool axis leans to; both signs are reachable.
    const int32_t a = Vers_Haut(std::max(std::fabs(p.axes[5].mini), std::fabs(p.axes[5].maxi)) + 5, 1);
    E[5].Mini_axe = -a;
    E[5].Maxi_axe = a;
    for (std::size_t b = 7; b <= 13; b += 3) {
        E[b].Mini_axe = E[b + 1].Mini_axe = Vers_Bas(p.rotules.mini - 5, 1);
        E[b].Maxi_axe = E[b + 1].Maxi_axe = Vers_Haut(p.rotules.maxi + 5, 1);
        E[b + 2].Mini_axe = Vers_Bas(p.verins.mini - 10, 5);
        E[b + 2].Maxi_axe = Vers_Haut(p.verins.maxi + 10, 5);
    }
}

// ---------------------------------------------------------------------------------------
// Meshes of the machine

struct Cotes_Verin {
    double Dessous; // housing below the fixed joint, towards the platform
    double Dessus;  // housing above the fixed joint
    double Tige;    // sliding tube from the platform joint up
};

// Housing and tube lengths so that the tube stays inside the housing over the whole stroke.
Cotes_Verin Cotes_Verins(const Definition_Machine& m) {
    const double lmin = d::Longueur_Reference_Verin - m.Elements[9].Maxi_axe;
    const double lmax = d::Longueur_Reference_Verin - m.Elements[9].Mini_axe;
    Cotes_Verin c;
    c.Dessous = lmin - 45;
    c.Tige = lmax - c.Dessous + 60;
    c.Dessus = std::max(c.Tige - lmin + 20, 60.0);
    return c;
}

std::vector<std::pair<std::string, Maillage_Stl>> Maillages_Machine(const Definition_Machine& m) {
    std::vector<std::pair<std::string, Maillage_Stl>> sortie;

    // Frame: three legs, the top ring, a gimbal ring for each strut held by an arm, the
    // pivot housing held by three spokes.
    Maillage_Stl bati("Bati");
    for (double a : Angles_Pieds) {
        const Vecteur c = Translater({}, Direction(a), Rayon_Pieds);
        bati.Placer(Placement(c, a));
        bati.Boite({-40, -40, 0}, {40, 40, Anneau_Haut_Z1});
        bati.Boite({-80, -80, 0}, {80, 80, 20});
        bati.Placer(Placement({0, 0, d::Hauteur_Pivot}, a));
        bati.Boite({165, -25, -15}, {Rayon_Pieds - 35, 25, 15});
    }
    bati.Placer_Origine();
    bati.Anneau(Anneau_Haut_Ri, Anneau_Haut_Re, Anneau_Haut_Z0, Anneau_Haut_Z1, 48);
    bati.Placer(Placement({0, 0, d::Hauteur_Pivot}));
    bati.Anneau(112, 170, -30, 30, 32);
    for (int k = 0; k < 3; ++k) {
        const Vecteur o = m.Elements[7 + 3 * static_cast<std::size_t>(k)].Origine;
        bati.Placer(Placement(o));
        bati.Anneau(80, 96, -14, 14, 24);
        bati.Placer(Placement(o, d::Angles_Verins[k]));
        bati.Boite({92, -20, -14}, {Anneau_Haut_Ri - d::Rayon_Rotules_Bati + 10, 20, 14});
    }
    sortie.emplace_back(m.Elements[0].Fichier, bati);

    // Gimbal of the column: the outer ring turns about X, the sleeve about Y.
    Maillage_Stl cardan_x("Cardan_X");
    cardan_x.Anneau(96, 108, -22, 22, 32);
    cardan_x.Boite({106, -10, -10}, {122, 10, 10});
    cardan_x.Boite({-122, -10, -10}, {-106, 10, 10});
    sortie.emplace_back(m.Elements[1].Fichier, cardan_x);

    Maillage_Stl cardan_y("Cardan_Y");
    cardan_y.Anneau(74, 92, -60, 60, 32);
    cardan_y.Boite({-10, 90, -10}, {10, 98, 10});
    cardan_y.Boite({-10, -98, -10}, {10, -90, 10});
    sortie.emplace_back(m.Elements[2].Fichier, cardan_y);

    // Column and platform: the tube passes through the sleeve over the whole slide; the
    // platform carries the three strut joints (the Tripode points of this element).
    Maillage_Stl colonne("Colonne");
    const double haut = -m.Elements[3].Mini_axe + 90;
    colonne.Cylindre(70, 70, Plateforme_Z + 20, haut, 32);
    colonne.Cylindre(180, 180, Plateforme_Z - 20, Plateforme_Z + 20, 36);
    for (int k = 0; k < 3; ++k) {
        colonne.Placer(Placement({0, 0, Plateforme_Z}, d::Angles_Verins[k]));
        colonne.Boite({150, -30, -20}, {d::Rayon_Rotules_Plateforme + 25, 30, 20});
        colonne.Placer_Origine();
        colonne.Sphere(
            Translater({0, 0, Plateforme_Z}, Direction(d::Angles_Verins[k]), d::Rayon_Rotules_Plateforme), 25,
            12);
    }
    sortie.emplace_back(m.Elements[3].Fichier, colonne);

    // Wrist: the C housing with its fork down to the A axis, the A trunnion.
    Maillage_Stl poignet_c("Poignet_C");
    poignet_c.Cylindre(120, 120, -170, 0, 32);
    poignet_c.Boite({105, -45, -d::Longueur_Poignet - 60}, {130, 45, -160});
    poignet_c.Boite({-130, -45, -d::Longueur_Poignet - 60}, {-105, 45, -160});
    sortie.emplace_back(m.Elements[4].Fichier, poignet_c);

    Maillage_Stl poignet_a("Poignet_A");
    poignet_a.Placer(Placement({0, 0, 0}, 90, {0, 1, 0}));
    poignet_a.Cylindre(55, 55, -102, 102, 24);
    sortie.emplace_back(m.Elements[5].Fichier, poignet_a);

    // Spindle head: the collision element. Nose at the origin, body up to the trunnion.
    Maillage_Stl broche("Broche");
    broche.Cylindre(40, 50, 0, 30, 24, true, false);
    broche.Cylindre(d::Rayon_Tete, d::Rayon_Tete, 30, d::Hauteur_Tete, 24);
    sortie.emplace_back(m.Elements[6].Fichier, broche);

    // Struts, in their own frames: the gimbal ring (about Y), the housing (about X) whose
    // +Z points from the platform to the fixed joint, the sliding tube from the platform joint.
    const Cotes_Verin c = Cotes_Verins(m);
    Maillage_Stl rotule("Rotule_Verin");
    rotule.Anneau(60, 76, -12, 12, 24);
    rotule.Boite({-8, 74, -8}, {8, 82, 8});
    rotule.Boite({-8, -82, -8}, {8, -74, 8});
    sortie.emplace_back(m.Elements[7].Fichier, rotule);

    Maillage_Stl corps("Corps_Verin");
    corps.Cylindre(46, 46, -c.Dessous, c.Dessus, 24);
    corps.Boite({44, -8, -8}, {62, 8, 8});
    corps.Boite({-62, -8, -8}, {-44, 8, 8});
    sortie.emplace_back(m.Elements[8].Fichier, corps);

    Maillage_Stl tige("Tige_Verin");
    tige.Cylindre(30, 30, 0, c.Tige, 24);
    tige.Sphere({0, 0, 0}, 26, 12);
    sortie.emplace_back(m.Elements[9].Fichier, tige);

    // Magazine, in its own frame: a plate on a hub, two prongs at each slot holding the
    // holder's flange; slot i lies at angle (i - 1) * 360 / N clockwise from +Y.
    Maillage_Stl magasin("Magasin");
    magasin.Cylindre(245, 245, -30, -18, 48);
    magasin.Cylindre(60, 60, -d::Magasin_Z + 15, -30, 24, false, false);
    magasin.Cylindre(150, 150, -d::Magasin_Z, -d::Magasin_Z + 15, 32);
    for (int i = 0; i < d::Places_Magasin; ++i) {
        magasin.Placer(Placement({0, 0, 0}, -360.0 * i / d::Places_Magasin));
        magasin.Boite({26, 230, -30}, {40, d::Rayon_Places + 40, -18});
        magasin.Boite({-40, 230, -30}, {-26, d::Rayon_Places + 40, -18});
    }
    sortie.emplace_back(m.Magasin.Fichier, magasin);
    return sortie;
}

Maillage_Stl Maillage_Piece() {
    // Base plate without its top, the top of the plate around the boss, the boss without its bottom.
    Maillage_Stl p("Piece_Demo");
    const double X = d::Semelle_X, Y = d::Semelle_Y, Z = d::Semelle_Z;
    const double x = d::Bossage_X, y = d::Bossage_Y, z = d::Bossage_Z;
    const Vecteur s[8] = {{-X, -Y, 0}, {X, -Y, 0}, {X, Y, 0}, {-X, Y, 0},
                          {-X, -Y, Z}, {X, -Y, Z}, {X, Y, Z}, {-X, Y, Z}};
    p.Quad(s[0], s[3], s[2], s[1]);
    p.Quad(s[0], s[1], s[5], s[4]);
    p.Quad(s[2], s[3], s[7], s[6]);
    p.Quad(s[1], s[2], s[6], s[5]);
    p.Quad(s[3], s[0], s[4], s[7]);
    const Vecteur b[8] = {{-x, -y, Z}, {x, -y, Z}, {x, y, Z}, {-x, y, Z},
                          {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}};
    p.Quad(s[4], s[5], b[1], b[0]);
    p.Quad(s[5], s[6], b[2], b[1]);
    p.Quad(s[6], s[7], b[3], b[2]);
    p.Quad(s[7], s[4], b[0], b[3]);
    p.Quad(b[4], b[5], b[6], b[7]);
    p.Quad(b[0], b[1], b[5], b[4]);
    p.Quad(b[2], b[3], b[7], b[6]);
    p.Quad(b[1], b[2], b[6], b[5]);
    p.Quad(b[3], b[0], b[4], b[7]);
    return p;
}

// ---------------------------------------------------------------------------------------
// Definition file

class Ini_Texte {
  public:
    void Section(const std::string& nom) {
        if (!texte_.empty()) texte_ += Fin;
        texte_ += "[" + nom + "]" + Fin;
    }
    void Cle(const std::string& cle, const std::string& valeur) { texte_ += cle + "=" + valeur + Fin; }
    void Cle(const std::string& cle, double valeur) { Cle(cle, Texte_Decimal(valeur)); }
    void Vecteur3(const std::string& prefixe, const Vecteur& v) {
        Cle(prefixe + "_X", v.X);
        Cle(prefixe + "_Y", v.Y);
        Cle(prefixe + "_Z", v.Z);
    }
    // INI files are Windows-1252 on disk.
    std::string Octets() const { return Utf8_Vers_Cp1252(texte_); }

  private:
    std::string texte_;
};

// Axis values rounded for the macro lines: 1e-4 degree or mm.
std::string Valeur_Macro(double v) {
    return Texte_Decimal(Arrondi(v, 4) + 0.0);
}

std::string Ligne_Macro(const Valeurs_Axes& v) {
    std::string s;
    for (std::size_t i = 1; i <= 5; ++i)
        s += (i > 1 ? "," : "") + Valeur_Macro(v[i]);
    return s;
}

std::string Definition(Definition_Machine& m) {
    Ini_Texte f;
    f.Section("Machine");
    f.Cle("Nom", m.Nom);
    f.Cle("Type", m.Type);
    f.Cle("Element", static_cast<double>(m.Elements.size() - 1));
    f.Cle("NB_axe", m.NB_axe);
    f.Cle("Element_Fixe", m.Element_Fixe);
    f.Cle("Element_Tripode", m.Element_Tripode);
    f.Cle("Element_Principaux", m.Element_Principaux);
    f.Cle("Element_Collision", m.Element_Collision);
    std::string supplementaires;
    for (int16_t n : m.Elements_Collision_Supplementaires)
        supplementaires += (supplementaires.empty() ? "" : ",") + std::to_string(n);
    f.Cle("Elements_Collision_Supplementaires", supplementaires);
    f.Vecteur3("Position0", m.Position0);
    f.Vecteur3("Orientation0", m.Orientation0);
    // Free view from the front right (-Y, +X), slightly from above, the whole machine in sight.
    f.Cle("Xm_base", 20);
    f.Cle("Ym_base", 0);
    f.Cle("Zm_base", 60);
    f.Cle("Zoom_base", 0.0012);
    f.Cle("PosX_base", -1050);
    f.Cle("PosY_base", 0);
    f.Cle("GrilleX", 50);
    f.Cle("GrilleY", 50);
    f.Cle("PasGrille", 20);
    f.Cle("Couleur_Piece", 33023);
    f.Cle("Nb_Outil", d::Places_Magasin);

    for (std::size_t i = 0; i < m.Elements.size(); ++i) {
        const Element_Machine& e = m.Elements[i];
        f.Section("Element" + std::to_string(i));
        f.Cle("Nom", e.Nom);
        f.Cle("Fichier", e.Fichier);
        f.Cle("Couleur", Descriptions[i].Couleur);
        f.Cle("Type_axe", e.Type_axe);
        f.Vecteur3("Origine", e.Origine);
        f.Cle("Vecteur_X", e.Vecteur_Axe.X);
        f.Cle("Vecteur_Y", e.Vecteur_Axe.Y);
        f.Cle("Vecteur_Z", e.Vecteur_Axe.Z);
        f.Cle("Mini_axe", e.Mini_axe);
        f.Cle("Maxi_axe", e.Maxi_axe);
        f.Cle("Element_Associe", e.Element_Associe);
        for (int j = 1; j <= e.Element_Associe; ++j)
            f.Cle("Element_V" + std::to_string(j), e.Element_V[static_cast<std::size_t>(j)]);
        if (static_cast<int>(i) == m.Element_Tripode)
            for (int j = 1; j <= 3; ++j)
                f.Vecteur3("Tripode" + std::to_string(j), e.Tripode[static_cast<std::size_t>(j)]);
    }

    f.Section("Magasin");
    f.Cle("PositionMagasin", m.PositionMagasin);
    f.Cle("Nom", m.Magasin.Nom);
    f.Cle("Fichier", m.Magasin.Fichier);
    f.Cle("Couleur", Couleur_Magasin);
    f.Cle("Type_axe", m.Magasin.Type_axe);
    f.Vecteur3("Origine", m.Magasin.Origine);
    f.Cle("Vecteur_X", m.Magasin.Vecteur_Axe.X);
    f.Cle("Vecteur_Y", m.Magasin.Vecteur_Axe.Y);
    f.Cle("Vecteur_Z", m.Magasin.Vecteur_Axe.Z);
    f.Cle("Mini_axe", m.Magasin.Mini_axe);
    f.Cle("Maxi_axe", m.Magasin.Maxi_axe);

    for (int i = 1; i <= d::Places_Magasin; ++i) {
        f.Section("Porte_Outil" + std::to_string(i));
        f.Cle("Nom", 40);
        f.Cle("Remarque", 0);
        f.Cle("NB_Point", 7);
        f.Cle("OrigineZ", -Dec_Z_Porte_Outil);
        f.Cle("Dec_Z", Dec_Z_Porte_Outil);
        for (int k = 0; k < 7; ++k)
            f.Cle("P" + std::to_string(k + 1),
                  Texte_Decimal(Profil_Porte_Outil[k][0]) + "," + Texte_Decimal(Profil_Porte_Outil[k][1]));
    }
    for (int i = 1; i <= d::Places_Magasin; ++i) {
        const Outil_Demo& o = Outils_Demo[i - 1];
        f.Section("Outil" + std::to_string(i));
        f.Cle("Type", o.Type);
        f.Cle("Nom", o.Nom);
        f.Cle("Remarque", 0);
        f.Cle("Diametre", o.Diametre);
        f.Cle("RayonCoin", o.RayonCoin);
        f.Cle("LgCone", o.LgCone);
        f.Cle("DiametreCorp", o.DiametreCorp);
        f.Cle("LG_Coupe", o.LG_Coupe);
        f.Cle("LG", o.LG);
    }

    // Tool change: A retracts the column and goes above the change position; B comes down
    // onto the change position; C goes back up; D returns above the starting pose and down
    // to it. The magazine turns the wanted slot to the change position in between.
    m.Longueur_Outil_Broche = 0;
    const Valeurs_Axes change = CalculPosition(m, Piece_Origine, Pose_Change(0), {});
    const Valeurs_Axes dessus = CalculPosition(m, Piece_Origine, Pose_Change(d::Degagement_Magasin), {});
    const std::string retrait = Texte_Decimal(m.Elements[3].Maxi_axe - 30.0);
    f.Section("Macro_outil");
    f.Cle("MvtA", 2);
    f.Cle("MvtA1", "#,#," + retrait + ",#,#");
    f.Cle("MvtA2", Ligne_Macro(dessus));
    f.Cle("MvtB", 2);
    f.Cle("MvtB1", Ligne_Macro(dessus));
    f.Cle("MvtB2", Ligne_Macro(change));
    f.Cle("MvtC", 1);
    f.Cle("MvtC1", Ligne_Macro(dessus));
    f.Cle("MvtD", 2);
    f.Cle("MvtD1", "C,C," + retrait + ",C,C");
    f.Cle("MvtD2", "C,C,C,C,C");
    return f.Octets();
}

std::string Parametres(const Definition_Machine& m) {
    Ini_Texte f;
    f.Section("MACHINE_SIMUL");
    f.Cle("NB_Machine", 1);
    f.Section("Machine1");
    f.Cle("Nom", m.Nom);
    f.Cle("Repertoire", d::Repertoire);
    f.Cle("Fichier", d::Fichier_Definition);
    return f.Octets();
}

// ---------------------------------------------------------------------------------------
// Programs

class Programme {
  public:
    void Commentaire(const std::string& t) { texte_ += "(" + t + ")" + Fin; }
    void Bloc(const std::string& t) {
        numero_ += 10;
        texte_ += "N" + std::to_string(numero_) + " " + t + Fin;
    }
    // A motion block: tip, and the tool axis (normalised, rounded to 1e-4).
    void Mouvement(int g, const Vecteur& p, const Vecteur& axe) {
        const Vecteur a = Normaliser(axe);
        Bloc("G" + std::to_string(g) + " X" + Nb(p.X) + " Y" + Nb(p.Y) + " Z" + Nb(p.Z) +
             " A3=" + Nb(a.X, 4) + " B3=" + Nb(a.Y, 4) + " C3=" + Nb(a.Z, 4));
    }
    const std::string& Texte() const { return texte_; }

  private:
    static std::string Nb(double v, int16_t decimales = 3) {
        return Texte_Decimal(Arrondi(v, decimales) + 0.0);
    }
    std::string texte_;
    int numero_ = 0;
};

// A tool axis leaning `inclinaison` degrees from vertical towards the horizontal direction `azimut`.
Vecteur Axe_Incline(double inclinaison, double azimut) {
    const double t = inclinaison * Deg_Vers_Rad, a = azimut * Deg_Vers_Rad;
    return {std::sin(t) * std::cos(a), std::sin(t) * std::sin(a), std::cos(t)};
}

const Vecteur Vertical{0, 0, 1};

std::string Programme_5_Axes() {
    Programme p;
    p.Commentaire("TR-600 : DEMONSTRATION 5 AXES");
    p.Commentaire("PIECE : SEMELLE 360 X 280 X 40, BOSSAGE 160 X 120 X 60, ORIGINE AU CENTRE DU DESSOUS");
    p.Bloc("G55 X0 Y0 Z0");
    p.Mouvement(0, {0, 0, 300}, Vertical);

    // Contour of the boss 5 mm above the plate, the tool leaning 15 degrees outwards.
    p.Commentaire("FRAISE 16 : CONTOUR DU BOSSAGE, OUTIL INCLINE VERS L'EXTERIEUR");
    p.Bloc("T1 M6");
    const double cx = d::Bossage_X + 30, cy = d::Bossage_Y + 30, cz = d::Semelle_Z + 5;
    p.Mouvement(0, {-cx, -cy - 60, 200}, Axe_Incline(15, 225));
    p.Mouvement(1, {-cx, -cy, cz}, Axe_Incline(15, 225));
    // Around the boss: the middle of each side, then the next corner; along a side the tool
    // leans straight out from it and turns round at the corners.
    const struct {
        double x, y, azimut;
    } etapes[] = {{0, -cy, 270}, {cx, -cy, 315}, {cx, 0, 360},  {cx, cy, 405},
                  {0, cy, 450},  {-cx, cy, 495}, {-cx, 0, 540}, {-cx, -cy, 585}};
    for (const auto& e : etapes)
        p.Mouvement(1, {e.x, e.y, cz}, Axe_Incline(15, e.azimut));
    p.Mouvement(0, {-cx, -cy, 250}, Vertical);

    // Ball end mill over the top of the boss, the ball 3 mm above it, the tool axis swinging
    // 30 degrees each way along the passes.
    p.Commentaire("FRAISE BOULE 10 : BALAYAGE DU DESSUS, AXE OSCILLANT DE 30 DEGRES");
    p.Mouvement(0, {0, 0, 300}, Vertical);
    p.Bloc("T2 M6");
    const double bz = d::Bossage_Z + 8;
    bool aller = true;
    for (double y = -d::Bossage_Y + 10; y <= d::Bossage_Y - 10 + 1e-9; y += 25) {
        const double x0 = aller ? -d::Bossage_X : d::Bossage_X, x1 = -x0;
        p.Mouvement(0, {x0, y, bz + 20}, Axe_Incline(30, aller ? 180 : 0));
        p.Mouvement(1, {x0, y, bz}, Axe_Incline(30, aller ? 180 : 0));
        p.Mouvement(1, {0, y, bz}, Vertical);
        p.Mouvement(1, {x1, y, bz}, Axe_Incline(30, aller ? 0 : 180));
        p.Mouvement(0, {x1, y, bz + 20}, Axe_Incline(30, aller ? 0 : 180));
        aller = !aller;
    }
    p.Mouvement(0, {0, 0, 300}, Vertical);

    // Drill at the four corners of the plate, the spindle vertical.
    p.Commentaire("FORET 8.5 : POINTAGE DES QUATRE COINS DE LA SEMELLE");
    p.Bloc("T4 M6");
    for (const auto& c :
         {Vecteur{-150, -110, 0}, Vecteur{150, -110, 0}, Vecteur{150, 110, 0}, Vecteur{-150, 110, 0}}) {
        p.Mouvement(0, {c.X, c.Y, 120}, Vertical);
        p.Mouvement(1, {c.X, c.Y, d::Semelle_Z + 5}, Vertical);
        p.Mouvement(0, {c.X, c.Y, 120}, Vertical);
    }
    p.Mouvement(0, {0, 0, 300}, Vertical);
    p.Bloc("M30");
    return p.Texte();
}

std::string Programme_Collision() {
    Programme p;
    p.Commentaire("TR-600 : L'OUTIL PLONGE DANS LE BOSSAGE - COLLISION VOULUE");
    p.Commentaire("LA FRAISE DE 40 NE COUPE QUE SUR 12 MM : SON CORPS TOUCHE LE DESSUS DU BOSSAGE");
    p.Mouvement(0, {0, 0, 300}, Vertical);
    p.Bloc("T6 M6");
    p.Mouvement(0, {0, 0, 200}, Vertical);
    p.Mouvement(1, {0, 0, 0}, Vertical);
    p.Mouvement(0, {0, 0, 300}, Vertical);
    p.Bloc("M30");
    return p.Texte();
}

std::string Programme_Hors_Course() {
    Programme p;
    p.Commentaire("TR-600 : LE VERIN V1 ARRIVE EN FIN DE COURSE");
    p.Commentaire("A 20 MM DU SOL, L'OUTIL S'ELOIGNE VERS -Y BIEN AU-DELA DU VOLUME DE TRAVAIL");
    p.Mouvement(0, {0, 0, 300}, Vertical);
    p.Bloc("T2 M6");
    p.Mouvement(0, {0, -250, 150}, Vertical);
    p.Mouvement(1, {0, -250, 20}, Vertical);
    p.Mouvement(1, {0, -760, 20}, Vertical);
    p.Mouvement(0, {0, -250, 300}, Vertical);
    p.Bloc("M30");
    return p.Texte();
}

bool Ecrire(const fs::path& chemin, const std::string& contenu) {
    std::error_code ec;
    fs::create_directories(chemin.parent_path(), ec);
    if (!Ecrire_Fichier_Atomique(chemin.string(), contenu)) {
        std::fprintf(stderr, "generer_demo : écriture impossible de %s\n", chemin.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage : generer_demo <dossier programme>\n");
        return 2;
    }
    const fs::path sortie(argv[1]);
    const fs::path dossier_machine = sortie / "Machine_def" / d::Repertoire;

    Definition_Machine m = Construire_Machine();
    Fixer_Limites(m, Parcourir_Volume(m));

    bool ok = Ecrire(sortie / "Halvex.ini", Parametres(m));
    ok = Ecrire(dossier_machine / d::Fichier_Definition, Definition(m)) && ok;
    // The three struts share their three meshes.
    for (const auto& [fichier, maillage] : Maillages_Machine(m))
        ok = Ecrire(dossier_machine / fichier, maillage.Texte()) && ok;
    ok = Ecrire(sortie / "Piece_Demo.stl", Maillage_Piece().Texte()) && ok;
    ok = Ecrire(sortie / "Demo_5axes.nc", Programme_5_Axes()) && ok;
    ok = Ecrire(sortie / "Demo_Collision.nc", Programme_Collision()) && ok;
    ok = Ecrire(sortie / "Demo_Hors_Course.nc", Programme_Hors_Course()) && ok;
    return ok ? 0 : 1;
}
