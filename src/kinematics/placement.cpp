// Element placement: the chained transforms of the element list composed in double
// precision, the work piece's matrix, the tool tip and the spindle axes.
#include "kinematics/placement.h"

#include <cmath>

#include "geometry/fonction.h"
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

bool Cote(int16_t type) {
    return type == Axe_Rotatif_Local || type == Axe_Lineaire_Local || type == Axe_Magasin ||
           type == Axe_Piece;
}

bool Chaine(int16_t type) {
    return type == Axe_Rotatif_Chaine || type == Axe_Lineaire_Chaine || type == Axe_Decalage_Chaine;
}

// The angle of an element's turn (degrees), whether it turns at all.
bool Angle_Propre(const Element_Machine& e, double& angle) {
    switch (e.Type_axe) {
    case Axe_Rotatif_Chaine:
    case Axe_Rotatif_Local:
    case Axe_Piece:
        angle = e.Valeur;
        return true;
    case Axe_Magasin:
        if (e.Maxi_axe == 0) return false;
        angle = (e.Valeur - 1.0) * 360.0 / static_cast<double>(e.Maxi_axe);
        return true;
    default:
        return false;
    }
}

// One element of the drawing's tree and its children: first parent met, and whether a
// chained kind lies below an element of the main sequence.
void Parcourir_Dessin(const Definition_Machine& Machine, int i, int parent, std::size_t profondeur,
                      std::vector<int16_t>& Parents, bool& fidele) {
    const auto& el = Machine.Elements;
    const Element_Machine& e = el[static_cast<std::size_t>(i)];
    if (e.Maillage.NbSommets <= 0 || profondeur > el.size()) {
        // Not drawn: a chained element of the main sequence then moves the chain of the
        // placement pass but not the drawing's.
        if (parent == -1 && Chaine(e.Type_axe)) fidele = false;
        return;
    }
    if (Parents[static_cast<std::size_t>(i)] == -2)
        Parents[static_cast<std::size_t>(i)] = static_cast<int16_t>(parent);
    if (parent != -1 && Chaine(e.Type_axe)) fidele = false;
    for (int j = 1; j <= e.Element_Associe && j < static_cast<int>(e.Element_V.size()); ++j) {
        const int enfant = e.Element_V[static_cast<std::size_t>(j)];
        if (enfant >= 0 && enfant < static_cast<int>(el.size()))
            Parcourir_Dessin(Machine, enfant, i, profondeur + 1, Parents, fidele);
    }
}

} // namespace

// An element's own transform as the scene applies it before drawing its mesh.
void Appliquer_Transformation_Propre(const Element_Machine& e, Matrice4& M) {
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
        Translater_Matrice(
            M, {e.Valeur * e.Vecteur_Axe.X, e.Valeur * e.Vecteur_Axe.Y, e.Valeur * e.Vecteur_Axe.Z});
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

void Borne_Transformation_Propre(const Element_Machine& e, Vecteur& centre, double& rayon, double ecart) {
    double angle = 0.0;
    if (Angle_Propre(e, angle)) {
        // A turn about the axis through the origin: the foot of the centre on the axis
        // stays, the centre's distance to the axis adds to the radius.
        const double n2 = e.Vecteur_Axe.X * e.Vecteur_Axe.X + e.Vecteur_Axe.Y * e.Vecteur_Axe.Y +
                          e.Vecteur_Axe.Z * e.Vecteur_Axe.Z;
        if (n2 > 0.0 && (centre.X != 0.0 || centre.Y != 0.0 || centre.Z != 0.0)) {
            const double k =
                (centre.X * e.Vecteur_Axe.X + centre.Y * e.Vecteur_Axe.Y + centre.Z * e.Vecteur_Axe.Z) / n2;
            const Vecteur pied{k * e.Vecteur_Axe.X, k * e.Vecteur_Axe.Y, k * e.Vecteur_Axe.Z};
            const double dx = centre.X - pied.X, dy = centre.Y - pied.Y, dz = centre.Z - pied.Z;
            rayon += std::sqrt(dx * dx + dy * dy + dz * dz);
            centre = pied;
        }
    } else if (e.Type_axe == Axe_Lineaire_Chaine || e.Type_axe == Axe_Lineaire_Local) {
        centre = {centre.X + e.Valeur * e.Vecteur_Axe.X, centre.Y + e.Valeur * e.Vecteur_Axe.Y,
                  centre.Z + e.Valeur * e.Vecteur_Axe.Z};
        if (ecart > 0.0) rayon += ecart * Norme(e.Vecteur_Axe);
    }
    switch (e.Type_axe) {
    case Axe_Rotatif_Chaine:
    case Axe_Rotatif_Local:
    case Axe_Piece:
    case Axe_Lineaire_Chaine:
    case Axe_Lineaire_Local:
    case Axe_Magasin:
    case Axe_Decalage_Chaine:
        centre = {centre.X + e.Origine.X, centre.Y + e.Origine.Y, centre.Z + e.Origine.Z};
        break;
    default:
        break;
    }
}

bool Arbre_Dessin(const Definition_Machine& Machine, std::vector<int16_t>& Parents) {
    const int n = static_cast<int>(Machine.Elements.size());
    Parents.assign(static_cast<std::size_t>(n), -2);
    bool fidele = true;
    for (int i = 0; i <= Machine.Element_Principaux && i < n; ++i)
        Parcourir_Dessin(Machine, i, -1, 0, Parents, fidele);
    return fidele;
}

Matrice4 Pose_Principale(const Element_Machine& e) {
    Matrice4 M = e.Matrice;
    if (Cote(e.Type_axe)) Appliquer_Transformation_Propre(e, M);
    return M;
}

namespace {

// One element and its children, from the frame M reached so far; M keeps the element's
// transform when it is of a chained kind.
void Poser_Element(const Definition_Machine& Machine, int i, Matrice4& M, std::size_t profondeur,
                   std::vector<Matrice4>& Poses, std::vector<uint8_t>& Placee) {
    const auto& el = Machine.Elements;
    const Element_Machine& e = el[static_cast<std::size_t>(i)];
    // A chain of children longer than the list goes round a loop: the drawing stops there too.
    if (e.Maillage.NbSommets <= 0 || profondeur > el.size()) return;
    const Matrice4 avant = M;
    Appliquer_Transformation_Propre(e, M);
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
