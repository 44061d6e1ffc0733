// STL reading (ASCII and binary, errors, real files) and the box partition of a mesh.
#include "machine/import_stl.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <random>
#include <sstream>

#include "geometry/fonction.h"
#include "geometry/intersection.h"
#include "geometry/texte.h"
#include "test_support.h"

namespace halvex {
namespace {

// A log that keeps every line, even past the capacity of the area.
struct Journal_Complet {
    // The lines are copied here by the callback below, so a test can compare the whole sequence.
    Journal log;
    std::vector<std::string> lignes;
    Journal_Complet() {
        // The high capacity lets the Journal itself keep every line during large reads.
        log.Fixer_Capacite(100000);
        // The lambda captures this, so lignes must belong to the same object as log.
        log.Sur_Ligne = [this](const std::string& l) { lignes.push_back(l); };
    }
};

// One facet with normal 0 0 1 in a solid named "part". substr(11) drops its first line, "solid
// part\n", which is 11 characters long.
const char* const Neuf_Lignes = "solid part\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                                "vertex 0 1 0\nendloop\nendfacet\nendsolid part\n";

// Writes each facet with normal 0 0 1 and vertices formatted by Texte_Decimal, using the given
// line end on every line, in a solid named "essai".
std::string Texte_Ascii(const std::vector<Facette>& f, const std::string& fin = "\n") {
    std::string t = "solid essai" + fin;
    auto v = [&](const Vecteur& p) {
        return "vertex " + Texte_Decimal(p.X) + " " + Texte_Decimal(p.Y) + " " + Texte_Decimal(p.Z) + fin;
    };
    for (const auto& x : f)
        t += "facet normal 0 0 1" + fin + "outer loop" + fin + v(x.Sommet1) + v(x.Sommet2) + v(x.Sommet3) +
             "endloop" + fin + "endfacet" + fin;
    return t + "endsolid essai" + fin;
}

// Appends the four bytes of v, lowest byte first, as the binary STL format stores its integers.
void Ajouter_LE(std::string& s, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        s.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}
// Binary STL holds single-precision floats, so v is narrowed to float before its bits are written.
void Ajouter_Reel(std::string& s, double v) {
    Ajouter_LE(s, std::bit_cast<uint32_t>(static_cast<float>(v)));
}

// The binary layout: an 80-byte header (padded with NUL or cut), a 4-byte facet count, then 50
// bytes per facet: 12 floats (the normal 0 0 1 and three vertices) and a 2-byte attribute. The
// size is 84 + 50·n, so 2 facets take 184 bytes and 3 take 234, the figures in the refusal
// messages below.
std::string Texte_Binaire(const std::string& entete, const std::vector<Facette>& f) {
    std::string s = entete;
    s.resize(80, '\0');
    Ajouter_LE(s, static_cast<uint32_t>(f.size()));
    for (const auto& x : f) {
        for (double c : {0.0, 0.0, 1.0})
            Ajouter_Reel(s, c);
        for (const Vecteur* p : {&x.Sommet1, &x.Sommet2, &x.Sommet3}) {
            Ajouter_Reel(s, p->X);
            Ajouter_Reel(s, p->Y);
            Ajouter_Reel(s, p->Z);
        }
        s += std::string(2, '\0');
    }
    return s;
}

// Small random triangles: the first vertex lies anywhere in the cube ±etendue, and the other two
// lie within etendue/10 of it on each axis.
std::vector<Facette> Facettes_Au_Hasard(std::mt19937& g, int n, double etendue) {
    std::uniform_real_distribution<double> u(-etendue, etendue), d(-etendue / 10, etendue / 10);
    std::vector<Facette> f;
    for (int i = 0; i < n; ++i) {
        const Vecteur c{u(g), u(g), u(g)};
        f.push_back({c, {c.X + d(g), c.Y + d(g), c.Z + d(g)}, {c.X + d(g), c.Y + d(g), c.Z + d(g)}});
    }
    return f;
}

// Seeds its own generator, so the same seed always rebuilds the same facets and the same file.
std::vector<Facette> Facettes_Graine(unsigned graine, int n, double etendue) {
    std::mt19937 g(graine);
    return Facettes_Au_Hasard(g, n, etendue);
}

// Rounded to single precision. The volatile keeps GCC 12's SLP vectoriser from folding
// a pair of double -> float -> double conversions away (seen at -O2).
double Simple(double x) {
    volatile float r = static_cast<float>(x);
    return r;
}
// Rounds every coordinate as a binary file stores it, so the comparison with the vertices read
// back can be exact.
Vecteur Arrondi_Simple(const Vecteur& v) {
    return {Simple(v.X), Simple(v.Y), Simple(v.Z)};
}

// One read of a file into an emptied mesh, keeping the returned solid name, every log line and the
// message boxes shown.
struct Lecture {
    Maillage m;
    std::string nom;
    Journal_Complet j;
    test::Interface_Test ui;
    Lecture(const std::string& chemin, bool trace = true) {
        Vider_Maillage(m);
        // trace defaults to true, which makes the reader write the "CHARGEMENT DE" line.
        nom = Lire_STL(chemin, m, trace, j.log, ui);
    }
};

// A line is read as a vector only when it holds the lowercase word "vertex" or "normal"; if it
// holds both, "vertex" is used. On false the vector is left as it was ({9,9,9}). The short-line
// cases record what is read: with two numbers only the first is kept, and with one number all
// three parts are 0.
TEST(LireVecteurSTL, Lignes) {
    struct Cas {
        const char* nom;
        const char* ligne;
        bool lu;
        Vecteur attendu;
    };
    const std::vector<Cas> cas = {
        {"normale", "facet normal 0 0 1", true, {0, 0, 1}},
        {"sommet, tabulations et blancs multiples", "  vertex\t1.5  -2e1\t\t3", true, {1.5, -20, 3}},
        {"exposant", "vertex -1.5e-03 1E2 +.5", true, {-0.0015, 100, 0.5}},
        {"CR final", "vertex 1 2 3\r", true, {1, 2, 3}},
        {"deux nombres seulement", "vertex 1 2", true, {1, 0, 0}},
        {"un nombre seulement", "vertex 5", true, {0, 0, 0}},
        {"sommet l'emporte sur normale", "normal 7 8 9 vertex 1 2 3", true, {1, 2, 3}},
        {"ni l'un ni l'autre", "outer loop", false, {9, 9, 9}},
        {"majuscules", "VERTEX 1 2 3", false, {9, 9, 9}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Vecteur v{9, 9, 9};
        EXPECT_EQ(Lire_Vecteur_STL(c.ligne, v), c.lu);
        EXPECT_EQ(v, c.attendu);
    }
}

// Lowercase keywords only: a file written in capitals gives no facet and no name. The name is
// trimmed of blanks and tabs, and a later endsolid name replaces the solid name. Every line end
// style and a missing final line end read the same. The log always holds exactly the two lines
// checked below.
TEST(LireSTL, FichiersAscii) {
    struct Cas {
        const char* nom;
        std::string texte;
        int32_t facettes;
        std::string solide;
    };
    const std::vector<Cas> cas = {
        {"neuf lignes", Neuf_Lignes, 1, "part"},
        {"endsolid remplace le nom",
         "solid part\n" + std::string(Neuf_Lignes).substr(11) + "endsolid other\n", 1, "other"},
        {"solid seul", "solid\nendsolid\n", 0, ""},
        {"tabulation et blancs autour du nom", "\t solid\t  mon nom  \r\n", 0, "mon nom"},
        {"mots-clés en capitales",
         "SOLID A\nFACET NORMAL 0 0 1\nOUTER LOOP\nVERTEX 0 0 0\nVERTEX 1 0 0\n"
         "VERTEX 0 1 0\nENDLOOP\nENDFACET\nENDSOLID A\n",
         0, ""},
        {"fins de ligne CR LF", Texte_Ascii(Facettes_Graine(1, 3, 10), "\r\n"), 3, "essai"},
        {"fins de ligne CR seul", Texte_Ascii(Facettes_Graine(2, 3, 10), "\r"), 3, "essai"},
        {"sans fin de ligne finale", std::string(Neuf_Lignes, std::strlen(Neuf_Lignes) - 1), 1, "part"},
        {"vide", "", 0, ""},
    };
    test::Dossier_Temporaire d;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string chemin = d.Ecrire("a.stl", c.texte);
        Lecture l(chemin);
        EXPECT_EQ(l.nom, c.solide);
        EXPECT_EQ(l.m.NbFacettes, c.facettes);
        EXPECT_EQ(l.m.NbSommets, 3 * c.facettes);
        EXPECT_EQ(l.m.Sommets.size(), 3u * static_cast<std::size_t>(c.facettes));
        EXPECT_EQ(l.j.lignes,
                  (std::vector<std::string>{"CHARGEMENT DE " + chemin,
                                            "Maillage de " + std::to_string(c.facettes) + " Facettes"}));
        EXPECT_TRUE(l.ui.Boites.empty());
    }
}

TEST(LireSTL, NeufLignesDonnentLaFacette) {
    test::Dossier_Temporaire d;
    Lecture l(d.Ecrire("a.stl", Neuf_Lignes));
    ASSERT_EQ(l.m.NbFacettes, 1);
    EXPECT_EQ(l.m.Normales[0], (Vecteur{0, 0, 1}));
    EXPECT_EQ(l.m.Sommets, (std::vector<Vecteur>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
}

// "  7 8 9" lacks the word "vertex", so the previous vertex 4 5 6 is stored a second time and the
// line's own numbers are dropped.
TEST(LireSTL, LigneDeSommetSansLeMotRepeteLeVecteurPrecedent) {
    test::Dossier_Temporaire d;
    Lecture l(
        d.Ecrire("a.stl", "facet normal 0 0 1\nouter loop\nvertex 4 5 6\n  7 8 9\nvertex 1 1 1\nendloop\n"));
    ASSERT_EQ(l.m.NbFacettes, 1);
    EXPECT_EQ(l.m.Sommets, (std::vector<Vecteur>{{4, 5, 6}, {4, 5, 6}, {1, 1, 1}}));
}

// A second read appends to the mesh instead of replacing it (1 facet becomes 2) and changes
// Version.
TEST(LireSTL, AjouteAuMaillageEtChangeDeVersion) {
    test::Dossier_Temporaire d;
    const std::string chemin = d.Ecrire("a.stl", Neuf_Lignes);
    Lecture l(chemin);
    const uint64_t v1 = l.m.Version;
    Lire_STL(chemin, l.m, false, l.j.log, l.ui);
    EXPECT_EQ(l.m.NbFacettes, 2);
    EXPECT_EQ(l.m.Sommets.size(), 6u);
    EXPECT_NE(l.m.Version, v1);
}

// A missing file returns an empty name and leaves the whole mesh untouched, Version 42 included.
// The two warning lines are logged whether or not tracing is on, and no message box is shown.
TEST(LireSTL, FichierAbsent) {
    for (bool trace : {true, false}) {
        SCOPED_TRACE(trace);
        Maillage m;
        m.NbFacettes = 1;
        m.NbSommets = 3;
        m.Normales = {{0, 0, 1}};
        m.Sommets = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
        m.Version = 42;
        Journal_Complet j;
        test::Interface_Test ui;
        const std::string chemin = "/nulle/part/absent.stl";
        EXPECT_EQ(Lire_STL(chemin, m, trace, j.log, ui), "");
        std::vector<std::string> attendu = {"ATTENTION FICHIER STL INEXISTANT !!!", chemin};
        if (trace) attendu.insert(attendu.begin(), "CHARGEMENT DE " + chemin);
        EXPECT_EQ(j.lignes, attendu);
        EXPECT_EQ(m.NbFacettes, 1);
        EXPECT_EQ(m.Sommets.size(), 3u);
        EXPECT_EQ(m.Version, 42u);
        EXPECT_TRUE(ui.Boites.empty());
    }
}

// Each faulty file shows one "Error #n" box naming the path. Only the complete facets before the
// fault are kept. The log stops after the loading line, with no "Maillage de" count. The solid
// name is the last one read: "part" from the endsolid line, or "b" from the second solid line.
TEST(LireSTL, ErreursDeLecture) {
    const std::string deux = std::string(Neuf_Lignes) + std::string(Neuf_Lignes).substr(11); // two facets
    struct Cas {
        const char* nom;
        std::string texte;
        int erreur;
        int32_t facettes;
        std::string solide;
    };
    const std::vector<Cas> cas = {
        {"coupé après facet normal", "solid a\n" + std::string(Neuf_Lignes).substr(11) + "facet normal 0 0 1",
         Erreur_STL_Coupe, 1, "part"},
        {"coupé dans les sommets",
         std::string(Neuf_Lignes) + "solid b\nfacet normal 0 0 1\nouter loop\nvertex 1 1 1\n",
         Erreur_STL_Coupe, 1, "b"},
        {"facet normal sans outer loop", deux + "facet normal 0 0 1\nendfacet\n", Erreur_STL_Comptes, 2,
         "part"},
        {"outer loop sans facet normal", deux + "outer loop\nvertex 1 1 1\nvertex 1 1 1\nvertex 1 1 1\n",
         Erreur_STL_Comptes, 2, "part"},
    };
    test::Dossier_Temporaire d;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string chemin = d.Ecrire("a.stl", c.texte);
        Lecture l(chemin);
        ASSERT_EQ(l.ui.Boites.size(), 1u);
        EXPECT_EQ(l.ui.Boites[0].titre, "Error #" + std::to_string(c.erreur));
        EXPECT_NE(l.ui.Boites[0].texte.find(chemin), std::string::npos);
        EXPECT_EQ(l.m.NbFacettes, c.facettes);
        EXPECT_EQ(l.m.NbSommets, 3 * c.facettes);
        EXPECT_EQ(l.m.Normales.size(), static_cast<std::size_t>(c.facettes));
        EXPECT_EQ(l.m.Sommets.size(), 3u * static_cast<std::size_t>(c.facettes));
        EXPECT_EQ(l.nom, c.solide);
        EXPECT_EQ(l.j.lignes, std::vector<std::string>{"CHARGEMENT DE " + chemin}); // no "Maillage de"
    }
}

// 11000 facets are read whole, past 10922, without any message box.
TEST(LireSTL, PlusDe10922Facettes) {
    std::mt19937 g(3);
    const auto f = Facettes_Au_Hasard(g, 11000, 100);
    test::Dossier_Temporaire d;
    Lecture l(d.Ecrire("a.stl", Texte_Ascii(f)));
    EXPECT_EQ(l.m.NbFacettes, 11000);
    EXPECT_EQ(l.m.NbSommets, 33000);
    EXPECT_TRUE(l.ui.Boites.empty());
}

// The file size matches 84 + 50 × 7, so it is read as binary even when its header starts with
// "solid". The name is the header text after "solid", cut at the first NUL and trimmed, and it is
// empty when "solid" is absent. Only the first and third vertices of each facet are checked,
// against their float-rounded values.
TEST(LireSTL, BinaireReconnuParSaTaille) {
    std::mt19937 g(4);
    const auto f = Facettes_Au_Hasard(g, 7, 50);
    struct Cas {
        const char* nom;
        std::string entete;
        std::string solide;
    };
    const std::vector<Cas> cas = {
        {"en-tête commençant par solid", "solid pullup", "pullup"},
        {"en-tête sans solid", "ddlid featuretype", ""},
        {"texte coupé au premier NUL", std::string("solid abc\0def", 13), "abc"},
        {"blancs et CR LF", "  solid\tnom long \r\n", "nom long"},
    };
    test::Dossier_Temporaire d;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string chemin = d.Ecrire("b.stl", Texte_Binaire(c.entete, f));
        Lecture l(chemin);
        EXPECT_EQ(l.nom, c.solide);
        ASSERT_EQ(l.m.NbFacettes, 7);
        ASSERT_EQ(l.m.NbSommets, 21);
        for (std::size_t t = 0; t < f.size(); ++t) {
            const Vecteur premier = Arrondi_Simple(f[t].Sommet1), dernier = Arrondi_Simple(f[t].Sommet3);
            EXPECT_EQ(l.m.Sommets[3 * t], premier);
            EXPECT_EQ(l.m.Sommets[3 * t + 2], dernier);
            EXPECT_EQ(l.m.Normales[t], (Vecteur{0, 0, 1}));
        }
        EXPECT_EQ(l.j.lignes,
                  (std::vector<std::string>{"CHARGEMENT DE " + chemin, "Maillage de 7 Facettes"}));
        EXPECT_TRUE(l.ui.Boites.empty());
    }
}

TEST(LireSTL, BinaireDefectueux) {
    std::mt19937 g(5);
    const auto f = Facettes_Au_Hasard(g, 4, 50);
    test::Dossier_Temporaire d;
    {
        // A NaN in the third facet: the two facets before it stay.
        std::string b = Texte_Binaire("solid x", f);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Offset 84 skips the header and count, 2·50 skips two facets, 12 skips the third facet's
        // normal and 4 skips its first vertex's X, so the NaN lands in that vertex's Y.
        std::memcpy(b.data() + 84 + 2 * 50 + 12 + 4, &nan, 4);
        Lecture l(d.Ecrire("nan.stl", b));
        ASSERT_EQ(l.ui.Boites.size(), 1u);
        EXPECT_EQ(l.ui.Boites[0].titre, "Error #" + std::to_string(Erreur_STL_Non_Fini));
        EXPECT_EQ(l.m.NbFacettes, 2);
        EXPECT_EQ(l.nom, "x");
    }
    {
        // One byte short: its count does not match its size, and its bytes are not text: a
        // binary file reported as such, never read as ASCII.
        std::string b = Texte_Binaire("solid x", f);
        // One byte short of 84 + 50 × 4.
        b.pop_back();
        Lecture l(d.Ecrire("court.stl", b));
        ASSERT_EQ(l.ui.Boites.size(), 1u);
        EXPECT_EQ(l.ui.Boites[0].titre, "Error #" + std::to_string(Erreur_STL_Binaire_Taille));
        EXPECT_EQ(l.m.NbFacettes, 0);
    }
}

// Vertices of an ASCII file read independently: every number after "vertex".
std::vector<Vecteur> Sommets_Independants(const std::string& texte) {
    // A second reading of the text by a different route (stream words and from_chars) to check the
    // reader's vertices: the three words after each "vertex" are taken as X, Y and Z.
    std::vector<Vecteur> v;
    std::istringstream in(texte);
    std::string mot;
    while (in >> mot) {
        if (mot != "vertex") continue;
        double c[3];
        for (double& x : c) {
            in >> mot;
            std::from_chars(mot.data(), mot.data() + mot.size(), x);
        }
        v.push_back({c[0], c[1], c[2]});
    }
    return v;
}

// Two sample files must match the vertices found by that second reading. coupe.stl is cut inside a
// facet and keeps 4 facets, with its last solid name "bodyB". bruit.stl is random bytes and is
// refused with no facets.
TEST(LireSTL, FichiersReels) {
    struct Cas {
        const char* fichier;
        int32_t facettes;
        std::string solide;
    };
    for (const Cas& c :
         std::vector<Cas>{{"trimesh_multibody.stl", 32, "bodyA"}, {"assimp_sphereWithHole.stl", 285, ""}}) {
        SCOPED_TRACE(c.fichier);
        const std::string chemin = std::string(HALVEX_FIXTURES) + "/stl/" + c.fichier;
        Lecture l(chemin);
        EXPECT_EQ(l.nom, c.solide);
        EXPECT_EQ(l.m.NbFacettes, c.facettes);
        EXPECT_EQ(l.m.Sommets, Sommets_Independants(test::Lire_Tout(chemin)));
        EXPECT_TRUE(l.ui.Boites.empty());
    }
    {
        Lecture l(std::string(HALVEX_FIXTURES) + "/stl/coupe.stl");
        ASSERT_EQ(l.ui.Boites.size(), 1u);
        EXPECT_EQ(l.ui.Boites[0].titre, "Error #" + std::to_string(Erreur_STL_Coupe));
        EXPECT_EQ(l.m.NbFacettes, 4);
        EXPECT_EQ(l.nom, "bodyB");
    }
    {
        // Random bytes are not text: refused as a binary file whose count does not match.
        Lecture l(std::string(HALVEX_FIXTURES) + "/stl/bruit.stl");
        EXPECT_EQ(l.m.NbFacettes, 0);
        ASSERT_EQ(l.ui.Boites.size(), 1u);
        EXPECT_EQ(l.ui.Boites[0].titre, "Error #" + std::to_string(Erreur_STL_Binaire_Taille));
        EXPECT_EQ(l.j.lignes.back(), "CHARGEMENT DE " + std::string(HALVEX_FIXTURES) + "/stl/bruit.stl");
    }
}

// The box is aligned with the axes. The corners are (10,20,30) and (110,60,40), which give centre
// (60,40,35) and half-lengths (50,20,5). An empty mesh gives a zero box at the origin.
TEST(BoiteMaillage, EnglobeLesSommets) {
    Journal_Complet j;
    Maillage m;
    m.NbSommets = 6;
    m.NbFacettes = 2;
    m.Sommets = {{10, 60, 30}, {110, 20, 40}, {50, 50, 35}, {20, 30, 31}, {60, 40, 33}, {100, 55, 39}};
    const Boite_Orientee b = Boite_Maillage(m, j.log);
    EXPECT_EQ(b.Centre, (Vecteur{60, 40, 35}));
    EXPECT_EQ(b.Demi_Longueurs, (std::array<double, 3>{50, 20, 5}));
    EXPECT_EQ(b.Axes[0], (Vecteur{1, 0, 0}));
    EXPECT_EQ(j.lignes, std::vector<std::string>{"INIT BOX 6 Vertex"});
    const Boite_Orientee v = Boite_Maillage(Maillage{}, j.log);
    EXPECT_EQ(v.Centre, (Vecteur{0, 0, 0}));
    EXPECT_EQ(v.Demi_Longueurs, (std::array<double, 3>{0, 0, 0}));
}

// Splits 300 random facets into 73 boxes: the root, 8 children and 64 leaves (1 + 8 + 64). Box k,
// for k from 0 to 8, has children 8k+1 to 8k+8, and the numbers are stored as floats (root parent
// -1). Child 1 lies below the root centre on every axis and child 8 above it.
TEST(Partition, NumerotationEtJournal) {
    Element_Machine e;
    std::mt19937 g(6);
    const auto f = Facettes_Au_Hasard(g, 300, 100);
    for (const auto& x : f) {
        e.Maillage.Normales.push_back({0, 0, 1});
        e.Maillage.Sommets.insert(e.Maillage.Sommets.end(), {x.Sommet1, x.Sommet2, x.Sommet3});
    }
    e.Maillage.NbFacettes = 300;
    e.Maillage.NbSommets = 900;
    Journal_Complet j;
    Partitionner_Element(e, false, j.log);

    ASSERT_EQ(e.Boites.size(), 73u);
    EXPECT_EQ(e.Boites[0].Parent, -1.0f);
    for (std::size_t k = 0; k <= 8; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(e.Boites[k].NbEnfants, 8);
        for (std::size_t c = 0; c < 8; ++c) {
            const std::size_t enfant = 8 * k + c + 1;
            EXPECT_EQ(e.Boites[k].Enfants[c], static_cast<float>(enfant));
            EXPECT_EQ(e.Boites[enfant].Parent, static_cast<float>(k));
        }
    }
    const Boite_Orientee& r = e.Boites[0].Volume;
    EXPECT_LT(e.Boites[1].Volume.Centre.X, r.Centre.X);
    EXPECT_LT(e.Boites[1].Volume.Centre.Y, r.Centre.Y);
    EXPECT_LT(e.Boites[1].Volume.Centre.Z, r.Centre.Z);
    EXPECT_GT(e.Boites[8].Volume.Centre.X, r.Centre.X);
    EXPECT_GT(e.Boites[8].Volume.Centre.Y, r.Centre.Y);
    EXPECT_GT(e.Boites[8].Volume.Centre.Z, r.Centre.Z);
    EXPECT_EQ(e.Boites[2].Volume.Centre.Z,
              e.Boites[1].Volume.Centre.Z + r.Demi_Longueurs[2]); // sz changes fastest
    // The element's bounding box is the root's volume.
    EXPECT_EQ(e.Boite_Englobante.Centre, r.Centre);

    // Every leaf holds, in mesh order, exactly the facets that meet it; the log reports
    // the counts.
    std::vector<std::string> attendu = {"INIT BOX 900 Vertex"};
    int copies = 0;
    for (std::size_t k = 1; k <= 8; ++k) {
        // The eight middle boxes hold no facets; only the leaves do.
        EXPECT_EQ(e.Boites[k].NbFacettes, 0);
        attendu.push_back("Répartition des facettes");
        for (std::size_t c = 0; c < 8; ++c) {
            const Boite& b = e.Boites[8 * k + c + 1];
            std::vector<uint32_t> dedans;
            for (std::size_t t = 0; t < f.size(); ++t)
                if (Intersection_Triangle_Boite(f[t], b.Volume)) dedans.push_back(static_cast<uint32_t>(t));
            EXPECT_EQ(b.Facettes, dedans);
            EXPECT_EQ(b.NbFacettes, static_cast<int32_t>(dedans.size()));
            // No space separates "contenance" from the count, so the expected line reads
            // "contenance0", "contenance12" and so on.
            attendu.push_back("Boite fille " + std::to_string(c) + " contenance" +
                              std::to_string(dedans.size()) + " facettes");
            copies += static_cast<int>(dedans.size());
        }
    }
    EXPECT_EQ(j.lignes, attendu);
    // Leaves overlap facets more than once in total: a facet crossing a boundary is listed in each
    // leaf it meets.
    EXPECT_GT(copies, 300); // facets across a boundary are copied into each leaf they meet
}

// An empty mesh still gives all 73 boxes, each of zero size and empty.
TEST(Partition, MaillageVideEtEffacementDuJournal) {
    Element_Machine e;
    Journal j;
    j.Fixer_Capacite(1000);
    // With true, the log is cleared after the "INIT BOX" line. Eight middle boxes, each writing
    // one heading and eight leaf lines, leave 8 × 9 = 72 lines.
    Partitionner_Element(e, true, j);
    ASSERT_EQ(e.Boites.size(), 73u);
    for (const auto& b : e.Boites) {
        EXPECT_EQ(b.Volume.Centre, (Vecteur{0, 0, 0}));
        EXPECT_EQ(b.Volume.Demi_Longueurs, (std::array<double, 3>{0, 0, 0}));
        EXPECT_EQ(b.NbFacettes, 0);
    }
    // The log was cleared after the "INIT BOX" line.
    ASSERT_EQ(j.Lignes().size(), 72u);
    EXPECT_EQ(j.Lignes().front(), "Répartition des facettes");
    EXPECT_EQ(j.Lignes().back(), "Boite fille 7 contenance0 facettes");
}

TEST(Partition, FacetteACheval) {
    // Two facets spanning the mesh; a small one across the plane x = 0 lands in both halves.
    Element_Machine e;
    // The first facet spans ±10 on each axis, so the mesh's box is centred on the origin. The
    // second facet runs from x = -1 to x = 1 with y from 1 to 2, so it meets leaves on both sides
    // of x = 0, all with centre Y above 0.
    e.Maillage.Sommets = {{-10, -10, -10}, {10, 10, 10}, {10, -10, 10}, {-1, 1, 1}, {1, 1, 1}, {0, 2, 1}};
    e.Maillage.NbSommets = 6;
    e.Maillage.NbFacettes = 2;
    e.Maillage.Normales = {{0, 0, 1}, {0, 0, 1}};
    Journal j;
    Partitionner_Element(e, false, j);
    int avec_petite = 0;
    // Boxes 9 to 72 are the leaves.
    for (std::size_t b = 9; b < 73; ++b)
        for (uint32_t x : e.Boites[b].Facettes)
            if (Facette_Maillage(e.Maillage, x).Sommet1 == (Vecteur{-1, 1, 1})) {
                ++avec_petite;
                EXPECT_GT(e.Boites[b].Volume.Centre.Y, 0);
            }
    EXPECT_GE(avec_petite, 2);
}

// The refusals of the reader, pinned case by case so that any rewrite keeps them: the error
// number, the facet named in the message, the facets kept, and whether the "Maillage de"
// line is written. A coordinate the numeric rule would read as 0 or as the largest double
// without a word (nan, inf, overflow) is an error, in ASCII as in binary files.
TEST(LireSTL, ErreursFigees) {
    // f1 is one plain facet, placed before a faulty one so the messages must count facets from the
    // start of the file.
    const std::string f1 = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                           "endloop\nendfacet\n";
    auto facette = [](const std::string& normale, const std::string& sommet) {
        return "facet normal " + normale + "\nouter loop\nvertex 0 0 0\nvertex " + sommet +
               "\nvertex 0 1 0\nendloop\nendfacet\n";
    };
    struct Cas {
        const char* nom;
        std::string octets;
        int erreur;          // 0: read to its end
        int32_t facettes;    // kept
        const char* message; // part of the message box text ("" when no box)
    };
    // 2 facets require 84 + 100 = 184 bytes, and the two extra bytes make 186.
    std::string binaire_long = Texte_Binaire("solid b", Facettes_Graine(3, 2, 10)) + "xx";
    std::string binaire_sans_entete_solid = Texte_Binaire("", Facettes_Graine(3, 3, 10));
    // The empty header does not start with "solid". 3 facets require 234 bytes, and cutting 50
    // leaves 184.
    binaire_sans_entete_solid.resize(binaire_sans_entete_solid.size() - 50);
    const std::vector<Cas> cas = {
        {"vide", "", 0, 0, ""},
        {"texte sans facette", "solid vide\nendsolid vide\n", 0, 0, ""},
        {"nan minuscule", "solid s\n" + f1 + facette("0 0 1", "nan nan nan"), Erreur_STL_Non_Fini, 1,
         "Coordonnée non numérique dans la facette 2 "},
        {"NaN signe en Z", "solid s\n" + f1 + f1 + facette("0 0 1", "1 2 -NaN"), Erreur_STL_Non_Fini, 2,
         "dans la facette 3 "},
        {"inf", "solid s\n" + facette("0 0 1", "inf 0 0"), Erreur_STL_Non_Fini, 0,
         "Coordonnée non numérique dans la facette 1 "},
        {"Infinity", "solid s\n" + facette("0 0 1", "0 +Infinity 0"), Erreur_STL_Non_Fini, 0, "facette 1 "},
        {"forme 1.#QNAN", "solid s\n" + f1 + facette("0 0 1", "1.#QNAN0 0 0"), Erreur_STL_Non_Fini, 1,
         "facette 2 "},
        {"forme -1.#IND", "solid s\n" + facette("0 0 1", "0 0 -1.#IND00"), Erreur_STL_Non_Fini, 0,
         "facette 1 "},
        {"normale nan", "solid s\n" + f1 + facette("nan nan nan", "1 0 0"), Erreur_STL_Non_Fini, 1,
         "facette 2 "},
        {"depassement du double", "solid s\n" + facette("0 0 1", "1e999 0 0"), Erreur_STL_Non_Fini, 0,
         "Coordonnée hors limites dans la facette 1 "},
        {"au-dela du float", "solid s\n" + f1 + facette("0 0 1", "0 -4e38 0"), Erreur_STL_Non_Fini, 1,
         "Coordonnée hors limites dans la facette 2 "},
        {"grand mais float", "solid s\n" + facette("0 0 1", "3e38 0 0"), 0, 1, ""},
        {"mot sans nombre lu 0 (regle des nombres)", "solid s\n" + facette("0 0 1", "abc 0 0"), 0, 1, ""},
        {"coupe dans une facette", "solid s\n" + f1 + "facet normal 0 0 1\nouter loop\nvertex 0 0 0\n",
         Erreur_STL_Coupe, 1, "Fin de fichier au milieu d'une facette"},
        {"comptes impairs", "solid s\n" + f1 + "facet normal 0 0 1\n\n", Erreur_STL_Comptes, 1,
         "ne vont pas par paires"},
        {"binaire plus long que son compte", binaire_long, Erreur_STL_Binaire_Taille, 0,
         "2 facettes annoncées demandent 184 octets, le fichier en a 186"},
        {"binaire plus court que son compte", binaire_sans_entete_solid, Erreur_STL_Binaire_Taille, 0,
         "3 facettes annoncées demandent 234 octets, le fichier en a 184"},
    };
    test::Dossier_Temporaire d;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string chemin = d.Ecrire("e.stl", c.octets);
        // Each file is read twice, through Lire_STL for the mesh, boxes and log, and through
        // Lire_STL_Detail with its own outputs for the error number and the Absent flag.
        Lecture l(chemin);
        Maillage m;
        test::Interface_Test ui;
        Journal_Complet j;
        const Lecture_STL r = Lire_STL_Detail(chemin, m, true, j.log, ui);
        EXPECT_EQ(r.Erreur, c.erreur);
        EXPECT_FALSE(r.Absent);
        EXPECT_EQ(l.m.NbFacettes, c.facettes);
        EXPECT_EQ(l.m.NbSommets, 3 * c.facettes);
        EXPECT_EQ(static_cast<int32_t>(l.m.Normales.size()), c.facettes);
        if (c.erreur == 0) {
            EXPECT_TRUE(l.ui.Boites.empty());
            // A read without error ends its log with the facet count.
            EXPECT_EQ(l.j.lignes.back(), "Maillage de " + std::to_string(c.facettes) + " Facettes");
            continue;
        }
        ASSERT_EQ(l.ui.Boites.size(), 1u);
        EXPECT_EQ(l.ui.Boites[0].titre, "Error #" + std::to_string(c.erreur));
        EXPECT_NE(l.ui.Boites[0].texte.find(c.message), std::string::npos) << l.ui.Boites[0].texte;
        EXPECT_NE(l.ui.Boites[0].texte.find(chemin), std::string::npos) << l.ui.Boites[0].texte;
        // After an error the log ends at the loading line.
        EXPECT_EQ(l.j.lignes.back(), "CHARGEMENT DE " + chemin);
    }
    Maillage m;
    test::Interface_Test ui;
    Journal_Complet j;
    // Only a missing file sets Absent.
    EXPECT_TRUE(Lire_STL_Detail((d.Chemin() / "absent.stl").string(), m, false, j.log, ui).Absent);
}

} // namespace
} // namespace halvex

