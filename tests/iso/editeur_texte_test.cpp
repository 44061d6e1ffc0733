// The string-backed editor and the clock texts of a run.
#include <gtest/gtest.h>

#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"

using namespace halvex;

// Each pair is a line's text and the ending that closed it. CR, LF and CR LF each end a line, and
// LF then CR ends two lines. A text that ends with a line ending gets a last empty pair, and empty
// text gives one empty pair.
TEST(EditeurTexte, LignesEtFins) {
    struct Cas {
        const char* nom;
        std::string texte;
        std::vector<std::pair<std::string, std::string>> attendu;
    };
    const std::vector<Cas> cas = {
        {"vide", "", {{"", ""}}},
        {"CR LF final", "A\r\nB\r\n", {{"A", "\r\n"}, {"B", "\r\n"}, {"", ""}}},
        {"sans fin", "A\nB", {{"A", "\n"}, {"B", ""}}},
        {"CR seul et LF CR", "A\rB\n\rC", {{"A", "\r"}, {"B", "\n"}, {"", "\r"}, {"C", ""}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Decouper_En_Lignes(c.texte), c.attendu);
        Editeur_Texte ed(c.texte);
        // The editor gives back the exact text it was built from, line endings included.
        EXPECT_EQ(ed.Texte(), c.texte);
    }
}

// Texte_Heure turns seconds after midnight into HH:MM:SS, and Texte_Duree formats the time from
// its first to its second argument.
TEST(Horloge, HeuresEtDurees) {
    EXPECT_EQ(Texte_Heure(0), "00:00:00");
    EXPECT_EQ(Texte_Heure(13 * 3600 + 5 * 60 + 9), "13:05:09");
    EXPECT_EQ(Texte_Duree(10, 75), "00:01:05");
    // Across midnight the difference still counts forward.
    EXPECT_EQ(Texte_Duree(23 * 3600 + 59 * 60 + 50, 20), "00:00:30");
    // Equal start and end give zero, not a whole day.
    EXPECT_EQ(Texte_Duree(100, 100), "00:00:00");
}
