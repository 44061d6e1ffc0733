// The clearance of the machine at each step, and its report per block.
#include "simulation/jeu_machine.h"

#include <cmath>

#include "geometry/texte.h"
#include "kinematics/placement.h"

namespace halvex {

namespace {

// The trees of a partition: the whole mesh's when there is one, else one per box.
void Arbres_Partition(Partition_Acceleree& p, std::size_t boites, std::vector<Arbre_Facettes*>& sortie) {
    sortie.clear();
    if (Arbre_Facettes* g = p.Global()) {
        sortie.push_back(g);
        return;
    }
    for (std::size_t i = 0; i < boites; ++i)
        if (Arbre_Facettes* a = p.Arbre(i)) sortie.push_back(a);
}

} // namespace

std::string Nom_Corps_Element(const Definition_Machine& m, int i) {
    if (i >= 0 && static_cast<std::size_t>(i) < m.Elements.size() &&
        !m.Elements[static_cast<std::size_t>(i)].Nom.empty())
        return m.Elements[static_cast<std::size_t>(i)].Nom;
    return "Element" + std::to_string(i);
}

double Mesurer_Jeu(Simulateur& s, bool matrices_a_jour) {
    if (!s.Panel.Calcul_Jeu || !s.Piece_Chargee || s.Piece.Boites.empty()) return -1.0;
    Definition_Machine& m = s.Machine_Courante;
    const int ie = m.Element_Collision;
    if (ie < 0 || static_cast<std::size_t>(ie) >= m.Elements.size()) return -1.0;
    Element_Machine& tete = m.Elements[static_cast<std::size_t>(ie)];
    if (tete.Boites.empty()) return -1.0;
    if (!matrices_a_jour) Calcule_Matrices(m, s.Piece, s.Piece_Chargee);

    Cache_Collision& arbres = s.Acceleration_Collision;
    arbres.Piece.Mettre_A_Jour(s.Piece);
    arbres.Element.Mettre_A_Jour(tete);
    Cache_Jeu& cache = s.Acceleration_Jeu;
    Arbres_Partition(arbres.Piece, s.Piece.Boites.size(), cache.Arbres_Piece);
    Arbres_Partition(arbres.Element, tete.Boites.size(), cache.Arbres_Corps);
    const uint32_t epoque = arbres.Nouvelle_Epoque();
    // The piece stands still during a run: its world facets and boxes, computed under the
    // number of its placement, serve every step until it moves or its trees are rebuilt
    // (or the numbers wrap).
    if (cache.Epoque_Piece == 0 || !(cache.Matrice_Piece == s.Piece.Matrice) ||
        cache.Generation_Piece != arbres.Piece.Generation() || epoque < cache.Epoque_Piece) {
        cache.Epoque_Piece = epoque;
        cache.Matrice_Piece = s.Piece.Matrice;
        cache.Generation_Piece = arbres.Piece.Generation();
    }
    const Solide_Jeu piece{cache.Arbres_Piece.data(), cache.Arbres_Piece.size(),
                           Placement_Depuis(s.Piece.Matrice), cache.Epoque_Piece};
    const Solide_Jeu corps[] = {
        {cache.Arbres_Corps.data(), cache.Arbres_Corps.size(), Placement_Depuis(tete.Matrice), epoque}};
    const Resultat_Jeu r = Calculer_Jeu(corps, 1, piece, cache);
    if (!r.Mesure()) return -1.0;
    if (r.Jeu < s.Suivi.Jeu) {
        s.Suivi.Jeu = r.Jeu;
        s.Suivi.Corps_Jeu = Nom_Corps_Element(m, ie);
    }
    return r.Jeu;
}

std::string Ligne_Jeu_Faible(double jeu, int ligne, const std::string& corps_1, const std::string& corps_2) {
    return " Attention jeu " + Texte_Decimales(jeu, 3) +
           (ligne > 0 ? " ligne " + std::to_string(ligne) : "") + " : " + corps_1 + " / " + corps_2;
}

void Signaler_Jeu(Simulateur& s) {
    const Suivi_Bloc& suivi = s.Suivi;
    if (!std::isfinite(suivi.Jeu)) return;
    Registre_Evenements& r = s.Evenements;
    r.Noter_Jeu({r.Ligne(), r.Bloc(), suivi.Jeu, suivi.Corps_Jeu, Nom_Piece_Jeu});
    if (!(suivi.Jeu < s.Panel.Jeu_Min)) return;
    const std::string ligne = Ligne_Jeu_Faible(suivi.Jeu, r.Ligne(), suivi.Corps_Jeu, Nom_Piece_Jeu);
    s.Log.Ecrit_Log(ligne, Journal::Voyant_Neutre);
    r.Ajouter(Genre_Evenement::Jeu_Faible, [&](Evenement_Execution& ev) {
        ev.Corps_1 = suivi.Corps_Jeu;
        ev.Corps_2 = Nom_Piece_Jeu;
        ev.Jeu = suivi.Jeu;
        ev.Lignes_Log.push_back(ligne);
    });
}

} // namespace halvex
