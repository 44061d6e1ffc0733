// Element placement: the chained transforms of the element list composed in double
// precision, the work piece's matrix, the tool tip and the spindle axes.
#include "kinematics/placement.h"

#include "kinematics/composition.h"

namespace halvex {

namespace {

// The chained motion of one element with the value v: kinds 1, 2 and 99 carry the
// chain; fixed, local kinds (4 to 7) and unknown kinds do not.
void Appliquer_Chaine(Matrice4& M, const Element_Machine& e, double v) {
    switch (e.Type_axe) {
    case Axe_Rotatif_Chaine:
        Translater_Matrice(M, e.Origine);
        Tourner_Matrice(M, v, e.Vecteur_Axe);
        break;
    case Axe_Lineaire_Chaine:
        Translater_Matrice(M, e.Origine);
        Translater_Matrice(M, {v * e.Vecteur_Axe.X, v * e.Vecteur_Axe.Y, v * e.Vecteur_Axe.Z});
        break;
    case Axe_Decalage_Chaine:
        Translater_Matrice(M, e.Origine);
        break;
    default:
        break;
    }
}

// Walks the list from element 0, applies the chained motions only and gives every element
// the matrix reached at its place. Returns the final matrix.
Matrice4 Chaine_Elements(Definition_Machine& Machine) {
    Matrice4 M = Matrice_Identite;
    for (auto& e : Machine.Elements) {
        Appliquer_Chaine(M, e, e.Valeur);
        e.Matrice = M;
    }
    return M;
}

} // namespace

void Calcule_Matrice_Piece(Element_Machine& Piece) {
    Matrice4 M = Matrice_Identite;
    Translater_Matrice(M, Piece.Origine);
    Tourner_Matrice(M, Piece.Valeur, Piece.Vecteur_Axe);
    Piece.Matrice = M;
}

void Calcule_Placements(Definition_Machine& Machine, Element_Machine& Piece, Repere_Broche& Broche) {
    Calcule_Matrice_Piece(Piece);
    Matrice4 M = Chaine_Elements(Machine);

    if (Machine.Outil_Broche > 0) {
        // The tool hangs along the spindle's axis: a spindle axis lying along X or Y turns
        // the tool frame first, as the tool drawing does.
        const auto broche = static_cast<std::size_t>(Machine.NB_axe) + 1;
        if (Machine.NB_axe >= 0 && broche < Machine.Elements.size()) {
            const Vecteur& S = Machine.Elements[broche].Vecteur_Axe;
            if (S.Z == 0.0) {
                if (S.X == 1.0) Tourner_Matrice(M, -90.0, {0, 1, 0});
                if (S.Y == 1.0) Tourner_Matrice(M, -90.0, {1, 0, 0});
            }
        }
        // The tool length is a single-precision value, as the drawing uses it.
        const double L = static_cast<float>(Machine.Longueur_Outil_Broche);
        Translater_Matrice(M, {0, 0, -L});
    }
    Broche.Pointe_Outil = Origine_Matrice(M);

    if (!Machine.Elements.empty()) {
        const Matrice4& dernier = Machine.Elements.back().Matrice;
        Broche.Axe_Broche_X = Axe_Matrice(dernier, 0);
        Broche.Axe_Broche_Y = Axe_Matrice(dernier, 1);
        Broche.Axe_Broche_Z = Axe_Matrice(dernier, 2);
    }
}

Matrice4 Matrice_Chaine(const Definition_Machine& Machine, const Valeurs_Axes& valeurs, int n) {
    Matrice4 M = Matrice_Identite;
    for (int i = 0; i <= n && static_cast<std::size_t>(i) < Machine.Elements.size(); ++i) {
        const Element_Machine& e = Machine.Elements[static_cast<std::size_t>(i)];
        const double v =
            static_cast<std::size_t>(i) < valeurs.size() ? valeurs[static_cast<std::size_t>(i)] : e.Valeur;
        Appliquer_Chaine(M, e, v);
    }
    return M;
}

void Calcule_Matrices(Definition_Machine& Machine, Element_Machine& Piece, bool Piece_Chargee) {
    if (Piece_Chargee) Calcule_Matrice_Piece(Piece);
    Chaine_Elements(Machine);
}

} // namespace halvex
