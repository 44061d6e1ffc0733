// The clearance of the demonstration machine along a run: each block's clearance is the
// least, over the steps of its moves, of the all-pairs distance between the spindle head's
// facets and the piece's as they stand; a block under the threshold warns once; nothing
// is measured without the option or without a piece.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "collision/arbre_facettes.h"
#include "geometry/distance.h"
#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "kinematics/placement.h"
#include "simulation/chargement.h"
#include "simulation/jeu_machine.h"
#include "test_support.h"

using namespace halvex;

namespace {

const std::string Programme = "G0 X0 Y0 Z300 A3=0 B3=0 C3=1\n"
                              "G1 X120 Y60 Z170 A3=0.3 B3=0.1 C3=1\n"
                              "G1 X-170 Y0 Z150 A3=-0.2 B3=0 C3=1\n"
                              "T2 M6\n"
                              "G0 X150 Y100 Z160 A3=0 B3=0 C3=1\n"
                              "G1 X150 Y-100 Z160\n";

// The facets of a mesh placed by its element's matrix.
std::vector<Facette> Facettes_Placees(const Element_Machine& e) {
    const Placement_Rigide P = Placement_Depuis(e.Matrice);
    std::vector<Facette> f;
    const auto& v = e.Maillage.Sommets;
    for (std::size_t k = 0; k + 2 < v.size(); k += 3)
        f.push_back({Transforme_Point_3x3(P.R, P.t, v[k]), Transforme_Point_3x3(P.R, P.t, v[k + 1]),
                     Transforme_Point_3x3(P.R, P.t, v[k + 2])});
    return f;
}

double Toutes_Paires(const std::vector<Facette>& a, const std::vector<Facette>& b) {
    double d = INFINITY;
    for (const Facette& x : a)
        for (const Facette& y : b)
            d = std::min(d, Distance_Triangle_Triangle(x, y));
    return d;
}

class Jeu : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::Charger_Machine_Demo(s));
        ASSERT_TRUE(Charger_Piece_Commande(s, test::Chemin_Demo("Piece_Demo.stl"), "mm"));
        s.Fichier_Iso_Courant = "essai.nc";
    }
    test::Interface_Test ui;
    Simulateur s{ui};
};

} // namespace

TEST_F(Jeu, MinimumDesPasContreToutesLesPaires) {
    s.Panel.Calcul_Jeu = true;
    s.Panel.Jeu_Min = 60;
    Definition_Machine& m = s.Machine_Courante;
    std::map<int, double> attendu;
    int pas = 0;
    s.Sur_Pas = [&](const Position_Outil&, int, int) {
        Calcule_Matrices(m, s.Piece, s.Piece_Chargee);
        const double d =
            Toutes_Paires(Facettes_Placees(m.Elements[static_cast<std::size_t>(m.Element_Collision)]),
                          Facettes_Placees(s.Piece));
        const int ligne = s.Evenements.Ligne();
        attendu[ligne] = attendu.count(ligne) ? std::min(attendu[ligne], d) : d;
        ++pas;
    };
    Editeur_Texte ed(Programme);
    ASSERT_TRUE(Execute_Programme(s, ed)) << ::testing::PrintToString(s.Log.Lignes());
    ASSERT_GT(pas, 40);
    const auto& jeux = s.Evenements.Jeux();
    ASSERT_EQ(jeux.size(), attendu.size());
    // Every block moves: the tool change too, and the empty remainder repeats the last move.
    ASSERT_EQ(jeux.size(), 7u);
    std::vector<std::string> alertes;
    for (const Jeu_Bloc& j : jeux) {
        SCOPED_TRACE(j.Ligne);
        EXPECT_DOUBLE_EQ(j.Jeu, attendu.at(j.Ligne));
        EXPECT_EQ(j.Corps_1, "Broche");
        EXPECT_EQ(j.Corps_2, "Pièce");
        if (j.Jeu < 60) alertes.push_back(Ligne_Jeu_Faible(j.Jeu, j.Ligne, "Broche", "Pièce"));
    }
    // Some blocks come under the threshold, some stay over it: each under it warns once.
    ASSERT_FALSE(alertes.empty());
    ASSERT_LT(alertes.size(), jeux.size());
    std::vector<std::string> lignes;
    for (const auto& e : s.Evenements.Liste())
        if (e.Genre == Genre_Evenement::Jeu_Faible) lignes.push_back(e.Lignes_Log.at(0));
    EXPECT_EQ(lignes, alertes);
    EXPECT_EQ(s.Evenements.Avertissements(), static_cast<int>(alertes.size()));
    EXPECT_EQ(s.Evenements.Bilan().Pas, pas);
}

TEST_F(Jeu, RienSansLOptionNiSansPiece) {
    Editeur_Texte ed(Programme);
    ASSERT_TRUE(Execute_Programme(s, ed));
    EXPECT_TRUE(s.Evenements.Jeux().empty());
    s.Panel.Calcul_Jeu = true;
    Decharger_Piece(s);
    ASSERT_TRUE(Execute_Programme(s, ed));
    EXPECT_TRUE(s.Evenements.Jeux().empty());
}

TEST(JeuMachine, LigneDAvertissement) {
    EXPECT_EQ(Ligne_Jeu_Faible(1.25, 12, "Porte-outil", "Pièce"),
              " Attention jeu 1.250 ligne 12 : Porte-outil / Pièce");
    EXPECT_EQ(Ligne_Jeu_Faible(0.0004, 3, "Broche", "Pièce"),
              " Attention jeu 0.000 ligne 3 : Broche / Pièce");
    // A move outside a run has no line.
    EXPECT_EQ(Ligne_Jeu_Faible(12, 0, "Broche", "Pièce"), " Attention jeu 12.000 : Broche / Pièce");
}