namespace halvex {
namespace {

// Text STL files of every shape the reader must take, made from a seed: line ends LF,
// CR LF, CR or mixed; blanks and tabs; numbers as exporters write them (shortest, "%e",
// signs, points without digits, too many digits) and a few it must refuse; and lines that
// break the usual shapes (a vertex line without its keyword, keywords in capitals or
// inside other words, a solid line between facets, two or four numbers, a missing line).
std::string Texte_Varie(unsigned graine, int facettes, bool defauts) {
    std::mt19937 g(graine);
    auto tirage = [&](int sur) { return static_cast<int>(g() % static_cast<unsigned>(sur)); };
    const char* const fins[] = {"\n", "\r\n", "\r"};
    // Style 3 draws a new line end for every line; styles 0 to 2 keep one line end for the whole
    // file.
    const int style_fin = tirage(4); // 3: mixed
    auto fin = [&] { return std::string(fins[style_fin == 3 ? tirage(3) : style_fin]); };
    auto retrait = [&] {
        return std::string(static_cast<std::size_t>(tirage(4)), tirage(5) == 0 ? '\t' : ' ');
    };
    std::uniform_real_distribution<double> u(-300, 300);
    auto nombre = [&]() -> std::string {
        const double v = u(g);
        std::array<char, 64> b{};
        // Draws 10 to 13 happen only in faulty files: a value beyond float range, nan, -1.#IND and
        // "1.5.2".
        switch (tirage(defauts ? 14 : 10)) {
        case 0:
        case 1:
        case 2:
            return Texte_Decimal(v);
        case 3:
        case 4: {
            const auto r = std::to_chars(b.data(), b.data() + b.size(), v, std::chars_format::scientific, 6);
            return std::string(b.data(), r.ptr);
        }
        case 5:
            return std::to_string(tirage(100)) + ".";
        case 6:
            return (tirage(2) ? "+" : "-") + std::to_string(tirage(1000)) + "e-" + std::to_string(tirage(4));
        case 7:
            return ".5";
        case 8:
            return "-0";
        case 9:
            // Twelve extra digits appended to a shortest form.
            return Texte_Decimal(v) + "123456789012";
        case 10:
            return "1e39";
        case 11:
            return "nan";
        case 12:
            return "-1.#IND";
        default:
            return "1.5.2";
        }
    };
    auto vecteur = [&] {
        std::string blancs = tirage(6) == 0 ? " \t " : " ";
        return nombre() + blancs + nombre() + blancs + nombre() + (tirage(8) == 0 ? "  " : "");
    };
    std::string t = retrait() + "solid essai " + std::to_string(graine) + fin();
    for (int k = 0; k < facettes; ++k) {
        // In a clean file ecart is 99, which matches no shape change. In a faulty file each of the
        // values 0 to 13 changes one facet's lines, with a chance of 1 in 40 each.
        const int ecart = defauts ? tirage(40) : 99;
        t += retrait() + (ecart == 0 ? "FACET NORMAL " : "facet normal ") + vecteur() + fin();
        if (ecart != 1) t += retrait() + "outer loop" + (ecart == 2 ? " x" : "") + fin();
        for (int s = 0; s < 3; ++s) {
            if (ecart == 3 && s == 1) continue; // a vertex line missing
            // ecart 4 leaves the first vertex line without its keyword, 5 writes "vertex normal"
            // on the third, and 6 glues "vertex" to its first number.
            const std::string mot = ecart == 4 && s == 0   ? ""
                                    : ecart == 5 && s == 2 ? "vertex normal"
                                    : ecart == 6           ? "vertex"
                                                           : "vertex ";
            // ecart 7 gives every vertex two numbers and ecart 8 gives four.
            std::string v = ecart == 7 ? nombre() + " " + nombre() : vecteur();
            if (ecart == 8) v += " " + nombre();
            t += retrait() + mot + v + fin();
        }
        t += retrait() + (ecart == 9 ? "endloop solid au milieu" : "endloop") + fin();
        t += retrait() + "endfacet" + fin();
        if (ecart == 10) t += "  endfacet normal 1 2 3" + fin();
        if (ecart == 11) t += fin();
        if (ecart == 12) t += "facet normal 1 2 3" + fin() + "outer loop" + fin() + "vertex 4 5 6" + fin();
        if (ecart == 13) t += "facet normal 0 0 1" + fin();
    }
    t += "endsolid fin" + fin();
    // One faulty file in three is also cut at a random length.
    if (defauts && tirage(3) == 0) t.resize(static_cast<std::size_t>(tirage(static_cast<int>(t.size()))));
    return t;
}

// Everything a read leaves: the outcome, the mesh to the bit, the message boxes, the log.
struct Lecture_Complete {
    Lecture_STL r;
    Maillage m;
    test::Interface_Test ui;
    Journal_Complet j;
    Lecture_Complete(const std::string& chemin, const Reglage_Lecture_STL& reglage) {
        // Traces every read and passes the chosen way of splitting the file to the reader.
        r = Lire_STL_Detail(chemin, m, true, j.log, ui, reglage);
    }
};

// Compares bit patterns, not values, so 0 and -0 count as different and a NaN matches the same
// NaN.
void Comparer_Bits(const std::vector<Vecteur>& a, const std::vector<Vecteur>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        for (auto c : {&Vecteur::X, &Vecteur::Y, &Vecteur::Z})
            ASSERT_EQ(std::bit_cast<uint64_t>(a[k].*c), std::bit_cast<uint64_t>(b[k].*c)) << "entrée " << k;
}

// Two reads count as the same only if they give the same name, error, counts, mesh bits, message
// boxes in order and log lines.
void Comparer(const Lecture_Complete& a, const Lecture_Complete& b) {
    EXPECT_EQ(a.r.Nom, b.r.Nom);
    EXPECT_EQ(a.r.Erreur, b.r.Erreur);
    EXPECT_EQ(a.m.NbFacettes, b.m.NbFacettes);
    EXPECT_EQ(a.m.NbSommets, b.m.NbSommets);
    Comparer_Bits(a.m.Normales, b.m.Normales);
    Comparer_Bits(a.m.Sommets, b.m.Sommets);
    ASSERT_EQ(a.ui.Boites.size(), b.ui.Boites.size());
    for (std::size_t k = 0; k < a.ui.Boites.size(); ++k) {
        EXPECT_EQ(a.ui.Boites[k].titre, b.ui.Boites[k].titre);
        EXPECT_EQ(a.ui.Boites[k].texte, b.ui.Boites[k].texte);
    }
    EXPECT_EQ(a.j.lignes, b.j.lignes);
}

TEST(LireSTL, PartiesEtLignesUsuellesLisentCommeLaRegleGenerale) {
    // The reference: one part, every line by the general rule. The same file read in 2 to
    // 9 parts (cut before "facet normal" lines all through it) and with the direct reading
    // of the usual lines must give the same facets to the bit, the same name, error,
    // message (facet numbers included) and log lines.
    test::Dossier_Temporaire d;
    int erreurs = 0;
    // 240 files of 20 to 79 facets. Every third seed gives a clean file, 80 in all, which keeps
    // the error count below 200.
    for (unsigned graine = 1; graine <= 240; ++graine) {
        SCOPED_TRACE("graine " + std::to_string(graine));
        const bool defauts = graine % 3 != 0;
        const std::string chemin =
            d.Ecrire("v.stl", Texte_Varie(graine, 20 + static_cast<int>(graine % 60), defauts));
        // The reference reading uses one part and no direct reading, with 0 as the last value of
        // Reglage_Lecture_STL.
        const Lecture_Complete reference(chemin, {1, false, 0});
        erreurs += reference.r.Erreur != 0;
        for (const Reglage_Lecture_STL reglage :
             {Reglage_Lecture_STL{1, true, 0}, Reglage_Lecture_STL{2, true, 0},
              Reglage_Lecture_STL{3, false, 0}, Reglage_Lecture_STL{4, true, 0},
              Reglage_Lecture_STL{9, true, 0}, Reglage_Lecture_STL{1, true, 7},
              Reglage_Lecture_STL{3, true, 64}, Reglage_Lecture_STL{5, false, 100}}) {
            SCOPED_TRACE(std::to_string(reglage.Morceaux) +
                         (reglage.Voie_Rapide ? " parties, directe" : " parties"));
            Comparer(reference, Lecture_Complete(chemin, reglage));
        }
    }
    // Both outcomes were met: files read whole and files stopped by their errors.
    EXPECT_GT(erreurs, 20);
    EXPECT_LT(erreurs, 200);
}

// 30 facets whose first vertex lines differ. The tail after them holds either a closing line or a
// fault in the 31st facet, and each file is read in 2 to 40 parts against the reference.
TEST(LireSTL, PartiesCoupeesSurToutesLesFacettes) {
    // Clean files whose parts start at every facet in turn, LF, CR LF and lone CR, with the
    // errors placed in a late part: the numbers in messages count from the file's start.
    struct Cas {
        const char* nom;
        std::string fin;
        std::string queue; // after the 30 facets
        int erreur;
        const char* message;
    };
    const std::vector<Cas> cas = {
        {"LF", "\n", "endsolid e\n", 0, ""},
        {"CR LF", "\r\n", "endsolid e\r\n", 0, ""},
        {"CR", "\r", "endsolid e\r", 0, ""},
        {"coupe dans la derniere facette", "\r\n", "facet normal 0 0 1\r\nouter loop\r\nvertex 1 2 3\r\n",
         Erreur_STL_Coupe, "Fin de fichier au milieu d'une facette"},
        {"nan dans la 31e facette", "\n", "facet normal 0 0 1\nouter loop\nvertex 1 nan 3\n",
         Erreur_STL_Non_Fini, "Coordonnée non numérique dans la facette 31 "},
        {"normale hors limites de la 31e", "\r\n", "facet normal 0 5e38 1\r\nouter loop\r\n",
         Erreur_STL_Non_Fini, "Coordonnée hors limites dans la facette 31 "},
        {"outer loop sans facet normal", "\n", "outer loop\nvertex 1 1 1\nvertex 1 1 1\nvertex 1 1 1\n",
         Erreur_STL_Comptes, "ne vont pas par paires"},
    };
    test::Dossier_Temporaire d;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        std::string t = "solid e" + c.fin;
        // Only one coordinate of each vertex comes from the random facet; the others are fixed 0
        // and 1.
        for (const auto& f : Facettes_Graine(7, 30, 50))
            t += "  facet normal 0 0 1" + c.fin + "    outer loop" + c.fin + "      vertex " +
                 Texte_Decimal(f.Sommet1.X) + " 0 0" + c.fin + "      vertex 1 " +
                 Texte_Decimal(f.Sommet2.Y) + " 0" + c.fin + "      vertex 0 1 " +
                 Texte_Decimal(f.Sommet3.Z) + c.fin + "    endloop" + c.fin + "  endfacet" + c.fin;
        const std::string chemin = d.Ecrire("p.stl", t + c.queue);
        const Lecture_Complete reference(chemin, {1, false, 0});
        EXPECT_EQ(reference.r.Erreur, c.erreur);
        if (c.erreur != 0) {
            ASSERT_EQ(reference.ui.Boites.size(), 1u);
            EXPECT_NE(reference.ui.Boites[0].texte.find(c.message), std::string::npos)
                << reference.ui.Boites[0].texte;
        } else {
            EXPECT_EQ(reference.m.NbFacettes, 30);
        }
        for (int parties = 2; parties <= 40; ++parties) {
            SCOPED_TRACE(std::to_string(parties) + " parties");
            // The last value of Reglage_Lecture_STL grows with the number of parts, five per part.
            Comparer(reference,
                     Lecture_Complete(chemin, {parties, true, static_cast<std::size_t>(parties) * 5}));
        }
    }
}

// 25 copies of a facet that puts a "facet normal" line inside a facet. Every split into 2 to 40
// parts must read exactly like the single-part reference.
TEST(LireSTL, PartieQuiCommenceDansUneFacette) {
    // Files where "facet normal" lines are read inside a facet: a part that starts at one
    // of them does not count, and that stretch is read again after the part before it.
    struct Cas {
        const char* nom;
        std::string facette;
    };
    const std::vector<Cas> cas = {
        // The second "facet normal" line is the one read after the first, not a facet.
        {"facet normal doublee",
         "facet normal 0 0 1\r\nfacet normal 0 1 0\r\nouter loop\r\nvertex 1 2 3\r\nvertex 4 5 6\r\n"
         "vertex 7 8 9\r\nendloop\r\nendfacet\r\n"},
        // Two vertex lines only: the next "facet normal" line is read as the third vertex
        // and its "outer loop" line as a fourth, repeating it.
        {"sommet manquant", "facet normal 0 0 1\nouter loop\nvertex 1 2 3\nvertex 4 5 6\nendloop\nendfacet\n"
                            "facet normal 1 0 0\nouter loop\nvertex 7 8 9\n"},
    };
    test::Dossier_Temporaire d;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        std::string t = "solid d\n";
        for (int k = 0; k < 25; ++k)
            t += c.facette;
        const std::string chemin = d.Ecrire("d.stl", t);
        const Lecture_Complete reference(chemin, {1, false, 0});
        for (int parties = 2; parties <= 40; ++parties) {
            SCOPED_TRACE(std::to_string(parties) + " parties");
            Comparer(reference, Lecture_Complete(chemin, {parties, true, 0}));
        }
    }
}

} // namespace
} // namespace halvex
