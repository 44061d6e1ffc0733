// Bad inputs through halvex-sim, one small file each: no silent success. Every case gives
// its French message and exit 2 (set-up error), never exit 0 with a check that did not
// happen, and never an abort.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#include "test_support.h"

using namespace halvex;
namespace fs = std::filesystem;

namespace {

struct Sortie {
    int code = -1;
    std::string log, erreurs;
};

Sortie Lancer(const std::string& dossier, const std::string& arguments, const test::Dossier_Temporaire& d) {
    const std::string out = (d.Chemin() / "out.txt").string(), err = (d.Chemin() / "err.txt").string();
    // Paths are single-quoted so that spaces in them survive the shell. Stdin comes from
    // /dev/null, so a program that waited for input would end instead of hanging the test.
    const std::string commande = std::string("'") + HALVEX_BIN + "/halvex-sim' --dossier '" + dossier + "' " +
                                 arguments + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int etat = std::system(commande.c_str());
    Sortie s;
    // A process killed by a signal (an abort, for one) yields -1, which fails every expected code
    // of 2, 1 or 0.
    s.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    s.log = test::Lire_Tout(out);
    s.erreurs = test::Lire_Tout(err);
    return s;
}

// Single-quotes a path for the shell command built by Lancer.
std::string Q(const std::string& chemin) {
    return "'" + chemin + "'";
}

// A binary STL of one facet whose count says two.
std::string Binaire_Compte_Faux() {
    // A binary STL is an 80-byte header, a 4-byte facet count, then 50 bytes per facet. Here one
    // facet's 50 bytes follow a count of two, so the file holds 80 + 4 + 50 = 134 bytes where two
    // facets need 84 + 2 × 50 = 184, the figures in the expected message.
    std::string s = "solid b";
    s.resize(80, '\0');
    s += std::string("\x02\x00\x00\x00", 4);
    s += std::string(50, '\0');
    return s;
}

// One well-formed ASCII facet, repeated in the cut and inf cases so that their fault comes after
// valid facets (in the third facet for the inf case).
const std::string Une_Facette = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 10 0 0\nvertex 0 10 0\n"
                                "endloop\nendfacet\n";

} // namespace

