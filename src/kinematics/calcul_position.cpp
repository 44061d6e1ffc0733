// Tripod and wrist inverse kinematics: pose in machine coordinates, wrist point, column
// swings and slide, strut lengths and joint angles, wrist angles, then U V W.
#include "kinematics/calcul_position.h"

#include <cmath>

#include "geometry/fonction.h"
#include "kinematics/composition.h"
#include "kinematics/placement.h"
#include "kinematics/transformation.h"
#include "base/journal.h"

namespace halvex {

namespace {

// Elements read and written by this kinematics.
constexpr std::size_t Nombre_Elements_Tripode = 16;
constexpr int NB_Axe_Maxi = 6;
constexpr int Premier_Verin = 7; // base joints of the struts: 7, 10, 13

const Element_Machine* Element(const Definition_Machine& Machine, std::size_t i) {
    return i < Machine.Elements.size() ? &Machine.Elements[i] : nullptr;
}

double Norme_Origine(const Definition_Machine& Machine, std::size_t i) {
    const Element_Machine* e = Element(Machine, i);
    return e ? Norme(e->Origine) : 0.0;
}

// Tripod point j (1..3) of element Element_Tripode; zero when the element or the point is missing.
Vecteur Point_Tripode(const Definition_Machine& Machine, std::size_t j) {
    if (Machine.Element_Tripode < 0) return {};
    const Element_Machine* e = Element(Machine, static_cast<std::size_t>(Machine.Element_Tripode));
    if (!e || j >= e->Tripode.size()) return {};
    return e->Tripode[j];
}

// Each strut from its fixed joint (the Origine of its base element) to its platform joint
// P + T'_k: the sliding value (reference length less the length), the angle of the base
// joint about Y and the angle of the second joint about the turned X, into slots 7 to 15.
void Calcul_Verins(const Definition_Machine& Machine, const Vecteur& P, const Repere& plateforme,
                   Valeurs_Articulations& q) {
    const Vecteur e_y{0, 1, 0};
    for (std::size_t k = 1; k <= 3; ++k) {
        const std::size_t b = Premier_Verin + 3 * (k - 1), m = b + 1, s = b + 2;
        if (s >= Machine.Elements.size()) return;
        const Element_Machine& base = Machine.Elements[b];
        const Element_Machine& coulisse = Machine.Elements[s];

        // Platform point in machine axes: the rotation of the platform frame only.
        const Vecteur T = Point_Tripode(Machine, k);
        const Vecteur Tp{T.X * plateforme.Axe_X.X + T.Y * plateforme.Axe_Y.X + T.Z * plateforme.Axe_Z.X,
                         T.X * plateforme.Axe_X.Y + T.Y * plateforme.Axe_Y.Y + T.Z * plateforme.Axe_Z.Y,
                         T.X * plateforme.Axe_X.Z + T.Y * plateforme.Axe_Y.Z + T.Z * plateforme.Axe_Z.Z};
        const Vecteur A{P.X + Tp.X, P.Y + Tp.Y, P.Z + Tp.Z};
        const Vecteur L = Soustraire(base.Origine, A);

        q[s] = Norme(coulisse.Origine) - Norme(L);

        const Vecteur L_xz = Retrancher_Multiple(L, e_y, Produit_Scalaire(e_y, L));
        const double beta = Angle_Oriente(coulisse.Vecteur_Axe, L_xz, e_y);
        q[b] = beta;

        // X and Z turned by beta about Y.
        const double b_rad = beta * Deg_Vers_Rad;
        Matrice3 R{};
        R[0][0] = std::cos(b_rad);
        R[2][2] = std::cos(b_rad);
        R[2][0] = std::sin(b_rad);
        R[0][2] = -std::sin(b_rad);
        R[1][1] = 1.0;
        const Vecteur zero{};
        const Vecteur x_p = Transforme_Point_3x3(R, zero, {1, 0, 0});
        const Vecteur z_p = Transforme_Point_3x3(R, zero, {0, 0, 1});

        const Vecteur L_p = Retrancher_Multiple(L, x_p, Produit_Scalaire(x_p, L));
        q[m] = Angle_Oriente(z_p, L_p, x_p);
    }
}

} // namespace

void Ecrire_Verins(Definition_Machine& Machine, const Valeurs_Articulations& q) {
    for (std::size_t i = Premier_Verin; i < q.size() && i < Machine.Elements.size(); ++i)
        Machine.Elements[i].Valeur = q[i];
}

Valeurs_Axes Slots_Axes(const Valeurs_Articulations& q) {
    Valeurs_Axes v{};
    for (std::size_t i = 1; i < 7; ++i)
        v[i] = q[i];
    return v;
}

Repere Compose_Repere(const Definition_Machine& Machine, const Valeurs_Axes& valeurs, int n) {
    Matrice4 M = Matrice_Identite;
    for (int i = 0; i <= n && static_cast<std::size_t>(i) < Machine.Elements.size(); ++i) {
        const Element_Machine& e = Machine.Elements[static_cast<std::size_t>(i)];
        const double v =
            static_cast<std::size_t>(i) < valeurs.size() ? valeurs[static_cast<std::size_t>(i)] : 0.0;
        const Vecteur& V = e.Vecteur_Axe;
        switch (e.Type_axe) {
        case Axe_Fixe:
            Translater_Matrice(M, e.Origine);
            break;
        case Axe_Rotatif_Chaine:
            Translater_Matrice(M, e.Origine);
            if (V.X * v != 0.0) Tourner_Matrice(M, V.X * v, {1, 0, 0});
            if (V.Y * v != 0.0) Tourner_Matrice(M, V.Y * v, {0, 1, 0});
            if (V.Z * v != 0.0) Tourner_Matrice(M, V.Z * v, {0, 0, 1});
            break;
        case Axe_Lineaire_Chaine:
            Translater_Matrice(M, e.Origine);
            Translater_Matrice(M, {V.X * v, V.Y * v, V.Z * v});
            break;
        default:
            break;
        }
    }
    return {Origine_Matrice(M), Axe_Matrice(M, 0), Axe_Matrice(M, 1), Axe_Matrice(M, 2)};
}

Position_Outil Pose_Machine(const Element_Machine& Piece, const Position_Outil& pose) {
    const Vecteur p = Transforme_Point(Piece.Matrice, {pose.X, pose.Y, pose.Z});
    // The tool axis is given relative to the piece too: it turns with the program origin
    // (the rotation part of the matrix only).
    const auto& M = Piece.Matrice;
    return {p.X,
            p.Y,
            p.Z,
            M[0] * pose.I + M[4] * pose.J + M[8] * pose.K,
            M[1] * pose.I + M[5] * pose.J + M[9] * pose.K,
            M[2] * pose.I + M[6] * pose.J + M[10] * pose.K};
}

Position_Outil Pose_Programme(const Element_Machine& Piece, const Position_Outil& pose) {
    const auto& M = Piece.Matrice;
    const Vecteur d{pose.X - M[12], pose.Y - M[13], pose.Z - M[14]};
    // The rotation part is orthonormal: its inverse is its transpose.
    auto inverse = [&M](double x, double y, double z) {
        return Vecteur{M[0] * x + M[1] * y + M[2] * z, M[4] * x + M[5] * y + M[6] * z,
                       M[8] * x + M[9] * y + M[10] * z};
    };
    const Vecteur p = inverse(d.X, d.Y, d.Z);
    const Vecteur a = inverse(pose.I, pose.J, pose.K);
    return {p.X, p.Y, p.Z, a.X, a.Y, a.Z};
}

Vecteur Point_Poignet(const Definition_Machine& Machine, const Position_Outil& pose) {
    const double recul = Machine.Longueur_Outil_Broche + Norme_Origine(Machine, 6);
    return Translater({pose.X, pose.Y, pose.Z}, Normaliser({pose.I, pose.J, pose.K}), recul);
}

Valeurs_Articulations Calcul_Articulations(const Definition_Machine& Machine, const Vecteur& P,
                                           const Position_Outil& pose, const Vecteur& uvw, double C_actuel) {
    Valeurs_Articulations slots{};

    // Pivot of the column: the offsets of the elements before the tripod element.
    Vecteur B{};
    for (int i = 0; i < Machine.Element_Tripode && static_cast<std::size_t>(i) < Machine.Elements.size();
         ++i) {
        const Vecteur& O = Machine.Elements[static_cast<std::size_t>(i)].Origine;
        B = {B.X + O.X, B.Y + O.Y, B.Z + O.Z};
    }

    // Column hanging from the pivot along -Z and reaching P: swing about X, swing about Y,
    // slide = nominal length less the pivot-to-P distance.
    const Vecteur D = Soustraire(B, P);
    slots[1] = Arc_Tangente2(D.Z, P.Y) * Rad_Vers_Deg;
    slots[2] = -Arc_Tangente2(std::sqrt(D.Y * D.Y + D.Z * D.Z), P.X) * Rad_Vers_Deg;
    slots[3] =
        Norme_Origine(Machine, 4) + Norme_Origine(Machine, 5) - std::sqrt(P.X * P.X + P.Y * P.Y + D.Z * D.Z);

    // The struts from the platform frame with C and A still 0.
    Valeurs_Axes colonne{};
    for (std::size_t i = 1; i <= 3; ++i)
        colonne[i] = slots[i];
    const Repere plateforme = Compose_Repere(Machine, colonne, 5);
    Calcul_Verins(Machine, P, plateforme, slots);

    // Wrist: C about the platform Z from the platform Y to the tool axis, then A about the
    // X of the frame turned by that C, from its Z to the tool axis.
    const Vecteur t{pose.I, pose.J, pose.K};
    const Vecteur t1 = Retrancher_Multiple(t, plateforme.Axe_Z, Produit_Scalaire(plateforme.Axe_Z, t));
    // A tool axis along the platform's Z leaves C undefined: C keeps the value the wrist
    // holds instead of an angle of rounding noise (which could swing it by 90 degrees).
    if (Norme(t1) <= Seuil_Singularite_Poignet * Norme(t))
        slots[4] = C_actuel;
    else
        slots[4] = Angle_Oriente(plateforme.Axe_Y, t1, plateforme.Axe_Z);
    colonne[4] = slots[4];
    const Repere poignet = Compose_Repere(Machine, colonne, 5);
    const Vecteur t2 = Retrancher_Multiple(t, poignet.Axe_X, Produit_Scalaire(poignet.Axe_X, t));
    slots[5] = Angle_Oriente(poignet.Axe_Z, t2, poignet.Axe_X);

    // Elements named U, V or W take those values, whatever was computed for them.
    const int dernier = Machine.NB_axe < NB_Axe_Maxi ? Machine.NB_axe : NB_Axe_Maxi;
    for (int i = 1; i <= dernier && static_cast<std::size_t>(i) < Machine.Elements.size(); ++i) {
        const std::string& nom = Machine.Elements[static_cast<std::size_t>(i)].Nom;
        if (nom == "U")
            slots[static_cast<std::size_t>(i)] = uvw.X;
        else if (nom == "V")
            slots[static_cast<std::size_t>(i)] = uvw.Y;
        else if (nom == "W")
            slots[static_cast<std::size_t>(i)] = uvw.Z;
    }
    return slots;
}

double C_Actuel(const Definition_Machine& Machine) {
    return Machine.Elements.size() > 4 ? Machine.Elements[4].Valeur : 0.0;
}

Valeurs_Axes Calcul_Axes(Definition_Machine& Machine, const Vecteur& P, const Position_Outil& pose,
                         const Vecteur& uvw) {
    const Valeurs_Articulations q = Calcul_Articulations(Machine, P, pose, uvw, C_Actuel(Machine));
    Ecrire_Verins(Machine, q);
    return Slots_Axes(q);
}

Valeurs_Articulations Articulations_Pose(const Definition_Machine& Machine, const Element_Machine& Piece,
                                         const Position_Outil& pose, const Vecteur& uvw, double C_actuel) {
    const Position_Outil machine = Pose_Machine(Piece, pose);
    const Vecteur P = Point_Poignet(Machine, machine);
    return Calcul_Articulations(Machine, P, machine, uvw, C_actuel);
}

Valeurs_Axes CalculPosition(Definition_Machine& Machine, const Element_Machine& Piece,
                            const Position_Outil& pose, const Vecteur& uvw) {
    const Valeurs_Articulations q = Articulations_Pose(Machine, Piece, pose, uvw, C_Actuel(Machine));
    Ecrire_Verins(Machine, q);
    return Slots_Axes(q);
}

Valeurs_Articulations Articulations_Axes(const Definition_Machine& Machine, const Valeurs_Axes& axes) {
    Valeurs_Articulations q{};
    for (std::size_t i = 1; i < axes.size(); ++i)
        q[i] = axes[i];
    Valeurs_Axes colonne{};
    for (std::size_t i = 1; i <= 3; ++i)
        colonne[i] = axes[i];
    // The platform as the placement pass (and so the drawing) places it, fixed offsets of
    // kind 99 included: its origin is the wrist point, its axes those of the column.
    const Matrice4 M = Matrice_Chaine(Machine, colonne, 5);
    const Repere plateforme{Origine_Matrice(M), Axe_Matrice(M, 0), Axe_Matrice(M, 1), Axe_Matrice(M, 2)};
    Calcul_Verins(Machine, plateforme.Origine, plateforme, q);
    return q;
}

void Actualise_Tripode(Definition_Machine& Machine) {
    Valeurs_Axes axes{};
    for (std::size_t i = 1; i <= 3 && i < Machine.Elements.size(); ++i)
        axes[i] = Machine.Elements[i].Valeur;
    Ecrire_Verins(Machine, Articulations_Axes(Machine, axes));
}

bool Verifier_Cinematique(const Definition_Machine& Machine, const std::string& Fichier, Journal& Log) {
    std::string probleme;
    if (Machine.Elements.size() < Nombre_Elements_Tripode) {
        probleme = "la cinématique du tripode demande au moins " + std::to_string(Nombre_Elements_Tripode) +
                   " éléments (Element0 à Element15), le fichier en décrit " +
                   std::to_string(Machine.Elements.size());
    } else if (Machine.NB_axe > NB_Axe_Maxi) {
        probleme = "NB_axe vaut " + std::to_string(Machine.NB_axe) +
                   ", la cinématique du tripode pilote au plus " + std::to_string(NB_Axe_Maxi) + " axes";
    } else {
        bool point = false;
        for (std::size_t j = 1; j <= 3; ++j) {
            const Vecteur T = Point_Tripode(Machine, j);
            if (T.X != 0.0 || T.Y != 0.0 || T.Z != 0.0) point = true;
        }
        if (!point)
            probleme = "aucun point Tripode1 à Tripode3 sur l'élément Element_Tripode (Element" +
                       std::to_string(Machine.Element_Tripode) + ")";
    }
    if (probleme.empty()) return true;
    Log.Ecrit_Log("Définition machine refusée : " + Fichier + " : " + probleme, Journal::Voyant_Defaut);
    return false;
}

} // namespace halvex
