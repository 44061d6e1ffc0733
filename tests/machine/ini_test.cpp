// INI access: case-insensitive lookup, first match, quotes, length cut, code page,
// in-place writing that keeps every other line, atomic replacement; the machine list.
#include <gtest/gtest.h>

#include <filesystem>

#include "machine/ini.h"
#include "test_support.h"

using namespace halvex;
using halvex::test::Dossier_Temporaire;
using halvex::test::Lire_Tout;

// The file mixes CRLF line ends, two keys that differ only in case, and a section name that
// reappears in other case after [Autre]. Lookup ignores case for section and key, the first match
// wins, and only the first run of a section is searched, so Tard reads as empty.
TEST(LireIni, RechercheEtValeurs) {
    Dossier_Temporaire d;
    const std::string f = d.Ecrire("m.ini", "; commentaire\r\n"
                                            "[machine_simul]\r\n"
                                            "nb_machine = 2.5\r\n"
                                            "Cle=premiere\r\n"
                                            "cle=seconde\r\n"
                                            "Guillemets = \"  entre  \"\r\n"
                                            "Apostrophes='x'\r\n"
                                            "Un=\"\r\n"
                                            "SansEgal\r\n"
                                            "Egal=a=b\r\n"
                                            "[Autre]\r\n"
                                            "Cle=autre\r\n"
                                            "[MACHINE_SIMUL]\r\n"
                                            "Tard=oui\r\n");
    struct Cas {
        const char *section, *cle, *attendu;
    };
    // Matching quotes of either kind are stripped while the spaces inside are kept. A lone quote
    // stays as it is, a line without '=' reads as empty, and the value is everything after the
    // first '='.
    for (const Cas& c : std::vector<Cas>{{"MACHINE_SIMUL", "NB_Machine", "2.5"},
                                         {"Machine_Simul", "CLE", "premiere"},
                                         {"MACHINE_SIMUL", "Guillemets", "  entre  "},
                                         {"MACHINE_SIMUL", "Apostrophes", "x"},
                                         {"MACHINE_SIMUL", "Un", "\""},
                                         {"MACHINE_SIMUL", "SansEgal", ""},
                                         {"MACHINE_SIMUL", "Egal", "a=b"},
                                         {"Autre", "Cle", "autre"},
                                         {"MACHINE_SIMUL", "Tard", ""},
                                         {"Absente", "Cle", ""},
                                         {"MACHINE_SIMUL", "Absente", ""}}) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.cle);
        // A missing section or key gives the empty string, so callers cannot tell it apart from an
        // empty value.
        EXPECT_EQ(Lire_Ini(c.section, c.cle, f), c.attendu);
    }
    // An unreadable file also yields "" rather than an error.
    EXPECT_EQ(Lire_Ini("A", "B", (d.Chemin() / "absent.ini").string()), "");
}

TEST(LireIni, ValeurCouperA254Caracteres) {
    Dossier_Temporaire d;
    const std::string longue(300, 'a');
    const std::string f = d.Ecrire("l.ini", "[S]\nK=" + longue + "\n");
    // A 300-character value comes back cut to its first 254 characters.
    EXPECT_EQ(Lire_Ini("S", "K", f), std::string(254, 'a'));
}

TEST(LireIni, Windows1252VersUtf8) {
    Dossier_Temporaire d;
    // "Bibliothèque outil" and the euro sign as Windows-1252 bytes.
    const std::string f = d.Ecrire("c.ini", "[S]\nNom=Biblioth\xE8que outil\nPrix=5\x80\n");
    EXPECT_EQ(Lire_Ini("S", "Nom", f), "Bibliothèque outil");
    EXPECT_EQ(Lire_Ini("S", "Prix", f), "5€");
    // A character with no Windows-1252 byte, the third one here, becomes '?' when converting back.
    EXPECT_EQ(Utf8_Vers_Cp1252("è€Ω"), "\xE8\x80?");
}

