// INI files a Linux user can trust: UTF-8 and Windows-1252 read as they are and written
// back in their own encoding byte for byte, whole values, and writes that fail loudly
// (read-only file, symbolic link, full disk, folder) without touching the file.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "geometry/texte.h"
#include "machine/ini.h"
#include "machine/lecteur_ini.h"
#include "test_support.h"

using namespace halvex;
using halvex::test::Dossier_Temporaire;
using halvex::test::Lire_Tout;

namespace fs = std::filesystem;

namespace {

// Every file of the folder but the ones named: temporary files must not be left behind.
int Nombre_Fichiers(const fs::path& dossier) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dossier)) {
        (void)e;
        ++n;
    }
    return n;
}

} // namespace

TEST(CodageIni, LectureSelonLeCodageDuFichier) {
    struct Cas {
        const char* nom;
        std::string octets;
        Codage_Ini codage;
        const char* fichier; // value of [Element0] Fichier as read
    };
    const std::vector<Cas> cas = {
        {"UTF-8", "[Element0]\nFichier=B\xC3\xA2ti.stl\n", Codage_Ini::Utf8, "Bâti.stl"},
        {"UTF-8 avec BOM", "\xEF\xBB\xBF[Element0]\r\nFichier=B\xC3\xA2ti.stl\r\n", Codage_Ini::Utf8_Bom,
         "Bâti.stl"},
        {"Windows-1252", "[Element0]\nFichier=B\xE2ti.stl\n", Codage_Ini::Cp1252, "Bâti.stl"},
        {"ASCII", "[Element0]\nFichier=Bati.stl\n", Codage_Ini::Utf8, "Bati.stl"},
        // One byte that is not UTF-8 makes the whole file Windows-1252.
        {"melange", "[Element0]\nNom=\xC3\xA9\nFichier=B\xE2ti.stl\n", Codage_Ini::Cp1252, "Bâti.stl"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Dossier_Temporaire d;
        const std::string f = d.Ecrire("m.ini", c.octets);
        const Document_Ini doc = Document_Ini::Lire(f);
        EXPECT_TRUE(doc.Lu());
        EXPECT_EQ(doc.Codage(), c.codage);
        EXPECT_EQ(Lire_Ini("Element0", "Fichier", f), c.fichier);
        // The byte-order mark does not hide the first section.
        EXPECT_EQ(doc.Cles("element0").back(), "Fichier");
    }
}

TEST(CodageIni, MarqueDOrdreEtListeDesMachines) {
    // The byte-order mark a Linux editor may leave does not hide the first section.
    Dossier_Temporaire d;
    const std::string f =
        d.Ecrire("Halvex.ini", "\xEF\xBB\xBF[MACHINE_SIMUL]\r\nNB_Machine=1\r\n[Machine1]\r\n"
                               "Nom=Tripode \xC3\xA9"
                               "cole\r\nRepertoire=TR\r\nFichier=tr.ini\r\n");
    EXPECT_EQ(Init_Liste_Machine(f), (std::vector<std::string>{"Tripode école"}));
    EXPECT_EQ(Chemin_Machine("/prog", f, "Machine1"), "/prog/Machine_def/TR/tr.ini");
}

TEST(CodageIni, OctetsNonDefinisDeWindows1252) {
    // 0x81, 0x8D, 0x8F, 0x90, 0x9D have no character in Windows-1252: they come back as the
    // same bytes, never as "?".
    const std::string non_definis = "\x81\x8D\x8F\x90\x9D";
    EXPECT_EQ(Utf8_Vers_Cp1252(Cp1252_Vers_Utf8(non_definis)), non_definis);
    Dossier_Temporaire d;
    const std::string avant = "[S]\r\nA=x" + non_definis + "y\r\nB=1\r\n; \xC1\xD0\xDD commentaire\r\n";
    const std::string f = d.Ecrire("c.ini", avant);
    ASSERT_NE(Ecrire_Ini("S", "B", "2", f), 0);
    EXPECT_EQ(Lire_Tout(f), "[S]\r\nA=x" + non_definis + "y\r\nB=2\r\n; \xC1\xD0\xDD commentaire\r\n");
    // The same letters in a UTF-8 file ("Á", "Ð", "Ý" hold 0x81, 0x90, 0x9D as second bytes).
    const std::string utf8 = "[S]\nB=1\n; \xC3\x81 \xC3\x90 \xC3\x9D\n";
    const std::string g = d.Ecrire("u.ini", utf8);
    ASSERT_NE(Ecrire_Ini("S", "B", "2", g), 0);
    EXPECT_EQ(Lire_Tout(g), "[S]\nB=2\n; \xC3\x81 \xC3\x90 \xC3\x9D\n");
}

TEST(CodageIni, EcritureDansLeCodageLu) {
    struct Cas {
        const char* nom;
        std::string avant;
        std::string valeur;
        std::string apres;
    };
    const std::vector<Cas> cas = {
        {"Windows-1252 garde son codage", "[P]\r\nNom=\xE9t\xE9\r\nK=1\r\n", "é€",
         "[P]\r\nNom=\xE9t\xE9\r\nK=\xE9\x80\r\n"},
        {"UTF-8 garde son codage", "[P]\nNom=\xC3\xA9t\xC3\xA9\nK=1\n", "é€",
         "[P]\nNom=\xC3\xA9t\xC3\xA9\nK=\xC3\xA9\xE2\x82\xAC\n"},
        {"BOM garde", "\xEF\xBB\xBF[P]\nK=1\n", "é", "\xEF\xBB\xBF[P]\nK=\xC3\xA9\n"},
        // A character Windows-1252 lacks turns the whole file into UTF-8, never into "?".
        {"hors Windows-1252", "[P]\r\nNom=\xE9t\xE9\r\nK=1\r\n", "/home/Łukasz/p.stl",
         "[P]\r\nNom=\xC3\xA9t\xC3\xA9\r\nK=/home/\xC5\x81ukasz/p.stl\r\n"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Dossier_Temporaire d;
        const std::string f = d.Ecrire("p.ini", c.avant);
        ASSERT_NE(Ecrire_Ini("P", "K", c.valeur, f), 0);
        EXPECT_EQ(Lire_Tout(f), c.apres);
        EXPECT_EQ(Lire_Ini("P", "K", f), c.valeur);
        EXPECT_EQ(Lire_Ini("P", "Nom", f), c.avant.find('N') != std::string::npos ? "été" : "");
    }
}

TEST(CodageIni, NouveauFichierEnUtf8) {
    Dossier_Temporaire d;
    const std::string f = (d.Chemin() / "nouveau.prj").string();
    ASSERT_NE(Ecrire_Ini("Piece", "Fichier_Piece", "/tmp/pièce.stl", f), 0);
    EXPECT_EQ(Lire_Tout(f), "[Piece]\r\nFichier_Piece=/tmp/pi\xC3\xA8"
                            "ce.stl\r\n");
}

TEST(CodageIni, AllerRetourOctetPourOctet) {
    // A write leaves every line it does not change as it was, whatever its bytes: comments,
    // blank lines, lines without "=", odd line ends, duplicate sections, no final line end.
    const std::vector<std::string> fichiers = {
        "; en-t\xEAte\r\n[A]\r\nx = 1 \r\n\r\n  [ b ]  \rsans egal\n[A]\r\nx=doublon\r\nfin",
        "\xEF\xBB\xBF; t\xC3\xAAte\n[A]\nx=1\n\n[B]\ny=\xE2\x82\xAC\n",
        "[A]\nx=1\n[B]\n\x81\x8D\x8F\x90\x9D\n",
    };
    for (const auto& avant : fichiers) {
        SCOPED_TRACE(avant);
        Dossier_Temporaire d;
        const std::string f = d.Ecrire("r.ini", avant);
        ASSERT_NE(Ecrire_Ini("A", "x", "9", f), 0);
        const std::string apres = Lire_Tout(f);
        // Put the old value back: the file is the original again, byte for byte.
        const std::string valeur = Document_Ini::Analyser(avant).Valeur("A", "x");
        ASSERT_NE(Ecrire_Ini("A", "x", valeur, f), 0);
        std::string attendu = avant;
        const auto p = attendu.find("x = 1 ");
        if (p != std::string::npos) attendu.replace(p, 6, "x=1"); // the key line is written anew
        EXPECT_EQ(Lire_Tout(f), attendu);
        EXPECT_NE(apres, avant);
    }
}

TEST(ValeursLongues, CheminsRelusEntiers) {
    Dossier_Temporaire d;
    const std::string f = (d.Chemin() / "long.prj").string();
    const std::string chemin = "/" + std::string(300, 'a') + "/" + std::string(400, 'b') + "/pièce.stl";
    const std::string tres_long(32767, 'c');
    ASSERT_NE(
        Ecrire_Ini_Valeurs({{"Piece", "Fichier_Piece", chemin}, {"Iso", "Fichier_Iso", tres_long + "dd"}}, f),
        0);
    EXPECT_EQ(Lire_Ini_Long("Piece", "Fichier_Piece", f), chemin);
    EXPECT_EQ(Lire_Ini_Long("Iso", "Fichier_Iso", f), tres_long); // cut beyond 32767 characters
    // The settings operation keeps its 254-character cut.
    EXPECT_EQ(Nombre_Caracteres(Lire_Ini("Piece", "Fichier_Piece", f)), 254u);
    // The definition reader reads values whole.
    EXPECT_EQ(Lecteur_Ini(f).Texte("Piece", "Fichier_Piece"), chemin);
}

TEST(LectureIni, DossierEtFichierIllisible) {
    Dossier_Temporaire d;
    fs::create_directories(d.Chemin() / "dossier.ini");
    const std::string dossier = (d.Chemin() / "dossier.ini").string();
    EXPECT_EQ(Lire_Ini("S", "K", dossier), "");
    EXPECT_FALSE(Document_Ini::Lire(dossier).Lu());
    EXPECT_TRUE(Init_Liste_Machine(dossier).empty());
    std::string raison;
    EXPECT_EQ(Ecrire_Ini_Valeurs({{"S", "K", "v"}}, dossier, &raison), 0);
    EXPECT_EQ(raison, "c'est un dossier");
    EXPECT_TRUE(fs::is_directory(dossier));
}

TEST(EcritureSure, FichierEnLectureSeule) {
    Dossier_Temporaire d;
    const std::string contenu = "[Machine]\r\nXm_base=30\r\n";
    const std::string f = d.Ecrire("ro.ini", contenu);
    fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string raison;
    // Refused as well for root, who could replace it.
    EXPECT_EQ(Ecrire_Ini_Valeurs({{"Machine", "Xm_base", "45"}}, f, &raison), 0);
    EXPECT_EQ(raison, "fichier en lecture seule");
    EXPECT_EQ(Lire_Tout(f), contenu);
    EXPECT_EQ(Nombre_Fichiers(d.Chemin()), 1);
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(EcritureSure, LienSymboliqueEcritATravers) {
    Dossier_Temporaire d;
    const std::string cible = d.Ecrire("vrai/machine.ini", "[Machine]\nNom=M\n");
    fs::permissions(cible, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path lien = d.Chemin() / "lien.ini";
    fs::create_symlink(fs::path("vrai") / "machine.ini", lien);
    ASSERT_NE(Ecrire_Ini("Machine", "Xm_base", "45", lien.string()), 0);
    EXPECT_TRUE(fs::is_symlink(lien));
    EXPECT_EQ(Lire_Tout(cible), "[Machine]\nNom=M\nXm_base=45\n");
    EXPECT_EQ(Lire_Ini("Machine", "Xm_base", lien.string()), "45");
    // The target keeps its permissions; no temporary file is left beside it.
    EXPECT_EQ(fs::status(cible).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Nombre_Fichiers(d.Chemin() / "vrai"), 1);
    // A link whose target is read-only is refused like the target.
    fs::permissions(cible, fs::perms::owner_read);
    EXPECT_EQ(Ecrire_Ini("Machine", "Xm_base", "90", lien.string()), 0);
    EXPECT_EQ(Lire_Tout(cible), "[Machine]\nNom=M\nXm_base=45\n");
}

TEST(EcritureSure, DossierAbsentOuEnLectureSeule) {
    Dossier_Temporaire d;
    std::string raison;
    EXPECT_FALSE(Ecrire_Fichier_Atomique((d.Chemin() / "absent" / "x.ini").string(), "x", &raison));
    EXPECT_EQ(raison, "dossier inexistant");
    // A folder the process cannot write into (root writes anyway: then the write succeeds
    // and the file is whole).
    const fs::path ro = d.Chemin() / "ro";
    fs::create_directories(ro);
    const std::string f = d.Ecrire("ro/v.ini", "[S]\nK=1\n");
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
    const bool ecrit = Ecrire_Ini("S", "K", "2", f) != 0;
    EXPECT_EQ(ecrit, ::geteuid() == 0);
    EXPECT_EQ(Lire_Tout(f), ecrit ? "[S]\nK=2\n" : "[S]\nK=1\n");
    fs::permissions(ro, fs::perms::owner_all);
    EXPECT_EQ(Nombre_Fichiers(ro), 1);
}

namespace {

// Writes `taille` bytes over `f` with the file size limit lowered below it: the write fails
// as on a full disk (EFBIG instead of ENOSPC).
bool Ecrire_Sous_Limite(const std::string& f, std::size_t taille, std::string& raison) {
    rlimit avant{};
    getrlimit(RLIMIT_FSIZE, &avant);
    const auto ancien = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = avant;
    limite.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limite);
    const bool ok = Ecrire_Fichier_Atomique(f, std::string(taille, 'x'), &raison);
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, ancien);
    return ok;
}

} // namespace

TEST(EcritureSure, DisquePlein) {
    // A small tmpfs when the machine allows mounting one (root), a file size limit otherwise:
    // either way the write fails, the file keeps its old bytes and no temporary file stays.
    Dossier_Temporaire d;
    const fs::path point = d.Chemin() / "petit";
    fs::create_directories(point);
    const bool monte = ::mount("tmpfs", point.c_str(), "tmpfs", 0, "size=64k") == 0;
    const std::string f = (point / "machine.ini").string();
    const std::string contenu = "[Machine]\nNom=M\n";
    ASSERT_TRUE(Ecrire_Fichier_Atomique(f, contenu));
    std::string raison;
    if (monte) {
        EXPECT_FALSE(Ecrire_Ini_Valeurs({{"Machine", "Remarque", std::string(200000, 'r')}}, f, &raison));
        EXPECT_EQ(raison, "plus de place sur le disque");
        EXPECT_EQ(Lire_Tout(f), contenu);
        EXPECT_EQ(Nombre_Fichiers(point), 1);
        ::umount(point.c_str());
    }
    ASSERT_TRUE(Ecrire_Fichier_Atomique(f, contenu));
    EXPECT_FALSE(Ecrire_Sous_Limite(f, 100000, raison));
    EXPECT_EQ(raison, "fichier trop grand pour le système");
    EXPECT_EQ(Lire_Tout(f), contenu);
    EXPECT_EQ(Nombre_Fichiers(point), 1);
}

TEST(EcritureSure, EcritureAuFilDeLEau) {
    // Text given in many pieces, far beyond one block: the target keeps its old bytes until
    // Valider, then holds the whole text; dropped without Valider, nothing changes and no
    // temporary file stays; a target that cannot be written is refused before any text.
    Dossier_Temporaire d;
    const std::string f = d.Ecrire("sortie.csv", "ancien\n");
    std::string attendu;
    {
        Ecriture_Atomique e;
        ASSERT_TRUE(e.Ouvrir(f));
        for (int k = 0; k < 20000; ++k) {
            const std::string ligne = std::to_string(k) + ",1.5,-2.25\n";
            attendu += ligne;
            ASSERT_TRUE(e.Ecrire(ligne));
        }
        EXPECT_EQ(Lire_Tout(f), "ancien\n");
        EXPECT_EQ(Nombre_Fichiers(d.Chemin()), 2); // the target and the temporary file
        ASSERT_TRUE(e.Valider());
    }
    EXPECT_GT(attendu.size(), 200000u);
    EXPECT_EQ(Lire_Tout(f), attendu);
    EXPECT_EQ(Nombre_Fichiers(d.Chemin()), 1);
    {
        Ecriture_Atomique e;
        ASSERT_TRUE(e.Ouvrir(f));
        e.Ecrire(std::string(100000, 'x'));
    }
    EXPECT_EQ(Lire_Tout(f), attendu);
    EXPECT_EQ(Nombre_Fichiers(d.Chemin()), 1);
    fs::permissions(f, fs::perms::owner_read);
    Ecriture_Atomique e;
    std::string raison;
    EXPECT_FALSE(e.Ouvrir(f, &raison));
    EXPECT_EQ(raison, "fichier en lecture seule");
    EXPECT_FALSE(e.Ecrire("y"));
    EXPECT_FALSE(e.Valider(&raison));
    EXPECT_EQ(Lire_Tout(f), attendu);
    EXPECT_EQ(Nombre_Fichiers(d.Chemin()), 1);
}
