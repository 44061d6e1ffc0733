// Machine definition reader: the values it reads and the replacements for missing
// keys, and the refusal of files that break the limits of the model.
#include <gtest/gtest.h>

#include "machine/definition_machine.h"
#include "base/journal.h"
#include "test_support.h"

using namespace halvex;
using halvex::test::Dossier_Temporaire;

namespace {

// A small valid machine: elements 0..3, two children on element 0, tripod points on 2.
std::string Definition_Base() {
    // Builds the reference file with CR LF line ends. Element=3 must yield four elements (indices
    // 0 to 3, as the first test asserts). Element0 names children 2 and 3 through Element_V1 and
    // Element_V2, and carries a Tripode1_X that must be ignored because Element_Tripode is 2.
    // Element3's Mini_axe is the largest 32-bit signed value, the edge the refusal cases push past
    // by one. Keys left out (grid, piece colour, several colours and vector parts) exercise the
    // replacement values.
    return "[Machine]\r\n"
           "Nom=Essai\r\nType=3\r\nElement=3\r\nNB_axe=2\r\nElement_Fixe=0\r\nElement_Tripode=2\r\n"
           "Element_Principaux=1\r\nElement_Collision=1\r\n"
           "Xm_base=30\r\nYm_base=0\r\nZm_base=45\r\nZoom_base=0.001\r\nPosX_base=5\r\nPosY_base=-5\r\n"
           "Position0_X=1\r\nPosition0_Y=2\r\nPosition0_Z=3\r\nOrientation0_Z=1\r\n"
           "[Element0]\r\nNom=Bati\r\nFichier=bati.stl\r\nCouleur=7\r\nElement_Associe=2\r\n"
           "Element_V1=2\r\nElement_V2=3\r\nTripode1_X=99\r\n"
           "[Element1]\r\nNom=A1\r\nType_axe=1\r\nVecteur_X=1\r\nMini_axe=-30\r\nMaxi_axe=30\r\nOrigine_Z="
           "1000\r\n"
           "[Element2]\r\nNom=A2\r\nType_axe=2\r\nCouleur=12\r\n"
           "Tripode1_X=1\r\nTripode1_Y=2\r\nTripode1_Z=3\r\nTripode2_X=4\r\nTripode3_Z=9\r\n"
           "[Element3]\r\nNom=A3\r\nMini_axe=2147483647\r\n"
           "[Magasin]\r\nPositionMagasin=0\r\nMini_axe=1\r\nMaxi_axe=8\r\nNom=Carrousel\r\nCouleur=3\r\n";
}

// Holds every output of one read plus its result. Each case starts from default-constructed
// outputs; the refusal test fills them first to prove a failed read leaves them as they were.
struct Lecture {
    Definition_Machine machine;
    Etat_Vue vue;
    Grille grille;
    Couleur_RGB piece;
    Journal log;
    bool ok = false;
};

// The outputs land directly in the members of l; only the boolean result is stored here.
void Lire(const std::string& chemin, Lecture& l) {
    l.ok = Charger_Definition_Machine(chemin, l.machine, l.vue, l.grille, l.piece, l.log);
}

} // namespace