TEST(EntreesInvalides, HalvexSimRefuseSansSuccesSilencieux) {
    test::Dossier_Temporaire d;
    const std::string data = HALVEX_DATA;
    const std::string programme = Q(data + "/Demo_5axes.nc");
    const std::string machine = data + "/Machine_def/TR600/TR600.ini";
    const auto f = [&](const std::string& nom, const std::string& contenu) { return d.Ecrire(nom, contenu); };
    // An empty directory, given where a piece, a program or a project file is expected, so that a
    // folder is refused rather than read.
    fs::create_directories(d.Chemin() / "dossier");
    const std::string dossier = (d.Chemin() / "dossier").string();
    const std::string csv_ro = f("ro.csv", "ancien\n");
    // Read-only for its owner, so the --csv and --csv-pas cases must refuse to write it; the check
    // after the loop confirms that its content survived.
    fs::permissions(csv_ro, fs::perms::owner_read);
    // Writes a minimal project naming the demo machine, the given piece and the given program; an
    // empty iso gives a project that names no program.
    auto projet = [&](const std::string& nom, const std::string& piece, const std::string& iso) {
        return f(nom, "[Machine]\nFichier_Machine=" + machine + "\n[Piece]\nFichier_Piece=" + piece +
                          "\n[Iso]\nFichier_Iso=" + iso + "\n");
    };
    struct Cas {
        const char* nom;
        std::string arguments;
        int code;
        std::string message; // on stderr
        // No case below sets it, so each case must stop before the run prints its "temps departs"
        // line.
        bool lance = false;  // the run took place
    };
    const std::vector<Cas> cas = {
        {"piece vide", "--piece " + Q(f("vide.stl", "")) + " " + programme, 2, "Aucune facette"},
        {"piece octets au hasard",
         "--piece " + Q(f("bruit.stl", "\x01\x7F\x03" + std::string(300, '\x11'))) + " " + programme, 2,
         "Error #6"},
        {"piece binaire au compte faux",
         "--piece " + Q(f("faux.stl", Binaire_Compte_Faux())) + " " + programme, 2,
         "2 facettes annoncées demandent 184 octets, le fichier en a 134"},
        {"piece coupee",
         "--piece " + Q(f("coupe.stl", "solid c\n" + Une_Facette + "facet normal 0 0 1\nouter loop\n")) +
             " " + programme,
         2, "Error #1"},
        {"piece nan",
         "--piece " + Q(f("nan.stl", "solid n\nfacet normal 0 0 1\nouter loop\nvertex nan nan nan\n")) + " " +
             programme,
         2, "Error #4"},
        {"piece inf",
         "--piece " +
             Q(f("inf.stl", "solid i\n" + Une_Facette + Une_Facette +
                                "facet normal 0 0 1\nouter loop\n"
                                "vertex 0 0 0\nvertex inf 0 0\n")) +
             " " + programme,
         2, "dans la facette 3 "},
        {"piece dossier", "--piece " + Q(dossier) + " " + programme, 2, "pièce introuvable"},
        // Loading a machine and nothing else would pass for a check that found nothing.
        {"aucun programme", "--piece " + Q(data + "/Piece_Demo.stl"), 2,
         "aucun programme à simuler\nUsage :"},
        {"projet sans programme", "--projet " + Q(projet("sp.prj", data + "/Piece_Demo.stl", "")), 2,
         "ne nomme aucun programme"},
        {"programme dossier", Q(dossier), 2, "programme illisible"},
        {"origine en lettres", "--origine abc,def", 2, "--origine attend quatre nombres"},
        {"origine nan inf", "--origine nan,inf,0,0", 2, "--origine attend quatre nombres"},
        {"origine a trois nombres", "--origine 1,2,3", 2, "--origine attend quatre nombres"},
        {"origine a cinq nombres", "--origine 1,2,3,4,5", 2, "--origine attend quatre nombres"},
        {"unite inconnue", "--unite-piece cm", 2, "--unite-piece attend mm, m ou pouce"},
        {"projet piece absente", "--projet " + Q(projet("pa.prj", "/absent.stl", data + "/Demo_5axes.nc")), 2,
         "[Piece] Fichier_Piece : /absent.stl"},
        {"projet programme absent", "--projet " + Q(projet("ia.prj", data + "/Piece_Demo.stl", "/absent.nc")),
         2, "[Iso] Fichier_Iso : /absent.nc"},
        {"projet dossier", "--projet " + Q(dossier), 2, "projet introuvable"},
        // Said before the run: the CSV files are written as it goes.
        {"csv en lecture seule",
         "--piece " + Q(data + "/Piece_Demo.stl") + " --csv " + Q(csv_ro) + " " + programme, 2,
         "impossible d'écrire " + csv_ro + " : fichier en lecture seule"},
        {"csv-pas en lecture seule",
         "--piece " + Q(data + "/Piece_Demo.stl") + " --csv-pas " + Q(csv_ro) + " " + programme, 2,
         "impossible d'écrire " + csv_ro + " : fichier en lecture seule"},
        {"csv dans un dossier absent",
         "--piece " + Q(data + "/Piece_Demo.stl") + " --csv " + Q(dossier + "/absent/x.csv") + " " +
             programme,
         2, "impossible d'écrire " + dossier + "/absent/x.csv : "},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Every case runs on the demo data folder; only the arguments change.
        const Sortie s = Lancer(data, c.arguments, d);
        // The exit code is checked exactly, and stderr is printed on failure to show which message
        // came instead.
        EXPECT_EQ(s.code, c.code) << s.erreurs;
        EXPECT_NE(s.erreurs.find(c.message), std::string::npos) << s.erreurs;
        // "temps departs" is written only once a run has started, so its presence must match
        // lance.
        EXPECT_EQ(s.log.find("temps departs") != std::string::npos, c.lance);
    }
    // Both CSV cases left the read-only file holding its original line: refusing the run did not
    // also truncate it.
    EXPECT_EQ(test::Lire_Tout(csv_ro), "ancien\n");
}

