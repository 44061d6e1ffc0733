// Dimensions of the demonstration tripod TR-600 (mm, machine coordinates, Z up): shared by
// its generator and by the tests that check the generated data against them.
#pragma once

namespace halvex::demo {

// Folder and files of the machine in the program folder.
inline constexpr const char* Repertoire = "TR600";
inline constexpr const char* Fichier_Definition = "TR600.ini";

// Column: pivot height, nominal pivot-to-wrist length split between the column foot
// (down to the C housing) and the C housing (down to the A axis), wrist to spindle nose.
inline constexpr double Hauteur_Pivot = 1400.0;
inline constexpr double Longueur_Colonne = 760.0; // |O_4|
inline constexpr double Longueur_Poignet = 240.0; // |O_5|
inline constexpr double Longueur_Broche = 250.0;  // |O_6|

// Struts: fixed joints on a circle of the frame, platform joints in platform axes
// relative to the wrist point, at the angles 90, 210 and 330 degrees; reference length.
inline constexpr double Rayon_Rotules_Bati = 650.0;
inline constexpr double Hauteur_Rotules_Bati = 1700.0;
inline constexpr double Rayon_Rotules_Plateforme = 200.0;
inline constexpr double Hauteur_Rotules_Plateforme = 260.0;
inline constexpr double Longueur_Reference_Verin = 1100.0;
inline constexpr double Angles_Verins[3] = {90.0, 210.0, 330.0};

// Spindle head (element 6), in its own frame: nose at the origin, body up the +Z axis.
inline constexpr double Rayon_Tete = 65.0;
inline constexpr double Hauteur_Tete = 195.0;

// Tool magazine: centre of the carousel, 8 slots on the radius 280 circle; the change
// position is the slot at centre + (0, 280, 0).
inline constexpr double Magasin_X = -650.0;
inline constexpr double Magasin_Y = -280.0;
inline constexpr double Magasin_Z = 200.0;
inline constexpr int Places_Magasin = 8;
inline constexpr double Rayon_Places = 280.0;
// Height above the change position at which the spindle clears the magazine.
inline constexpr double Degagement_Magasin = 180.0;

// Working volume of the tool tip (program origin at 0): X and Y within +-Demi_Cote,
// Z from 0 to Hauteur_Travail, tool axis up to Inclinaison_Maxi degrees from vertical.
inline constexpr double Demi_Cote = 300.0;
inline constexpr double Hauteur_Travail = 400.0;
inline constexpr double Inclinaison_Maxi = 30.0;

// Work piece: a base plate with a boss on top, centred on the program origin.
inline constexpr double Semelle_X = 180.0, Semelle_Y = 140.0, Semelle_Z = 40.0; // half sizes, height
inline constexpr double Bossage_X = 80.0, Bossage_Y = 60.0, Bossage_Z = 100.0;  // half sizes, top

} // namespace halvex::demo
