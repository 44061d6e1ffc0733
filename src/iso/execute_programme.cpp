// Program runner: the walk over the blocks in either reading, the report of blocks not
// simulated, the closing line and the timing lines.
#include "iso/execute_programme.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "geometry/texte.h"
#include "iso/analyse_bloc.h"
#include "iso/lecture_etendue.h"
#include "iso/plan_bloc.h"
#include "simulation/chargement.h"
#include "simulation/execution_mouvement.h"
#include "simulation/gestion_outil.h"

namespace halvex {

namespace {

inline constexpr int32_t Couleur_Erreur = 255;

// How a block ends the run, or lets it go on.
enum class Suite { Continuer, Mouvement_Refuse, Erreur_Outil, Arret_Demande };

// The reading of the run and its modal state.
struct Lecture {
    bool Etendue = false;
    Etat_Modal Standard;
    Etat_Etendu Etendu;
    Plan_Bloc Lire(std::string_view texte) {
        return Etendue ? Appliquer_Bloc(Etendu, Lire_Bloc(texte)) : Lire_Bloc_Standard(texte, Standard);
    }
};

struct Compte {
    int Blocs = 0;
    int Mouvements = 0;
};

// One log line for a block not simulated in full (lamp unchanged), and its event.
void Signaler_Non_Simule(Simulateur& s, int ligne, const std::vector<std::string>& raisons) {
    const std::string texte =
        " Bloc non simulé ligne " + std::to_string(ligne) + " : " + Texte_Raisons(raisons);
    s.Log.Ecrit_Log(texte, Journal::Voyant_Neutre);
    s.Evenements.Ajouter(Genre_Evenement::Bloc_Non_Simule,
                         [&texte](Evenement_Execution& ev) { ev.Lignes_Log.push_back(texte); });
}

// The moves of a motion block in order, each end reached recorded in the tool path; a
// stop request is seen between two moves. True when all were carried out without fault.
// A run that goes on after faults makes every move of the block, each from where the one
// before left the machine.
bool Faire_Deplacements(Simulateur& s, const Plan_Bloc& p) {
    bool tout = true;
    for (const Deplacement_Iso& d : p.Deplacements) {
        Position_Outil cible = d.Cible;
        s.Deplacement_Rapide = d.Rapide;
        const bool fait = Deplacer_Outil(s, cible, d.UVW, false);
        s.Deplacement_Rapide = false;
        if (fait || (s.Continuer_Apres_Defaut && s.Cible_Atteinte)) {
            s.Trajet_Outil.back() = Vecteur{cible.X, cible.Y, cible.Z};
            s.Trajet_Outil.emplace_back();
        }
        if (!fait) {
            tout = false;
            if (!s.Continuer_Apres_Defaut) return false;
        }
        if (s.Arret_Demande) break;
    }
    return tout;
}

// The line of a block with a fault: red and bold.
void Marquer_Defaut(Editeur_Programme& ed, int ligne) {
    if (ligne < 0) return;
    ed.Colorer_Ligne(ligne, Couleur_Erreur);
    ed.Graisser_Ligne(ligne, true);
}

// One block of the run. `ligne` is the editor line, or -1 for the empty remainder that
// follows a last line without line end; `numero` counts the blocks from 0.
Suite Executer_Bloc(Simulateur& s, Editeur_Programme& ed, int ligne, int numero, const std::string& texte,
                    Lecture& lecture, Compte& compte) {
    if (ligne >= 0) {
        ed.Selectionner_Ligne(ligne);
        // A stop asked while the window held the run before this block (a pause).
        if (s.Arret_Demande) return Suite::Arret_Demande;
    }
    s.Evenements.Debut_Bloc(numero + 1, texte);
    const int defauts_avant = s.Evenements.Defauts();
    const bool continuer = s.Continuer_Apres_Defaut;
    // The moves of the block gather their warnings; they are reported once, at its end.
    struct Bloc {
        Simulateur& s;
        ~Bloc() {
            Signaler_Avertissements(s);
            s.Bloc_En_Cours = false;
        }
    } bloc_en_cours{s};
    s.Bloc_En_Cours = true;
    const Plan_Bloc p = lecture.Lire(texte);
    ++compte.Blocs;
    if (ligne >= 0) {
        ed.Colorer_Ligne(ligne, p.Couleur);
        ed.Marquer_Non_Simule(ligne, !p.Raisons.empty());
    }
    // M6 loads the T word's tool, M30 unloads. A tool that cannot be loaded stops the run
    // (M6), named with its line; a collision or a step out of travel in a move of either
    // change stops it too, its line marked as that of a refused move.
    for (const bool charger : {true, false}) {
        if (!(charger ? p.Charger_Outil : p.Decharger_Outil)) continue;
        const Resultat_Outil r = Changer_Outil_Verifie(s, charger ? p.Numero_Outil : 0);
        if (r == Resultat_Outil::Arret) Marquer_Defaut(ed, ligne);
        if (r == Resultat_Outil::Refuse && charger)
            s.Log.Ecrit_Log("Outil T" + std::to_string(p.Numero_Outil) + " demandé ligne " +
                                std::to_string(numero + 1),
                            Journal::Voyant_Neutre);
        if (r == Resultat_Outil::Arret || (r == Resultat_Outil::Refuse && charger)) {
            s.Log.Ecrit_Log("Arret simulation sur erreur chargement outil", Journal::Voyant_Neutre);
            // Going on, the spindle holds what the change left in it.
            if (!continuer) return Suite::Erreur_Outil;
        }
    }
    if (!p.Raisons.empty()) Signaler_Non_Simule(s, numero + 1, p.Raisons);
    if (p.Mouvement) {
        ++compte.Mouvements;
        const bool fait = Faire_Deplacements(s, p);
        // A move stopped on the way by a step out of travel is reported where it stopped.
        const auto& ev = s.Evenements.Liste();
        const bool arret_sur_trajet = !fait && !ev.empty() && ev.back().Ligne == numero + 1 &&
                                      ev.back().Genre == Genre_Evenement::Hors_Course_Trajet;
        if (s.Sur_Mouvement) s.Sur_Mouvement(numero, arret_sur_trajet ? s.Position_Courante : p.Cible, fait);
        if (!fait) {
            s.Log.Ecrit_Log("Erreur sur  : " + texte, Journal::Voyant_Neutre);
            Marquer_Defaut(ed, ligne);
            if (!continuer) return Suite::Mouvement_Refuse;
        }
    }
    // Going on after faults, every block that had one is marked (a collision in a tool
    // change that went on included).
    if (continuer && s.Evenements.Defauts() > defauts_avant) Marquer_Defaut(ed, ligne);
    if (p.Changer_Origine) {
        Changer_AxeOrigine(s, 1, Texte_Decimal(p.Origine.X));
        Changer_AxeOrigine(s, 2, Texte_Decimal(p.Origine.Y));
        Changer_AxeOrigine(s, 3, Texte_Decimal(p.Origine.Z));
    }
    return s.Arret_Demande ? Suite::Arret_Demande : Suite::Continuer;
}

// "1 bloc", "2 blocs", "0 bloc" (French counts zero in the singular).
std::string Compter(int n, const std::string& un, const std::string& plusieurs) {
    return std::to_string(n) + " " + (n > 1 ? plusieurs : un);
}

// How the run ended, with the line that closes it: the counts at the end of the text, or
// the stop and its reason. A stop on a move or a tool change that collided names the
// collision.
Bilan_Execution Bilan(const Simulateur& s, Suite suite, const Compte& c) {
    Bilan_Execution b;
    b.Blocs = c.Blocs;
    b.Mouvements = c.Mouvements;
    b.Fin = suite == Suite::Continuer;
    const int ligne = s.Evenements.Ligne();
    const std::string ici = "ligne " + std::to_string(ligne);
    bool collision = false;
    const auto& l = s.Evenements.Liste();
    for (auto it = l.rbegin(); it != l.rend() && it->Ligne == ligne; ++it) {
        if (Est_Defaut(it->Genre)) {
            collision = it->Genre == Genre_Evenement::Collision;
            break;
        }
    }
    if (!b.Fin) b.Ligne = ligne;
    switch (suite) {
    case Suite::Continuer:
        break;
    case Suite::Arret_Demande:
        b.Raison = "arrêt demandé";
        b.Ligne_Resume = "Arrêt demandé " + ici;
        return b;
    case Suite::Mouvement_Refuse:
        b.Raison = collision ? "collision" : "mouvement refusé";
        b.Ligne_Resume = "Arrêt " + ici + " : " + b.Raison;
        return b;
    case Suite::Erreur_Outil:
        b.Raison = collision ? "collision" : "erreur outil";
        b.Ligne_Resume = "Arrêt " + ici + " : " + b.Raison;
        return b;
    }
    // The warnings of the run (near a limit, wrist, clearance) and the faults of a run that
    // went on after them, counted when there are any.
    const int avertissements = s.Evenements.Avertissements(), defauts = s.Evenements.Defauts();
    b.Ligne_Resume =
        "Fin du programme : " + Compter(c.Blocs, "bloc", "blocs") + ", " +
        Compter(c.Mouvements, "mouvement", "mouvements") + ", " +
        Compter(s.Evenements.Non_Simules(), "bloc non simulé", "blocs non simulés") +
        (avertissements > 0 ? ", " + Compter(avertissements, "avertissement", "avertissements") : "") +
        (defauts > 0 ? ", " + Compter(defauts, "défaut", "défauts") : "");
    return b;
}

} // namespace

bool Execute_Programme(Simulateur& s, Editeur_Programme& Programme, int Ligne_Depart) {
    s.Trajet_Outil.assign(1, Vecteur{});
    s.Arret_Demande = false;
    s.Evenements.Effacer();
    Lecture lecture;
    lecture.Etendue = s.Panel.Iso_Etendu;
    // The tool axis starts as the machine's, so that a program that never gives one
    // moves with it; a position without an axis gives +Z.
    Position_Outil axe = s.Position_Courante;
    const double longueur = axe.I * axe.I + axe.J * axe.J + axe.K * axe.K;
    if (!(longueur > 0.0) || !std::isfinite(longueur)) axe.I = 0, axe.J = 0, axe.K = 1;
    for (Position_Outil* pose : {&lecture.Standard.Pose, &lecture.Etendu.Modal.Pose}) {
        pose->I = axe.I;
        pose->J = axe.J;
        pose->K = axe.K;
    }
    Compte compte;
    const int n = Programme.Nombre_Lignes();
    // A run from a later line: the lines before it only feed the modal state.
    const int depart = std::clamp(Ligne_Depart, 0, n);
    for (int i = 0; i < depart; ++i)
        lecture.Lire(Programme.Ligne(i));
    const Suite suite = [&] {
        for (int i = depart; i < n; ++i) {
            const Suite r = Executer_Bloc(s, Programme, i, i, Programme.Ligne(i), lecture, compte);
            if (r != Suite::Continuer) return r;
        }
        // The empty remainder after the last line is a block too.
        if (n == 0 || !Programme.Ligne(n - 1).empty() || !Programme.Fin_De_Ligne(n - 1).empty())
            return Executer_Bloc(s, Programme, -1, n, std::string(), lecture, compte);
        return Suite::Continuer;
    }();
    Bilan_Execution bilan = Bilan(s, suite, compte);
    s.Log.Ecrit_Log(bilan.Ligne_Resume, Journal::Voyant_Neutre);
    Ecrire_Boites_Differees(s);
    // The machine comes to rest: the view shows where it stands.
    Rattraper_Image(s);
    s.Evenements.Terminer(std::move(bilan));
    // Moves made after the run belong to no block.
    s.Evenements.Debut_Bloc(0, std::string());
    return suite == Suite::Continuer;
}

std::string Texte_Etat_Execution(const Registre_Evenements& r) {
    const Bilan_Execution& b = r.Bilan();
    if (!b.Termine) return {};
    const Comptes_Execution c = r.Comptes();
    const std::string comptes = Compter(c.Defauts, "défaut", "défauts") + ", " +
                                Compter(c.Avertissements, "avertissement", "avertissements");
    // The least clearance of the run, when it was measured.
    const Jeu_Bloc* plus_petit = nullptr;
    for (const Jeu_Bloc& j : r.Jeux())
        if (!plus_petit || j.Jeu < plus_petit->Jeu) plus_petit = &j;
    const std::string jeu = plus_petit ? ", jeu minimal " + Texte_Decimales(plus_petit->Jeu, 3) + " ligne " +
                                             std::to_string(plus_petit->Ligne) + " (" + plus_petit->Corps_1 +
                                             " / " + plus_petit->Corps_2 + ")"
                                       : std::string();
    if (b.Fin) return "Fin du programme : " + Compter(b.Blocs, "bloc", "blocs") + ", " + comptes + jeu;
    return b.Ligne_Resume + ", " + comptes + jeu;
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
    const bool resultat = Execute_Programme(s, Programme, Ligne_Depart);
    const long t2 = horloge();
    s.Log.Ecrit_Log("temps fin " + Texte_Heure(t2), Journal::Voyant_Neutre);
    s.Log.Ecrit_Log("temps diff " + Texte_Duree(t1, t2), Journal::Voyant_Neutre);
    return resultat;
}

} // namespace halvex
