// Views and navigation of the 3D view: the presets read from the machine file, the view
// information and its storing, the double-click, the pointer and the keys, the camera
// modes. Every operation changes the view state only, then redraws as the window does.
#pragma once

#include "simulation/simulateur.h"

namespace halvex {

// "Vue Dessus": looking down, the zoom of the file's base view, the pan back to zero.
void Vue_Dessus(Simulateur& s);
// "Vue Base" / "Vue auxilliaire": the six values read now from the machine file.
void Vue_Base_Fichier(Simulateur& s);
void Vue_Auxiliaire(Simulateur& s);
// "Info &Vue": eight lines in the log, each value in at most seven significant digits.
void Info_Vue(Simulateur& s);
// "&Update Info Vue" / "Update Info Vue Auxiliaire": the information, then the six values
// written into the machine file. A write that fails (read-only file, full disk) leaves the
// file intact and says so: a log line "Vue non enregistrée" (lamp 2) and a message box.
void Stocker_Vue_Base(Simulateur& s);
void Stocker_Vue_Auxiliaire(Simulateur& s);
// Double-click on the view: the base view in memory (no redraw).
void Double_Clic_Vue(Simulateur& s);

struct Etat_Souris {
    bool Gauche = false, Droit = false, Milieu = false;
    bool Maj = false, Ctrl = false, Alt = false;
};
// Pointer movement over the view to (x, y) pixels (y downwards): pan, zoom or turn by the
// buttons and modifiers down; the position is kept while a button is down; redraw.
// Left button with Ctrl, or the middle button alone, orbits: the turn about the machine's
// Z (Zm) follows the horizontal movement and the tilt (Xm, within -90..90) the vertical
// one, Degres_Par_Pixel each.
void Mouvement_Souris(Simulateur& s, float x, float y, const Etat_Souris& etat);
// A button pressed over the view at (x, y): an orbit starts from there (the pan and the
// turns of the other bindings keep comparing with the end of the last drag).
void Appui_Souris(Simulateur& s, float x, float y, const Etat_Souris& etat);
inline constexpr double Degres_Par_Pixel = 0.4;
// The wheel turned by `crans` notches (positive away from the user): the zoom grows by
// Facteur_Molette per notch, about the view centre (the pan is kept); redraw.
void Molette_Vue(Simulateur& s, double crans);
inline constexpr double Facteur_Molette = 1.2;

// "Recadrer": the free view (the two camera modes switched off) keeps its angles and takes
// the pan and zoom that show the machine, its magazine and the work piece whole, centred,
// in a picture of width / height `rapport`; redraw. Nothing changes without a mesh.
void Recadrer_Vue(Simulateur& s, double rapport);

// Key codes of the main window's keys.
inline constexpr int Touche_Echap = 27;
inline constexpr int Touche_Gauche = 37;
inline constexpr int Touche_Haut = 38;
inline constexpr int Touche_Droite = 39;
inline constexpr int Touche_Bas = 40;
// A key pressed anywhere in the main window: Escape asks the run to stop, the arrows pan
// by 1; every key redraws.
void Touche_Appuyee(Simulateur& s, int code);

// "Vue Machine" (0) or "Vue Broche   X" (1) clicked: toggled, the other unticked; redraw.
void Clic_VueFix(Simulateur& s, int i);
// "Vue X", "Vue Y", "Vue -X", "Vue -Y" (0..3): the direction of the machine camera; redraw.
void Choisir_Direction_Vue(Simulateur& s, int k);

} // namespace halvex
