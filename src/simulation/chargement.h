// Choosing and loading a machine, and loading, unloading and colouring the work piece:
// the core side of the machine chooser and of the menu items.
#pragma once

#include <string>
#include <vector>

#include "simulation/simulateur.h"

namespace halvex {

// Opening the chooser: clears the log, sets the chooser's view, reads the list of machines
// of <program folder>/Halvex.ini and, when no machine was chosen yet, chooses machine 1.
// Returns the names to list (line k - 1 for section "Machine" + k).
std::vector<std::string> Ouvrir_Choix_Machine(Simulateur& s);
// A click on line `ligne` (from 0) of the list: chooses that machine (Section_Choisie,
// Fichier_Choisi), turns the view to its base view and tries it out into `Machine_Apercu`
// (the chooser's own record), or reports a missing definition file. Nothing of the loaded
// machine changes: not its file, nor its grid, nor the piece colour.
void Clic_Choix_Machine(Simulateur& s, int ligne, Definition_Machine& Machine_Apercu);
// Closing the chooser: loads the chosen machine and answers True (the window closes;
// Section_Machine and Fichier_Machine now name it), or reports a missing definition file,
// or a definition that cannot be loaded, and answers False (the window stays open).
bool Fermer_Choix_Machine(Simulateur& s);

// Trial load of a machine: its definition (which also sets the views, the grid and the
// piece colour) and its meshes, reporting only missing mesh files.
void Apercu_Machine(Simulateur& s, const std::string& Repertoire, const std::string& Fichier,
                    Definition_Machine& Machine);

// Loads the machine of definition file `Fichier` (meshes from folder `Repertoire` under
// Machine_def) into Machine_Courante, sets Fichier_Machine, and moves it to its start
// position (Position0, Orientation0 in program coordinates of the origin in force). A
// missing file, or a definition that breaks the limits of the model or of the kinematics,
// is reported and the machine already loaded stays: False. True once loaded (whatever
// the start move).
bool Charger_Machine(Simulateur& s, const std::string& Repertoire, const std::string& Fichier);
// The load proper, called by Charger_Machine once the definition is known to be sound.
void Init_Machine(Simulateur& s, const std::string& Repertoire, const std::string& Fichier);

// The axis the work piece turns about: that of element 0, or Z when it has no length.
Vecteur Axe_Rotation_Piece(const Definition_Machine& Machine);

// Loads the work piece from `Fichier`, placed at `Origine` turned by `Angle` degrees about
// the axis of element 0 (Z when that axis has no length).
void Charger_Piece(Simulateur& s, const std::string& Fichier, double Angle, const Vecteur& Origine);
// "&Charger Piece" once a file is chosen: the piece at the program origin of the panel.
void Charger_Piece_Commande(Simulateur& s, const std::string& Fichier);
// "Decharger Piece".
void Decharger_Piece(Simulateur& s);
// "Couleur Piece": the colour &H00BBGGRR chosen in the dialog.
void Changer_Couleur_Piece(Simulateur& s, int32_t couleur);

// The program origin boxes: box i (1..4: X, Y, Z, ED) takes `texte`, and the program
// origin follows the four boxes at once (Appliquer_Origine); then a redraw.
void Changer_AxeOrigine(Simulateur& s, int i, const std::string& texte);
// The program origin takes the four origin boxes: the piece's origin and rotation (its
// matrix, the frame of every move), and, with a machine loaded, Position_Courante
// re-expressed in that frame so that the next move starts where the tool stands.
void Appliquer_Origine(Simulateur& s);
// "Fixer Origine": X, Y, Z of the origin take the tool tip as displayed.
void Fixer_Origine(Simulateur& s);
// The grid height box: the floor plane moves to its value (no redraw).
void Changer_Zgrille(Simulateur& s, const std::string& texte);

} // namespace halvex