TEST(EntreesInvalides, ElementDeCollisionSansMaillage) {
    // The demo machine without the mesh of its collision element (the spindle head).
    test::Dossier_Temporaire d;
    // A private copy of the machine definitions and Halvex.ini, so that removing a mesh leaves the
    // shared data folder untouched.
    const fs::path dossier = d.Chemin() / "prog";
    fs::create_directories(dossier / "Machine_def");
    fs::copy(fs::path(HALVEX_DATA) / "Machine_def", dossier / "Machine_def", fs::copy_options::recursive);
    fs::copy_file(fs::path(HALVEX_DATA) / "Halvex.ini", dossier / "Halvex.ini");
    // Deleting Broche.stl leaves the collision element without a mesh.
    fs::remove(dossier / "Machine_def" / "TR600" / "Broche.stl");
    const std::string programme = Q(std::string(HALVEX_DATA) + "/Demo_Hors_Course.nc");
    const std::string ligne = "Contrôle de collision impossible : l'élément 6 n'a pas de maillage";

    // With the collision check on, the missing mesh is a set-up error: exit 2 before any run
    // starts.
    const Sortie refusee = Lancer(dossier.string(), programme, d);
    EXPECT_EQ(refusee.code, 2);
    EXPECT_NE(refusee.erreurs.find(ligne), std::string::npos) << refusee.erreurs;
    EXPECT_EQ(refusee.log.find("temps departs"), std::string::npos);

    // Without the collision check the run goes (and stops on its travel error as usual).
    const Sortie sans_controle = Lancer(dossier.string(), "--sans-collision " + programme, d);
    // Exit 1 here comes from the program's travel limit, not from the missing mesh.
    EXPECT_EQ(sans_controle.code, 1) << sans_controle.erreurs;
    EXPECT_NE(sans_controle.log.find("temps departs"), std::string::npos);
    // The machine loads all the same, and says what it lacks.
    EXPECT_NE(sans_controle.log.find("ATTENTION FICHIER STL INEXISTANT !!!"), std::string::npos);
    // The line that refused the first run is written to the log here, on a line of its own, as a
    // warning.
    EXPECT_NE(sans_controle.log.find(ligne + "\n"), std::string::npos) << sans_controle.log;
}

TEST(EntreesInvalides, UniteDeLaPiece) {
    test::Dossier_Temporaire d;
    // STL holds no unit: the one given scales the piece, and the log says its size in mm.
    const std::string piece = Q(std::string(HALVEX_DATA) + "/Piece_Demo.stl");
    // An empty program loads the piece and ends at once with exit 0, so only the piece summary
    // matters.
    const std::string vide = Q(d.Ecrire("vide.nc", ""));
    const Sortie mm = Lancer(HALVEX_DATA, "--piece " + piece + " " + vide, d);
    EXPECT_EQ(mm.code, 0);
    // Mm is the default unit: the sizes are 360 × 280 × 100, as stored in the file.
    EXPECT_NE(mm.log.find("\nPièce : 28 facettes, 360 × 280 × 100\n"), std::string::npos) << mm.log;
    // In inches each side is scaled by 25.4: 360 becomes 9144, 280 becomes 7112 and 100 becomes
    // 2540, printed with a space between the thousands.
    const Sortie pouces = Lancer(HALVEX_DATA, "--unite-piece pouce --piece " + piece + " " + vide, d);
    EXPECT_EQ(pouces.code, 0);
    EXPECT_NE(pouces.log.find("\nPièce : 28 facettes, 9 144 × 7 112 × 2 540\n"), std::string::npos)
        << pouces.log;
}
