// Step counts of a move and the travel percentage of the graph.
#include <gtest/gtest.h>

#include "simulation/execution_mouvement.h"

using namespace halvex;

namespace {
// Elements 1..5: two rotary axes, one chained linear axis, two rotary axes.
Definition_Machine Machine_Pas() {
    // Five axes in a table of 16 elements; only elements 1 to 5 get a type, with element 3 linear
    // and the others rotary.
    Definition_Machine m;
    m.NB_axe = 5;
    m.Elements.resize(16);
    for (int i : {1, 2, 4, 5})
        m.Elements[static_cast<std::size_t>(i)].Type_axe = Axe_Rotatif_Chaine;
    m.Elements[3].Type_axe = Axe_Lineaire_Chaine;
    return m;
}
} // namespace

TEST(NombrePas, LineaireDAbordPuisToutAxe) {
    struct Cas {
        const char* nom;
        Valeurs_Axes cible;
        int increment;
        int attendu;
    };
    // The linear distance is divided by the increment and rounded half to even (2.5 gives 2, 3.5
    // gives 4). When it is under 1.5 increments the rotary axes decide (90 at 10 gives 9). An
    // increment of 0 counts as 1, the result is capped at 32767, and no change still gives one
    // step.
    const std::vector<Cas> cas = {
        {"aucun changement", {0, 0, 0, 0, 0, 0, 0, 0}, 10, 1},
        {"25 mm a 10 : 2.5 arrondi a 2", {0, 0, 0, 25, 0, 0, 0, 0}, 10, 2},
        {"35 mm a 10 : 3.5 arrondi a 4", {0, 0, 0, 35, 0, 0, 0, 0}, 10, 4},
        {"rotatifs seuls : 90 degres a 10", {0, 0, 0, 0, 90, 0, 0, 0}, 10, 9},
        {"lineaire sous 1.5 increment, rotatif 90", {0, 0, 0, 14, 90, 0, 0, 0}, 10, 9},
        {"lineaire l'emporte", {0, 0, 0, 50, 90, 0, 0, 0}, 10, 5},
        {"lineaire negatif a 50", {0, 0, 0, -400, 0, 0, 0, 0}, 50, 8},
        {"slot 6 et 7 ignores", {0, 0, 0, 0, 0, 0, 500, 500}, 10, 1},
        {"increment nul pris pour 1", {0, 0, 0, 3, 0, 0, 0, 0}, 0, 3},
        {"borne 16 bits", {0, 0, 0, 1e9, 0, 0, 0, 0}, 1, 32767},
    };
    const Definition_Machine m = Machine_Pas();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Nombre_Pas(m, Valeurs_Axes{}, c.cible, c.increment), c.attendu);
    }
}

// The position is turned into a percentage of the span from mini to maxi and rounded half to even;
// a span of zero gives 0.
TEST(PourcentageCourse, ArrondiEtCourseNulle) {
    EXPECT_EQ(Pourcentage_Course(50, 0, 100), 50);
    EXPECT_EQ(Pourcentage_Course(0.5, 0, 200), 0); // 0.25 -> 0
    EXPECT_EQ(Pourcentage_Course(5, 0, 200), 2);   // 2.5 -> 2
    EXPECT_EQ(Pourcentage_Course(7, 0, 200), 4);   // 3.5 -> 4
    EXPECT_EQ(Pourcentage_Course(-300, -300, 300), 0);
    EXPECT_EQ(Pourcentage_Course(300, -300, 300), 100);
    EXPECT_EQ(Pourcentage_Course(12, 5, 5), 0);
}
