// The checks along a move on a copy of the demonstration machine whose strut V1 is given a
// shorter travel: a straight move whose two ends are within travel while V1 leaves it
// halfway is refused wherever the steps fall, the machine left at the last step within
// travel; margins and wrist jumps warn once per block; strut joints with a narrow travel
// are checked.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "kinematics/calcul_position.h"
#include "machine/ini.h"
#include "simulation/chargement.h"
#include "simulation/execution_mouvement.h"
#include "simulation/verification_trajet.h"
#include "test_support.h"

using namespace halvex;
namespace fs = std::filesystem;

namespace {

// Along Y = 400, Z = 100, tool vertical, the strut V1 (fixed joint on +Y) is longest at the
// ends (value 19.5) and shortest over X = 0 (value 52.5).
const Position_Outil Depart{-300, 400, 100, 0, 0, 1};
const Position_Outil Arrivee{300, 400, 100, 0, 0, 1};
const std::string Programme = "G1 X300 Y400 Z100 A3=0 B3=0 C3=1\n";

class Trajet : public ::testing::Test {
  protected:
    // The demonstration machine with the keys given written into its file first, then V1's
    // travel ending at `maxi_v1` (once the machine stands at its start position).
    void Charger(const std::vector<Valeur_Ini>& cles, int32_t maxi_v1 = 485) {
        fs::copy(HALVEX_DATA, d.Chemin(), fs::copy_options::recursive);
        fichier = (d.Chemin() / "Machine_def" / "TR600" / "TR600.ini").string();
        if (!cles.empty()) {
            ASSERT_TRUE(Ecrire_Ini_Valeurs(cles, fichier));
        }
        s.Dossier_Programme = d.Chemin().string();
        s.Panel.CheckBox = false;
        Ouvrir_Choix_Machine(s);
        ASSERT_TRUE(Fermer_Choix_Machine(s));
        ASSERT_EQ(s.Log.Voyant_Visible(), 1);
        Position_Outil p = Depart;
        ASSERT_TRUE(Deplacer_Outil(s, p, s.Position_UVW, false));
        s.Machine_Courante.Elements[9].Maxi_axe = maxi_v1;
        s.Fichier_Iso_Courant = "essai.nc";
    }
    // Back to the start of the straight move.
    void Revenir() {
        const int32_t maxi = s.Machine_Courante.Elements[9].Maxi_axe;
        s.Machine_Courante.Elements[9].Maxi_axe = 485;
        Position_Outil p = Depart;
        ASSERT_TRUE(Deplacer_Outil(s, p, s.Position_UVW, false));
        s.Machine_Courante.Elements[9].Maxi_axe = maxi;
    }
    double Valeur(int i) const { return s.Machine_Courante.Elements[static_cast<std::size_t>(i)].Valeur; }

    test::Dossier_Temporaire d;
    std::string fichier;
    test::Interface_Test ui;
    Simulateur s{ui};
};

double Distance_Au_Segment(const Vecteur& q, const Vecteur& a, const Vecteur& b) {
    const Vecteur ab = Soustraire(b, a);
    const double t = std::clamp(Produit_Scalaire(Soustraire(q, a), ab) / Produit_Scalaire(ab, ab), 0.0, 1.0);
    return Distance(q, Translater(a, ab, t));
}

} // namespace

