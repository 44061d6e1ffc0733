// The default reading of a block as a plan for the runner, and the text of its reasons.
#include "iso/plan_bloc.h"

namespace halvex {

std::string Texte_Raisons(const std::vector<std::string>& raisons) {
    std::string t;
    for (const auto& r : raisons)
        t += (t.empty() ? "" : " ; ") + r;
    return t;
}

Plan_Bloc Lire_Bloc_Standard(std::string_view ligne, Etat_Modal& Etat) {
    Plan_Bloc p;
    const std::string bloc = Nettoie_Bloc(ligne);
    Etat.Code_M = 99;
    p.Couleur = Analyse_Bloc(bloc, Etat);
    p.Raisons = Raisons_Non_Simule(bloc, Etat);
    p.Numero_Outil = Etat.Numero_Outil;
    if (Etat.Code_M == 6)
        p.Charger_Outil = true;
    else if (Etat.Code_M == 30)
        p.Decharger_Outil = true;
    switch (Etat.Code_G) {
    case 0:
    case 1:
        // Every line moves in the mode in force, also one that changed nothing.
        p.Mouvement = true;
        p.Cible = Etat.Pose;
        p.Deplacements.push_back({Etat.Pose, Etat.UVW, Etat.Code_G == 0});
        break;
    case 55:
        p.Changer_Origine = true;
        p.Origine = {Etat.Pose.X, Etat.Pose.Y, Etat.Pose.Z};
        Etat.Code_G = Code_G_Depart;
        break;
    default:
        break;
    }
    return p;
}

} // namespace halvex