TEST(EcrireIni, RemplacementEnPlaceEtAjouts) {
    Dossier_Temporaire d;
    const std::string origine = "; tete\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n";
    const std::string f = d.Ecrire("e.ini", origine);
    // A nonzero return means success. The key matches case-insensitively, and the existing line is
    // rewritten with the caller's spelling "X" at its old place.
    EXPECT_NE(Ecrire_Ini("a", "X", "10", f), 0);
    EXPECT_EQ(Lire_Tout(f), "; tete\r\n[A]\r\nX=10\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    Ecrire_Ini("A", "w", "4", f);
    // A new key goes after the last line of its section, before the blank line that separates it
    // from [B].
    EXPECT_EQ(Lire_Tout(f), "; tete\r\n[A]\r\nX=10\r\ny=2\r\nw=4\r\n\r\n[B]\r\nz=3\r\n");
    // The file is plain ASCII, that is valid UTF-8: the new value is written in UTF-8.
    Ecrire_Ini("C", "k", "é", f);
    // A missing section is added at the end of the file, using the file's CRLF line ends.
    EXPECT_EQ(Lire_Tout(f), "; tete\r\n[A]\r\nX=10\r\ny=2\r\nw=4\r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=\xC3\xA9\r\n");
    EXPECT_EQ(Lire_Ini("C", "k", f), "é");
    // No temporary file is left beside it.
    int fichiers = 0;
    for (const auto& e : std::filesystem::directory_iterator(d.Chemin())) {
        (void)e;
        ++fichiers;
    }
    // Every directory entry is counted, so any leftover file beside e.ini fails the check.
    EXPECT_EQ(fichiers, 1);
}

TEST(EcrireIni, ValeursRelues) {
    Dossier_Temporaire d;
    const std::string f = (d.Chemin() / "v.prj").string();
    // The reader trims around '=' and strips matching quotes, so each of these values must be
    // written in a form that reads back unchanged.
    for (const std::string v : {"  12 ", "\"x\"", "'a'", "a\"b", "", "12,5", "é"}) {
        SCOPED_TRACE(v);
        // ASSERT ends the test at the first failed write, so the reads after it cannot report
        // misleading mismatches.
        ASSERT_NE(Ecrire_Ini("S", "K", v, f), 0);
        EXPECT_EQ(Lire_Ini("S", "K", f), v);
    }
    // A line end in a value cannot open a section of its own.
    Ecrire_Ini("S", "K", "a\r\n[Machine]\r\nFichier_Machine=x", f);
    // The embedded CR LF must not become a real line, so no [Machine] section exists afterwards.
    EXPECT_EQ(Lire_Ini("Machine", "Fichier_Machine", f), "");
    // Several values, one write.
    ASSERT_NE(Ecrire_Ini_Valeurs({{"A", "x", "1"}, {"B", "y", "2"}, {"A", "z", "3"}, {"A", "x", "4"}}, f), 0);
    // A repeated section/key within one call ends with its last value: x is written 1, then 4.
    EXPECT_EQ(Lire_Ini("A", "x", f), "4");
    EXPECT_EQ(Lire_Ini("A", "z", f), "3");
    EXPECT_EQ(Lire_Ini("B", "y", f), "2");
}

TEST(EcrireIni, CreeFichierEtGardeFinsDeLigne) {
    Dossier_Temporaire d;
    const std::string f = (d.Chemin() / "nouveau.prj").string();
    EXPECT_NE(Ecrire_Ini("Machine", "Outil_Courant", "3", f), 0);
    // A file that does not exist is created with its section header and CRLF line ends.
    EXPECT_EQ(Lire_Tout(f), "[Machine]\r\nOutil_Courant=3\r\n");
    // A file with LF line ends and no final line end keeps its style.
    const std::string g = d.Ecrire("lf.ini", "[S]\na=1");
    Ecrire_Ini("S", "b", "2", g);
    // LF line ends are kept, and the missing final line end is added before the appended line.
    EXPECT_EQ(Lire_Tout(g), "[S]\na=1\nb=2\n");
    // A folder that does not exist: nothing is written, failure is reported.
    EXPECT_EQ(Ecrire_Ini("S", "k", "v", (d.Chemin() / "absent" / "x.ini").string()), 0);
}

TEST(ListeMachines, NombreArrondiEtNoms) {
    Dossier_Temporaire d;
    auto liste = [&](const std::string& nb) {
        const std::string f =
            d.Ecrire("Halvex.ini",
                     "[MACHINE_SIMUL]\nNB_Machine=" + nb +
                         "\n[Machine1]\nNom=Un\n[Machine2]\nNom=Deux\n[Machine3]\n[Machine4]\nNom=Quatre\n");
        return Init_Liste_Machine(f);
    };
    // NB_Machine is rounded half to even: 2.5 gives 2 machines, 3.5 gives 4. Machine3 has no Nom,
    // so it keeps its place as an empty name.
    EXPECT_EQ(liste("2.5"), (std::vector<std::string>{"Un", "Deux"}));
    EXPECT_EQ(liste("3.5"), (std::vector<std::string>{"Un", "Deux", "", "Quatre"}));
    EXPECT_TRUE(liste("abc").empty());
    // A count that is not a number, or that is very large, gives an empty list.
    EXPECT_TRUE(liste("99999").empty());
    EXPECT_TRUE(Init_Liste_Machine((d.Chemin() / "absent.ini").string()).empty());
}

TEST(ListeMachines, CheminDeLaDefinition) {
    Dossier_Temporaire d;
    const std::string f = d.Ecrire("Halvex.ini", "[Machine2]\nRepertoire=Tri\nFichier=tri.ini\n");
    // The path is the program folder, then Machine_def, then the section's Repertoire, then its
    // Fichier.
    EXPECT_EQ(Chemin_Machine("/prog", f, "Machine2"), "/prog/Machine_def/Tri/tri.ini");
}

TEST(DossierProgramme, ConstruitPuisInstalle) {
    Dossier_Temporaire d;
    const auto racine = d.Chemin();
    d.Ecrire("build/bin/Halvex.ini", "[MACHINE_SIMUL]\n");
    d.Ecrire("usr/share/halvex/Halvex.ini", "[MACHINE_SIMUL]\n");
    std::filesystem::create_directories(racine / "usr/bin");
    std::filesystem::create_directories(racine / "ailleurs");
    // A folder that holds Halvex.ini is returned as it is. From usr/bin the search goes to
    // ../share/halvex, and with neither, the given folder is returned.
    EXPECT_EQ(Trouver_Dossier_Programme((racine / "build/bin").string()), (racine / "build/bin").string());
    EXPECT_EQ(Trouver_Dossier_Programme((racine / "usr/bin").string()),
              (racine / "usr/share/halvex").string());
    EXPECT_EQ(Trouver_Dossier_Programme((racine / "ailleurs").string()), (racine / "ailleurs").string());
}
