// Element placement: the chained transforms of the element list composed in double
// precision, the work piece's matrix, the tool tip and the spindle axes.
#include "kinematics/placement.h"

#include "kinematics/composition.h"

namespace halvex {

namespace {

// Walks the list from element 0, applies the chained motions only (kinds 1, 2, 99) and
// gives every element the matrix reached at its place. Returns the final matrix.
Matrice4 Chaine_Elements(Definition_Machine& Machine) {
    Matrice4 M = Matrice_Identite;
    for (auto& e : Machine.Elements) {
        switch (e.Type_axe) {
        case Axe_Rotatif_Chaine:
            Translater_Matrice(M, e.Origine);
            Tourner_Matrice(M, e.Valeur, e.Vecteur_Axe);
            break;
        case Axe_Lineaire_Chaine:
            Translater_Matrice(M, e.Origine);
            Translater_Matrice(
                M, {e.Valeur * e.Vecteur_Axe.X, e.Valeur * e.Vecteur_Axe.Y, e.Valeur * e.Vecteur_Axe.Z});
            break;
        case Axe_Decalage_Chaine:
            Translater_Matrice(M, e.Origine);
            break;
        default: // fixed, local kinds (4 to 7) and unknown kinds do not carry the chain
            break;
        }
        e.Matrice = M;
    }
    return M;
}

// The tool hangs along the spindle's axis: a spindle axis lying along X or Y turns the
// tool frame first, as the tool drawing does.
void Tourner_Vers_Outil(const Definition_Machine& Machine, Matrice4& M) {
    const auto broche = static_cast<std::size_t>(Machine.NB_axe) + 1;
    if (Machine.NB_axe < 0 || broche >= Machine.Elements.size()) return;
    const Vecteur& S = Machine.Elements[broche].Vecteur_Axe;
    if (S.Z == 0.0) {
        if (S.X == 1.0) Tourner_Matrice(M, -90.0, {0, 1, 0});
        if (S.Y == 1.0) Tourner_Matrice(M, -90.0, {1, 0, 0});
    }
}

// An element's own transform as the scene applies it before drawing its mesh.
void Transformation_Propre(const Element_Machine& e, Matrice4& M) {
    switch (e.Type_axe) {
    case Axe_Rotatif_Chaine:
    case Axe_Rotatif_Local:
    case Axe_Piece:
        Translater_Matrice(M, e.Origine);
        Tourner_Matrice(M, e.Valeur, e.Vecteur_Axe);
        break;
    case Axe_Lineaire_Chaine:
    case Axe_Lineaire_Local:
        Translater_Matrice(M, e.Origine);
        Translater_Matrice(M, {e.Valeur * e.Vecteur_Axe.X, e.Valeur * e.Vecteur_Axe.Y, e.Valeur * e.Vecteur_Axe.Z});
        break;
    case Axe_Magasin:
        Translater_Matrice(M, e.Origine);
        if (e.Maxi_axe != 0)
            Tourner_Matrice(M, (e.Valeur - 1.0) * 360.0 / static_cast<double>(e.Maxi_axe), e.Vecteur_Axe);
        break;
    case Axe_Decalage_Chaine:
        Translater_Matrice(M, e.Origine);
        break;
    default:
        break;
    }
}

bool Cote(int16_t type) {
    return type == Axe_Rotatif_Local || type == Axe_Lineaire_Local || type == Axe_Magasin || type == Axe_Piece;
}

// One element and its children, from the frame M reached so far; M keeps the element's
// transform when it is of a chained kind.
void Poser_Element(const Definition_Machine& Machine, int i, Matrice4& M, std::size_t profondeur,
                   std::vector<Matrice4>& Poses, std::vector<uint8_t>& Placee) {
    const auto& el = Machine.Elements;
    const Element_Machine& e = el[static_cast<std::size_t>(i)];
    // A chain of children longer than the list goes round a loop: the drawing stops there too.
    if (e.Maillage.NbSommets <= 0 || profondeur > el.size()) return;
    const Matrice4 avant = M;
    Transformation_Propre(e, M);
    if (!Placee[static_cast<std::size_t>(i)]) {
        Poses[static_cast<std::size_t>(i)] = M;
        Placee[static_cast<std::size_t>(i)] = 1;
    }
    for (int j = 1; j <= e.Element_Associe && j < static_cast<int>(e.Element_V.size()); ++j) {
        const int enfant = e.Element_V[static_cast<std::size_t>(j)];
        if (enfant >= 0 && enfant < static_cast<int>(el.size()))
            Poser_Element(Machine, enfant, M, profondeur + 1, Poses, Placee);
    }
    if (Cote(e.Type_axe)) M = avant;
}

} // namespace

Matrice4 Repere_Outil(const Definition_Machine& Machine) {
    Matrice4 M = Machine.Elements.empty() ? Matrice_Identite : Machine.Elements.back().Matrice;
    Tourner_Vers_Outil(Machine, M);
    return M;
}

void Calcule_Poses_Dessin(const Definition_Machine& Machine, std::vector<Matrice4>& Poses,
                          std::vector<uint8_t>& Placee) {
    const int n = static_cast<int>(Machine.Elements.size());
    Poses.resize(static_cast<std::size_t>(n));
    Placee.assign(static_cast<std::size_t>(n), 0);
    Matrice4 M = Matrice_Identite;
    // The magazine, drawn between element PositionMagasin - 1 and the next, turns and
    // shifts only itself: it leaves the frame of the chain as it found it.
    for (int i = 0; i <= Machine.Element_Principaux && i < n; ++i)
        Poser_Element(Machine, i, M, 0, Poses, Placee);
}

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
        Tourner_Vers_Outil(Machine, M);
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

void Calcule_Matrices(Definition_Machine& Machine, Element_Machine& Piece, bool Piece_Chargee) {
    if (Piece_Chargee) Calcule_Matrice_Piece(Piece);
    Chaine_Elements(Machine);
}

} // namespace halvex
