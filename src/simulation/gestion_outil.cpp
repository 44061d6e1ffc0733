// Tool change: phases A to D of the macro around the magazine's turn, and the commands.
#include "simulation/gestion_outil.h"

#include <cmath>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "machine/outils.h"
#include "simulation/execution_mouvement.h"

namespace halvex {

namespace {

// The moves 1..count of one phase; a move stopped by a collision is followed by the next.
void Phase(Simulateur& s, const Comptes_Macro& macro, char phase, int compte, const Valeurs_Axes& depart) {
    for (int j = 1; j <= compte; ++j) {
        Appliquer_Mouvement_Macro(macro, phase, j, s.Axes_Courants, depart, s.Log);
        Execute_mouvement(s, true);
        s.Axes_Precedents = s.Axes_Courants;
    }
}

void Fin_Changement(Simulateur& s) {
    Calcule_Placements(s);
    Affiche_Position_Absolue(s);
    Synchronise_Position(s);
    Position_Sur_Pointe(s);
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
        s.Ui->Redessiner();
    }
    p = slot;
}

void Changer_Magasin(Simulateur& s, const std::string& texte) {
    s.Panel.Magasin = texte;
    const int v = Valeur_Magasin(s);
    if (v == 0)
        s.Panel.Magasin = "1";
    else if (v > 8)
        s.Panel.Magasin = "8";
    if (s.Machine_Chargee) Tourner_Magasin(s, Valeur_Magasin(s));
}

bool Changer_Outil(Simulateur& s, int n) {
    auto& m = s.Machine_Courante;
    const int c = m.Outil_Broche;
    if (n == c) {
        s.Log.Efface_Log();
        s.Log.Ecrit_Log("Outil Identique !!!!!", Journal::Voyant_Defaut);
        Fin_Changement(s);
        return true;
    }
    const int plus_haut = static_cast<int>(s.Outils.size()) - 1;
    if (n > plus_haut || n < 0) {
        s.Log.Efface_Log();
        s.Log.Ecrit_Log("Outil inexistant sur Machine courante", Journal::Voyant_Defaut);
        return false;
    }
    if (n != 0 && s.Outils[static_cast<std::size_t>(n)].Type == 0) {
        s.Log.Efface_Log();
        s.Log.Ecrit_Log("Pas d'outil dans le magasin !!!!!", Journal::Voyant_Defaut);
        return false;
    }

    // The macro is read once per tool change; one the file cannot hold changes no tool.
    const auto lue = Lire_Comptes_Macro(s.Fichier_Machine, s.Log);
    if (!lue) return false;
    const Comptes_Macro& comptes = *lue;
    Valeurs_Axes depart{};
    const int pilotes = std::min<int>({m.NB_axe, 7, static_cast<int>(m.Elements.size()) - 1});
    for (int i = 1; i <= pilotes; ++i)
        depart[static_cast<std::size_t>(i)] = m.Elements[static_cast<std::size_t>(i)].Valeur;
    s.Axes_Precedents = depart;

    Phase(s, comptes, 'A', comptes.MvtA, depart);
    if (c > 0) {
        if (Valeur_Magasin(s) != c) Tourner_Magasin(s, c);
        Phase(s, comptes, 'B', comptes.MvtB, depart);
        Changer_Magasin(s, std::to_string(c));
        m.Outil_Broche = 0;
        m.Longueur_Outil_Broche = 0;
        Phase(s, comptes, 'C', comptes.MvtC, depart);
    }
    if (n > 0) {
        if (Valeur_Magasin(s) != n) Changer_Magasin(s, std::to_string(n));
        Phase(s, comptes, 'B', comptes.MvtB, depart);
        Execute_mouvement(s, true);
        m.Outil_Broche = static_cast<int16_t>(n);
        m.Longueur_Outil_Broche = s.Outils[static_cast<std::size_t>(n)].LG;
        Phase(s, comptes, 'C', comptes.MvtC, depart);
    }
    Execute_mouvement(s, true);
    Phase(s, comptes, 'D', comptes.MvtD, depart);
    Fin_Changement(s);
    return true;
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
