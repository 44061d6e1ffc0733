// Tool library: labels and tree from small definition files, holder profiles, the two
// ways of rebuilding the tree, move lines of the tool-change macro, and the refusals.
#include <gtest/gtest.h>

#include <clocale>

#include "machine/outils.h"
#include "base/journal.h"
#include "test_support.h"

using namespace halvex;

namespace {

// Slot count of the magazine in these tests; the lists below hold Emplacements + 1 entries so that
// slot i is index i, and a file with Nb_Outil=9 is refused against them.
constexpr int Emplacements = 8;

// Lists as the loader makes them before the readers run: entries 0..N, the slots placed
// on the magazine circle.
std::vector<Porte_Outil> Portes_Placees() {
    // Entry 0 stays default and is never placed; slot i sits at (100 i, -3 i, 0), so slot 3 is at
    // (300, -9, 0).
    std::vector<Porte_Outil> p(Emplacements + 1);
    for (int i = 1; i <= Emplacements; ++i) {
        // PortesOutilsEtProfils expects slot 1 at (100, -3, 50) after reading OrigineZ=50: the
        // reader replaces Z and keeps this X and Y.
        p[static_cast<std::size_t>(i)].Position = {100.0 * i, -3.0 * i, 0};
        p[static_cast<std::size_t>(i)].Axe = {0, 0, 1};
    }
    return p;
}
// Same circle for the tools; LibellesEtArbre checks that loading keeps these positions.
std::vector<Outil> Outils_Places() {
    std::vector<Outil> o(Emplacements + 1);
    for (int i = 1; i <= Emplacements; ++i)
        o[static_cast<std::size_t>(i)].Position = {100.0 * i, -3.0 * i, 0};
    return o;
}

// The sections are appended verbatim after the [Machine] header, and Nb_Outil is written from any
// int, so the refusal cases can give -1 or 40000; Fichier_Outils(2, "") yields
// "[Machine]\nNom=Essai\nNb_Outil=2\n".
std::string Fichier_Outils(int nb_outil, const std::string& sections) {
    return "[Machine]\nNom=Essai\nNb_Outil=" + std::to_string(nb_outil) + "\n" + sections;
}

struct Cas_Outil {
    const char* nom;
    const char* section; // keys of section "Outil" + slot; "" for a slot without section
    const char* libelle;
    int image;
};

// Slot i of the file is entry i - 1 of the table.
const std::vector<Cas_Outil> Cas_Outils = {
    {"foret sans nom", "Type=3\nDiametre=8.5\nLG=120\n", "T1  Foret 8.5", 4},
    {"nom numerique", "Type=1\nNom=12\nDiametre=10\n", "T2  12", 2},
    {"emplacement vide", "Type=0\nDiametre=10\n", "Emplacement Vide", 1},
    {"tore sans nom", "Type=2\nDiametre=20\nRayonCoin=2\n", "T4  FT20R2", 3},
    {"nom en lettres", "Type=1\nNom=Fraise\nDiametre=10\n", "T5  FB10", 2},
    {"type sans bout forme", "Type=7\nNom=0\nDiametre=6\n", "T6  ", 8},
    {"vide mais nomme", "Type=0\nNom=5\n", "Emplacement Vide", 1},
    {"sans section", "", "Emplacement Vide", 1},
};

// Only rows with a non-empty section get an "[OutilN]" header, so slot 8 is counted by Nb_Outil
// but has no section at all.
std::string Fichier_Cas_Outils() {
    std::string s;
    for (std::size_t i = 0; i < Cas_Outils.size(); ++i)
        if (*Cas_Outils[i].section) s += "[Outil" + std::to_string(i + 1) + "]\n" + Cas_Outils[i].section;
    // Nb_Outil equals the table's size, 8, which is also Emplacements, so every slot is read.
    return Fichier_Outils(static_cast<int>(Cas_Outils.size()), s);
}

} // namespace