TEST_F(Trajet, DeuxBoutsDansLaCourseEtLeMilieuDehors) {
    Charger({}, 40);
    // Both ends keep 20 mm of travel: the target check alone lets the move through.
    const auto a = Articulations_A_Controler(s.Machine_Courante);
    for (const Position_Outil& p : {Depart, Arrivee})
        EXPECT_EQ(Premier_Hors_Course(s.Machine_Courante, a,
                                      Articulations_Pose(s.Machine_Courante, s.Piece, p, {}, 0)),
                  -1);

    for (int increment : {1, 10, 50}) {
        SCOPED_TRACE(increment);
        Revenir();
        s.Panel.SliderIncrement = increment;
        Editeur_Texte ed(Programme);
        EXPECT_FALSE(Execute_Programme(s, ed));
        const auto& l = s.Log.Lignes();
        ASSERT_GE(l.size(), 6u);
        EXPECT_EQ(l[0], " Attention Axe Tripode 9 Hors Course");
        EXPECT_EQ(l[1], " Axe TripodeV1 Limité entre -520 et 40");
        ASSERT_EQ(l[2].rfind(" Valeur demandée ", 0), 0u);
        const double demandee = Lire_Reel(l[2].substr(17));
        EXPECT_GT(demandee, 40);
        EXPECT_LT(demandee, 40.5); // the first position found beyond, not the peak
        ASSERT_EQ(l[3].rfind(" Pas ", 0), 0u) << l[3];
        EXPECT_EQ(l[4], "Erreur sur  : G1 X300 Y400 Z100 A3=0 B3=0 C3=1");
        EXPECT_EQ(s.Log.Voyant_Visible(), 2);
        EXPECT_EQ(ed.Couleur(0), 255);
        EXPECT_TRUE(ed.Gras(0));
        // The machine stands at the last step within travel, on the straight path, and the
        // next move starts there.
        EXPECT_LE(Valeur(9), 40);
        Calcule_Placements(s);
        const Vecteur& p = s.Broche.Pointe_Outil;
        EXPECT_LE(Distance_Au_Segment(p, {Depart.X, Depart.Y, Depart.Z}, {Arrivee.X, Arrivee.Y, Arrivee.Z}),
                  1e-6);
        EXPECT_LE(Distance(p, {s.Position_Courante.X, s.Position_Courante.Y, s.Position_Courante.Z}), 1e-6);
        EXPECT_LT(s.Position_Courante.X, 0);
        const auto& ev = s.Evenements.Liste();
        ASSERT_FALSE(ev.empty());
        EXPECT_EQ(ev[0].Genre, Genre_Evenement::Hors_Course_Trajet);
        EXPECT_EQ(ev[0].Ligne, 1);
        EXPECT_EQ(ev[0].Element, 9);
    }
    // At increment 50 the move is one step: only the search between steps finds the strut
    // beyond its travel, and the machine has not moved.
    EXPECT_EQ(s.Log.Lignes()[3], " Pas 1 sur 1");
    EXPECT_EQ(s.Position_Courante, Depart);

    // Without the checks along the move (the target check alone) the same move is made.
    s.Controle_Trajet = false;
    Revenir();
    Editeur_Texte ed(Programme);
    EXPECT_TRUE(Execute_Programme(s, ed));
    EXPECT_EQ(s.Position_Courante, Arrivee);
}

TEST_F(Trajet, CourseDesArticulationsDesVerins) {
    // The demonstration machine gives its strut joints +-49 degrees: they are checked.
    Charger({});
    auto& el = s.Machine_Courante.Elements;
    el[8].Mini_axe = -5, el[8].Maxi_axe = 5;
    el[11].Mini_axe = -180, el[11].Maxi_axe = 180;
    el[14].Mini_axe = 0, el[14].Maxi_axe = 0;
    const auto a = Articulations_A_Controler(s.Machine_Courante);
    std::vector<int> controles(a.Elements.begin(), a.Elements.begin() + a.Nombre);
    EXPECT_EQ(controles, (std::vector<int>{1, 2, 3, 4, 5, 6, 9, 12, 15, 7, 8, 10, 13}));

    // At the start the second joint of V1 is at -8.1 degrees: refused at the target.
    Position_Outil p = Depart;
    EXPECT_FALSE(Deplacer_Outil(s, p, s.Position_UVW, false));
    EXPECT_EQ(s.Log.Lignes()[0], " Attention Axe Tripode 8 Hors Course");
    EXPECT_EQ(s.Log.Lignes()[1], " Axe TripodeCardan V1 Limité entre -5 et 5");
}

