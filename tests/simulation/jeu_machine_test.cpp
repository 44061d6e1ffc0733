// The clearance of the demonstration machine along a run: each block's clearance is the
// least, over the steps of its moves and over the bodies the collision check looks at
// (spindle head, tool holder and body, cutting part on rapid moves, the extra bodies), of
// the all-pairs distance between their facets and the piece's as they stand, with the
// body that gives it; a block under the threshold warns once; nothing is measured without
// the option or without a piece.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>

#include "collision/arbre_facettes.h"
#include "collision/controle_collision.h"
#include "geometry/distance.h"
#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "kinematics/placement.h"
#include "simulation/chargement.h"
#include "simulation/collision_machine.h"
#include "simulation/jeu_machine.h"
#include "test_support.h"

using namespace halvex;

namespace {

// Near the piece with no tool, with the tool and holder 2 (a tool change among the
// blocks), rapid and feed moves.
const std::string Programme = "G0 X0 Y0 Z300 A3=0 B3=0 C3=1\n"
                              "G1 X120 Y60 Z170 A3=0.3 B3=0.1 C3=1\n"
                              "G1 X-170 Y0 Z150 A3=-0.2 B3=0 C3=1\n"
                              "G0 X-170 Y0 Z300 A3=0 B3=0 C3=1\n"
                              "T2 M6\n"
                              "G0 X150 Y100 Z160 A3=0 B3=0 C3=1\n"
                              "G1 X150 Y-100 Z140\n"
                              "G0 X0 Y0 Z160 A3=0.2 B3=0 C3=1\n";

std::vector<Facette> Placer(const std::vector<Facette>& f, const Matrice4& M) {
    const Placement_Rigide P = Placement_Depuis(M);
    std::vector<Facette> w;
    for (const Facette& x : f)
        w.push_back({Transforme_Point_3x3(P.R, P.t, x.Sommet1), Transforme_Point_3x3(P.R, P.t, x.Sommet2),
                     Transforme_Point_3x3(P.R, P.t, x.Sommet3)});
    return w;
}

std::vector<Facette> Facettes_Maillage(const Maillage& m) {
    std::vector<Facette> f;
    for (std::size_t k = 0; k + 2 < m.Sommets.size(); k += 3)
        f.push_back({m.Sommets[k], m.Sommets[k + 1], m.Sommets[k + 2]});
    return f;
}

// The least distance over all pairs of facets; a pair whose boxes lie farther apart than
// the least so far cannot give less, and is passed over.
double Toutes_Paires(const std::vector<Facette>& a, const std::vector<Facette>& b) {
    auto boite = [](const Facette& f) {
        std::array<double, 6> r{};
        const Vecteur* p[3] = {&f.Sommet1, &f.Sommet2, &f.Sommet3};
        for (int i = 0; i < 3; ++i) {
            const double v[3] = {p[i]->X, p[i]->Y, p[i]->Z};
            for (int k = 0; k < 3; ++k) {
                r[k] = i == 0 ? v[k] : std::min(r[k], v[k]);
                r[3 + k] = i == 0 ? v[k] : std::max(r[3 + k], v[k]);
            }
        }
        return r;
    };
    std::vector<std::array<double, 6>> boites_b;
    for (const Facette& y : b)
        boites_b.push_back(boite(y));
    double d = INFINITY;
    for (const Facette& x : a) {
        const auto bx = boite(x);
        for (std::size_t j = 0; j < b.size(); ++j) {
            double ecart = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double g = std::max(bx[k] - boites_b[j][3 + k], boites_b[j][k] - bx[3 + k]);
                if (g > 0) ecart += g * g;
            }
            if (ecart >= d * d) continue;
            d = std::min(d, Distance_Triangle_Triangle(x, b[j]));
        }
    }
    return d;
}