// The rows show that a numeric Nom replaces the generated label (slot 2 gives "12"), that a name
// in letters does not (slot 5 "Fraise" gives "FB10"), and that Type 0 hides any name (slot 7).
TEST(Outils, LibellesEtArbre) {
    test::Dossier_Temporaire d;
    const std::string f = d.Ecrire("m.ini", Fichier_Cas_Outils());
    auto outils = Outils_Places();
    Arbre_Outils arbre;
    Init_Arbre_Outils(arbre);
    Journal log;
    ASSERT_TRUE(Charger_Outils(f, outils, arbre, log));
    EXPECT_TRUE(log.Lignes().empty());

    // One root plus one node per slot read: 8 + 1 = 9 nodes.
    ASSERT_EQ(arbre.Noeuds.size(), Cas_Outils.size() + 1);
    EXPECT_EQ(arbre.Noeuds[0].Cle, "LIB");
    EXPECT_EQ(arbre.Noeuds[0].Texte, "8 Outil(s)");
    EXPECT_TRUE(arbre.Noeuds[0].Gras);
    EXPECT_TRUE(arbre.Deplie);
    for (std::size_t i = 1; i <= Cas_Outils.size(); ++i) {
        const auto& c = Cas_Outils[i - 1];
        SCOPED_TRACE(c.nom);
        const auto& n = arbre.Noeuds[i];
        EXPECT_EQ(n.Cle, "Outil" + std::to_string(i));
        EXPECT_EQ(n.Texte, c.libelle);
        // The label built directly from the loaded tool must equal the node text, so the tree and
        // Libelle_Outil agree.
        EXPECT_EQ(Libelle_Outil(outils[i], static_cast<int16_t>(i)), c.libelle);
        EXPECT_EQ(n.Image, c.image);
        // Emptiness follows the loaded Type alone; only empty slots are bold with the fixed
        // background, and the others keep -1.
        const bool vide = outils[i].Type == 0;
        EXPECT_EQ(n.Gras, vide);
        EXPECT_EQ(n.Couleur_Fond, vide ? 192 + 192 * 256 + 255 * 65536 : -1);
        // The slot geometry placed by the loader stays.
        EXPECT_EQ(outils[i].Position, (Vecteur{100.0 * i, -3.0 * i, 0}));
    }
    EXPECT_EQ(outils[2].Nom, "12");
    // Nom "0" is stored as read, though the label of slot 6 shows nothing after "T6  ".
    EXPECT_EQ(outils[5].Nom, "0");
    EXPECT_FLOAT_EQ(outils[1].LG, 120.0f);
    EXPECT_FLOAT_EQ(outils[4].RayonCoin, 2.0f);
}

// Labels are "T", the slot index, two spaces, then the text; a negative diameter keeps its sign,
// and a numeric Nom, even a negative one, replaces the type text.
TEST(Outils, LibellesDirects) {
    Outil o;
    o.Type = 1;
    o.Diametre = 10;
    EXPECT_EQ(Libelle_Outil(o, 1), "T1  FB10");
    // Single precision: the float nearest 0.1 is written 0.1, not 0.100000001490116.
    o.Diametre = 0.1f;
    EXPECT_EQ(Libelle_Outil(o, 12), "T12  FB0.1");
    o.Type = 3;
    o.Diametre = -2.5f;
    EXPECT_EQ(Libelle_Outil(o, 3), "T3  Foret -2.5");
    o.Nom = "-7.25";
    EXPECT_EQ(Libelle_Outil(o, 3), "T3  -7.25");
}

TEST(Outils, LibellesSousLocaleFrancaise) {
    // The name is copied because the pointer setlocale returns may be overwritten by the next
    // call.
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) GTEST_SKIP() << "locale fr_FR.UTF-8 absente";
    test::Dossier_Temporaire d;
    const std::string f = d.Ecrire("m.ini", Fichier_Cas_Outils());
    auto outils = Outils_Places();
    // No Init_Arbre_Outils here: Charger_Outils makes the root itself, as the end of
    // DeuxFaconsDeRefaireLArbre shows.
    Arbre_Outils arbre;
    Journal log;
    const bool lu = Charger_Outils(f, outils, arbre, log);
    // The locale is restored before any ASSERT so that a failure cannot leave later tests under
    // the French locale, whose decimal separator is a comma.
    std::setlocale(LC_ALL, avant.c_str());
    ASSERT_TRUE(lu);
    // The label keeps a point, "8.5", under this locale too.
    EXPECT_EQ(arbre.Noeuds[1].Texte, "T1  Foret 8.5");
}

TEST(Outils, AucunOutilRacineSeule) {
    test::Dossier_Temporaire d;
    const std::string f = d.Ecrire("m.ini", Fichier_Outils(0, "[Outil1]\nType=1\n"));
    auto outils = Outils_Places();
    Arbre_Outils arbre;
    Init_Arbre_Outils(arbre);
    Journal log;
    // Nb_Outil=0 still loads: the root alone, counting zero tools, and the [Outil1] section is
    // ignored.
    ASSERT_TRUE(Charger_Outils(f, outils, arbre, log));
    ASSERT_EQ(arbre.Noeuds.size(), 1u);
    EXPECT_EQ(arbre.Noeuds[0].Texte, "0 Outil(s)");
    EXPECT_EQ(outils[1].Type, 0); // beyond Nb_Outil: not read
}

