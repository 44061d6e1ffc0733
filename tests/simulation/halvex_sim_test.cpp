// End-to-end runs of the demonstration programs through halvex-sim: exit codes, the log
// written to stdout and the CSV rows, against golden files (timings and folders masked).
// HALVEX_REGENERER=1 rewrites the golden files from the current output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sys/wait.h>

#include "test_support.h"

using namespace halvex;

namespace {

struct Sortie {
    int code = -1;
    std::string log, csv, erreurs;
};

Sortie Lancer(const std::string& arguments, const test::Dossier_Temporaire& d) {
    const std::string out = (d.Chemin() / "out.txt").string(), err = (d.Chemin() / "err.txt").string();
    const std::string csv = (d.Chemin() / "sortie.csv").string();
    const std::string commande = std::string("'") + HALVEX_BIN + "/halvex-sim' --dossier '" + HALVEX_DATA +
                                 "' " + arguments + " --csv '" + csv + "' >'" + out + "' 2>'" + err + "'";
    const int etat = std::system(commande.c_str());
    Sortie s;
    s.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    s.log = test::Lire_Tout(out);
    s.csv = test::Lire_Tout(err).empty() ? test::Lire_Tout(csv) : test::Lire_Tout(csv);
    s.erreurs = test::Lire_Tout(err);
    return s;
}

std::string Masquer(std::string texte) {
    texte = std::regex_replace(texte, std::regex("(temps (departs|fin|diff) )[0-9:]+"), "$1<heure>");
    std::string::size_type p;
    const std::string dossier = HALVEX_DATA;
    while ((p = texte.find(dossier)) != std::string::npos)
        texte.replace(p, dossier.size(), "<data>");
    return texte;
}

void Comparer(const std::string& nom, const std::string& obtenu) {
    const std::string chemin = std::string(HALVEX_FIXTURES) + "/sim/" + nom;
    if (std::getenv("HALVEX_REGENERER")) {
        std::filesystem::create_directories(std::filesystem::path(chemin).parent_path());
        test::Dossier_Temporaire d;
        std::filesystem::copy_file(d.Ecrire("x", obtenu), chemin,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(obtenu, test::Lire_Tout(chemin)) << "golden file " << chemin;
}

std::string Piece() {
    return std::string("--piece '") + HALVEX_DATA + "/Piece_Demo.stl'";
}

} // namespace

TEST(HalvexSim, ProgrammePropre) {
    test::Dossier_Temporaire d;
    const Sortie s = Lancer(Piece() + " '" + HALVEX_DATA + "/Demo_5axes.nc'", d);
    EXPECT_EQ(s.code, 0) << s.erreurs;
    Comparer("Demo_5axes.log", Masquer(s.log));
    Comparer("Demo_5axes.csv", s.csv);
    EXPECT_EQ(s.csv.find(",0\n"), std::string::npos); // every move succeeded
}

TEST(HalvexSim, ProgrammeEnCollision) {
    test::Dossier_Temporaire d;
    const Sortie s = Lancer(Piece() + " '" + HALVEX_DATA + "/Demo_Collision.nc'", d);
    EXPECT_EQ(s.code, 1) << s.erreurs;
    EXPECT_NE(s.log.find("\n Collision\nErreur sur  : N40 G1 X0 Y0 Z0 A3=0 B3=0 C3=1\ntemps fin "),
              std::string::npos)
        << s.log;
    Comparer("Demo_Collision.log", Masquer(s.log));
    Comparer("Demo_Collision.csv", s.csv);
}

TEST(HalvexSim, ProgrammeHorsCourse) {
    test::Dossier_Temporaire d;
    const Sortie s = Lancer("'" + std::string(HALVEX_DATA) + "/Demo_Hors_Course.nc'", d);
    EXPECT_EQ(s.code, 1) << s.erreurs;
    EXPECT_NE(s.log.find(" Attention Axe Tripode 9 Hors Course\n Axe TripodeV1 Limité entre "),
              std::string::npos)
        << s.log;
    Comparer("Demo_Hors_Course.log", Masquer(s.log));
}

TEST(HalvexSim, ErreursDeMiseEnPlace) {
    struct Cas {
        const char* nom;
        std::string arguments;
        const char* message;
    };
    const std::vector<Cas> cas = {
        {"option inconnue", "--vite", "option inconnue"},
        {"increment hors bornes", "--increment 51", "increment"},
        {"machine absente", "--machine 7", "introuvable"},
        {"programme absent", "/nulle/part.nc", "programme illisible"},
        {"piece absente", "--piece /nulle/part.stl", "pièce introuvable"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        test::Dossier_Temporaire d;
        const Sortie s = Lancer(c.arguments, d);
        EXPECT_EQ(s.code, 2);
        EXPECT_NE(s.erreurs.find(c.message), std::string::npos) << s.erreurs;
    }
    test::Dossier_Temporaire d;
    const Sortie aide = Lancer("--help", d);
    EXPECT_EQ(aide.code, 0);
    EXPECT_NE(aide.log.find("Usage : halvex-sim"), std::string::npos);
}

TEST(HalvexSim, Projet) {
    test::Dossier_Temporaire d;
    const std::string data = HALVEX_DATA;
    const std::string projet = d.Ecrire(
        "essai.prj", "[Machine]\r\nFichier_Machine=" + data +
                         "/Machine_def/TR600/TR600.ini\r\n"
                         "Outil_Courant=1\r\n[Machine_Simu]\r\nIncrement=50\r\n[Piece]\r\nFichier_Piece=" +
                         data + "/Piece_Demo.stl\r\n[Iso]\r\nFichier_Iso=" + data + "/Demo_Collision.nc\r\n");
    const Sortie s = Lancer("--projet '" + projet + "'", d);
    EXPECT_EQ(s.code, 1) << s.erreurs; // the project's program collides
    EXPECT_NE(s.log.find("Erreur sur  : N40"), std::string::npos) << s.log;
    const Sortie absent = Lancer("--projet '" + (d.Chemin() / "absent.prj").string() + "'", d);
    EXPECT_EQ(absent.code, 2);
}

// A collision during a tool change stops the run at the M6 line: exit 1, nothing after.
TEST(HalvexSim, CollisionPendantUnChangementDOutil) {
    test::Dossier_Temporaire d;
    const std::string prog = d.Ecrire("m6.nc", "T2 M6\nG0 X0 Y0 Z300 A3=0 B3=0 C3=1\n");
    const Sortie s = Lancer("--origine -650,0,120,0 " + Piece() + " '" + prog + "'", d);
    EXPECT_EQ(s.code, 1) << s.erreurs;
    EXPECT_NE(s.log.find("\n Collision\nArret simulation sur erreur chargement outil\ntemps fin "),
              std::string::npos)
        << s.log;
    EXPECT_EQ(s.csv,
              "ligne,x,y,z,i,j,k,axe1,axe2,axe3,axe4,axe5,v1,v2,v3,pointe_x,pointe_y,pointe_z,resultat\n");
}
