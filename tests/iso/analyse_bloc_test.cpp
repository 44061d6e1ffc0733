// ISO block parser: cleaning of a line, and blocks read in sequence into the modal state
// with the colour of each line.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>

#include "iso/analyse_bloc.h"

using namespace halvex;

namespace {

// One case for Nettoie_Bloc: a label that SCOPED_TRACE attaches to any failure, the raw line, and
// the exact text the cleaning must return.
struct Cas_Nettoyage {
    const char* nom;
    const char* ligne;
    const char* nettoyee;
};

} // namespace

// The cases fix the cleaned form. A blank follows each word, so most results end in a blank. Tabs,
// leading blanks and the CR LF ending go away. '=', ',', brackets and parentheses stay as written.
// Empty, blank-only and CR LF-only lines give the empty string. A leading CR is dropped, but the
// blank after it is kept.
TEST(NettoieBloc, Cas) {
    const std::vector<Cas_Nettoyage> cas = {
        {"blancs entre les mots", "G1X10Y-5", "G1 X10 Y-5 "},
        {"numero de ligne colle", "N10G1", "N10 G1 "},
        {"deja espace", "G1 X10 ", "G1 X10 "},
        {"fin de ligne CR LF", "G1 X10\r\n", "G1 X10 "},
        {"tabulations et blancs en tete", "\t  G1\tX10", "G1 X10 "},
        {"egal, virgule, crochets, parentheses", "A3=1 X10,5 Y[2] (R3)", "A3=1 X10,5 Y[2] (R3)"},
        {"point suivi d'une lettre", "X5.Y.5Z", "X5. Y.5 Z"},
        {"signe moins apres un chiffre", "X1-2", "X1 -2 "},
        {"caractere non ASCII", "X1é", "X1 é"},
        {"vide", "", ""},
        {"blancs seuls", "   ", ""},
        {"fin de ligne seule", "\r\n", ""},
        {"blanc garde apres CR en tete", "\r G1", " G1 "},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The result is compared as a whole string, so a missing or extra trailing blank fails the
        // case.
        EXPECT_EQ(Nettoie_Bloc(c.ligne), c.nettoyee);
    }
}

// The expected values show the reader takes an optional sign, digits and a single point, then
// stops at the first other character. So "1E3" reads 1, "1.5.3" reads 1.5 and "10,5" reads 10. A
// line starting with a blank or '=', or holding a sign or point with no digit, reads 0.
TEST(LectureNombreIso, SansExposantNiBlanc) {
    struct Cas {
        const char* texte;
        double attendu;
    };
    for (const Cas& c : std::vector<Cas>{{"10", 10},
                                         {"-5", -5},
                                         {"+2.5", 2.5},
                                         {"-.5", -0.5},
                                         {"5.", 5},
                                         {"1E3", 1},
                                         {"1.5.3", 1.5},
                                         {"10,5", 10},
                                         {" 5", 0},
                                         {"", 0},
                                         {".", 0},
                                         {"-", 0},
                                         {"=0.7", 0},
                                         {"0.7071", 0.7071}}) {
        SCOPED_TRACE(c.texte);
        EXPECT_DOUBLE_EQ(Lire_Nombre_Iso(c.texte), c.attendu);
    }
    // Four hundred nines overflow a double. The reader saturates at the largest finite magnitude
    // and keeps the sign, while a value too small to represent comes back as 0.
    EXPECT_EQ(Lire_Nombre_Iso(std::string(400, '9')), std::numeric_limits<double>::max());
    EXPECT_EQ(Lire_Nombre_Iso("-" + std::string(400, '9') + ".5"), -std::numeric_limits<double>::max());
    EXPECT_EQ(Lire_Nombre_Iso("0." + std::string(400, '0') + "1"), 0.0);
}