// Fewer than two nodes: the root stays (what was set on it stays) and only its text
// changes; otherwise the tree is emptied and a fresh root made.
TEST(Outils, DeuxFaconsDeRefaireLArbre) {
    test::Dossier_Temporaire d;
    const std::string deux = d.Ecrire("deux.ini", Fichier_Outils(2, "[Outil1]\nType=1\nDiametre=4\n"));
    const std::string un = d.Ecrire("un.ini", Fichier_Outils(1, "[Outil1]\nType=3\nDiametre=5\n"));
    const std::string zero = d.Ecrire("zero.ini", Fichier_Outils(0, ""));
    Journal log;
    Arbre_Outils arbre;
    Init_Arbre_Outils(arbre);
    // Init_Arbre_Outils leaves a single root with this text and, as FichiersRefuses shows, Deplie
    // false.
    EXPECT_EQ(arbre.Noeuds[0].Texte, "Bibliothèque outil");
    arbre.Noeuds[0].Couleur_Fond = 123; // a mark on the root made at start

    auto outils = Outils_Places();
    // Root alone before: kept, so the mark 123 survives and only the text becomes "2 Outil(s)".
    ASSERT_TRUE(Charger_Outils(deux, outils, arbre, log));
    ASSERT_EQ(arbre.Noeuds.size(), 3u);
    EXPECT_EQ(arbre.Noeuds[0].Texte, "2 Outil(s)");
    EXPECT_EQ(arbre.Noeuds[0].Couleur_Fond, 123);

    outils = Outils_Places();
    // Three nodes before: the tree is emptied and the new root has Couleur_Fond -1.
    ASSERT_TRUE(Charger_Outils(un, outils, arbre, log));
    ASSERT_EQ(arbre.Noeuds.size(), 2u);
    EXPECT_EQ(arbre.Noeuds[0].Cle, "LIB");
    EXPECT_EQ(arbre.Noeuds[0].Texte, "1 Outil(s)");
    EXPECT_EQ(arbre.Noeuds[0].Couleur_Fond, -1);
    EXPECT_EQ(arbre.Noeuds[1].Texte, "T1  Foret 5");

    arbre.Noeuds[0].Couleur_Fond = 456;
    outils = Outils_Places();
    ASSERT_TRUE(Charger_Outils(zero, outils, arbre, log));
    ASSERT_EQ(arbre.Noeuds.size(), 1u);
    EXPECT_EQ(arbre.Noeuds[0].Couleur_Fond, -1); // emptied: two nodes before
    arbre.Noeuds[0].Couleur_Fond = 789;
    // Deplie and Gras are set again even on the kept root.
    arbre.Deplie = false;
    ASSERT_TRUE(Charger_Outils(deux, outils, arbre, log));
    EXPECT_EQ(arbre.Noeuds[0].Couleur_Fond, 789); // root alone before: kept
    EXPECT_TRUE(arbre.Deplie);
    EXPECT_TRUE(arbre.Noeuds[0].Gras);

    // No root at all (the window has not made it): one is made.
    Arbre_Outils vide;
    outils = Outils_Places();
    ASSERT_TRUE(Charger_Outils(un, outils, vide, log));
    ASSERT_EQ(vide.Noeuds.size(), 2u);
    EXPECT_EQ(vide.Noeuds[0].Cle, "LIB");
    EXPECT_EQ(vide.Noeuds[0].Texte, "1 Outil(s)");
    // None of these loads writes to the log.
    EXPECT_TRUE(log.Lignes().empty());
}

