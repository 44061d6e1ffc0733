// Program runner and its timing lines.
#include "iso/execute_programme.h"

#include <ctime>

#include "geometry/texte.h"
#include "iso/analyse_bloc.h"
#include "simulation/chargement.h"
#include "simulation/execution_mouvement.h"
#include "simulation/gestion_outil.h"

namespace halvex {

namespace {

inline constexpr int32_t Couleur_Erreur = 255;

// One block of the run. `ligne` is the editor line, or -1 for the empty remainder that
// follows a last line without line end; `numero` counts the blocks from 0.
enum class Suite { Continuer, Arreter };

Suite Executer_Bloc(Simulateur& s, Editeur_Programme& ed, int ligne, int numero, const std::string& texte,
                    Etat_Modal& e) {
    if (ligne >= 0) ed.Selectionner_Ligne(ligne);
    s.Evenements.Debut_Bloc(numero + 1, texte);
    const std::string bloc = Nettoie_Bloc(texte);
    e.Code_M = 99;
    const int32_t couleur = Analyse_Bloc(bloc, e);
    if (ligne >= 0) ed.Colorer_Ligne(ligne, couleur);
    if (e.Code_M == 6 || e.Code_M == 30) {
        // M6 loads the T word's tool, M30 unloads. A tool that cannot be loaded stops the
        // run (M6); a collision in a move of either change stops it too, its line marked as
        // that of a refused move.
        const Resultat_Outil r = Changer_Outil_Verifie(s, e.Code_M == 6 ? e.Numero_Outil : 0);
        if (r == Resultat_Outil::Collision && ligne >= 0) {
            ed.Colorer_Ligne(ligne, Couleur_Erreur);
            ed.Graisser_Ligne(ligne, true);
        }
        if (r == Resultat_Outil::Collision || (r == Resultat_Outil::Refuse && e.Code_M == 6)) {
            s.Log.Ecrit_Log("Arret simulation sur erreur chargement outil", Journal::Voyant_Neutre);
            return Suite::Arreter;
        }
    }
    switch (e.Code_G) {
    case 0:
    case 1: {
        Position_Outil cible = e.Pose;
        s.Deplacement_Rapide = e.Code_G == 0;
        const bool fait = Deplacer_Outil(s, cible, e.UVW, false);
        s.Deplacement_Rapide = false;
        if (s.Sur_Mouvement) s.Sur_Mouvement(numero, e.Pose, fait);
        if (!fait) {
            s.Log.Ecrit_Log("Erreur sur  : " + texte, Journal::Voyant_Neutre);
            if (ligne >= 0) {
                ed.Colorer_Ligne(ligne, Couleur_Erreur);
                ed.Graisser_Ligne(ligne, true);
            }
            return Suite::Arreter;
        }
        s.Trajet_Outil.back() = Vecteur{cible.X, cible.Y, cible.Z};
        s.Trajet_Outil.emplace_back();
        break;
    }
    case 55:
        Changer_AxeOrigine(s, 1, Texte_Decimal(e.Pose.X));
        Changer_AxeOrigine(s, 2, Texte_Decimal(e.Pose.Y));
        Changer_AxeOrigine(s, 3, Texte_Decimal(e.Pose.Z));
        e.Code_G = Code_G_Depart;
        break;
    default:
        break;
    }
    return s.Arret_Demande ? Suite::Arreter : Suite::Continuer;
}

} // namespace

bool Execute_Programme(Simulateur& s, Editeur_Programme& Programme) {
    s.Trajet_Outil.assign(1, Vecteur{});
    s.Arret_Demande = false;
    s.Evenements.Effacer();
    Etat_Modal e{};
    const bool fin = [&] {
        const int n = Programme.Nombre_Lignes();
        for (int i = 0; i < n; ++i) {
            if (Executer_Bloc(s, Programme, i, i, Programme.Ligne(i), e) == Suite::Arreter) return false;
        }
        // The empty remainder after the last line is a block too.
        if (n == 0 || !Programme.Ligne(n - 1).empty() || !Programme.Fin_De_Ligne(n - 1).empty()) {
            if (Executer_Bloc(s, Programme, -1, n, std::string(), e) == Suite::Arreter) return false;
        }
        return true;
    }();
    // Moves made after the run belong to no block.
    s.Evenements.Debut_Bloc(0, std::string());
    return fin;
}

long Secondes_Du_Jour() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
}

std::string Texte_Heure(long secondes) {
    secondes %= 86400;
    if (secondes < 0) secondes += 86400;
    auto deux = [](long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return deux(secondes / 3600) + ":" + deux(secondes / 60 % 60) + ":" + deux(secondes % 60);
}

std::string Texte_Duree(long t1, long t2) {
    return Texte_Heure(((t2 - t1) % 86400 + 86400) % 86400);
}

bool Simulation_Fichier(Simulateur& s, Editeur_Programme& Programme, const Horloge_Jour& horloge) {
    s.Log.Efface_Log();
    if (!s.Machine_Chargee) {
        s.Log.Ecrit_Log(Texte_Machine_Absente, Journal::Voyant_Neutre);
        return false;
    }
    if (s.Fichier_Iso_Courant.empty()) {
        s.Log.Ecrit_Log("Vous devez ouvrir un fichier Iso pour le simuler !!!!!", Journal::Voyant_Neutre);
        return false;
    }
    // A run with "Box controle" on must not pass for checked when nothing can be checked.
    if (s.Panel.CheckBox) {
        const std::string impossible = Controle_Collision_Impossible(s);
        if (!impossible.empty()) {
            s.Log.Ecrit_Log(impossible, Journal::Voyant_Defaut);
            return false;
        }
    }
    s.Log.Efface_Log();
    const long t1 = horloge();
    s.Log.Ecrit_Log("temps departs " + Texte_Heure(t1), Journal::Voyant_Neutre);
    const bool resultat = Execute_Programme(s, Programme);
    const long t2 = horloge();
    s.Log.Ecrit_Log("temps fin " + Texte_Heure(t2), Journal::Voyant_Neutre);
    s.Log.Ecrit_Log("temps diff " + Texte_Duree(t1, t2), Journal::Voyant_Neutre);
    return resultat;
}

} // namespace halvex
