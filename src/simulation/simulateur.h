// The whole working state of one simulator, grouped by owner: machine model, motion,
// view, display, file names, stop request, message log and panel. Tests make as many
// independent simulators as they like.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "collision/cache_collision.h"
#include "collision/calcul_jeu.h"
#include "collision/controle_collision.h"
#include "geometry/types.h"
#include "kinematics/placement.h"
#include "machine/arbre_outils.h"
#include "machine/machine.h"
#include "base/journal.h"
#include "simulation/cadence_images.h"
#include "simulation/evenements.h"
#include "simulation/panneau.h"
#include "simulation/verification_trajet.h"
#include "base/ports.h"

namespace halvex {

// A headless port: redraws and yields are counted, message boxes go to stderr.
class Interface_Silencieuse : public Interface_Utilisateur {
  public:
    void Redessiner() override { ++Redessins; }
    void Traiter_Evenements() override { ++Evenements; }
    void Tour_Sans_Image() override { ++Tours_Sans_Image; }
    void Boite_Message(const std::string& titre, const std::string& texte) override;
    long Redessins = 0;
    long Evenements = 0;
    long Tours_Sans_Image = 0;
};

struct Simulateur {
    Simulateur();
    explicit Simulateur(Interface_Utilisateur& ui);
    Simulateur(const Simulateur&) = delete;
    Simulateur& operator=(const Simulateur&) = delete;

    // The port to the user; a silent one until a window or a test plugs its own.
    Interface_Utilisateur* Ui;

    // Machine model.
    Definition_Machine Machine_Courante;
    Element_Machine Piece;
    bool Piece_Chargee = false;
    // The unit the piece's STL file was drawn in ("mm", "m", "pouce"): STL holds none.
    std::string Unite_Piece = "mm";
    bool Machine_Chargee = false;
    std::vector<Outil> Outils;
    std::vector<Porte_Outil> Portes_Outils;
    Arbre_Outils Arbre;
    Grille Grille_Sol;

    // Motion.
    Position_Outil Position_Courante; // program coordinates, always
    // The machine stands at Position_Courante: true once a pose move reached it or the
    // position was taken from the machine; false before, after a move stopped by a
    // collision (the machine stays at the colliding step) and after axis moves.
    bool Position_Courante_Atteinte = false;
    Vecteur Position_UVW;
    Valeurs_Axes Axes_Precedents{};
    Valeurs_Axes Axes_Courants{};
    Repere_Broche Broche; // Pointe_Outil and Axe_Broche_X/Y/Z, left by the placement pass
    std::array<std::array<int, 6>, 100> Historique_Axes{}; // sample 0..99, axis 1..5

    // View.
    Etat_Vue Vue;
    Vecteur Direction_Vue{1, 0, 0};
    float Souris_X = 0, Souris_Y = 0;

    // Display.
    int Mode_Rendu = 1;
    double Opacite = 1.0;
    bool Visu_Collision = false;
    std::vector<Vecteur> Trajet_Outil{Vecteur{}}; // recorded points, then one spare slot
    std::vector<Facette> Facettes_Piece_Monde;
    std::vector<Facette> Facettes_Element_Monde;
    // When the frames of a moving machine come with the option "Animation" off.
    Cadence_Images Cadence;
    // Facet trees of the two partitions and scratch storage of the collision check.
    Cache_Collision Acceleration_Collision;
    // Scratch storage of the clearance query (Calcul du jeu), on the same trees.
    Cache_Jeu Acceleration_Jeu;
    // The answer of the last collision check.
    Resultat_Collision Derniere_Collision;
    // The two bodies of the last collision reported, drawn in red until the next move
    // (Corps Aucun: none).
    struct Paire_Rouge {
        Corps_Collision Corps = Corps_Collision::Aucun;
        int Element = -1;
        Obstacle_Collision Contre = Obstacle_Collision::Aucun;
    } Paire_Collision;

    // Files.
    std::string Dossier_Programme; // holds Halvex.ini and Machine_def/
    std::string Fichier_Ini;
    std::string Section_Machine;
    std::string Fichier_Machine; // the loaded machine's definition file
    // The machine chosen in the chooser (its settings section and definition file), which
    // becomes Section_Machine and Fichier_Machine once it loads.
    std::string Section_Choisie;
    std::string Fichier_Choisi;
    std::string Fichier_Piece;
    std::string Fichier_Iso_Courant;

    bool Arret_Demande = false;
    // The move in progress is a rapid one (G0 in force, or a move of a tool change): the
    // runner and the tool change set it; the collision check reads it.
    bool Deplacement_Rapide = false;
    // The checks along each move (every step and between steps within travel, margins,
    // wrist jumps); off only to measure what they cost.
    bool Controle_Trajet = true;
    // A block of a run is being carried out: its moves gather their warnings in Suivi, and
    // the runner reports them once at the end of the block.
    bool Bloc_En_Cours = false;
    Suivi_Bloc Suivi;
    // What the checks found, with the program line of the block in progress.
    Registre_Evenements Evenements;
    // A run goes on after a fault (halvex-sim --continuer): a refused move leaves the
    // machine where the check stopped it, a collision is reported once per block and the
    // move goes on to its target, a tool error leaves the spindle as it is.
    bool Continuer_Apres_Defaut = false;
    // The last move left the machine at its target (also when it went through a collision
    // in a run that goes on after faults).
    bool Cible_Atteinte = false;
    // Called after every motion block of a run: the line (from 0), the target pose as the
    // block gave it (program coordinates) and the result of the move.
    std::function<void(int ligne, const Position_Outil& pose, bool resultat)> Sur_Mouvement;
    // Called at every interpolation step of a pose move or an axis move, once the machine
    // stands at that step: the step's pose in program coordinates (for an axis move, the
    // tool tip and axis of the placement pass taken back through the program origin),
    // the step (from 1) and the step count of the move.
    std::function<void(const Position_Outil& pose_programme, int pas, int nombre)> Sur_Pas;

    Journal Log;
    Panneau Panel;
    // The position boxes of the panel as the last move of a run left them, while the port
    // shows no panel (Interface_Utilisateur::Panneau_Visible): their texts are written at
    // the end of the run (Ecrire_Boites_Differees).
    struct Boites_Differees {
        bool Absolu = false; // AxeAbsolu 0..11: tip, then the spindle axes X, Y, Z
        std::array<double, 12> Valeurs_Absolu{};
        bool Axes = false; // AxeMachine 1..5 (V1, V2, V3, C, A), those the machine has
        std::array<double, 6> Valeurs_Axes{};
        std::array<bool, 6> Axes_Presents{};
    } Boites_En_Attente;

  private:
    Interface_Silencieuse silencieuse_;
};

} // namespace halvex
