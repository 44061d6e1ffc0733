// The simulator's side of the collision check: request, query, display results.
#include "simulation/collision_machine.h"

#include "collision/controle_collision.h"
#include "kinematics/placement.h"

namespace halvex {

// Each pointer of the request is set only when its condition holds and otherwise keeps its
// default. The tool frame is written into the caller's `repere` and the request keeps its address,
// so `repere` must outlive the returned request.
Requete_Collision Requete_Collision_Machine(Simulateur& s, Matrice4& repere) {
    const Definition_Machine& m = s.Machine_Courante;
    Requete_Collision r;
    const int ie = m.Element_Collision;
    // A collision element outside the element list, such as -1, gives the request no head and
    // leaves Numero_Tete at its default.
    if (ie >= 0 && static_cast<std::size_t>(ie) < m.Elements.size()) {
        r.Tete = &m.Elements[static_cast<std::size_t>(ie)];
        r.Numero_Tete = ie;
    }
    if (s.Piece_Chargee) r.Piece = &s.Piece;
    if (s.Panel.CHK) {
        r.Sol_1 = &s.Grille_Sol.Triangle_Grille_1;
        r.Sol_2 = &s.Grille_Sol.Triangle_Grille_2;
    }
    r.Controle_Outil = s.Panel.Controle_Outil;
    r.Deplacement_Rapide = s.Deplacement_Rapide;
    // The cast happens before the sign test, but the slot is only used once Outil_Broche is known
    // to be above 0.
    const auto slot = static_cast<std::size_t>(m.Outil_Broche);
    if (r.Controle_Outil && m.Outil_Broche > 0 && !m.Elements.empty()) {
        // The tool and the holder are checked separately: a slot whose Type is 0, or whose holder
        // has no points, leaves that pointer unset while the tool frame is still given.
        if (slot < s.Outils.size() && s.Outils[slot].Type != 0) r.Outil_Broche = &s.Outils[slot];
        if (slot < s.Portes_Outils.size() && s.Portes_Outils[slot].NB_Point > 0)
            r.Porte = &s.Portes_Outils[slot];
        repere = Repere_Outil(m);
        r.Repere_Outil = &repere;
    }
    // The machine is passed only when it has extra bodies to check.
    if (!m.Elements_Collision_Supplementaires.empty()) r.Machine = &m;
    return r;
}

// The placements are recomputed before the request is built, so the pointers and the tool frame
// describe the current pose; `repere` is a local that lives until the end because the request
// points into it.
bool Controle_Collision(Simulateur& s) {
    Definition_Machine& m = s.Machine_Courante;
    Calcule_Matrices(m, s.Piece, s.Piece_Chargee);
    Matrice4 repere;
    const Requete_Collision r = Requete_Collision_Machine(s, repere);
    Resultat_Collision& res = s.Derniere_Collision;
    Controle_Collision(r, s.Acceleration_Collision, res);
    // Boxes are copied back only when the check reports that it placed them.
    if (res.Boite_Tete_Posee)
        m.Elements[static_cast<std::size_t>(r.Numero_Tete)].Boite_Englobante = res.Boite_Tete;
    if (res.Boite_Piece_Posee) s.Piece.Boite_Englobante = res.Boite_Piece;
    Montrer_Feuilles(r, res, s.Acceleration_Collision, s.Facettes_Piece_Monde);
    // The redraw happens only at the step moment, and only when the check asks for it.
    if (res.Redessiner) Redessiner_Mouvement(s, Moment_Image::Pas);
    return res.Touche;
}

std::string Ligne_Paire_Collision(const Simulateur& s, const Resultat_Collision& r) {
    return " Collision " + Nom_Corps(r, s.Machine_Courante.Elements) + " / " + Nom_Obstacle(r);
}

void Montrer_Facettes_Collision(Simulateur& s) {
    Montrer_Feuilles_Element(s.Machine_Courante, s.Acceleration_Collision, s.Facettes_Element_Monde);
}

void Preparer_Collision_Machine(Simulateur& s) {
    Preparer_Corps_Supplementaires(s.Machine_Courante, s.Acceleration_Collision);
}

} // namespace halvex
