// Choosing and loading a machine, and loading, unloading and colouring the work piece:
// the core side of the machine chooser and of the menu items.
#pragma once

#include <optional>
#include <string>
#include <string_view>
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
// Whether the definition file `Fichier` fits the model, the kinematics, the tool lists and
// the macro; the refusals go to the log. Nothing of the simulator changes.
bool Definition_Chargeable(Simulateur& s, const std::string& Fichier);
// The load proper, called by Charger_Machine once the definition is known to be sound.
void Init_Machine(Simulateur& s, const std::string& Repertoire, const std::string& Fichier);

// The axis the work piece turns about: that of element 0, or Z when it has no length.
Vecteur Axe_Rotation_Piece(const Definition_Machine& Machine);

// The units a work piece may be drawn in (an STL file holds none): the name saved in
// projects ("Unite_Piece") and given to halvex-sim, and the factor to millimetres.
struct Unite_Piece {
    const char* Nom;
    double Facteur;
};
inline constexpr Unite_Piece Unites_Piece[3] = {{"mm", 1.0}, {"m", 1000.0}, {"pouce", 25.4}};
// The factor of a unit name; nothing for an unknown name.
std::optional<double> Facteur_Unite_Piece(std::string_view nom);

// Loads the work piece from `Fichier` drawn in `Unite` (a name of Unites_Piece), placed at
// `Origine` turned by `Angle` degrees about the axis of element 0 (Z when that axis has no
// length). With `Demander_Unite`, a piece smaller than 2 in every direction makes the port
// ask for its unit. A file that is missing, that the reader stops with an error or that
// yields no facet is refused: a log line "Pièce refusée : ..." (lamp 2), a message box of its
// own unless the reader showed its "Error #" box, and the piece loaded before stays. Once
// loaded the log gives "Pièce : N facettes, X × Y × Z" (its size in mm). True when loaded.
bool Charger_Piece(Simulateur& s, const std::string& Fichier, double Angle, const Vecteur& Origine,
                   const std::string& Unite = "mm", bool Demander_Unite = false);
// "&Charger Piece" once a file is chosen: the piece at the program origin of the panel, in
// `Unite`, or when it is empty in mm unless the user says otherwise for a small piece.
bool Charger_Piece_Commande(Simulateur& s, const std::string& Fichier, const std::string& Unite = "");

// The line that says why the collision check cannot run on the loaded machine ("Contrôle de
// collision impossible : l'élément N n'a pas de maillage"), "" when it can.
std::string Controle_Collision_Impossible(const Simulateur& s);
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
