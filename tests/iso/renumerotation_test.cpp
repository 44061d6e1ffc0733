// Renumbering of the program text and the removal of N words.
#include <gtest/gtest.h>

#include "iso/editeur_texte.h"
#include "iso/renumerotation.h"
#include "simulation/simulateur.h"
#include "test_support.h"

using namespace halvex;

TEST(EnleveNumero, Cas) {
    struct Cas {
        const char *ligne, *attendu;
    };
    // Each case gives a line and what Enleve_Numero leaves of it. Leading blanks go with the N
    // word, and a blank after the number stays. An N with no digits is removed alone. A line
    // without N is unchanged, and so is a line with a tab in front of its N.
    for (const Cas& c : std::vector<Cas>{{"N10 G1 X5", " G1 X5"},
                                         {"G0 Z50", "G0 Z50"},
                                         {"   N0020 M6", " M6"},
                                         {"", ""},
                                         {"N99", ""},
                                         {"\tN5 X1", "\tN5 X1"},
                                         {"NX1", "X1"},
                                         {"  ", ""}}) {
        SCOPED_TRACE(c.ligne);
        EXPECT_EQ(Enleve_Numero(c.ligne), c.attendu);
    }
}

TEST(Renumerotation, TexteEntier) {
    struct Cas {
        const char *nom, *avant, *apres;
    };
    // In "N10 G1 X5" the kept blank follows the new number, while other lines get their number
    // glued on. An empty line still gets a number. A last line with no line end that the removal
    // empties gets none. CR, LF and CR LF each end a line and stay as written.
    const std::vector<Cas> cas = {
        {"premiere ligne numerotee", "N10 G1 X5\r\nG1 Y2\r\nG0 Z50\r\n",
         "N1 G1 X5\r\nN2G1 Y2\r\nN3G0 Z50\r\n"},
        {"blancs et ligne vide", "   N0020 M6\r\n\r\nX1", "N1 M6\r\nN2\r\nN3X1"},
        {"derniere ligne N seule sans fin", "G1\nN99", "N1G1\n"},
        {"fins LF et CR", "A\nB\rC", "N1A\nN2B\rN3C"},
        {"texte vide", "", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Simulateur s;
        Editeur_Texte ed(c.avant);
        EXPECT_TRUE(Renumerote_Programme(s, ed));
        EXPECT_EQ(ed.Texte(), c.apres);
    }
}

TEST(Renumerotation, CouleurEtArretApresLaLigneEnCours) {
    test::Interface_Test ui;
    Simulateur s(ui);
    Editeur_Texte ed("G1\r\nG2\r\nG3\r\nG4\r\n");
    int vus = 0;
    // The test interface counts two events for the two lines done. The stop request set at the
    // second event ends the run once that line is renumbered, so G3 and G4 stay untouched.
    ui.Sur_Evenement = [&] {
        if (++vus == 2) s.Arret_Demande = true; // Escape while the second line is done
    };
    s.Arret_Demande = true; // a request left from before does not stop the next run
    EXPECT_FALSE(Renumerote_Programme(s, ed));
    EXPECT_EQ(ed.Texte(), "N1G1\r\nN2G2\r\nG3\r\nG4\r\n");
    // Both renumbered lines carry the same colour, and the third line, never reached, keeps 0. The
    // false result above comes from the stop, not from an error.
    EXPECT_EQ(ed.Couleur(0), 16744576);
    EXPECT_EQ(ed.Couleur(1), 16744576);
    EXPECT_EQ(ed.Couleur(2), 0);
    EXPECT_EQ(ui.Evenements, 2);
}
