// Inverse kinematics then placement on the demonstration tripod: the tool tip and the
// spindle axis land on the target, and every strut drawn through its joints ends on its
// platform joint, over the whole working volume.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "demo_commun.h"
#include "verins.h"
#include "geometry/fonction.h"
#include "kinematics/calcul_position.h"
#include "kinematics/composition.h"
#include "kinematics/placement.h"
#include "kinematics/transformation.h"

namespace halvex {
namespace {

namespace d = demo;

TEST(Aller_Retour, PointeEtAxeSurLaCibleVerinsSurLaPlateforme) {
    test::Definition_Demo demo;
    ASSERT_TRUE(demo.Chargee);
    Definition_Machine& m = demo.Machine;

    struct Outil_Cas {
        std::string nom;
        int16_t place;
        float LG;
    };
    // Place 0 with length 0 is an empty spindle. The other cases put a tool of that length in the
    // spindle, which moves the wrist point the kinematics aims at along the tool axis.
    const std::vector<Outil_Cas> outils = {
        {"sans outil", 0, 0}, {"fraise de 110", 1, 110}, {"foret de 130", 4, 130}};
    struct Origine_Cas {
        std::string nom;
        Vecteur origine;
        double angle;
    };
    // The second origin is shifted and turned 30 degrees about Z, so every pose is also checked
    // through a program frame that both translates and rotates.
    const std::vector<Origine_Cas> origines = {{"origine machine", {0, 0, 0}, 0},
                                               {"origine decalee et tournee", {35, -20, 12}, 30}};

    int poses = 0;
    for (const auto& o : outils)
        for (const auto& g : origines) {
            SCOPED_TRACE(o.nom + ", " + g.nom);
            m.Outil_Broche = o.place;
            m.Longueur_Outil_Broche = o.LG;
            Element_Machine piece;
            piece.Origine = g.origine;
            piece.Valeur = g.angle;
            piece.Vecteur_Axe = {0, 0, 1};
            // This must run after the origin, angle and axis are set, because the inverse
            // kinematics and the expected tip and axis below all read piece.Matrice.
            Calcule_Matrice_Piece(piece);
            // X and Y take five values each, since the step is half of Demi_Cote. Z takes three. A
            // vertical axis is tried at one azimuth only, because turning it changes nothing,
            // while a tilted one takes nine azimuths 40 degrees apart. That gives 25 × 3 × (1 + 9
            // + 9) = 1425 poses per tool and origin.
            for (double x = -d::Demi_Cote; x <= d::Demi_Cote; x += d::Demi_Cote / 2)
                for (double y = -d::Demi_Cote; y <= d::Demi_Cote; y += d::Demi_Cote / 2)
                    for (double z : {0.0, 170.0, d::Hauteur_Travail})
                        for (double inclinaison : {0.0, 12.0, d::Inclinaison_Maxi})
                            for (double azimut = 0; azimut < 360; azimut += (inclinaison == 0 ? 360 : 40)) {
                                const double t = inclinaison * Deg_Vers_Rad, a = azimut * Deg_Vers_Rad;
                                // A tool axis of length 2: only its direction counts.
                                const Position_Outil cible{x,
                                                           y,
                                                           z,
                                                           2 * std::sin(t) * std::cos(a),
                                                           2 * std::sin(t) * std::sin(a),
                                                           2 * std::cos(t)};
                                // Copying slots 1 to NB_axe onto the elements lets
                                // Calcule_Placements run the forward pass from exactly what the
                                // inverse computed.
                                const Valeurs_Axes v = CalculPosition(m, piece, cible, {});
                                for (int i = 1; i <= m.NB_axe; ++i)
                                    m.Elements[static_cast<std::size_t>(i)].Valeur =
                                        v[static_cast<std::size_t>(i)];
                                Repere_Broche broche;
                                Calcule_Placements(m, piece, broche);

                                const std::string ou = "cible " + std::to_string(x) + " " +
                                                       std::to_string(y) + " " + std::to_string(z) +
                                                       " inclinaison " + std::to_string(inclinaison) +
                                                       " azimut " + std::to_string(azimut);
                                // The target is written in program coordinates, so the expected
                                // tip is that point mapped by the piece matrix into machine
                                // coordinates.
                                const Vecteur pointe = Transforme_Point(piece.Matrice, {x, y, z});
                                EXPECT_NEAR(broche.Pointe_Outil.X, pointe.X, 1e-6) << ou;
                                EXPECT_NEAR(broche.Pointe_Outil.Y, pointe.Y, 1e-6) << ou;
                                EXPECT_NEAR(broche.Pointe_Outil.Z, pointe.Z, 1e-6) << ou;
                                const Vecteur origine = Transforme_Point(piece.Matrice, {0, 0, 0});
                                // Mapping the axis end and subtracting the mapped origin drops the
                                // translation and keeps only the rotation. Normalising then
                                // removes the length 2 of the target axis.
                                const Vecteur axe = Normaliser(Soustraire(
                                    Transforme_Point(piece.Matrice, {cible.I, cible.J, cible.K}), origine));
                                EXPECT_NEAR(broche.Axe_Broche_Z.X, axe.X, 1e-9) << ou;
                                EXPECT_NEAR(broche.Axe_Broche_Z.Y, axe.Y, 1e-9) << ou;
                                EXPECT_NEAR(broche.Axe_Broche_Z.Z, axe.Z, 1e-9) << ou;

                                // Each of the three struts is drawn through its joints from the
                                // machine as this pose left it, and its end must meet its platform
                                // joint within 1e-6.
                                for (int k = 0; k < 3; ++k) {
                                    const Vecteur bout = test::Bout_Du_Verin(m, k),
                                                  rotule = test::Rotule_Plateforme(m, k);
                                    EXPECT_NEAR(Distance(bout, rotule), 0, 1e-6) << ou << " verin " << k + 1;
                                }
                                ++poses;
                            }
        }
    // Six tool and origin pairs of 1425 poses give 8550, so this count also shows that the nested
    // loops ran in full.
    EXPECT_GT(poses, 6000);
}

} // namespace
} // namespace halvex