// Points hold NB_Point + 1 entries, with entry 0 at the origin; numbers accept spaces around them,
// exponents ("-1.5E+01" is -15) and trailing letters ("30mm" is 30).
TEST(Outils, PortesOutilsEtProfils) {
    test::Dossier_Temporaire d;
    const std::string f =
        d.Ecrire("m.ini", Fichier_Outils(2, "[Porte_Outil1]\nNom=7\nRemarque=abc\nNB_Point=3\n"
                                            "OrigineZ=50\nDec_Z=12.5\nP1=10,0\nP2= 20 , 5.5\n"
                                            "P3=-1.5E+01,30mm\n"
                                            "[Porte_Outil3]\nNB_Point=1\nP1=1,1\n"));
    auto portes = Portes_Placees();
    Journal log;
    ASSERT_TRUE(Charger_Portes_Outils(f, portes, log));
    EXPECT_TRUE(log.Lignes().empty());
    const auto& p = portes[1];
    EXPECT_EQ(p.Nom, "7");
    EXPECT_EQ(p.Remarque, "0");
    EXPECT_EQ(p.NB_Point, 3);
    EXPECT_EQ(p.Position, (Vecteur{100, -3, 50}));
    EXPECT_EQ(p.Axe, (Vecteur{0, 0, 1}));
    EXPECT_DOUBLE_EQ(p.Dec_Z, 12.5);
    ASSERT_EQ(p.Points.size(), 4u);
    EXPECT_EQ(p.Points[0].Rayon, 0.0);
    EXPECT_EQ(p.Points[0].Hauteur, 0.0);
    const double attendus[4][2] = {{0, 0}, {10, 0}, {20, 5.5}, {-15, 30}};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(p.Points[static_cast<std::size_t>(k)].Rayon, attendus[k][0]);
        EXPECT_DOUBLE_EQ(p.Points[static_cast<std::size_t>(k)].Hauteur, attendus[k][1]);
    }
    // Slot 2 has no section: an empty slot without holder; slot 3 lies beyond Nb_Outil.
    EXPECT_EQ(portes[2].NB_Point, 0);
    // A slot within Nb_Outil without a section still gets the origin point and Nom "0"; slot 3 is
    // left as placed, its Points empty.
    EXPECT_EQ(portes[2].Points.size(), 1u);
    EXPECT_EQ(portes[2].Nom, "0");
    EXPECT_EQ(portes[3].NB_Point, 0);
    EXPECT_TRUE(portes[3].Points.empty());
}

namespace {
struct Cas_Refus {
    const char* nom;
    bool portes; // read by Charger_Portes_Outils, else by Charger_Outils
    std::string contenu;
    const char* section_cle; // "[section] key" expected in the log line
};

// Slot 1 is always valid, so that a refusal also proves nothing was half written.
const std::string Slot1_Valide = "[Porte_Outil1]\nNB_Point=1\nP1=5,5\n[Outil1]\nType=1\nDiametre=3\n";

// Limits shown: Nb_Outil between 0 and the 8 slots and within 16 bits, NB_Point not negative,
// every point P1..PN present with exactly two numbers and a non-empty height, Type within 16 bits
// and Diametre within single precision (1e39 is above its largest value).
const std::vector<Cas_Refus> Cas_Refus_Fichier = {
    {"plus d'outils que d'emplacements", true, Fichier_Outils(9, Slot1_Valide), "[Machine] Nb_Outil"},
    {"plus d'outils que d'emplacements (outils)", false, Fichier_Outils(9, Slot1_Valide),
     "[Machine] Nb_Outil"},
    {"nombre d'outils negatif", false, Fichier_Outils(-1, Slot1_Valide), "[Machine] Nb_Outil"},
    {"nombre d'outils hors 16 bits", true, Fichier_Outils(40000, Slot1_Valide), "[Machine] Nb_Outil"},
    {"nombre de points negatif", true, Fichier_Outils(2, Slot1_Valide + "[Porte_Outil2]\nNB_Point=-2\n"),
     "[Porte_Outil2] NB_Point"},
    {"point absent", true, Fichier_Outils(2, Slot1_Valide + "[Porte_Outil2]\nNB_Point=2\nP1=1,2\n"),
     "[Porte_Outil2] P2"},
    {"point sans virgule", true, Fichier_Outils(2, Slot1_Valide + "[Porte_Outil2]\nNB_Point=1\nP1=10\n"),
     "[Porte_Outil2] P1"},
    {"point a trois nombres", true,
     Fichier_Outils(2, Slot1_Valide + "[Porte_Outil2]\nNB_Point=1\nP1=1,2,3\n"), "[Porte_Outil2] P1"},
    {"point en lettres", true, Fichier_Outils(2, Slot1_Valide + "[Porte_Outil2]\nNB_Point=1\nP1=a,5\n"),
     "[Porte_Outil2] P1"},
    {"hauteur vide", true, Fichier_Outils(2, Slot1_Valide + "[Porte_Outil2]\nNB_Point=1\nP1=10,\n"),
     "[Porte_Outil2] P1"},
    {"type hors 16 bits", false, Fichier_Outils(2, Slot1_Valide + "[Outil2]\nType=1e6\n"), "[Outil2] Type"},
    {"diametre hors simple precision", false,
     Fichier_Outils(2, Slot1_Valide + "[Outil2]\nType=1\nDiametre=1e39\n"), "[Outil2] Diametre"},
};
} // namespace