// Every body the clearance looks at, placed, with its name: the spindle head, the tool's
// holder and body (the cutting part on a rapid move), the machine's extra bodies where
// the drawing puts them.
std::vector<std::pair<std::string, std::vector<Facette>>> Corps_Places(Simulateur& s) {
    Definition_Machine& m = s.Machine_Courante;
    Calcule_Matrices(m, s.Piece, s.Piece_Chargee);
    Matrice4 repere;
    const Requete_Collision r = Requete_Collision_Machine(s, repere);
    std::vector<std::pair<std::string, std::vector<Facette>>> c;
    const auto& tete = m.Elements[static_cast<std::size_t>(m.Element_Collision)];
    c.push_back({tete.Nom, Placer(Facettes_Maillage(tete.Maillage), tete.Matrice)});
    if (r.Outil_Broche || r.Porte) {
        Preparer_Outil(r, s.Acceleration_Collision);
        const Solides_Outil& o = s.Acceleration_Collision.Outil;
        if (o.Porte.Present()) c.push_back({Nom_Porte_Outil, Placer(o.Porte.Facettes, repere)});
        if (o.Corps.Present()) c.push_back({Nom_Corps_Outil, Placer(o.Corps.Facettes, repere)});
        if (s.Deplacement_Rapide && o.Coupe.Present())
            c.push_back({Nom_Partie_Coupante_Rapide, Placer(o.Coupe.Facettes, repere)});
    }
    std::vector<Matrice4> poses;
    std::vector<uint8_t> placees;
    Calcule_Poses_Dessin(m, poses, placees);
    for (int16_t n : m.Elements_Collision_Supplementaires) {
        const auto i = static_cast<std::size_t>(n);
        if (placees[i])
            c.push_back({m.Elements[i].Nom, Placer(Facettes_Maillage(m.Elements[i].Maillage), poses[i])});
    }
    return c;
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
    s.Panel.SliderIncrement = 20;
    ASSERT_FALSE(s.Machine_Courante.Elements_Collision_Supplementaires.empty());
    // Each block's least distance, and the bodies that reach it (the holder and the tool's
    // body meet: both may).
    struct Minimum {
        double Jeu = INFINITY;
        std::set<std::string> Corps;
    };
    std::map<int, Minimum> attendu;
    std::set<std::string> corps_vus;
    int pas = 0;
    s.Sur_Pas = [&](const Position_Outil&, int, int) {
        const std::vector<Facette> piece = Placer(Facettes_Maillage(s.Piece.Maillage), s.Piece.Matrice);
        Minimum& m = attendu[s.Evenements.Ligne()];
        for (const auto& [nom, facettes] : Corps_Places(s)) {
            const double d = Toutes_Paires(facettes, piece);
            if (d < m.Jeu)
                m = {d, {nom}};
            else if (d == m.Jeu)
                m.Corps.insert(nom);
        }
        ++pas;
    };
    Editeur_Texte ed(Programme);
    ASSERT_TRUE(Execute_Programme(s, ed)) << ::testing::PrintToString(s.Log.Lignes());
    ASSERT_GT(pas, 20);
    const auto& jeux = s.Evenements.Jeux();
    ASSERT_EQ(jeux.size(), attendu.size());
    // Every block moves: the tool change too, and the empty remainder repeats the last move.
    ASSERT_EQ(jeux.size(), 9u);
    std::vector<std::string> alertes;
    for (const Jeu_Bloc& j : jeux) {
        SCOPED_TRACE(j.Ligne);
        EXPECT_DOUBLE_EQ(j.Jeu, attendu.at(j.Ligne).Jeu);
        EXPECT_EQ(attendu.at(j.Ligne).Corps.count(j.Corps_1), 1u) << j.Corps_1;
        EXPECT_EQ(j.Corps_2, "Pièce");
        corps_vus.insert(j.Corps_1);
        if (j.Jeu < 60) alertes.push_back(Ligne_Jeu_Faible(j.Jeu, j.Ligne, j.Corps_1, "Pièce"));
    }
    // The head and the tool's bodies each give some block's clearance.
    EXPECT_GE(corps_vus.size(), 2u) << ::testing::PrintToString(corps_vus);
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
