// The in-memory model of a machine: its elements, the tool magazine, the tool holders
// and tools of the magazine slots, the view and grid settings of its definition file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/types.h"

namespace halvex {

// Kinds of axis (Type_axe).
enum : int16_t {
    Axe_Fixe = 0,
    Axe_Rotatif_Chaine = 1,
    Axe_Lineaire_Chaine = 2,
    Axe_Rotatif_Local = 4,
    Axe_Lineaire_Local = 5,
    Axe_Magasin = 6,
    Axe_Piece = 7,
    Axe_Decalage_Chaine = 99,
};

// A 4x4 homogeneous transform, 16 values column by column (the rendering library's
// modelview order): [0..2] first axis, [4..6] second, [8..10] third, [12..14] origin.
using Matrice4 = std::array<double, 16>;
inline constexpr Matrice4 Matrice_Identite{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Element_Machine {
    std::string Nom;
    std::string Fichier;
    halvex::Maillage Maillage;
    Vecteur Origine;
    int16_t Type_axe = 0;
    Vecteur Vecteur_Axe;
    double Valeur = 0.0;
    Couleur_RGB Couleur;
    int32_t Mini_axe = 0;
    int32_t Maxi_axe = 0;
    Matrice4 Matrice = Matrice_Identite;
    std::vector<Boite> Boites;
    Boite_Orientee Boite_Englobante;
    std::vector<Vecteur> Tripode; // entries 1..3; entry 0 unused
    int16_t Element_Associe = 0;
    std::vector<int16_t> Element_V; // entries 1..Element_Associe; entry 0 unused
};

struct Definition_Machine {
    std::string Nom;
    int16_t Type = 0;
    int16_t Element_Fixe = 0;
    int16_t Element_Tripode = 0;
    int16_t Element_Principaux = 0;
    int16_t Element_Collision = 0;
    // Moving bodies checked, as the tool is, against the floor and the work piece besides
    // the collision element (key "Elements_Collision_Supplementaires"); empty: none.
    std::vector<int16_t> Elements_Collision_Supplementaires;
    int16_t NB_axe = 0;
    int16_t Outil_Broche = 0;
    double Longueur_Outil_Broche = 0.0;
    std::vector<Element_Machine> Elements;
    Element_Machine Magasin;
    int16_t PositionMagasin = 0;
    Vecteur Position0;
    Vecteur Orientation0;
    // Within this distance of a travel limit (mm, or degrees for a rotary axis) a move
    // warns; 0: no warning ("Marge_Course").
    double Marge_Course = 0.0;
    // A change of C larger than this between two steps of a move warns of the wrist
    // singularity, degrees ("Saut_C_Max"; 0: no warning, as without the key).
    double Saut_C_Max = 0.0;
};

// The change of C "Saut_C_Max" gives when the key holds no value.
inline constexpr double Saut_C_Defaut = 20.0;

// The view of the 3D scene: rotation angles (degrees), scale and shift, and the
// machine's base view to which it returns.
struct Etat_Vue {
    float Xm = 0, Ym = 0, Zm = 0, Zoom = 0, PosX = 0, PosY = 0;
    float Xm_base = 0, Ym_base = 0, Zm_base = 0, Zoom_base = 0, PosX_base = 0, PosY_base = 0;
};

// The current view takes the base view.
inline void Vue_Sur_Base(Etat_Vue& v) {
    v.Xm = v.Xm_base;
    v.Ym = v.Ym_base;
    v.Zm = v.Zm_base;
    v.Zoom = v.Zoom_base;
    v.PosX = v.PosX_base;
    v.PosY = v.PosY_base;
}

// The floor grid: half width and depth in steps, step length, and the floor plane as
// two triangles.
struct Grille {
    int16_t GrilleX = 50;
    int16_t GrilleY = 50;
    int16_t PasGrille = 20;
    Facette Triangle_Grille_1;
    Facette Triangle_Grille_2;
};

// One point of a holder's profile: a radius at a height along the holder's axis.
struct Point_Profil {
    double Rayon = 0.0;
    double Hauteur = 0.0;
};

struct Porte_Outil {
    int16_t NB_Point = 0;
    std::string Nom = "0";
    std::string Remarque = "0";
    double Dec_Z = 0.0;
    Vecteur Position;
    Vecteur Axe;
    std::vector<Point_Profil> Points; // entries 1..NB_Point; entry 0 unused
};

struct Outil {
    int16_t Type = 0;
    std::string Nom = "0";
    std::string Remarque = "0";
    Vecteur Position;
    Vecteur Axe;
    float Diametre = 0;
    float RayonCoin = 0;
    float LgCone = 0;
    float DiametreCorp = 0;
    float LG_Coupe = 0;
    float LG = 0;
};

// Palette colour number n (0..15) as a &H00BBGGRR value; 0 (black) outside the palette.
int32_t Couleur_Palette(int n);

} // namespace halvex