// Reads the reference file and checks each kind of value: given keys, palette colours, vectors
// with missing parts, the child list, tripod points, the magazine, the views, the grid and the
// piece colour.
TEST(DefinitionMachine, LitLesSectionsEtLesRemplacements) {
    Dossier_Temporaire d;
    Lecture l;
    Lire(d.Ecrire("m.ini", Definition_Base()), l);
    ASSERT_TRUE(l.ok);
    const auto& m = l.machine;
    ASSERT_EQ(m.Elements.size(), 4u);
    EXPECT_EQ(m.Nom, "Essai");
    EXPECT_EQ(m.Type, 3);
    EXPECT_EQ(m.NB_axe, 2);
    EXPECT_EQ(m.Element_Tripode, 2);
    EXPECT_EQ(m.Position0, (Vecteur{1, 2, 3}));
    // Only Orientation0_Z is given, so X and Y are 0.
    EXPECT_EQ(m.Orientation0, (Vecteur{0, 0, 1}));
    // Couleur=7 goes through the palette to {192,192,192} and Couleur=12 to {255,0,0}.
    EXPECT_EQ(m.Elements[0].Couleur, (Couleur_RGB{192, 192, 192}));
    EXPECT_EQ(m.Elements[2].Couleur, (Couleur_RGB{255, 0, 0}));
    // The list starts with a 0 in slot 0, followed by Element_V1=2 and Element_V2=3.
    EXPECT_EQ(m.Elements[0].Element_V, (std::vector<int16_t>{0, 2, 3}));
    // Only Origine_Z is given; the other two parts are 0.
    EXPECT_EQ(m.Elements[1].Origine, (Vecteur{0, 0, 1000}));
    EXPECT_EQ(m.Elements[1].Vecteur_Axe, (Vecteur{1, 0, 0}));
    EXPECT_EQ(m.Elements[1].Mini_axe, -30);
    // 2147483647 is accepted because it still fits in 32 bits.
    EXPECT_EQ(m.Elements[3].Mini_axe, 2147483647);
    // Tripod points only from the section of Element_Tripode.
    EXPECT_TRUE(m.Elements[0].Tripode.empty());
    // Four slots for three points: slot 0 is not filled from the file, and Tripode1 to Tripode3 go
    // to slots 1 to 3. Tripode2 gives only X and Tripode3 only Z, so their missing parts are 0.
    ASSERT_EQ(m.Elements[2].Tripode.size(), 4u);
    EXPECT_EQ(m.Elements[2].Tripode[1], (Vecteur{1, 2, 3}));
    EXPECT_EQ(m.Elements[2].Tripode[2], (Vecteur{4, 0, 0}));
    EXPECT_EQ(m.Elements[2].Tripode[3], (Vecteur{0, 0, 9}));
    // Magazine with PositionMagasin 0: only the limits are read.
    EXPECT_EQ(m.PositionMagasin, 0);
    EXPECT_EQ(m.Magasin.Maxi_axe, 8);
    EXPECT_EQ(m.Magasin.Mini_axe, 1);
    // The name and colour stay empty even though [Magasin] gives Nom and Couleur.
    EXPECT_EQ(m.Magasin.Nom, "");
    EXPECT_EQ(m.Magasin.Couleur, (Couleur_RGB{}));
    // Views, grid and piece colour.
    EXPECT_FLOAT_EQ(l.vue.Xm_base, 30);
    EXPECT_FLOAT_EQ(l.vue.Zoom, 0.001f);
    EXPECT_FLOAT_EQ(l.vue.PosY, -5);
    // None of the grid keys is in the file, so all three take their replacement values 50, 50 and
    // 20.
    EXPECT_EQ(l.grille.GrilleX, 50);
    EXPECT_EQ(l.grille.GrilleY, 50);
    EXPECT_EQ(l.grille.PasGrille, 20);
    // There is no Couleur_Piece key, so the piece gets the replacement colour {255,128,0}.
    EXPECT_EQ(l.piece, (Couleur_RGB{255, 128, 0}));
    // A successful read writes nothing to the log.
    EXPECT_TRUE(l.log.Lignes().empty());
}

// Couleur_Piece=255 becomes red {255,0,0} and 16711680 becomes {0,0,255}. A zero colour falls back
// to {255,128,0}, as if the key were missing. GrilleX=0 likewise falls back to 50, while 12 is
// kept.
TEST(DefinitionMachine, CouleurPieceEtGrille) {
    struct Cas {
        const char* nom;
        std::string ajout;
        Couleur_RGB piece;
        int16_t grilleX;
    };
    const std::vector<Cas> cas = {
        {"rouge", "Couleur_Piece=255\r\nGrilleX=0\r\n", {255, 0, 0}, 50},
        {"bleu", "Couleur_Piece=16711680\r\nGrilleX=12\r\n", {0, 0, 255}, 12},
        {"zero", "Couleur_Piece=0\r\n", {255, 128, 0}, 50},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Dossier_Temporaire d;
        std::string def = Definition_Base();
        // "Nom=Essai" is the first key of [Machine], so the added lines go into that section.
        def.insert(def.find("Nom=Essai"), c.ajout);
        Lecture l;
        Lire(d.Ecrire("m.ini", def), l);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.piece, c.piece);
        EXPECT_EQ(l.grille.GrilleX, c.grilleX);
    }
}

