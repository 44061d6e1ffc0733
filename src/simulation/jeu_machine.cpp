// The clearance of the machine at each step, and its report per block.
#include "simulation/jeu_machine.h"

#include <cmath>

#include "collision/calcul_jeu.h"
#include "geometry/texte.h"
#include "kinematics/placement.h"
#include "simulation/collision_machine.h"

namespace halvex {

double Mesurer_Jeu(Simulateur& s, bool matrices_a_jour) {
    if (!s.Panel.Calcul_Jeu || !s.Piece_Chargee || s.Piece.Boites.empty()) return -1.0;
    Definition_Machine& m = s.Machine_Courante;
    if (!matrices_a_jour) Calcule_Matrices(m, s.Piece, s.Piece_Chargee);
    Matrice4 repere;
    const Requete_Collision r = Requete_Collision_Machine(s, repere);
    double jeu = 0.0;
    Resultat_Collision corps;
    // A failed measure leaves the block's record untouched and reports -1, as when the check is
    // off or there is no piece.
    if (!Jeu_Machine(r, s.Acceleration_Collision, s.Acceleration_Jeu, jeu, corps)) return -1.0;
    // Only a strictly smaller distance replaces the record, so on a tie the body measured first
    // keeps its name.
    if (jeu < s.Suivi.Jeu) {
        s.Suivi.Jeu = jeu;
        s.Suivi.Corps_Jeu = Nom_Corps(corps, m.Elements);
    }
    return jeu;
}

std::string Ligne_Jeu_Faible(double jeu, int ligne, const std::string& corps_1, const std::string& corps_2) {
    // With ligne 0 the line part is left out: 1.25 gives " Attention jeu 1.250 : " followed by the
    // pair.
    return " Attention jeu " + Texte_Decimales(jeu, 3) +
           (ligne > 0 ? " ligne " + std::to_string(ligne) : "") + " : " + corps_1 + " / " + corps_2;
}

void Signaler_Jeu(Simulateur& s) {
    const Suivi_Bloc& suivi = s.Suivi;
    if (!std::isfinite(suivi.Jeu)) return;
    Registre_Evenements& r = s.Evenements;
    // The clearance is recorded for every block that measured one, whether or not it warns.
    r.Noter_Jeu({r.Ligne(), r.Bloc(), suivi.Jeu, suivi.Corps_Jeu, Nom_Piece});
    // The warning needs a strict "below": 0.8 against 1.0 warns, 1.0 against 1.0 does not, and a
    // NaN threshold never warns.
    if (!(suivi.Jeu < s.Panel.Jeu_Min)) return;
    const std::string ligne = Ligne_Jeu_Faible(suivi.Jeu, r.Ligne(), suivi.Corps_Jeu, Nom_Piece);
    s.Log.Ecrit_Log(ligne, Journal::Voyant_Neutre);
    r.Ajouter(Genre_Evenement::Jeu_Faible, [&](Evenement_Execution& ev) {
        ev.Corps_1 = suivi.Corps_Jeu;
        ev.Corps_2 = Nom_Piece;
        ev.Jeu = suivi.Jeu;
        ev.Lignes_Log.push_back(ligne);
    });
}

} // namespace halvex