// A refusal returns false, leaves slot 1 and the tree as they were before the call, writes exactly
// one line naming the file and "[section] key", and leaves the indicator at its default.
TEST(Outils, FichiersRefuses) {
    test::Dossier_Temporaire d;
    for (const auto& c : Cas_Refus_Fichier) {
        SCOPED_TRACE(c.nom);
        // Each case rewrites the same file and uses a fresh Journal, so the single expected line
        // belongs to this case.
        const std::string f = d.Ecrire("refus.ini", c.contenu);
        Journal log;
        if (c.portes) {
            auto portes = Portes_Placees();
            EXPECT_FALSE(Charger_Portes_Outils(f, portes, log));
            EXPECT_EQ(portes[1].NB_Point, 0);
            EXPECT_TRUE(portes[1].Points.empty());
        } else {
            auto outils = Outils_Places();
            Arbre_Outils arbre;
            Init_Arbre_Outils(arbre);
            EXPECT_FALSE(Charger_Outils(f, outils, arbre, log));
            EXPECT_EQ(outils[1].Type, 0);
            ASSERT_EQ(arbre.Noeuds.size(), 1u);
            EXPECT_EQ(arbre.Noeuds[0].Texte, "Bibliothèque outil");
            EXPECT_FALSE(arbre.Deplie);
        }
        ASSERT_EQ(log.Lignes().size(), 1u);
        const std::string& ligne = log.Lignes()[0];
        EXPECT_NE(ligne.find(f), std::string::npos) << ligne;
        EXPECT_NE(ligne.find(c.section_cle), std::string::npos) << ligne;
        EXPECT_EQ(log.Voyant_Visible(), Journal::Voyant_Defaut);
    }
}

namespace {
struct Cas_Macro {
    const char* ligne;
    bool accepte;
    Valeurs_Axes attendu;
};
// Index 0 is never written by a line; fields 1 to 7 go to axes 1 to 7.
constexpr Valeurs_Axes Avant{0, 1, 2, 3, 4, 5, 6, 7};
// The values a "C" field takes.
constexpr Valeurs_Axes Depart{0, 10, 20, 30, 40, 50, 60, 70};
} // namespace

// Only an exact "#" keeps the axis and only an exact "C" takes Depart's value: "# ", " C" and "c"
// read as 0, as does an empty field, while "12mm" reads 12; axes after the last field keep their
// value, and an empty line changes nothing.
TEST(MacroOutil, LignesDeMouvement) {
    const std::vector<Cas_Macro> cas = {
        {"#,#,C,100,-90", true, {0, 1, 2, 30, 100, -90, 6, 7}},
        {"# ,5", true, {0, 0, 5, 3, 4, 5, 6, 7}},
        {"", true, Avant},
        {"#,#,100", true, {0, 1, 2, 100, 4, 5, 6, 7}},
        {"C,C,C,C,C", true, {0, 10, 20, 30, 40, 50, 6, 7}},
        {"5,", true, {0, 5, 0, 3, 4, 5, 6, 7}},
        {"c, C,12mm,1.5E+01", true, {0, 0, 0, 12, 15, 5, 6, 7}},
        {"1,2,3,4,5,6,7", true, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"-1,-2,-3,-4,-5,-6,-7", true, {0, -1, -2, -3, -4, -5, -6, -7}},
        {"1,2,3,4,5,6,7,8", false, Avant},
        {",,,,,,,", false, Avant},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne);
        Valeurs_Axes dest = Avant;
        // A refused line (eight fields, even empty ones) leaves dest exactly as Avant.
        EXPECT_EQ(Lire_Macro_Outil(c.ligne, dest, Depart), c.accepte);
        EXPECT_EQ(dest, c.attendu);
    }
}