TEST(DefinitionMachine, MagasinLuQuandPositionNonNulle) {
    Dossier_Temporaire d;
    std::string def = Definition_Base();
    // 17 is the length of "PositionMagasin=0". The replacement also adds Type_axe and Vecteur_Z to
    // [Magasin], and the existing CR LF ends the last added line.
    def.replace(def.find("PositionMagasin=0"), 17, "PositionMagasin=2\r\nType_axe=6\r\nVecteur_Z=1");
    Lecture l;
    Lire(d.Ecrire("m.ini", def), l);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.machine.Magasin.Nom, "Carrousel");
    EXPECT_EQ(l.machine.Magasin.Type_axe, 6);
    // Couleur=3 goes through the palette to {0,128,128}.
    EXPECT_EQ(l.machine.Magasin.Couleur, (Couleur_RGB{0, 128, 128}));
    EXPECT_EQ(l.machine.Magasin.Vecteur_Axe, (Vecteur{0, 0, 1}));
}

// Each case changes the first match of one key in the reference file so that it breaks a limit.
// The read must fail, leave every output as it was, and write exactly one log line naming the file
// path, the section and the key.
TEST(DefinitionMachine, RefusDesFichiersHorsLimites) {
    struct Cas {
        const char* nom;
        std::string cherche, remplace;
        std::string attendu; // section and key named by the log line
    };
    const std::vector<Cas> cas = {
        {"Element negatif", "Element=3", "Element=-1", "[Machine] Element"},
        {"NB_axe trop grand", "NB_axe=2", "NB_axe=3", "[Machine] NB_axe"},
        {"Element_V hors liste", "Element_V2=3", "Element_V2=4", "[Element0] Element_V2"},
        {"Element_Tripode hors liste", "Element_Tripode=2", "Element_Tripode=7", "[Machine] Element_Tripode"},
        {"Element_Collision negatif", "Element_Collision=1", "Element_Collision=-1",
         "[Machine] Element_Collision"},
        {"Element_Fixe hors liste", "Element_Fixe=0", "Element_Fixe=4", "[Machine] Element_Fixe"},
        {"Element_Principaux hors liste", "Element_Principaux=1", "Element_Principaux=9",
         "[Machine] Element_Principaux"},
        {"Couleur 16", "Couleur=12", "Couleur=16", "[Element2] Couleur"},
        {"Type_axe hors 16 bits", "Type_axe=2", "Type_axe=40000", "[Element2] Type_axe"},
        {"Mini_axe hors 32 bits", "Mini_axe=2147483647", "Mini_axe=2147483648", "[Element3] Mini_axe"},
        {"Element_Associe negatif", "Element_Associe=2", "Element_Associe=-2", "[Element0] Element_Associe"},
        {"enfant qui se contient", "[Element3]\r\n", "[Element3]\r\nElement_Associe=1\r\nElement_V1=0\r\n",
         "Element_V"},
        {"magasin negatif", "Maxi_axe=8", "Maxi_axe=-8", "[Magasin] Maxi_axe"},
        {"corps supplémentaire hors liste", "Element_Collision=1",
         "Element_Collision=1\r\nElements_Collision_Supplementaires=2,4",
         "[Machine] Elements_Collision_Supplementaires"},
        {"corps supplémentaire illisible", "Element_Collision=1",
         "Element_Collision=1\r\nElements_Collision_Supplementaires=2;3",
         "[Machine] Elements_Collision_Supplementaires"},
        {"corps supplémentaire négatif", "Element_Collision=1",
         "Element_Collision=1\r\nElements_Collision_Supplementaires=-2",
         "[Machine] Elements_Collision_Supplementaires"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Dossier_Temporaire d;
        std::string def = Definition_Base();
        const auto p = def.find(c.cherche);
        // Guards against a search text missing from the reference file, so replace is never called
        // at npos.
        ASSERT_NE(p, std::string::npos);
        def.replace(p, c.cherche.size(), c.remplace);
        const std::string chemin = d.Ecrire("m.ini", def);
        Lecture l;
        // Non-default values put in before the read; the checks below prove that a refusal does
        // not overwrite any of them.
        l.machine.Nom = "Precedente";
        l.machine.Elements.resize(2);
        l.vue.Xm = 12;
        l.grille.PasGrille = 7;
        l.piece = {1, 2, 3};
        Lire(chemin, l);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.machine.Nom, "Precedente");
        EXPECT_EQ(l.machine.Elements.size(), 2u);
        EXPECT_EQ(l.vue.Xm, 12);
        EXPECT_EQ(l.grille.PasGrille, 7);
        EXPECT_EQ(l.piece, (Couleur_RGB{1, 2, 3}));
        // Exactly one line per refusal, even though the breaking value is the only fault.
        ASSERT_EQ(l.log.Lignes().size(), 1u);
        const std::string& ligne = l.log.Lignes()[0];
        EXPECT_NE(ligne.find(chemin), std::string::npos) << ligne;
        EXPECT_NE(ligne.find(c.attendu), std::string::npos) << ligne;
        EXPECT_EQ(l.log.Voyant_Visible(), 2);
    }
}