TEST_F(Trajet, MargesEtSautsDuPoignetUneLigneParBloc) {
    Charger({{"Machine", "Marge_Course", "20"}, {"Machine", "Saut_C_Max", ""}}, 60);
    ASSERT_EQ(s.Machine_Courante.Saut_C_Max, Saut_C_Defaut);
    s.Panel.SliderIncrement = 1;
    s.Log.Efface_Log();
    Editeur_Texte ed(Programme + "G1 X-300 Y400 Z100\n"
                                 "G0 X0 Y0 Z100 A3=0 B3=0 C3=1\n"
                                 "G1 X0 Y0 Z80 A3=0.3 B3=0 C3=1\n");
    EXPECT_TRUE(Execute_Programme(s, ed)) << ::testing::PrintToString(s.Log.Lignes());
    std::vector<std::string> alertes;
    for (const auto& l : s.Log.Lignes())
        if (l.rfind(" Attention", 0) == 0) alertes.push_back(l);
    ASSERT_EQ(alertes.size(), 3u) << ::testing::PrintToString(alertes);
    // V1 comes within 7.5 of its limit 60 on each crossing; the ends keep 40.
    for (int k : {0, 1}) {
        ASSERT_EQ(alertes[k].rfind(" Attention Axe Tripode 9 proche de sa course : reste ", 0), 0u)
            << alertes[k];
        const double reste = Lire_Reel(alertes[k].substr(53));
        EXPECT_GT(reste, 7.4);
        EXPECT_LT(reste, 7.6);
    }
    // Over the column's axis the tool lies along the platform's Z: the wrist holds the C it
    // had (36.87 at the start of the straight move); tilting the tool towards +X then
    // swings C to -90 in one step.
    EXPECT_EQ(alertes[2], " Attention singularité poignet : C passe de 36.87 à -90");
    EXPECT_EQ(s.Log.Lignes().back(),
              "Fin du programme : 5 blocs, 5 mouvements, 0 bloc non simulé, 3 avertissements");
    EXPECT_EQ(s.Evenements.Avertissements(), 3);
    EXPECT_EQ(s.Log.Voyant_Visible(), 1);
}

TEST_F(Trajet, SansLesClesAucunAvertissement) {
    Charger({}, 60);
    s.Panel.SliderIncrement = 1;
    s.Log.Efface_Log();
    Editeur_Texte ed(Programme + "G0 X0 Y0 Z100 A3=0 B3=0 C3=1\nG1 X0 Y0 Z80 A3=0.3 B3=0 C3=1\n");
    EXPECT_TRUE(Execute_Programme(s, ed));
    for (const auto& l : s.Log.Lignes())
        EXPECT_NE(l.rfind(" Attention", 0), 0u) << l;
    EXPECT_EQ(s.Evenements.Avertissements(), 0);
}

// The bound that lets a step skip the search between steps is sound: over many random
// steps of the demonstration machine, with travels tightened to lie close to the joints'
// values, a step said to be without risk never has a joint beyond its travel when sampled
// densely; and steps far from the limits are said so (the search costs nothing there).
TEST_F(Trajet, PasSansRisqueJamaisDementi) {
    Charger({});
    Definition_Machine m = s.Machine_Courante;
    std::mt19937 alea(3);
    std::uniform_real_distribution<double> xy(-300, 300), z(0, 400), inclinaison(-0.5, 0.5), pas(-12, 12),
        tourne(-0.08, 0.08);
    int sans_risque = 0, essais = 0;
    for (int n = 0; n < 4000; ++n) {
        const Position_Outil a{xy(alea), xy(alea), z(alea), inclinaison(alea), inclinaison(alea), 1};
        const Position_Outil b{a.X + pas(alea),    a.Y + pas(alea),    a.Z + pas(alea),
                               a.I + tourne(alea), a.J + tourne(alea), 1};
        const Valeurs_Articulations qa = Articulations_Pose(m, s.Piece, a, {}, 0);
        const Valeurs_Articulations qb = Articulations_Pose(m, s.Piece, b, {}, qa[4]);
        // Half the time, every travel ends a few units beyond the nearer end value.
        Definition_Machine serree = m;
        const Articulations_Controlees c = Articulations_A_Controler(serree);
        if (n % 2 == 0)
            for (int k = 0; k < c.Nombre; ++k) {
                Element_Machine& e = serree.Elements[static_cast<std::size_t>(c.Elements[k])];
                if (e.Mini_axe == e.Maxi_axe || c.Elements[k] == 4) continue;
                const double haut = std::max(Valeur_Controlee(c, k, qa), Valeur_Controlee(c, k, qb));
                const double bas = std::min(Valeur_Controlee(c, k, qa), Valeur_Controlee(c, k, qb));
                e.Maxi_axe = static_cast<int32_t>(std::ceil(haut + (k % 3)));
                e.Mini_axe = static_cast<int32_t>(std::floor(bas - (k % 2)));
            }
        if (Premier_Hors_Course(serree, c, qa) >= 0 || Premier_Hors_Course(serree, c, qb) >= 0) continue;
        ++essais;
        if (!Pas_Sans_Risque(serree, c, qa, qb, a, b)) continue;
        ++sans_risque;
        for (int i = 1; i < 200; ++i) {
            const double t = i / 200.0;
            const Position_Outil p{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), a.Z + t * (b.Z - a.Z),
                                   a.I + t * (b.I - a.I), a.J + t * (b.J - a.J), 1};
            ASSERT_EQ(Premier_Hors_Course(serree, c, Articulations_Pose(serree, s.Piece, p, {}, qa[4])), -1)
                << "essai " << n << " t " << t;
        }
    }
    EXPECT_GT(essais, 3000);
    EXPECT_GT(sans_risque, essais / 3); // the loose half
}