TEST(MacroOutil, LectureDuFichier) {
    test::Dossier_Temporaire d;
    // MvtB1 is missing (it sets nothing); every count reaches a line of its phase.
    const std::string f = d.Ecrire("m.ini", "[Macro_outil]\nMvtA=2\nMvtB=2\nMvtC=1.5\nMvtD=-1\n"
                                            "MvtA1=1,2,3,4,5,6,7,8\nMvtA2=#\nMvtB2=#,#,100\nMvtC2=\n");
    Journal log;
    // MvtC=1.5 reads as 2, and MvtD=-1 is kept as read.
    const auto comptes = Lire_Comptes_Macro(f, log);
    ASSERT_TRUE(comptes.has_value());
    EXPECT_EQ(comptes->MvtA, 2);
    EXPECT_EQ(comptes->MvtB, 2);
    EXPECT_EQ(comptes->MvtC, 2);
    EXPECT_EQ(comptes->MvtD, -1);

    Valeurs_Axes dest = Avant;
    EXPECT_TRUE(Appliquer_Mouvement_Macro(*comptes, 'B', 2, dest, Depart, log));
    EXPECT_EQ(dest, (Valeurs_Axes{0, 1, 2, 100, 4, 5, 6, 7}));
    EXPECT_TRUE(Appliquer_Mouvement_Macro(*comptes, 'B', 1, dest, Depart, log)); // missing key: nothing moves
    EXPECT_TRUE(Appliquer_Mouvement_Macro(*comptes, 'C', 1, dest, Depart, log));
    EXPECT_EQ(dest, (Valeurs_Axes{0, 1, 2, 100, 4, 5, 6, 7}));
    EXPECT_TRUE(log.Lignes().empty());

    // MvtA1 has eight fields: the move is refused, dest is unchanged, and one log line names the
    // file, section and key.
    EXPECT_FALSE(Appliquer_Mouvement_Macro(*comptes, 'A', 1, dest, Depart, log));
    EXPECT_EQ(dest, (Valeurs_Axes{0, 1, 2, 100, 4, 5, 6, 7}));
    ASSERT_EQ(log.Lignes().size(), 1u);
    EXPECT_NE(log.Lignes()[0].find(f + " [Macro_outil] MvtA1"), std::string::npos) << log.Lignes()[0];

    // A count beyond 16 bits refuses the whole read, with one line naming MvtB.
    const std::string g = d.Ecrire("n.ini", "[Macro_outil]\nMvtA=1\nMvtA1=#\nMvtB=40000\n");
    Journal log2;
    EXPECT_FALSE(Lire_Comptes_Macro(g, log2).has_value());
    ASSERT_EQ(log2.Lignes().size(), 1u);
    EXPECT_NE(log2.Lignes()[0].find("[Macro_outil] MvtB"), std::string::npos) << log2.Lignes()[0];
}

// A count beyond the lines present would replay missing lines, each a move to nowhere, up to
// 32767 times per tool change: refused in the form of the other limits of the file.
TEST(MacroOutil, CompteAuDelaDesLignesRefuse) {
    struct Cas {
        const char* nom;
        std::string texte;
        const char* cle;   // refused key, or "" when read
        const char* motif; // part of the log line
    };
    const std::vector<Cas> cas = {
        {"compte au-dela de la derniere ligne", "MvtA=5\nMvtA1=#\nMvtA3=#\n", "MvtA", "dernière ligne MvtA3"},
        {"32767 sans aucune ligne", "MvtD=32767\n", "MvtD", "aucune ligne MvtD1"},
        {"ligne manquante au milieu", "MvtC=3\nmvtc1=#\nMVTC3=#\n", "", ""},
        {"cle voisine ignoree", "MvtB=2\nMvtB1=#\nMvtB02=#\nMvtBx2=#\n", "MvtB", "dernière ligne MvtB1"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // A fresh folder per case keeps each file's name and content apart.
        test::Dossier_Temporaire d;
        const std::string f = d.Ecrire("m.ini", "[Macro_outil]\n" + c.texte);
        Journal log;
        const auto m = Lire_Comptes_Macro(f, log);
        if (std::string(c.cle).empty()) {
            EXPECT_TRUE(m.has_value());
            EXPECT_TRUE(log.Lignes().empty());
            continue;
        }
        EXPECT_FALSE(m.has_value());
        ASSERT_EQ(log.Lignes().size(), 1u);
        // The log line gives the file, section and refused key, then a reason citing the last line
        // found or its absence.
        EXPECT_NE(log.Lignes()[0].find("Macro outil refusée : " + f + " [Macro_outil] " + c.cle + " : "),
                  std::string::npos)
            << log.Lignes()[0];
        EXPECT_NE(log.Lignes()[0].find(c.motif), std::string::npos) << log.Lignes()[0];
    }
}
