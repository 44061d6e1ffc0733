// The message log and the lamps as a model.
#include <gtest/gtest.h>

#include "base/journal.h"

using namespace halvex;

// With a capacity of 3, a fourth line clears the log and starts it again with that line. Sur_Ligne
// still receives every line, including those cleared.
TEST(Journal, DebordementEffaceEtRecommenceEnHaut) {
    Journal j;
    j.Fixer_Capacite(3);
    std::vector<std::string> echo;
    j.Sur_Ligne = [&](const std::string& l) { echo.push_back(l); };
    for (const char* l : {"a", "b", "c"})
        j.Ecrit_Log(l, 0);
    EXPECT_EQ(j.Lignes(), (std::vector<std::string>{"a", "b", "c"}));
    j.Ecrit_Log("d", 0);
    EXPECT_EQ(j.Lignes(), (std::vector<std::string>{"d"}));
    EXPECT_EQ(echo, (std::vector<std::string>{"a", "b", "c", "d"}));
    j.Efface_Log();
    EXPECT_TRUE(j.Lignes().empty());
}

// Ecrit_Log's second argument lights that lamp. After Eteindre_Voyants, only lamp 0 reads as lit.
TEST(Journal, Voyants) {
    Journal j;
    EXPECT_EQ(j.Voyant_Visible(), 0);
    j.Ecrit_Log("x", 2);
    EXPECT_TRUE(j.Voyant(2));
    j.Allumer_Voyant(1);
    EXPECT_TRUE(j.Voyant(1));
    EXPECT_TRUE(j.Voyant(2));
    j.Eteindre_Voyants();
    EXPECT_FALSE(j.Voyant(1));
    EXPECT_FALSE(j.Voyant(2));
    EXPECT_TRUE(j.Voyant(0));
    j.Allumer_Voyant(2);
    // Affiche_Message leaves only its own text in the log, and Voyant_Visible then reports the
    // number it was given.
    j.Affiche_Message("msg", 0);
    EXPECT_EQ(j.Voyant_Visible(), 0);
    EXPECT_EQ(j.Lignes(), (std::vector<std::string>{"msg"}));
    j.Ecrit_Log("suite", 0);
    j.Affiche_Message(" Collision", 2);
    EXPECT_EQ(j.Lignes(), (std::vector<std::string>{" Collision"}));
    EXPECT_EQ(j.Voyant_Visible(), 2);
    EXPECT_FALSE(j.Voyant(1));
}
