// Fuzz target: a whole program run on the demonstration machine (moves with travel and
// collision checks, tool changes, origin changes). Each input starts from the same state:
// the machine is loaded once and its state copied back before every run.
#include "fuzz_commun.h"
#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "machine/ini.h"
#include "simulation/chargement.h"
#include "simulation/simulateur.h"

using namespace halvex;

namespace {

fuzz::Interface_Muette ui;

Simulateur& Prototype() {
    static Simulateur* s = [] {
        auto* p = new Simulateur(ui);
        p->Dossier_Programme = fuzz::Dossier_Demo();
        Ouvrir_Choix_Machine(*p);
        fuzz::Exiger(Fermer_Choix_Machine(*p), "machine de démonstration chargée");
        Charger_Piece_Commande(*p, Joindre_Chemin(fuzz::Dossier_Demo(), "Piece_Demo.stl"), "mm");
        p->Panel.SliderIncrement = 50; // the longest step: fewer steps, the same checks
        p->Fichier_Iso_Courant = "fuzz.nc";
        return p;
    }();
    return *s;
}

// The state a run changes, copied back from the prototype.
void Remettre(Simulateur& s, const Simulateur& p) {
    s.Machine_Courante = p.Machine_Courante;
    s.Piece = p.Piece;
    s.Piece_Chargee = p.Piece_Chargee;
    s.Machine_Chargee = p.Machine_Chargee;
    s.Outils = p.Outils;
    s.Portes_Outils = p.Portes_Outils;
    s.Grille_Sol = p.Grille_Sol;
    s.Position_Courante = p.Position_Courante;
    s.Position_UVW = p.Position_UVW;
    s.Axes_Precedents = p.Axes_Precedents;
    s.Axes_Courants = p.Axes_Courants;
    s.Broche = p.Broche;
    s.Vue = p.Vue;
    s.Panel = p.Panel;
    s.Fichier_Machine = p.Fichier_Machine;
    s.Fichier_Iso_Courant = p.Fichier_Iso_Courant;
    s.Trajet_Outil = p.Trajet_Outil;
    s.Arret_Demande = false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t taille) {
    if (taille > 2048) return 0;
    const Simulateur& p = Prototype();
    static Simulateur s(ui);
    s.Dossier_Programme = p.Dossier_Programme;
    Remettre(s, p);
    // A run is bounded by its blocks: at most 40 lines per input.
    std::string texte(reinterpret_cast<const char*>(data), taille);
    int lignes = 0;
    for (std::size_t i = 0; i < texte.size(); ++i)
        if (texte[i] == '\n' && ++lignes == 40) texte.resize(i);
    Editeur_Texte ed(texte);
    Simulation_Fichier(s, ed);
    return 0;
}
