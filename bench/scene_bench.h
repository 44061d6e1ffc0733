// Scenes shared by the benchmarks: generated meshes written as ASCII STL into a temporary
// folder, a spindle-head-like collision element over a large work piece, poses near contact.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "geometry/types.h"
#include "simulation/simulateur.h"

namespace halvex::bench {

// A fresh folder, removed with the object.
class Dossier_Bench {
  public:
    Dossier_Bench();
    ~Dossier_Bench();
    Dossier_Bench(const Dossier_Bench&) = delete;
    Dossier_Bench& operator=(const Dossier_Bench&) = delete;
    std::string Chemin(const std::string& nom) const { return (chemin_ / nom).string(); }

  private:
    std::filesystem::path chemin_;
};

// A spindle head: a surface of revolution about +Z, tip (radius 4) at the origin, a cone
// up to radius 35, a body of radius 60 up to 300 mm. About `facettes` facets.
Maillage Maillage_Tete(int facettes);
// A block over [-250, 250]^2, bottom at 0, a wavy top (Hauteur_Piece); about `facettes` facets.
Maillage Maillage_Piece(int facettes);
double Hauteur_Piece(double x, double y);
// The mesh as ASCII STL (numbers as plain decimal text).
void Ecrire_STL_Ascii(const std::string& chemin, const Maillage& m, const std::string& nom);

// The head's tip over a point of the piece, from 2 mm inside its top to 3 mm above, the
// head tilted up to 25 degrees and turned about its axis.
struct Pose {
    Vecteur Pointe;
    Vecteur Axe_Inclinaison;
    double Inclinaison = 0.0;
    double Rotation = 0.0;
};
std::vector<Pose> Poses_Proches(int nombre, unsigned graine);

// A simulator whose machine is a chain of a translation and two turns carrying the head
// (element 3, the collision element), with the piece loaded and both partitioned.
void Preparer_Scene(Simulateur& s, Maillage tete, Maillage piece);
void Poser(Simulateur& s, const Pose& p);

} // namespace halvex::bench