// Steps whose joints bulge between the two ends: a travel limit placed inside the bulge
// (both ends within) is never said to be out of reach.
TEST_F(Trajet, PasSansRisqueVoitLesBosses) {
    Charger({});
    const Definition_Machine m = s.Machine_Courante;
    const Articulations_Controlees c = Articulations_A_Controler(m);
    std::mt19937 alea(5);
    std::uniform_real_distribution<double> xy(-300, 300), z(0, 400), inclinaison(-0.5, 0.5), pas(-150, 150),
        tourne(-0.4, 0.4);
    int bosses = 0;
    for (int n = 0; n < 1500; ++n) {
        const Position_Outil a{xy(alea), xy(alea), z(alea), inclinaison(alea), inclinaison(alea), 1};
        const Position_Outil b{a.X + pas(alea),    a.Y + pas(alea),    a.Z + pas(alea),
                               a.I + tourne(alea), a.J + tourne(alea), 1};
        const Valeurs_Articulations qa = Articulations_Pose(m, s.Piece, a, {}, 0);
        const Valeurs_Articulations qb = Articulations_Pose(m, s.Piece, b, {}, qa[4]);
        std::array<double, 16> haut, bas;
        haut.fill(-1e300);
        bas.fill(1e300);
        for (int i = 1; i < 100; ++i) {
            const double t = i / 100.0;
            const Position_Outil p{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), a.Z + t * (b.Z - a.Z),
                                   a.I + t * (b.I - a.I), a.J + t * (b.J - a.J), 1};
            const Valeurs_Articulations q = Articulations_Pose(m, s.Piece, p, {}, qa[4]);
            for (int k = 0; k < c.Nombre; ++k) {
                haut[k] = std::max(haut[k], Valeur_Controlee(c, k, q));
                bas[k] = std::min(bas[k], Valeur_Controlee(c, k, q));
            }
        }
        for (int k = 0; k < c.Nombre; ++k) {
            if (c.Elements[k] == 4) continue; // C covers a whole turn
            const double va = Valeur_Controlee(c, k, qa), vb = Valeur_Controlee(c, k, qb);
            Definition_Machine serree = m;
            Element_Machine& e = serree.Elements[static_cast<std::size_t>(c.Elements[k])];
            if (std::floor(haut[k]) > std::max(va, vb) + 0.5) {
                e.Maxi_axe = static_cast<int32_t>(std::floor(haut[k]));
            } else if (std::ceil(bas[k]) < std::min(va, vb) - 0.5) {
                e.Mini_axe = static_cast<int32_t>(std::ceil(bas[k]));
            } else {
                continue;
            }
            if (Premier_Hors_Course(serree, c, qa) >= 0 || Premier_Hors_Course(serree, c, qb) >= 0) continue;
            ++bosses;
            EXPECT_FALSE(Pas_Sans_Risque(serree, c, qa, qb, a, b))
                << "essai " << n << " élément " << c.Elements[k];
        }
    }
    EXPECT_GT(bosses, 50);
}

// The axis moves of a tool change are checked at every step too: a macro move beyond the
// column's travel stops the change at the last step within travel, and the run with it.
TEST_F(Trajet, ChangementDOutilHorsCourse) {
    Charger({{"Macro_outil", "MvtA", "1"}, {"Macro_outil", "MvtA1", "#,#,500"}});
    s.Log.Efface_Log();
    Editeur_Texte ed("T1 M6\nG0 X0 Y0 Z300\n");
    EXPECT_FALSE(Execute_Programme(s, ed));
    const auto& l = s.Log.Lignes();
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(l[0], " Attention Axe 3 Hors Course");
    EXPECT_EQ(l[1], " Axe Colonne Limité entre -335 et 410");
    ASSERT_EQ(l[3].rfind(" Pas ", 0), 0u);
    EXPECT_EQ(l[4], "Arret simulation sur erreur chargement outil");
    EXPECT_TRUE(ed.Gras(0));
    EXPECT_LE(Valeur(3), 410);
    EXPECT_GT(Valeur(3), 400);
    EXPECT_EQ(s.Machine_Courante.Outil_Broche, 0);
}
