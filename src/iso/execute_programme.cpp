// Program runner and its timing lines.
#include "iso/execute_programme.h"

#include <algorithm>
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
    if (ligne >= 0) {
        ed.Selectionner_Ligne(ligne);
        // A stop asked while the window held the run before this block (a pause).
        if (s.Arret_Demande) return Suite::Arreter;
    }
    const std::string bloc = Nettoie_Bloc(texte);
    e.Code_M = 99;
    const int32_t couleur = Analyse_Bloc(bloc, e);
    if (ligne >= 0) ed.Colorer_Ligne(ligne, couleur);
    if (e.Code_M == 6) {
        if (!Changer_Outil(s, e.Numero_Outil)) {
            s.Log.Ecrit_Log("Arret simulation sur erreur chargement outil", Journal::Voyant_Neutre);
            return Suite::Arreter;
        }
    } else if (e.Code_M == 30) {
        Changer_Outil(s, 0);
    }
    switch (e.Code_G) {
    case 0:
    case 1: {
        Position_Outil cible = e.Pose;
        const bool fait = Deplacer_Outil(s, cible, e.UVW, false);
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

Etat_Modal Etat_Modal_Avant(const Editeur_Programme& Programme, int Ligne) {
    Etat_Modal e{};
    const int n = std::min(Ligne, Programme.Nombre_Lignes());
    for (int i = 0; i < n; ++i) {
        e.Code_M = 99;
        Analyse_Bloc(Nettoie_Bloc(Programme.Ligne(i)), e);
        if (e.Code_G == 55) e.Code_G = Code_G_Depart;
    }
    return e;
}

bool Execute_Programme(Simulateur& s, Editeur_Programme& Programme, int Ligne_Depart) {
    s.Trajet_Outil.assign(1, Vecteur{});
    s.Arret_Demande = false;
    const int n = Programme.Nombre_Lignes();
    const int depart = std::clamp(Ligne_Depart, 0, n);
    Etat_Modal e = depart > 0 ? Etat_Modal_Avant(Programme, depart) : Etat_Modal{};
    for (int i = depart; i < n; ++i) {
        if (Executer_Bloc(s, Programme, i, i, Programme.Ligne(i), e) == Suite::Arreter) return false;
    }
    // The empty remainder after the last line is a block too.
    if (n == 0 || !Programme.Ligne(n - 1).empty() || !Programme.Fin_De_Ligne(n - 1).empty()) {
        if (Executer_Bloc(s, Programme, -1, n, std::string(), e) == Suite::Arreter) return false;
    }
    return true;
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

bool Simulation_Fichier(Simulateur& s, Editeur_Programme& Programme, const Horloge_Jour& horloge,
                        int Ligne_Depart) {
    s.Log.Efface_Log();
    if (!s.Machine_Chargee) {
        s.Log.Ecrit_Log(Texte_Machine_Absente, Journal::Voyant_Neutre);
        return false;
    }
    if (s.Fichier_Iso_Courant.empty()) {
        s.Log.Ecrit_Log("Vous devez ouvrir un fichier Iso pour le simuler !!!!!", Journal::Voyant_Neutre);
        return false;
    }
    s.Log.Efface_Log();
    const long t1 = horloge();
    s.Log.Ecrit_Log("temps departs " + Texte_Heure(t1), Journal::Voyant_Neutre);
    const bool resultat = Execute_Programme(s, Programme, Ligne_Depart);
    const long t2 = horloge();
    s.Log.Ecrit_Log("temps fin " + Texte_Heure(t2), Journal::Voyant_Neutre);
    s.Log.Ecrit_Log("temps diff " + Texte_Duree(t1, t2), Journal::Voyant_Neutre);
    return resultat;
}

} // namespace halvex
