// Tool change: phases A to D of the macro around the magazine's turn, and the commands.
#include "simulation/gestion_outil.h"

#include <cmath>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "machine/outils.h"
#include "simulation/execution_mouvement.h"

namespace halvex {

namespace {

// One axis move of the change towards the targets in force. A move stopped by a collision
// or by a step out of travel leaves the machine there and stops the change: False. In a
// run that goes on after faults, a collision does not stop the move nor the change.
bool Mouvement_Change(Simulateur& s) {
    if (Execute_mouvement(s, true) || (s.Continuer_Apres_Defaut && s.Cible_Atteinte)) {
        s.Axes_Precedents = s.Axes_Courants;
        return true;
    }
    return false;
}

// The moves 1..count of one phase; False at the first one stopped.
bool Phase(Simulateur& s, const Comptes_Macro& macro, char phase, int compte, const Valeurs_Axes& depart) {
    for (int j = 1; j <= compte; ++j) {
        Appliquer_Mouvement_Macro(macro, phase, j, s.Axes_Courants, depart, s.Log);
        if (!Mouvement_Change(s)) return false;
    }
    return true;
}

// A tool that cannot be loaded: the log line (cleared first, lamp 2) and its event.
void Refuser_Outil(Simulateur& s, int n, const std::string& ligne) {
    s.Log.Efface_Log();
    s.Log.Ecrit_Log(ligne, Journal::Voyant_Defaut);
    s.Evenements.Ajouter(Genre_Evenement::Erreur_Outil, [&](Evenement_Execution& ev) {
        ev.Valeur = n;
        ev.Lignes_Log.push_back(ligne);
    });
}

// The tool tip, now offset by the tool in the spindle, is where the next move starts.
void Fin_Changement(Simulateur& s) {
    Recaler_Position_Courante(s);
    Affiche_Position_Absolue(s);
    Synchronise_Position(s);
}

} // namespace

int Valeur_Magasin(const Simulateur& s) {
    return Lire_Entier16_Borne(s.Panel.Magasin);
}

void Tourner_Magasin(Simulateur& s, double slot) {
    double& p = s.Machine_Courante.Magasin.Valeur;
    const double delta = slot - p;
    if (delta == 0.0 || !std::isfinite(delta)) return;
    const double images = Arrondi_Pair(std::fabs(delta) * 5.0);
    const double pas = delta / (std::fabs(delta) * 5.0);
    for (double k = 0; k < images; ++k) {
        p += pas;
        Redessiner_Mouvement(s, k + 1 < images ? Moment_Image::Pas : Moment_Image::Fin_Mouvement);
    }
    p = slot;
}

int Nombre_Emplacements(const Simulateur& s) {
    const int32_t n = s.Machine_Courante.Magasin.Maxi_axe;
    return s.Machine_Chargee && n >= 1 && n <= 32767 ? static_cast<int>(n) : 8;
}

void Changer_Magasin(Simulateur& s, const std::string& texte) {
    s.Panel.Magasin = texte;
    // 0, an unreadable text and negative numbers give the first slot; no turn goes
    // beyond the magazine's slots.
    const int v = Valeur_Magasin(s);
    const int n = Nombre_Emplacements(s);
    if (v < 1)
        s.Panel.Magasin = "1";
    else if (v > n)
        s.Panel.Magasin = std::to_string(n);
    if (s.Machine_Chargee) Tourner_Magasin(s, Valeur_Magasin(s));
}

bool Changer_Outil(Simulateur& s, int n) {
    return Changer_Outil_Verifie(s, n) == Resultat_Outil::Fait;
}

Resultat_Outil Changer_Outil_Verifie(Simulateur& s, int n) {
    auto& m = s.Machine_Courante;
    const int c = m.Outil_Broche;
    if (n == c) {
        s.Log.Efface_Log();
        s.Log.Ecrit_Log("Outil Identique !!!!!", Journal::Voyant_Defaut);
        Fin_Changement(s);
        return Resultat_Outil::Fait;
    }
    const int plus_haut = static_cast<int>(s.Outils.size()) - 1;
    if (n > plus_haut || n < 0) {
        Refuser_Outil(s, n, "Outil inexistant sur Machine courante");
        return Resultat_Outil::Refuse;
    }
    if (n != 0 && s.Outils[static_cast<std::size_t>(n)].Type == 0) {
        Refuser_Outil(s, n, "Pas d'outil dans le magasin !!!!!");
        return Resultat_Outil::Refuse;
    }
    // The macro is read once per tool change; one the file cannot hold (its refusal is in
    // the log) changes no tool.
    const auto lue = Lire_Comptes_Macro(s.Fichier_Machine, s.Log);
    if (!lue) return Resultat_Outil::Refuse;
    const Comptes_Macro& comptes = *lue;

    Valeurs_Axes depart{};
    const int pilotes = std::min<int>({m.NB_axe, 7, static_cast<int>(m.Elements.size()) - 1});
    for (int i = 1; i <= pilotes; ++i)
        depart[static_cast<std::size_t>(i)] = m.Elements[static_cast<std::size_t>(i)].Valeur;
    s.Axes_Precedents = depart;

    // Every move of a tool change is a rapid one, and the change is one block: its moves'
    // warnings are reported once (by the runner when it runs a block).
    struct Drapeau {
        bool& drapeau;
        bool avant;
        ~Drapeau() { drapeau = avant; }
    } rapide{s.Deplacement_Rapide, s.Deplacement_Rapide}, bloc{s.Bloc_En_Cours, s.Bloc_En_Cours};
    s.Deplacement_Rapide = true;
    const bool dans_un_bloc = s.Bloc_En_Cours;
    s.Bloc_En_Cours = true;

    // The phases in order; a collision or a step out of travel stops the change where the
    // machine stands, with the spindle holding what it holds at that moment.
    const bool fait = [&] {
        if (!Phase(s, comptes, 'A', comptes.MvtA, depart)) return false;
        if (c > 0) {
            if (Valeur_Magasin(s) != c) Tourner_Magasin(s, c);
            if (!Phase(s, comptes, 'B', comptes.MvtB, depart)) return false;
            Changer_Magasin(s, std::to_string(c));
            m.Outil_Broche = 0;
            m.Longueur_Outil_Broche = 0;
            if (!Phase(s, comptes, 'C', comptes.MvtC, depart)) return false;
        }
        if (n > 0) {
            if (Valeur_Magasin(s) != n) Changer_Magasin(s, std::to_string(n));
            if (!Phase(s, comptes, 'B', comptes.MvtB, depart)) return false;
            if (!Mouvement_Change(s)) return false;
            m.Outil_Broche = static_cast<int16_t>(n);
            m.Longueur_Outil_Broche = s.Outils[static_cast<std::size_t>(n)].LG;
            if (!Phase(s, comptes, 'C', comptes.MvtC, depart)) return false;
        }
        if (!Mouvement_Change(s)) return false;
        return Phase(s, comptes, 'D', comptes.MvtD, depart);
    }();
    Fin_Changement(s);
    if (!dans_un_bloc) Signaler_Avertissements(s);
    return fait ? Resultat_Outil::Fait : Resultat_Outil::Arret;
}

void Charger_Outil_Commande(Simulateur& s) {
    Changer_Outil(s, Valeur_Magasin(s));
    s.Ui->Redessiner();
}

void Decharger_Outil_Commande(Simulateur& s) {
    Changer_Outil(s, 0);
    s.Ui->Redessiner();
}

void Clic_Noeud_Outil(Simulateur& s, int noeud) {
    Changer_Magasin(s, std::to_string(noeud - 1));
}

void Double_Clic_Noeud_Outil(Simulateur& s, int noeud) {
    Changer_Outil(s, noeud - 1);
    s.Ui->Redessiner();
}

} // namespace halvex