namespace {

// One parser case: the lines are read in order into one state, and only the final state and the
// last line's colour are checked.
struct Cas_Bloc {
    const char* nom;
    std::vector<const char*> lignes; // read in order from a fresh state (Code_G 999)
    Etat_Modal attendu;              // after the last line
    int32_t couleur;                 // of the last line
};

// Builds an expected state with the given G code and pose, with every other field at the default
// of Etat_Modal.
Etat_Modal Etat(int16_t g, Position_Outil pose = {}) {
    Etat_Modal e;
    e.Code_G = g;
    e.Pose = pose;
    return e;
}

// Expected state after an M word, with G code 9999, the value the cases expect once an M word has
// been read.
Etat_Modal Avec_M(int16_t m, int16_t t = 0, Position_Outil pose = {}) {
    Etat_Modal e = Etat(9999, pose);
    e.Code_M = m;
    e.Numero_Outil = t;
    return e;
}

// The cases show several rules. G values round half to even ("G1.5" gives 2, "G0.5" gives 0) and
// clamp to the 16-bit range. Any parenthesis makes the block dark grey and leaves the state as it
// was. Lower-case words are skipped. A letter with no number reads 0. When the last A word has no
// '=', the tool-axis value stays 0.
const std::vector<Cas_Bloc> Cas_Blocs = {
    {"mouvement lineaire", {"N10 G1 X10 Y20 Z-5"}, Etat(1, {10, 20, -5}), Couleur_Bleu},
    {"fin de ligne CR LF", {"N10 G1 X10 Y20 Z-5\r\n"}, Etat(1, {10, 20, -5}), Couleur_Bleu},
    {"tabulations", {"\tG1\tX10"}, Etat(1, {10}), Couleur_Bleu},
    {"coordonnee seule apres G1", {"G1 X10 Y20", "X15"}, Etat(1, {15, 20}), Couleur_Bleu},
    {"mots colles", {"G0X10Y20"}, Etat(0, {10, 20}), Couleur_Rouge},
    {"remarque seule", {"G1 X10", "(REMARQUE X99 G0)"}, Etat(1, {10}), Couleur_Gris_Fonce},
    {"remarque en fin de bloc", {"G1 X10", "G0 X20 (RETOUR)"}, Etat(1, {10}), Couleur_Gris_Fonce},
    {"parenthese fermante seule", {"G1 X10", "X20 )"}, Etat(1, {10}), Couleur_Gris_Fonce},
    {"changement d'outil", {"T5 M6"}, Avec_M(6, 5), Couleur_Vert_Fonce},
    {"bloc apres M6 noir", {"G1 X1", "T5 M6", "X10"}, Avec_M(6, 5, {10}), Couleur_Noir},
    {"vecteur outil", {"A3=0.7071 B3=0 C3=0.7071"}, Etat(999, {0, 0, 0, 0.7071, 0, 0.7071}), Couleur_Noir},
    {"A3 en fin de ligne", {"G1 A3=1"}, Etat(1, {0, 0, 0, 1}), Couleur_Bleu},
    {"A3 sans egal dans le dernier mot A", {"G1 A3=1 A5"}, Etat(1, {0, 0, 0, 0}), Couleur_Bleu},
    {"virgule decimale", {"G1 X10,5"}, Etat(1, {10}), Couleur_Bleu},
    {"ligne vide", {"G0 X1", ""}, Etat(0, {1}), Couleur_Rouge},
    {"derniere lettre l'emporte", {"G90 G1 X5 X7"}, Etat(1, {7}), Couleur_Bleu},
    {"lettre sans nombre", {"G1 X4", "X"}, Etat(1, {0}), Couleur_Bleu},
    {"minuscules ignorees", {"G1 X1", "g0 x10 m6"}, Etat(1, {1}), Couleur_Bleu},
    {"G demi vers pair", {"G1.5"}, Etat(2), Couleur_Noir},
    {"G demi vers zero", {"G1", "G0.5"}, Etat(0), Couleur_Rouge},
    {"G au dela de 16 bits", {"G99999"}, Etat(32767), Couleur_Noir},
    {"G negatif au dela de 16 bits", {"G-99999"}, Etat(-32768), Couleur_Noir},
    {"M2", {"M2"}, Avec_M(2), Couleur_Orange},
    {"M30 apres G1", {"G1 X3 M30"}, Avec_M(30, 0, {3}), Couleur_Magenta},
    {"autre M", {"G0 M3"}, Avec_M(3), Couleur_Noir},
    {"M au dela de 16 bits", {"M99999"}, Avec_M(32767), Couleur_Noir},
    {"origine programme", {"G55 X100 Y50 Z10"}, Etat(55, {100, 50, 10}), Couleur_Bleu_Clair},
    {"G150", {"G150"}, Etat(150), Couleur_Orange},
    {"G151 modal", {"G151", "X5"}, Etat(151, {5}), Couleur_Orange},
};

} // namespace