// Only the listed elements that are neither the collision element nor already listed are kept, in
// first-seen order. Blanks are trimmed and empty items between commas are skipped.
TEST(DefinitionMachine, ElementsDeCollisionSupplementaires) {
    // Missing or empty: none, as machine files without the key have always behaved.
    struct Cas {
        const char* nom;
        const char* ligne; // added to section "Machine", or nothing
        std::vector<int16_t> attendu;
    };
    const std::vector<Cas> cas = {
        {"clé absente", "", {}},
        {"clé vide", "Elements_Collision_Supplementaires=\r\n", {}},
        {"liste", "Elements_Collision_Supplementaires=3,0,2\r\n", {3, 0, 2}},
        {"blancs et virgules en trop", "Elements_Collision_Supplementaires= 3 , ,2,\r\n", {3, 2}},
        // The collision element has its own check; a number listed twice is checked once.
        {"élément de collision et doublon", "Elements_Collision_Supplementaires=1,3,3\r\n", {3}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Dossier_Temporaire d;
        std::string def = Definition_Base();
        // Inserting before "[Element0]" places the line at the end of [Machine]. An empty line
        // inserts nothing, which gives the missing-key case.
        def.insert(def.find("[Element0]"), c.ligne);
        Lecture l;
        Lire(d.Ecrire("m.ini", def), l);
        // On failure, the first log line is printed to show why the read was refused.
        ASSERT_TRUE(l.ok) << (l.log.Lignes().empty() ? "" : l.log.Lignes()[0]);
        EXPECT_EQ(l.machine.Elements_Collision_Supplementaires, c.attendu);
    }
}

// The two triangles share the diagonal from (1000,-1000) to (-1000,1000) and together cover the
// square from -1000 to 1000 in X and Y at the given Z.
TEST(PlanGrille, DeuxTrianglesALaHauteur) {
    Grille g;
    Init_Plan_Grille(g, -50);
    EXPECT_EQ(g.Triangle_Grille_1.Sommet1, (Vecteur{-1000, -1000, -50}));
    EXPECT_EQ(g.Triangle_Grille_1.Sommet2, (Vecteur{1000, -1000, -50}));
    EXPECT_EQ(g.Triangle_Grille_1.Sommet3, (Vecteur{-1000, 1000, -50}));
    EXPECT_EQ(g.Triangle_Grille_2.Sommet1, (Vecteur{1000, 1000, -50}));
    EXPECT_EQ(g.Triangle_Grille_2.Sommet2, (Vecteur{1000, -1000, -50}));
    EXPECT_EQ(g.Triangle_Grille_2.Sommet3, (Vecteur{-1000, 1000, -50}));
}

// The palette returns packed integers. Index 12 gives 255 in the lowest byte and index 1 gives 128
// in the third byte, which matches the RGB results {255,0,0} and {0,128,128} seen in the reader
// tests.
TEST(Palette, SeizeCouleurs) {
    EXPECT_EQ(Couleur_Palette(0), 0);
    EXPECT_EQ(Couleur_Palette(1), 128 * 65536);
    EXPECT_EQ(Couleur_Palette(12), 255);
    EXPECT_EQ(Couleur_Palette(15), 0xFFFFFF);
    EXPECT_EQ(Couleur_Palette(7), 0xC0C0C0);
}
