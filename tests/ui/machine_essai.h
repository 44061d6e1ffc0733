// Machines built in code for the 3D view tests: flat plates and boxes of a few facets,
// and a test machine whose parts sit at known places of the view from above.
#pragma once

#include "geometry/fonction.h"
#include "machine/machine.h"
#include "simulation/simulateur.h"

namespace halvex::test {

// Appends one facet (normal from its vertices) to a mesh under construction.
inline void Ajouter_Facette(Maillage& m, const Vecteur& a, const Vecteur& b, const Vecteur& c) {
    m.Sommets.push_back(a);
    m.Sommets.push_back(b);
    m.Sommets.push_back(c);
    m.Normales.push_back(Normale_Triangle(a, b, c));
    m.NbSommets += 3;
    m.NbFacettes += 1;
}

inline Maillage Nouveau_Maillage() {
    Maillage m;
    Vider_Maillage(m); // gives the mesh its identity (Version)
    return m;
}

// A horizontal square plate at height z, two facets whose diagonal runs from (x0, y0)
// to (x1, y1).
inline Maillage Plaque(double x0, double y0, double x1, double y1, double z) {
    Maillage m = Nouveau_Maillage();
    Ajouter_Facette(m, {x0, y0, z}, {x1, y0, z}, {x1, y1, z});
    Ajouter_Facette(m, {x0, y0, z}, {x1, y1, z}, {x0, y1, z});
    return m;
}

// A box, twelve facets; the top face's diagonal runs from (x0, y0) to (x1, y1).
inline Maillage Boite_Pleine(const Vecteur& a, const Vecteur& b) {
    Maillage m = Nouveau_Maillage();
    const double x0 = a.X, y0 = a.Y, z0 = a.Z, x1 = b.X, y1 = b.Y, z1 = b.Z;
    auto quad = [&](Vecteur p, Vecteur q, Vecteur r, Vecteur s) {
        Ajouter_Facette(m, p, q, r);
        Ajouter_Facette(m, p, r, s);
    };
    quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
    quad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});
    quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});
    quad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});
    quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});
    quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
    return m;
}

// A point of the plate of centre (x, y) made by Plaque: 57 mm off its diagonal, 60 mm
// inside its edges.
inline Vecteur Dans_Plaque(double x, double y, double z) {
    return {x + 40, y - 40, z};
}

inline Couleur_RGB Palette(int n) {
    return Couleur_Vers_RGB(Couleur_Palette(n));
}

// The test machine, in machine coordinates (mm):
//  - element 0, fixed: a red box (palette 12) over x, y in 300..700, z in 0..400;
//  - element 1, fixed offset of the chain by (-600, 600, 0): a yellow plate (14) around
//    its origin at z 20, carrying element 3;
//  - element 2, fixed, after element 1 in the chain: a blue plate (9) around (0, -1200)
//    of its own frame at z 20, so around (-600, -600) once element 1 has moved the chain;
//  - element 3, element 1's child: a green plate (10) around (0, 250) of element 1's
//    frame at z 20, so around (-600, 850).
// The plates are 200 mm wide; Dans_Plaque gives a point of a plate away from its edges
// and from its facets' diagonal.
// Seen from above (Xm 90, Ym 0, Zm 0) at Zoom 0.001, with the grid at z 0, the default
// light and the render mode 1; no boxes, no tool path.
inline void Machine_Essai(Simulateur& s) {
    Definition_Machine& M = s.Machine_Courante;
    M = Definition_Machine{};
    M.Nom = "Essai";
    M.NB_axe = 1;
    M.Element_Principaux = 2;
    M.Elements.resize(4);
    auto& e0 = M.Elements[0];
    e0.Maillage = Boite_Pleine({300, 300, 0}, {700, 700, 400});
    e0.Couleur = Palette(12);
    auto& e1 = M.Elements[1];
    e1.Type_axe = Axe_Decalage_Chaine;
    e1.Origine = {-600, 600, 0};
    e1.Maillage = Plaque(-100, -100, 100, 100, 20);
    e1.Couleur = Palette(14);
    e1.Element_Associe = 1;
    e1.Element_V = {0, 3};
    auto& e2 = M.Elements[2];
    e2.Maillage = Plaque(-100, -1300, 100, -1100, 20);
    e2.Couleur = Palette(9);
    auto& e3 = M.Elements[3];
    e3.Maillage = Plaque(-100, 150, 100, 350, 20);
    e3.Couleur = Palette(10);

    s.Vue.Xm = 90;
    s.Vue.Ym = 0;
    s.Vue.Zm = 0;
    s.Vue.Zoom = 0.001f;
    s.Vue.PosX = 0;
    s.Vue.PosY = 0;
    s.Panel.HScroll = {650, 3300, -1000};
    s.Panel.CHK = true;
    s.Panel.Zgrille = "0";
    s.Panel.CheckBox = false;
    s.Panel.OptionTracerParcours = false;
    s.Mode_Rendu = 1;
    s.Opacite = 1.0;
}

} // namespace halvex::test
