// The extended reading: words as CAM post-processors write them, modal groups, G90/G91,
// inches, arcs in the three planes cut into chords, drilling cycles expanded into moves.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "geometry/fonction.h"
#include "iso/arc.h"
#include "iso/lecture_etendue.h"

using namespace halvex;

namespace {

// Reads the lines in order from a state whose tool axis is +Z; the plan of the last one.
Plan_Bloc Lire(const std::vector<std::string>& lignes, Etat_Etendu& e) {
    // Each block is applied to the same state e, so modal codes and the pose carry from line to
    // line; only the last block's plan is kept, and an empty list returns a default-built plan.
    Plan_Bloc p;
    for (const auto& l : lignes)
        p = Appliquer_Bloc(e, Lire_Bloc(l));
    return p;
}

// The modal pose starts at (x, y, z) with its last three values 0, 0, 1, so an expected pose
// ending in 0, 0, 1 means no block changed the tool axis.
Etat_Etendu Depart(double x = 0, double y = 0, double z = 0) {
    Etat_Etendu e;
    e.Modal.Pose = {x, y, z, 0, 0, 1};
    return e;
}

} // namespace

// Words, comments, blanks and modal groups: the pose reached, the moves made and the
// reasons of the last block.
TEST(LectureEtendue, Mots) {
    // One case per kind of word, each read from a fresh origin state, checking the final pose, the
    // number of moves and the reasons of the last line only.
    struct Cas {
        const char* nom;
        std::vector<std::string> lignes;
        Position_Outil pose;      // modal pose after the last line
        std::size_t deplacements; // moves of the last line
        std::vector<std::string> raisons;
    };
    // Worked cases: with "pouces incrementaux puis mm", G20 G91 X1 moves 25.4 mm, then G21 X1 adds
    // 1 mm, giving 26.4, so units apply per block while G91 persists; with "virgule", X10,5 reads
    // X10 and reports ",5" as unread text; with "G1 X7 ; Y3", everything after the semicolon is
    // dropped, so Y stays 0.
    const std::vector<Cas> cas = {
        {"commentaire au milieu", {"G1 X7 (cut) Y3"}, {7, 3, 0, 0, 0, 1}, 1, {}},
        {"point-virgule", {"G1 X7 ; Y3"}, {7, 0, 0, 0, 0, 1}, 1, {}},
        {"commentaire seul", {"G1 X1", "(FRAISE)"}, {1, 0, 0, 0, 0, 1}, 0, {}},
        {"commentaire non ferme", {"G1 X1 (FRAISE Y4"}, {1, 0, 0, 0, 0, 1}, 1, {}},
        {"pourcent", {"G1 X1", "%"}, {1, 0, 0, 0, 0, 1}, 0, {}},
        {"numero de bloc", {"N20 G1 X5"}, {5, 0, 0, 0, 0, 1}, 1, {}},
        {"saut de bloc", {"/G1 X5"}, {5, 0, 0, 0, 0, 1}, 1, {}},
        {"minuscules", {"g1 x5 y-2 z.5"}, {5, -2, 0.5, 0, 0, 1}, 1, {}},
        {"blancs entre lettre et nombre", {"G0  X  16.339  Y -25.409"}, {16.339, -25.409, 0, 0, 0, 1}, 1, {}},
        {"blanc apres le signe", {"G1 X - 1.5"}, {-1.5, 0, 0, 0, 0, 1}, 1, {}},
        {"mots colles", {"G1X10Y-5Z2"}, {10, -5, 2, 0, 0, 1}, 1, {}},
        {"axe outil", {"G1 A3=0.5 B3 = 0 C3=0.866"}, {0, 0, 0, 0.5, 0, 0.866}, 1, {}},
        {"plusieurs G", {"G90 G1 X5"}, {5, 0, 0, 0, 0, 1}, 1, {}},
        {"G1 puis G90", {"G1 G90 X5"}, {5, 0, 0, 0, 0, 1}, 1, {}},
        {"G80 et G0", {"G90 G17 G40 G80 G00 G20"}, {0, 0, 0, 0, 0, 1}, 0, {}},
        {"mouvement modal", {"G1 X1", "Y2", "Z3"}, {1, 2, 3, 0, 0, 1}, 1, {}},
        {"bloc sans axe", {"G1 X1", "G1"}, {1, 0, 0, 0, 0, 1}, 0, {}},
        {"incremental", {"G91 G1 X10", "X10 Y-2"}, {20, -2, 0, 0, 0, 1}, 1, {}},
        {"retour en absolu", {"G91 G1 X10", "X10", "G90 X5"}, {5, 0, 0, 0, 0, 1}, 1, {}},
        {"axe outil absolu en G91", {"G91 G1 A3=0.5 C3=0.866", "A3=0.5 X1"}, {1, 0, 0, 0.5, 0, 0.866}, 1, {}},
        {"UVW incrementaux", {"G91 G1 U1", "U1"}, {0, 0, 0, 0, 0, 1}, 1, {}},
        {"pouces", {"G20 G1 X1 Y0.5"}, {25.4, 12.7, 0, 0, 0, 1}, 1, {}},
        {"pouces incrementaux puis mm", {"G20", "G91 G1 X1", "G21 X1"}, {26.4, 0, 0, 0, 0, 1}, 1, {}},
        {"M sans effet sur le mouvement", {"G1 X1", "M5 M9", "X2"}, {2, 0, 0, 0, 0, 1}, 1, {}},
        {"deux codes d'un groupe", {"G0 G1 X5"}, {5, 0, 0, 0, 0, 1}, 1, {"G0 et G1 dans le même bloc"}},
        {"G53",
         {"G0 X1 Z5", "G0 G53 Z-10"},
         {1, 0, 5, 0, 0, 1},
         0,
         {"G53 (coordonnées machine) non pris en charge"}},
        {"G28", {"G28 G91 Z0"}, {0, 0, 0, 0, 0, 1}, 0, {"G28 non pris en charge"}},
        {"G54", {"G0 G54 X1 Y2"}, {1, 2, 0, 0, 0, 1}, 1, {"G54 (décalage d'origine) non pris en charge"}},
        {"G59.1", {"G59.1"}, {0, 0, 0, 0, 0, 1}, 0, {"G59.1 (décalage d'origine) non pris en charge"}},
        {"code inconnu", {"G7 G1 X1"}, {1, 0, 0, 0, 0, 1}, 1, {"G7 non pris en charge"}},
        {"rotatifs",
         {"G1 X5 A30 C-90.5"},
         {5, 0, 0, 0, 0, 1},
         1,
         {"mot rotatif A non pris en charge", "mot rotatif C non pris en charge"}},
        {"sans mode de mouvement",
         {"X5"},
         {5, 0, 0, 0, 0, 1},
         0,
         {"coordonnées sans mode de mouvement (G0, G1, G2, G3)"}},
        {"apres G80",
         {"G1 X1", "G80", "X5"},
         {5, 0, 0, 0, 0, 1},
         0,
         {"coordonnées sans mode de mouvement (G0, G1, G2, G3)"}},
        {"virgule", {"G1 X10,5"}, {10, 0, 0, 0, 0, 1}, 1, {"texte « ,5 » non lu"}},
        {"lettre repetee", {"G1 X1 X2"}, {2, 0, 0, 0, 0, 1}, 1, {"X répété"}},
        {"lettre sans valeur", {"G1 X Y2"}, {0, 2, 0, 0, 0, 1}, 1, {"X sans valeur"}},
        {"sous-programme",
         {"o100 sub"},
         {0, 0, 0, 0, 0, 1},
         0,
         {"sous-programme (mot O) non pris en charge"}},
        {"parametre", {"#1 = 5"}, {0, 0, 0, 0, 0, 1}, 0, {"paramètres et expressions non pris en charge"}},
        {"expression",
         {"G1 X[#1+2]"},
         {0, 0, 0, 0, 0, 1},
         0,
         {"paramètres et expressions non pris en charge"}},
        {"mot E", {"G1 X1 E0.5"}, {1, 0, 0, 0, 0, 1}, 1, {"mot E non pris en charge"}},
        {"M98", {"M98 P100"}, {0, 0, 0, 0, 0, 1}, 0, {"M98 (sous-programme) non pris en charge"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Etat_Etendu e = Depart();
        const Plan_Bloc p = Lire(c.lignes, e);
        EXPECT_EQ(e.Modal.Pose, c.pose);
        EXPECT_EQ(p.Deplacements.size(), c.deplacements);
        // Mouvement must be true exactly when the last block produced moves, so blocks that only
        // set modes or are refused leave it false.
        EXPECT_EQ(p.Mouvement, c.deplacements > 0);
        // When moves exist, the plan's Cible must equal the state's new pose; blocks without moves
        // are not checked this way.
        if (!p.Deplacements.empty()) {
            EXPECT_EQ(p.Cible, e.Modal.Pose);
        }
        EXPECT_EQ(p.Raisons, c.raisons);
    }
}

// Words with no motion meaning, or offsets the simulator does not model, are accepted and
// move nothing.
TEST(LectureEtendue, MotsSansEffet) {
    // Putting the state in G1 first means any block below that wrongly kept motion words would
    // produce a move and fail the check.
    Etat_Etendu e = Depart();
    Lire({"G1 X1"}, e);
    // The list covers feed modes, cutter compensation, tool length, path control, dwell, spindle,
    // coolant, tool select, stops, plane, units, distance mode and retract level, with and without
    // their numeric words; none may add a reason.
    for (const char* bloc : {"G93 F30070.6535",
                             "G94 F1200",
                             "G95",
                             "G40",
                             "G41 D1",
                             "G42",
                             "G43 H1",
                             "G49",
                             "G64 P0.01 Q0.01",
                             "G61",
                             "G61.1",
                             "G4 P1",
                             "S600 M3",
                             "M4",
                             "M5",
                             "M7 M8",
                             "M9",
                             "T2",
                             "M0",
                             "M1",
                             "G17 G21 G90 G94 G98",
                             "G99",
                             "G91.1"}) {
        SCOPED_TRACE(bloc);
        const Plan_Bloc p = Appliquer_Bloc(e, Lire_Bloc(bloc));
        // The first reason is streamed so that a failing block shows why it was refused.
        EXPECT_TRUE(p.Raisons.empty()) << (p.Raisons.empty() ? "" : p.Raisons[0]);
        EXPECT_TRUE(p.Deplacements.empty());
        EXPECT_FALSE(p.Charger_Outil);
    }
    // After all these blocks the pose is still the X1 reached at the start, and the motion mode in
    // force is unchanged.
    EXPECT_EQ(e.Modal.Pose, (Position_Outil{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(e.Modal.Code_G, 1); // still in G1
}

// The colour and the rapid flag come from the last line's plan; an empty line takes the colour of
// the mode in force, while a comment-only line gets its own colour.
TEST(LectureEtendue, RapideEtCouleurs) {
    struct Cas {
        const char* nom;
        std::vector<std::string> lignes;
        int32_t couleur;
        bool rapide;
    };
    const std::vector<Cas> cas = {
        {"G0", {"G0 X1"}, Couleur_Rouge, true},
        {"G1", {"G1 X1"}, Couleur_Bleu, false},
        {"arc", {"G0 X1", "G2 X-1 I-1"}, Couleur_Bleu, false},
        {"commentaire seul", {"G0 X1", "(REMARQUE)"}, Couleur_Gris_Fonce, false},
        {"ligne vide dans le mode en vigueur", {"G1 X1", ""}, Couleur_Bleu, false},
        {"changement d'outil", {"G1 X1", "T2 M6"}, Couleur_Vert_Fonce, false},
        {"fin de programme", {"G1 X1", "M30"}, Couleur_Magenta, false},
        {"M2", {"M2"}, Couleur_Orange, false},
        {"origine", {"G55 X0 Y0 Z0"}, Couleur_Bleu_Clair, false},
        {"G150", {"G150"}, Couleur_Orange, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Etat_Etendu e = Depart();
        const Plan_Bloc p = Lire(c.lignes, e);
        EXPECT_EQ(p.Couleur, c.couleur);
        // Every move of the block must carry the expected rapid flag; cases without moves check
        // the colour only.
        for (const auto& d : p.Deplacements)
            EXPECT_EQ(d.Rapide, c.rapide);
    }
}

TEST(LectureEtendue, OutilsEtOrigine) {
    Etat_Etendu e = Depart();
    // The tool number is taken from T even when M06 comes before it, and the comment's slash and
    // words are not read as codes.
    Plan_Bloc p = Lire({"N108 M06 T15 (1/8 4F100 EM)"}, e);
    EXPECT_TRUE(p.Charger_Outil);
    EXPECT_EQ(p.Numero_Outil, 15);
    // T3 and M6 on separate lines still load tool 3, so the T number is remembered across blocks
    // until M6.
    p = Lire({"T3", "M6"}, e);
    EXPECT_TRUE(p.Charger_Outil);
    EXPECT_EQ(p.Numero_Outil, 3);
    // M30 unloads the tool and does not load one.
    p = Lire({"M30"}, e);
    EXPECT_TRUE(p.Decharger_Outil);
    EXPECT_FALSE(p.Charger_Outil);

    // G55 alone sets the program origin, as in the default reading; beside a motion it
    // selects the origin in force and the words go to the motion.
    e = Depart();
    p = Lire({"G55 X100 Y-20 Z5"}, e);
    EXPECT_TRUE(p.Changer_Origine);
    EXPECT_EQ(p.Origine, (Vecteur{100, -20, 5}));
    EXPECT_FALSE(p.Mouvement);
    // Next to G00, G55 does not move the origin; X stays -0.2452 as written, and S7500 M03 add no
    // reason.
    p = Lire({"G00 G55 G90 X-0.2452 Y-1.077 S7500 M03"}, e);
    EXPECT_FALSE(p.Changer_Origine);
    ASSERT_TRUE(p.Mouvement);
    EXPECT_EQ(p.Cible.X, -0.2452);
    EXPECT_TRUE(p.Raisons.empty());
}

namespace {

// Indices follow the pose order, so G18 is {2, 0} (u = Z, v = X) and G19 is {1, 2}.
struct Plan_Arc {
    int iu, iv; // the plane's axes in pose order (0 X, 1 Y, 2 Z)
};

// Any index other than 0 or 1 reads Z.
double Coord(const Position_Outil& p, int i) {
    return i == 0 ? p.X : (i == 1 ? p.Y : p.Z);
}

} // namespace

// Arcs in the three planes, by centre and by radius: the end is exact, every chord end
// lies on the circle, every chord stays within 0.01 mm of the arc and one chord fewer
// would not; the third axis and the tool axis go evenly along the arc.
TEST(LectureEtendue, Arcs) {
    struct Cas {
        const char* nom;
        std::vector<std::string> lignes; // the last one is the arc
        Plan_Arc plan;
        Point_Plan centre; // in the plane's axes
        double rayon;
        double balayage;    // signed angle swept, radians (positive: G3 way)
        Position_Outil fin; // the end pose
    };
    const double pi = Pi;
    // Worked cases: G2 from (0,50) to (50,0) with R-50 takes centre (50,50) and the long way
    // round, a sweep of -3π/2; in G18 the centre {0, 5} means Z 0, X 5, and Y stays 3 as the third
    // axis; in inches, I0.5 puts the centre 12.7 mm away; P2 makes two full turns, 4π.
    const std::vector<Cas> cas = {
        {"G17 G3 par I J",
         {"G0 X50 Y0 Z0", "G3 X0 Y50 I-50 J0"},
         {0, 1},
         {0, 0},
         50,
         pi / 2,
         {0, 50, 0, 0, 0, 1}},
        {"G17 G2 par R", {"G0 X0 Y50", "G2 X50 Y0 R50"}, {0, 1}, {0, 0}, 50, -pi / 2, {50, 0, 0, 0, 0, 1}},
        {"G17 G2 par R negatif",
         {"G0 X0 Y50", "G2 X50 Y0 R-50"},
         {0, 1},
         {50, 50},
         50,
         -3 * pi / 2,
         {50, 0, 0, 0, 0, 1}},
        {"G17 G3 par R negatif",
         {"G0 X0 Y50", "G3 X50 Y0 R-50"},
         {0, 1},
         {0, 0},
         50,
         3 * pi / 2,
         {50, 0, 0, 0, 0, 1}},
        {"G18 G2 par I K",
         {"G0 X0 Y0 Z0", "G18 G2 X10 Z0 I5 K0"},
         {2, 0},
         {0, 5},
         5,
         -pi,
         {10, 0, 0, 0, 0, 1}},
        {"G18 G3 par R", {"G0 X0 Y3 Z0", "G18 G3 X10 Z0 R5"}, {2, 0}, {0, 5}, 5, pi, {10, 3, 0, 0, 0, 1}},
        {"G19 G3 par J K",
         {"G0 X0 Y0 Z0", "G19 G3 Y10 Z0 J5 K0"},
         {1, 2},
         {5, 0},
         5,
         pi,
         {0, 10, 0, 0, 0, 1}},
        {"G19 G2 par R", {"G0 X7 Y0 Z0", "G19 G2 Y0 Z20 R10"}, {1, 2}, {0, 10}, 10, -pi, {7, 0, 20, 0, 0, 1}},
        {"cercle complet",
         {"G0 X50 Y0", "G2 X50 Y0 I-50 J0"},
         {0, 1},
         {0, 0},
         50,
         -2 * pi,
         {50, 0, 0, 0, 0, 1}},
        {"cercle sans extremite", {"G0 X50 Y0", "G3 I-50"}, {0, 1}, {0, 0}, 50, 2 * pi, {50, 0, 0, 0, 0, 1}},
        {"deux tours", {"G0 X50 Y0", "G3 X50 Y0 I-50 P2"}, {0, 1}, {0, 0}, 50, 4 * pi, {50, 0, 0, 0, 0, 1}},
        {"helice",
         {"G0 X50 Y0 Z0", "G3 X0 Y50 Z-10 I-50 J0"},
         {0, 1},
         {0, 0},
         50,
         pi / 2,
         {0, 50, -10, 0, 0, 1}},
        {"axe outil pendant l'arc",
         {"G0 X50 Y0 Z0", "G3 X0 Y50 I-50 J0 A3=0.5 B3=0 C3=0.866"},
         {0, 1},
         {0, 0},
         50,
         pi / 2,
         {0, 50, 0, 0.5, 0, 0.866}},
        {"pouces", {"G20 G0 X0 Y0", "G2 X1 Y0 I0.5 J0"}, {0, 1}, {12.7, 0}, 12.7, -pi, {25.4, 0, 0, 0, 0, 1}},
        {"incremental",
         {"G0 X50 Y0", "G91 G3 X-50 Y50 I-50 J0"},
         {0, 1},
         {0, 0},
         50,
         pi / 2,
         {0, 50, 0, 0, 0, 1}},
        {"petit rayon",
         {"G0 X0.004 Y0", "G3 X-0.004 Y0 I-0.004"},
         {0, 1},
         {0, 0},
         0.004,
         pi,
         {-0.004, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Etat_Etendu e = Depart();
        // All lines but the last set the start, so depart is the pose just before the arc.
        std::vector<std::string> avant(c.lignes.begin(), c.lignes.end() - 1);
        Lire(avant, e);
        const Position_Outil depart = e.Modal.Pose;
        const Plan_Bloc p = Appliquer_Bloc(e, Lire_Bloc(c.lignes.back()));
        EXPECT_TRUE(p.Raisons.empty()) << (p.Raisons.empty() ? "" : p.Raisons[0]);
        ASSERT_FALSE(p.Deplacements.empty());
        EXPECT_EQ(p.Deplacements.back().Cible, c.fin); // exact, not within a tolerance
        EXPECT_EQ(e.Modal.Pose, c.fin);
        // The three indices sum to 0 + 1 + 2 = 3, so iw is the axis left out of the plane; for G18
        // {2, 0} it is 1 (Y).
        const int iu = c.plan.iu, iv = c.plan.iv, iw = 3 - iu - iv;
        // This is the start angle about the centre, measured from the u axis toward the v axis.
        const double a0 = std::atan2(Coord(depart, iv) - c.centre.V, Coord(depart, iu) - c.centre.U);
        Position_Outil precedent = depart;
        double balaye = 0, a_precedent = a0;
        for (const auto& d : p.Deplacements) {
            EXPECT_FALSE(d.Rapide);
            const Position_Outil& q = d.Cible;
            const double du = Coord(q, iu) - c.centre.U, dv = Coord(q, iv) - c.centre.V;
            // Every chord end, including the last, must lie on the circle within 1e-9.
            EXPECT_NEAR(std::hypot(du, dv), c.rayon, 1e-9);
            // The angle of this chord, taken the short way from the last end.
            double pas = std::atan2(dv, du) - a_precedent;
            while (pas > pi)
                pas -= 2 * pi;
            while (pas < -pi)
                pas += 2 * pi;
            // Each chord must advance in the arc's direction, never standing still or going back.
            EXPECT_GT(pas * c.balayage, 0.0);
            // r(1 - cos(θ/2)) is the largest gap between a chord of angle θ and its arc; for r =
            // 50 and a quarter turn as a single chord it would be about 14.6 mm, far above the
            // tolerance, hence many chords.
            EXPECT_LE(c.rayon * (1 - std::cos(pas / 2)), Tolerance_Corde + 1e-12);
            balaye += pas;
            a_precedent += pas;
            // Third axis and tool axis in step with the angle swept.
            const double t = balaye / c.balayage;
            EXPECT_NEAR(Coord(q, iw), Coord(depart, iw) + t * (Coord(c.fin, iw) - Coord(depart, iw)), 1e-9);
            EXPECT_NEAR(q.I, depart.I + t * (c.fin.I - depart.I), 1e-9);
            EXPECT_NEAR(q.K, depart.K + t * (c.fin.K - depart.K), 1e-9);
            precedent = q;
        }
        // The summed chord angles must equal the signed sweep, which also checks that full circles
        // and P turns count every revolution.
        EXPECT_NEAR(balaye, c.balayage, 1e-9);
        // No chord more than needed: one fewer would leave the tolerance.
        const double n = static_cast<double>(p.Deplacements.size());
        // With n - 1 equal chords each of |sweep|/(n - 1), the gap must exceed the tolerance; for
        // r = 50 and π/2 the bound per chord is about 0.04 rad, so about 40 chords.
        if (n > 1) {
            EXPECT_GT(c.rayon * (1 - std::cos(std::fabs(c.balayage) / (2 * (n - 1)))), Tolerance_Corde);
        }
    }
}

// A refused arc adds no move, leaves Mouvement false and gives exactly one reason.
TEST(LectureEtendue, ArcsRefuses) {
    struct Cas {
        const char* nom;
        std::vector<std::string> lignes;
        std::string raison;
    };
    // Worked cases: ends 100 apart cannot lie on a circle of R10; from (0,0) with I6 the start
    // radius is 6 and the end (10,0) lies 4 from the centre, a gap of 2 mm; in G18 the reason
    // names K, I, the plane's axes in order.
    const std::vector<Cas> cas = {
        {"rayon trop petit", {"G0 X0 Y0", "G2 X100 Y0 R10"}, "G2 : rayon R impossible entre ces extrémités"},
        {"cercle par R", {"G0 X0 Y0", "G3 X0 Y0 R10"}, "G3 : rayon R impossible entre ces extrémités"},
        {"sans centre", {"G0 X0 Y0", "G2 X10 Y0"}, "G2 sans centre (I, J ou R)"},
        {"sans centre en G18", {"G0 X0 Y0", "G18 G2 X10"}, "G2 sans centre (K, I ou R)"},
        {"rayons differents", {"G0 X0 Y0", "G3 X10 Y0 I6 J0"}, "G3 : rayon de fin différent de 2 mm"},
        {"rayon nul", {"G0 X0 Y0", "G3 X0 Y0 I0 J0"}, "G3 de rayon nul"},
        {"tours invalides", {"G0 X0 Y0", "G3 X0 Y0 I5 P0"}, "G3 : nombre de tours P invalide"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Etat_Etendu e = Depart();
        const Plan_Bloc p = Lire(c.lignes, e);
        EXPECT_TRUE(p.Deplacements.empty());
        EXPECT_FALSE(p.Mouvement);
        EXPECT_EQ(p.Raisons, std::vector<std::string>{c.raison});
    }
    // Within the radius tolerance, the arc ends exactly where the program says.
    Etat_Etendu e = Depart();
    const Plan_Bloc p = Lire({"G0 X0 Y0", "G3 X10.015 Y0 I5 J0"}, e);
    EXPECT_TRUE(p.Raisons.empty());
    ASSERT_FALSE(p.Deplacements.empty());
    EXPECT_EQ(p.Deplacements.back().Cible.X, 10.015);
}

// Drilling cycles in G17 with a vertical tool: the moves along the tool axis, rapid and
// feed as they are made, and the level the tool goes back to.
TEST(LectureEtendue, CyclesDePercage) {
    // One expected move of the expanded cycle: the tool position and whether it is rapid.
    struct Mouvement {
        double x, y, z;
        bool rapide;
    };
    struct Cas {
        const char* nom;
        std::vector<std::string> lignes;
        double z_depart;
        std::vector<Mouvement> mouvements; // of the last line
    };
    // Worked cases: G81 from Z20 goes rapid over the hole, rapid to R2, feeds to Z-5 and returns
    // to 20, or to R with G99; G83 with Q4 feeds 4 mm per peck, goes back to R, then rapid to
    // 0.254 above the last depth; in G91 with L2, R-18 is taken from 20 (giving 2) and Z-7 from R
    // (giving -5), and X steps 10 per hole.
    const std::vector<Cas> cas = {
        {"G81 retour au depart",
         {"G81 X10 Y5 R2 Z-5"},
         20,
         {{10, 5, 20, true}, {10, 5, 2, true}, {10, 5, -5, false}, {10, 5, 20, true}}},
        {"G81 retour en R",
         {"G99 G81 X10 Y5 R2 Z-5"},
         20,
         {{10, 5, 20, true}, {10, 5, 2, true}, {10, 5, -5, false}, {10, 5, 2, true}}},
        {"G81 parti sous R",
         {"G81 X10 Y5 R2 Z-5"},
         0,
         {{0, 0, 2, true}, {10, 5, 2, true}, {10, 5, -5, false}, {10, 5, 2, true}}},
        {"G81 repete",
         {"G81 X10 Y5 R2 Z-5", "X20"},
         20,
         {{20, 5, 20, true}, {20, 5, 2, true}, {20, 5, -5, false}, {20, 5, 20, true}}},
        {"G82 temporisation",
         {"G82 X1 Y1 R2 Z-3 P0.5"},
         10,
         {{1, 1, 10, true}, {1, 1, 2, true}, {1, 1, -3, false}, {1, 1, 10, true}}},
        {"G83 debourrage",
         {"G83 X0 Y0 R2 Z-10 Q4"},
         20,
         {{0, 0, 2, true},
          {0, 0, -2, false},
          {0, 0, 2, true},
          {0, 0, -2 + 0.254, true},
          {0, 0, -6, false},
          {0, 0, 2, true},
          {0, 0, -6 + 0.254, true},
          {0, 0, -10, false},
          {0, 0, 20, true}}},
        {"G91 avec L",
         {"G91 G81 X10 Y0 R-18 Z-7 L2"},
         20,
         {{10, 0, 20, true},
          {10, 0, 2, true},
          {10, 0, -5, false},
          {10, 0, 20, true},
          {20, 0, 20, true},
          {20, 0, 2, true},
          {20, 0, -5, false},
          {20, 0, 20, true}}},
        {"pouces",
         {"G20 G99 G81 X1 Y0 R0.1 Z-0.2"},
         20,
         {{25.4, 0, 20, true}, {25.4, 0, 2.54, true}, {25.4, 0, -5.08, false}, {25.4, 0, 2.54, true}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The start height z_depart decides the first moves: from Z0, below R2, the tool first
        // goes up to R at its current XY before moving over the hole.
        Etat_Etendu e = Depart(0, 0, c.z_depart);
        const Plan_Bloc p = Lire(c.lignes, e);
        EXPECT_TRUE(p.Raisons.empty()) << (p.Raisons.empty() ? "" : p.Raisons[0]);
        ASSERT_EQ(p.Deplacements.size(), c.mouvements.size());
        for (std::size_t k = 0; k < c.mouvements.size(); ++k) {
            SCOPED_TRACE(k);
            const auto& d = p.Deplacements[k];
            EXPECT_NEAR(d.Cible.X, c.mouvements[k].x, 1e-12);
            EXPECT_NEAR(d.Cible.Y, c.mouvements[k].y, 1e-12);
            EXPECT_NEAR(d.Cible.Z, c.mouvements[k].z, 1e-12);
            EXPECT_EQ(d.Rapide, c.mouvements[k].rapide);
            // No cycle move may tilt the tool axis; K stays 1 throughout.
            EXPECT_EQ(d.Cible.K, 1.0); // along the tool axis in force
        }
        // The state ends where the last move of the cycle ends, whichever return level was used.
        EXPECT_EQ(e.Modal.Pose, p.Deplacements.back().Cible);
        EXPECT_EQ(p.Couleur, Couleur_Bleu);
    }
}

// Refused cycles add no move, yet the modal X still takes the hole's position given by the block.
TEST(LectureEtendue, CyclesNonPrisEnCharge) {
    struct Cas {
        const char* nom;
        std::vector<std::string> lignes;
        std::vector<std::string> raisons;
        double x; // the hole's X kept in the modal pose
    };
    // Worked cases: in G91 the first block's L9999 steps X1 each time to 9999, and the refused
    // L30000 block still moves X one step to 10000; G84 stays in force, so the next line X20 is
    // refused again; 10002 mm of depth in pecks of 0.001 is rejected as too many moves.
    const std::vector<Cas> cas = {
        {"axe incline",
         {"G1 A3=0.5 B3=0 C3=0.866", "G81 X10 Y5 R2 Z-5"},
         {"G81 avec un axe d'outil non vertical non pris en charge"},
         10},
        {"plan G18", {"G18 G81 X10 Y5 R2 Z-5"}, {"G81 hors du plan G17 non pris en charge"}, 10},
        {"G73", {"G73 X10 Y5 R2 Z-5 Q1"}, {"G73 non pris en charge"}, 10},
        {"G84 en vigueur", {"G84 X10 Y5 R2 Z-5", "X20"}, {"G84 non pris en charge"}, 20},
        {"sans R", {"G81 X10 Y5 Z-5"}, {"G81 sans R"}, 10},
        {"G83 sans Q", {"G83 X10 Y5 R2 Z-5"}, {"G83 sans Q positif"}, 10},
        {"Z au-dessus de R", {"G81 X10 Y5 R2 Z5"}, {"G81 : Z au-dessus du plan R"}, 10},
        {"trop de debourrages", {"G83 X10 Y5 R2 Z-10000 Q0.001"}, {"G83 : trop de mouvements"}, 10},
        {"trop de trous",
         {"G91 G81 X1 Y0 R-18 Z-7 L9999", "G91 G81 X1 Y0 R-18 Z-7 L30000"},
         {"G81 : répétitions L hors de 0..10000"},
         9999 + 1},
        {"G80 annule",
         {"G81 X10 Y5 R2 Z-5", "G80", "X20"},
         {"coordonnées sans mode de mouvement (G0, G1, G2, G3)"},
         20},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Etat_Etendu e = Depart(0, 0, 20);
        const Plan_Bloc p = Lire(c.lignes, e);
        EXPECT_TRUE(p.Deplacements.empty());
        EXPECT_EQ(p.Raisons, c.raisons);
        EXPECT_EQ(e.Modal.Pose.X, c.x);
    }
}

// Codes are held in tenths: 10 gives G1, 611 gives G61.1, and negatives keep their sign, so -5
// gives G-0.5.
TEST(LectureEtendue, TexteCodeG) {
    EXPECT_EQ(Texte_Code_G(10), "G1");
    EXPECT_EQ(Texte_Code_G(611), "G61.1");
    EXPECT_EQ(Texte_Code_G(-10), "G-1");
    EXPECT_EQ(Texte_Code_G(-5), "G-0.5");
}
