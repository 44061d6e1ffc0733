// End-to-end runs of the demonstration programs through halvex-sim: exit codes, the log
// written to stdout and the CSV rows, against golden files (timings and folders masked).
// HALVEX_REGENERER=1 rewrites the golden files from the current output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sys/wait.h>

#include "geometry/texte.h"
#include "test_support.h"

using namespace halvex;

namespace {

// Exit status, stdout log, block CSV and stderr of one run.
struct Sortie {
    int code = -1;
    std::string log, csv, erreurs;
};

// Runs halvex-sim on the shared demo data folder and always adds --csv to sortie.csv in the
// temporary folder, so every run yields a block CSV. Each call with the same folder overwrites the
// out, err and csv files of the previous one.
Sortie Lancer(const std::string& arguments, const test::Dossier_Temporaire& d) {
    const std::string out = (d.Chemin() / "out.txt").string(), err = (d.Chemin() / "err.txt").string();
    const std::string csv = (d.Chemin() / "sortie.csv").string();
    const std::string commande = std::string("'") + HALVEX_BIN + "/halvex-sim' --dossier '" + HALVEX_DATA +
                                 "' " + arguments + " --csv '" + csv + "' >'" + out + "' 2>'" + err + "'";
    const int etat = std::system(commande.c_str());
    Sortie s;
    // A run ended by a signal gives -1, which matches no expected code.
    s.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    s.log = test::Lire_Tout(out);
    s.csv = test::Lire_Tout(err).empty() ? test::Lire_Tout(csv) : test::Lire_Tout(csv);
    s.erreurs = test::Lire_Tout(err);
    return s;
}

std::string Masquer(std::string texte) {
    // Replaces the clock time after "temps departs", "temps fin" and "temps diff" with <heure>, so
    // "temps fin 12:03:07" becomes "temps fin <heure>". Golden logs then do not depend on when
    // they were made.
    texte = std::regex_replace(texte, std::regex("(temps (departs|fin|diff) )[0-9:]+"), "$1<heure>");
    std::string::size_type p;
    const std::string dossier = HALVEX_DATA;
    // Every occurrence of the data folder path becomes <data>, so golden files do not depend on
    // where the data lies.
    while ((p = texte.find(dossier)) != std::string::npos)
        texte.replace(p, dossier.size(), "<data>");
    return texte;
}

// Compares the output with the golden file sim/<nom> under the fixtures folder.
void Comparer(const std::string& nom, const std::string& obtenu) {
    const std::string chemin = std::string(HALVEX_FIXTURES) + "/sim/" + nom;
    // Only the presence of HALVEX_REGENERER is tested, so any value, even an empty one or 0,
    // triggers the rewrite. The comparison below then reads back what was just written.
    if (std::getenv("HALVEX_REGENERER")) {
        std::filesystem::create_directories(std::filesystem::path(chemin).parent_path());
        test::Dossier_Temporaire d;
        // The text goes through a temporary file, and copy_file with overwrite_existing replaces
        // any earlier golden file.
        std::filesystem::copy_file(d.Ecrire("x", obtenu), chemin,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(obtenu, test::Lire_Tout(chemin)) << "golden file " << chemin;
}

// The piece argument for the demo runs, quoted for the shell.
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
    // resultat ends each row, so ",0\n" would mark a refused move.
    EXPECT_EQ(s.csv.find(",0\n"), std::string::npos); // every move succeeded
}

TEST(HalvexSim, ProgrammeEnCollision) {
    test::Dossier_Temporaire d;
    const Sortie s = Lancer(Piece() + " '" + HALVEX_DATA + "/Demo_Collision.nc'", d);
    // Exit 1 marks a run stopped by a collision; the expected log names both bodies, the block and
    // its program line.
    EXPECT_EQ(s.code, 1) << s.erreurs;
    EXPECT_NE(
        s.log.find("\n Collision\n Collision Corps outil / Pièce\nErreur sur  : N40 G1 X0 Y0 Z0 A3=0 B3=0 "
                   "C3=1\nArrêt ligne 6 : collision\ntemps fin "),
        std::string::npos)
        << s.log;
    Comparer("Demo_Collision.log", Masquer(s.log));
    Comparer("Demo_Collision.csv", s.csv);
}

TEST(HalvexSim, PorteOutilContreLaPiece) {
    // The 40 mm cutter 5 mm above the base plate, fed into the boss's side in steps of
    // about 14 mm (increment 1): its cutting part may cut, but its holder, wider than its
    // body, meets the side first (from X-102 on).
    test::Dossier_Temporaire d;
    const std::string programme = std::string(" '") + HALVEX_FIXTURES + "/sim/Collision_Porte_Outil.nc'";
    const Sortie s = Lancer("--increment 1 " + Piece() + programme, d);
    EXPECT_EQ(s.code, 1) << s.erreurs;
    EXPECT_NE(s.log.find("\n Collision\n Collision Porte-outil / Pièce\nErreur sur  : N50 G1 X0 Y0 Z45 A3=0 "
                         "B3=0 C3=1\nArrêt ligne 8 : collision\ntemps fin "),
              std::string::npos)
        << s.log;
    // The last row: line 8, refused, the tip stopped at the first step past X-102.
    const std::string derniere = s.csv.substr(s.csv.rfind('\n', s.csv.size() - 2) + 1);
    std::vector<std::string> champs;
    // Splits at commas and at the newline. The final newline ends the last field "0" and leaves
    // nothing after it, so a complete row gives 19 fields, as in the header.
    for (std::string reste = derniere; !reste.empty();) {
        const auto v = reste.find_first_of(",\n");
        champs.push_back(reste.substr(0, v));
        reste = v == std::string::npos ? "" : reste.substr(v + 1);
    }
    ASSERT_EQ(champs.size(), 19u) << derniere;
    // Field indexes follow the header: 0 is ligne, 15 is pointe_x and 18 is resultat, where 0
    // marks the refused move.
    EXPECT_EQ(champs[0], "8");
    // The tip's X lies past -102 but no farther than -80.
    EXPECT_GT(std::stod(champs[15]), -102);
    EXPECT_LT(std::stod(champs[15]), -80);
    EXPECT_EQ(champs[18], "0");
    // Without the tool and holder check, only the head is checked: the run is clean.
    const Sortie sans = Lancer("--increment 1 --sans-controle-outil " + Piece() + programme, d);
    EXPECT_EQ(sans.code, 0) << sans.erreurs;
    // Not a single " Collision" line appears anywhere in the log.
    EXPECT_EQ(sans.log.find(" Collision"), std::string::npos);
}

TEST(HalvexSim, ProgrammeHorsCourse) {
    test::Dossier_Temporaire d;
    // No --piece here, unlike the other demo runs.
    const Sortie s = Lancer("'" + std::string(HALVEX_DATA) + "/Demo_Hors_Course.nc'", d);
    EXPECT_EQ(s.code, 1) << s.erreurs;
    EXPECT_NE(s.log.find(" Attention Axe Tripode 9 Hors Course\n Axe TripodeV1 Limité entre "),
              std::string::npos)
        << s.log;
    Comparer("Demo_Hors_Course.log", Masquer(s.log));
}

// Each case is a set-up error, exit 2 with a message on stderr. An increment of 51 is outside the
// accepted range, and --vite is no known option.
TEST(HalvexSim, ErreursDeMiseEnPlace) {
    const std::string programme = "'" + std::string(HALVEX_DATA) + "/Demo_5axes.nc'";
    struct Cas {
        const char* nom;
        std::string arguments;
        const char* message;
    };
    const std::vector<Cas> cas = {
        {"option inconnue", "--vite", "option inconnue"},
        {"increment hors bornes", "--increment 51", "increment"},
        {"machine absente", "--machine 7 " + programme, "introuvable"},
        {"programme absent", "/nulle/part.nc", "programme illisible"},
        {"piece absente", "--piece /nulle/part.stl " + programme, "pièce introuvable"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // A fresh temporary folder for each case.
        test::Dossier_Temporaire d;
        const Sortie s = Lancer(c.arguments, d);
        EXPECT_EQ(s.code, 2);
        EXPECT_NE(s.erreurs.find(c.message), std::string::npos) << s.erreurs;
    }
    test::Dossier_Temporaire d;
    // --help is no error: exit 0, with the usage on stdout listing --sans-controle-outil.
    const Sortie aide = Lancer("--help", d);
    EXPECT_EQ(aide.code, 0);
    EXPECT_NE(aide.log.find("Usage : halvex-sim"), std::string::npos);
    EXPECT_NE(aide.log.find("--sans-controle-outil"), std::string::npos);
}

TEST(HalvexSim, Projet) {
    test::Dossier_Temporaire d;
    const std::string data = HALVEX_DATA;
    // CRLF line endings throughout, so the project reader must accept them. The current tool and
    // the increment of 50 come from the file instead of from options.
    const std::string projet = d.Ecrire(
        "essai.prj", "[Machine]\r\nFichier_Machine=" + data +
                         "/Machine_def/TR600/TR600.ini\r\n"
                         "Outil_Courant=1\r\n[Machine_Simu]\r\nIncrement=50\r\n[Piece]\r\nFichier_Piece=" +
                         data + "/Piece_Demo.stl\r\n[Iso]\r\nFichier_Iso=" + data + "/Demo_Collision.nc\r\n");
    const Sortie s = Lancer("--projet '" + projet + "'", d);
    EXPECT_EQ(s.code, 1) << s.erreurs; // the project's program collides
    EXPECT_NE(s.log.find("Erreur sur  : N40"), std::string::npos) << s.log;
    // A project path that does not exist is a set-up error, exit 2.
    const Sortie absent = Lancer("--projet '" + (d.Chemin() / "absent.prj").string() + "'", d);
    EXPECT_EQ(absent.code, 2);
}

// A collision during a tool change stops the run at the M6 line: exit 1, nothing after.
TEST(HalvexSim, CollisionPendantUnChangementDOutil) {
    test::Dossier_Temporaire d;
    const std::string prog = d.Ecrire("m6.nc", "T2 M6\nG0 X0 Y0 Z300 A3=0 B3=0 C3=1\n");
    // With this four-number origin the tool change alone brings the spindle into the piece.
    const Sortie s = Lancer("--origine -650,0,120,0 " + Piece() + " '" + prog + "'", d);
    EXPECT_EQ(s.code, 1) << s.erreurs;
    EXPECT_NE(
        s.log.find("\n Collision\n Collision Broche / Pièce\nArret simulation sur erreur chargement outil\n"
                   "Arrêt ligne 1 : collision\ntemps fin "),
        std::string::npos)
        << s.log;
    // Only the header: the stopped tool change writes no row.
    EXPECT_EQ(s.csv,
              "ligne,x,y,z,i,j,k,axe1,axe2,axe3,axe4,axe5,v1,v2,v3,pointe_x,pointe_y,pointe_z,resultat\n");
}

namespace {

// The rows of a CSV text, each split at its commas (the header first).
std::vector<std::vector<std::string>> Lignes_Csv(const std::string& texte) {
    // A final line without a newline still counts, a trailing newline adds no empty row, and an
    // empty text gives no rows. For example, "a,b\nc" gives {{"a","b"},{"c"}}.
    std::vector<std::vector<std::string>> lignes;
    std::size_t debut = 0;
    while (debut < texte.size()) {
        std::size_t fin = texte.find('\n', debut);
        if (fin == std::string::npos) fin = texte.size();
        std::vector<std::string> champs;
        std::size_t p = debut;
        while (true) {
            const std::size_t v = texte.find(',', p);
            // A comma past the end of this row belongs to a later row, so the rest of this row is
            // its last field.
            if (v == std::string::npos || v > fin) {
                champs.push_back(texte.substr(p, fin - p));
                break;
            }
            champs.push_back(texte.substr(p, v - p));
            p = v + 1;
        }
        lignes.push_back(champs);
        // fin + 1 passes the newline; at the end of the text it goes past size() and ends the
        // loop.
        debut = fin + 1;
    }
    return lignes;
}

// Returns the lines of log that start with debut, in order, without their newlines.
std::vector<std::string> Lignes_Commencant(const std::string& log, const std::string& debut) {
    std::vector<std::string> r;
    std::size_t p = 0;
    while (p < log.size()) {
        // npos becomes size(), so a last line without a newline is read to its end.
        const std::size_t fin = std::min(log.find('\n', p), log.size());
        const std::string l = log.substr(p, fin - p);
        // rfind at position 0 can only match at the start of the line, so it works as a prefix
        // test.
        if (l.rfind(debut, 0) == 0) r.push_back(l);
        p = fin + 1;
    }
    return r;
}

} // namespace

// A program with arcs and an incremental move: the default reading names each block it
// does not simulate and exits 3; the extended one simulates them all, exits 0, and the
// per-step CSV follows the arcs.
TEST(HalvexSim, ArcsEtG91DansLesDeuxLectures) {
    test::Dossier_Temporaire d;
    const std::string programme = "'" + std::string(HALVEX_FIXTURES) + "/sim/Arcs_G91.nc'";
    const Sortie defaut = Lancer(programme, d);
    // Exit 3: the end was reached with blocks left unsimulated, as the --help text checked below
    // states.
    EXPECT_EQ(defaut.code, 3) << defaut.erreurs;
    EXPECT_EQ(Lignes_Commencant(defaut.log, " Bloc non simulé"),
              (std::vector<std::string>{" Bloc non simulé ligne 5 : G3 non pris en charge",
                                        " Bloc non simulé ligne 6 : G2 non pris en charge",
                                        " Bloc non simulé ligne 7 : G91 non pris en charge"}));
    EXPECT_EQ(Lignes_Commencant(defaut.log, "Fin du programme"),
              std::vector<std::string>{"Fin du programme : 10 blocs, 5 mouvements, 3 blocs non simulés"});

    const std::string pas = (d.Chemin() / "pas.csv").string();
    // The extended reading, with a per-step CSV written as well.
    const Sortie etendu = Lancer("--iso-etendu --csv-pas '" + pas + "' " + programme, d);
    EXPECT_EQ(etendu.code, 0) << etendu.erreurs;
    EXPECT_TRUE(Lignes_Commencant(etendu.log, " Bloc non simulé").empty());
    EXPECT_EQ(Lignes_Commencant(etendu.log, "Fin du programme"),
              std::vector<std::string>{"Fin du programme : 10 blocs, 7 mouvements, 0 bloc non simulé"});

    const auto lignes = Lignes_Csv(test::Lire_Tout(pas));
    // More than 60 rows: the two arcs alone give at least 78 chord rows, as checked below.
    ASSERT_GT(lignes.size(), 60u);
    EXPECT_EQ(lignes[0], (std::vector<std::string>{"ligne", "pas", "x", "y", "z", "i", "j", "k", "axe1",
                                                   "axe2", "axe3", "axe4", "axe5", "v1", "v2", "v3",
                                                   "pointe_x", "pointe_y", "pointe_z"}));
    // Line 5 turns about (0, 0), line 6 about (-50, 50), both of radius 50 at Z 200; the
    // tool tip, taken from the machine's placement, is the program's point (origin 0).
    std::size_t l5 = 0, l6 = 0;
    std::vector<std::string> derniere5;
    for (std::size_t k = 1; k < lignes.size(); ++k) {
        const auto& r = lignes[k];
        // Every step row has the 19 fields of the header.
        ASSERT_EQ(r.size(), 19u) << k;
        const double x = Lire_Reel(r[2]), y = Lire_Reel(r[3]), z = Lire_Reel(r[4]);
        if (r[0] == "5" || r[0] == "6") {
            const double cx = r[0] == "5" ? 0 : -50, cy = r[0] == "5" ? 0 : 50;
            // Each step of an arc lies 50 from its centre, within 0.01.
            EXPECT_NEAR(std::hypot(x - cx, y - cy), 50, 0.01) << k;
            EXPECT_NEAR(z, 200, 1e-9);
            // Fields 16 to 18 are pointe_x, pointe_y and pointe_z; the tip must equal the step's
            // point within 1e-6.
            EXPECT_NEAR(Lire_Reel(r[16]), x, 1e-6);
            EXPECT_NEAR(Lire_Reel(r[17]), y, 1e-6);
            EXPECT_NEAR(Lire_Reel(r[18]), z, 1e-6);
            (r[0] == "5" ? l5 : l6)++;
            if (r[0] == "5") derniere5 = r;
        }
    }
    EXPECT_GE(l5, 39u); // a quarter turn of radius 50 takes 40 chords
    EXPECT_GE(l6, 39u);
    ASSERT_FALSE(derniere5.empty());
    EXPECT_EQ(derniere5[2], "0");
    EXPECT_EQ(derniere5[3], "50");

    // The CSV of the blocks: the row of an arc is that of its last chord.
    const auto blocs = Lignes_Csv(etendu.csv);
    bool vu = false;
    for (const auto& r : blocs)
        if (!r.empty() && r[0] == "5") {
            vu = true;
            EXPECT_EQ(r[1], "0");
            EXPECT_EQ(r[2], "50");
            EXPECT_EQ(r.back(), "1");
        }
    EXPECT_TRUE(vu);

    // The help lists the two new options and exit code 3.
    const Sortie aide = Lancer("--help", d);
    EXPECT_NE(aide.log.find("--csv-pas FICHIER"), std::string::npos);
    EXPECT_NE(aide.log.find("--iso-etendu"), std::string::npos);
    EXPECT_NE(aide.log.find("3 fin atteinte avec des blocs non simulés"), std::string::npos);
}