TEST(AnalyseBloc, Cas) {
    for (const auto& c : Cas_Blocs) {
        SCOPED_TRACE(c.nom);
        Etat_Modal e;
        // Starting at -1, which is not one of the parser colours, makes a case with no line fail.
        int32_t couleur = -1;
        for (const char* ligne : c.lignes)
            couleur = Analyse_Bloc(Nettoie_Bloc(ligne), e);
        EXPECT_EQ(couleur, c.couleur);
        // The fields are checked one by one, so a failure names the field that differs.
        EXPECT_EQ(e.Code_G, c.attendu.Code_G);
        EXPECT_EQ(e.Code_M, c.attendu.Code_M);
        EXPECT_EQ(e.Numero_Outil, c.attendu.Numero_Outil);
        EXPECT_EQ(e.Avance, c.attendu.Avance);
        EXPECT_EQ(e.Pose, c.attendu.Pose);
        EXPECT_EQ(e.UVW, c.attendu.UVW);
    }
}

// F rounds half to even (1500.5 gives 1500, 1501.5 gives 1502) and -0.5 gives 0. 40000 clamps to
// 32767, and the exponent is not read, so "F1E9" gives 1.
TEST(AnalyseBloc, AvanceEtUVW) {
    struct Cas {
        const char* ligne;
        int16_t avance;
    };
    for (const Cas& c : std::vector<Cas>{
             {"F1500.5", 1500}, {"F1501.5", 1502}, {"F-0.5", 0}, {"F40000", 32767}, {"F1E9", 1}}) {
        SCOPED_TRACE(c.ligne);
        Etat_Modal e;
        Analyse_Bloc(Nettoie_Bloc(c.ligne), e);
        EXPECT_EQ(e.Avance, c.avance);
    }
    Etat_Modal e;
    EXPECT_EQ(Analyse_Bloc(Nettoie_Bloc("G1 U1 V2.5 W-3"), e), Couleur_Bleu);
    EXPECT_EQ(e.UVW, (Vecteur{1, 2.5, -3}));
    // Only V is given, so only the middle component changes and U and W keep their earlier values.
    Analyse_Bloc(Nettoie_Bloc("V7"), e);
    EXPECT_EQ(e.UVW, (Vecteur{1, 7, -3}));
}

// Whatever the line, the parser answers one of its colours, an M word leaves no motion
// code in force, and a comment changes nothing.
TEST(AnalyseBloc, LignesQuelconques) {
    const std::set<int32_t> couleurs = {Couleur_Gris_Fonce, Couleur_Rouge,  Couleur_Bleu,
                                        Couleur_Bleu_Clair, Couleur_Orange, Couleur_Vert_Fonce,
                                        Couleur_Magenta,    Couleur_Noir};
    // Upper-case words, digits, signs, point, '=', ',', brackets, parentheses, blanks, line ends,
    // 'E' and two lower-case letters, so every branch of cleaning and parsing gets exercised.
    const std::string alphabet = "GMTFXYZABCUVWN0123456789.-+=,()[] \t\r\nE3gx";
    // The fixed seed makes the 20000 random lines the same on every run, so a failure reproduces.
    std::mt19937 alea(12345);
    std::uniform_int_distribution<std::size_t> longueur(0, 40), lettre(0, alphabet.size() - 1);
    // One state serves all the lines, so each line is parsed from whatever the earlier random
    // lines left.
    Etat_Modal e;
    for (int n = 0; n < 20000; ++n) {
        std::string ligne;
        for (std::size_t k = longueur(alea); k > 0; --k)
            ligne.push_back(alphabet[lettre(alea)]);
        SCOPED_TRACE(ligne);
        const std::string bloc = Nettoie_Bloc(ligne);
        const Etat_Modal avant = e;
        const int32_t couleur = Analyse_Bloc(bloc, e);
        ASSERT_TRUE(couleurs.count(couleur));
        // Tested on the cleaned block, so a parenthesis anywhere in it counts.
        if (bloc.find_first_of("()") != std::string::npos) {
            ASSERT_EQ(e, avant);
            ASSERT_EQ(couleur, Couleur_Gris_Fonce);
        } else if (bloc.find('M') != std::string::npos) {
            ASSERT_EQ(e.Code_G, 9999);
        }
    }
}
