// The default reading says which blocks it does not simulate in full, and why, without
// reading any block differently from the block parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iso/analyse_bloc.h"
#include "iso/plan_bloc.h"

using namespace halvex;

namespace {

// One case for the default reading: a label, the blocks read first only to build the modal state,
// the block checked, and the reasons it must give, in order.
struct Cas {
    const char* nom;
    std::vector<std::string> avant; // blocks read first, for the modal state
    std::string bloc;
    std::vector<std::string> raisons;
};

} // namespace

// The cases show which blocks give reasons. Words beside a parenthesised comment are reported as
// ignored. G2 and G3 are reported, and so is an arc still in force. A later G90 masks G1 and adds
// a second reason. A blank after a letter reads 0. Each rotary word A, B, C is reported.
// Lower-case g and x are reported but p and q are not.
TEST(BlocsNonSimules, LectureParDefaut) {
    const std::vector<Cas> cas = {
        {"mouvement simple", {}, "N10 G1 X10 Y20 Z-5", {}},
        {"mots colles", {}, "G0X10Y20", {}},
        {"axe outil", {"G1"}, "A3=0.7071 B3=0 C3=0.7071", {}},
        {"commentaire seul", {}, "(FRAISE 16)", {}},
        {"numero et commentaire", {}, "N10 (FRAISE 16)", {}},
        {"arrosage et commentaire", {}, "M8 (ARROSAGE)", {}},
        {"mots avant un commentaire",
         {},
         "G1 X7 (cut)",
         {"bloc lu comme commentaire : mots hors parenthèses ignorés"}},
        {"mots apres un commentaire",
         {},
         "(cut) G1 X7",
         {"bloc lu comme commentaire : mots hors parenthèses ignorés"}},
        {"arc G2", {}, "G2 X10 Y0 I5 J0", {"G2 non pris en charge"}},
        {"arc G3 par R", {}, "G3 X10 Y0 R5", {"G3 non pris en charge"}},
        {"arc en vigueur", {"G2 X10 Y0 I5 J0"}, "X20 I5", {"G2 en vigueur non pris en charge"}},
        {"incremental", {}, "G91 G1 X5", {"G91 non pris en charge"}},
        {"absolu concordant", {}, "G90 G1 X5", {}},
        {"mouvement masque", {}, "G1 G90 X5", {"G1 masqué par G90", "coordonnées sans G0 ni G1 en vigueur"}},
        {"modes concordants", {}, "G17 G21 G40 G49 G64 G80 G90 G94", {}},
        {"coordonnees apres un mode", {"G1 X1", "G17 G90"}, "X5", {"coordonnées sans G0 ni G1 en vigueur"}},
        {"origine", {}, "G55 X0 Y0 Z0", {}},
        {"blanc apres la lettre", {}, "G1 X 9", {"X suivi d'un blanc : lu 0"}},
        {"blanc apres G", {}, "G 1 X9", {"G suivi d'un blanc : lu 0"}},
        {"lettre sans valeur", {}, "TRAORI", {"T sans valeur : lu 0"}},
        {"rotatif A", {}, "G1 X10 A30", {"mot rotatif A non pris en charge"}},
        {"rotatifs B et C",
         {},
         "G1 X10 B-15 C 90",
         {"mot rotatif B non pris en charge", "mot rotatif C non pris en charge"}},
        {"minuscules", {"G1 X1"}, "g1 x10", {"minuscule g ignorée", "minuscule x ignorée"}},
        {"minuscules sans effet", {}, "G64 p.001 q.005", {}},
        {"changement d'outil", {}, "T5 M6", {}},
        {"coordonnees apres M", {"T5 M6"}, "X10", {"coordonnées sans G0 ni G1 en vigueur"}},
        {"mouvement annule par M", {}, "G1 X10 M8", {"mouvement G1 annulé par M8"}},
        {"sans effet", {}, "F1500 S1000 M3", {}},
        {"pourcent", {}, "%", {}},
        {"ligne vide", {"G1 X1"}, "", {}},
        {"G150 puis coordonnees", {"G150"}, "X5", {"coordonnées sans G0 ni G1 en vigueur"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Etat_Modal e;
        for (const auto& a : c.avant)
            Lire_Bloc_Standard(a, e);
        // Lire_Bloc_Standard takes the raw line, not a cleaned one; the block is printed on
        // failure beside the trace label.
        EXPECT_EQ(Lire_Bloc_Standard(c.bloc, e).Raisons, c.raisons) << c.bloc;
    }
}

// Every G code other than the ones carried out and the agreeing mode codes is reported.
TEST(BlocsNonSimules, CodesGNonPrisEnCharge) {
    // Each of these G codes, alone on a line from a fresh state, gives exactly one reason naming
    // it.
    for (int g : {2,  3,  4,  18, 19, 20, 28, 41, 42, 43, 53, 54, 56, 57, 58, 59, 61,
                  73, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 92, 93, 95, 98, 99}) {
        SCOPED_TRACE(g);
        Etat_Modal e;
        const auto p = Lire_Bloc_Standard("G" + std::to_string(g), e);
        EXPECT_EQ(p.Raisons, std::vector<std::string>{"G" + std::to_string(g) + " non pris en charge"});
    }
    // Motion codes 0 and 1, origin 55, codes 150 and 151, and the listed mode codes give no
    // reason.
    for (int g : {0, 1, 17, 21, 40, 49, 55, 64, 80, 90, 94, 150, 151}) {
        SCOPED_TRACE(g);
        Etat_Modal e;
        EXPECT_TRUE(Lire_Bloc_Standard("G" + std::to_string(g), e).Raisons.empty());
    }
}

// The plan reads each line exactly as the block parser does: same colour, same modal
// state; only the reasons are new.
TEST(BlocsNonSimules, LaLectureParDefautNeChangePas) {
    const std::vector<std::string> programme = {"N10 G55 X0 Y0 Z0",
                                                "G0 X0 Y0 Z300 A3=0 B3=0 C3=1",
                                                "G1 X7 (cut)",
                                                "G2 X10 Y0 I5 J0",
                                                "X20",
                                                "G91 G1 X 9 A30",
                                                "T5 M6",
                                                "X10",
                                                "g1 x3",
                                                "G1 X10,5 F1500.5",
                                                "",
                                                "M30",
                                                "G0X10Y-5Z2",
                                                "%"};
    // a is read by the block parser, b by the default reading, side by side over the same lines.
    Etat_Modal a, b;
    for (const auto& ligne : programme) {
        SCOPED_TRACE(ligne);
        // Only the parser gets the cleaned block, because the plan reading works on the raw line.
        const std::string bloc = Nettoie_Bloc(ligne);
        // Overwriting a's M code before each block makes the comparison check the M code this
        // block's parse leaves, not one carried from the last block.
        a.Code_M = 99;
        const int32_t couleur = Analyse_Bloc(bloc, a);
        const Plan_Bloc p = Lire_Bloc_Standard(ligne, b);
        EXPECT_EQ(p.Couleur, couleur);
        if (a.Code_G == 55) a.Code_G = Code_G_Depart; // the runner's part, which the plan takes
        EXPECT_EQ(a, b);
        // A plan is a move exactly when G0 or G1 is in force after the block. It then holds a
        // single displacement to the parsed pose, rapid only under G0.
        EXPECT_EQ(p.Mouvement, a.Code_G == 0 || a.Code_G == 1);
        if (p.Mouvement) {
            ASSERT_EQ(p.Deplacements.size(), 1u);
            EXPECT_EQ(p.Deplacements[0].Cible, a.Pose);
            EXPECT_EQ(p.Deplacements[0].Rapide, a.Code_G == 0);
        }
        // Loading follows M6 and unloading follows M30, read from the same state.
        EXPECT_EQ(p.Charger_Outil, a.Code_M == 6);
        EXPECT_EQ(p.Decharger_Outil, a.Code_M == 30);
    }
}
