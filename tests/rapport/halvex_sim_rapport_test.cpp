// halvex-sim's report, end to end: the demonstration programs and a program with several
// faults of each kind, every report valid against docs/rapport.schema.json with its events
// in order; --continuer against stopping; exit codes; batches against single runs; --quiet;
// the command-line conventions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "machine/ini.h"
#include "schema_json.h"
#include "test_support.h"

using namespace halvex;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct Sortie {
    int code = -1;
    std::string log, erreurs;
};

std::string Q(const std::string& chemin) {
    return "'" + chemin + "'";
}

Sortie Lancer(const std::string& arguments, const test::Dossier_Temporaire& d,
              const std::string& dossier = HALVEX_DATA) {
    const std::string out = (d.Chemin() / "out.txt").string(), err = (d.Chemin() / "err.txt").string();
    const std::string commande = Q(std::string(HALVEX_BIN) + "/halvex-sim") + " --dossier " + Q(dossier) +
                                 " " + arguments + " >" + Q(out) + " 2>" + Q(err) + " </dev/null";
    const int etat = std::system(commande.c_str());
    Sortie s;
    s.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    s.log = test::Lire_Tout(out);
    s.erreurs = test::Lire_Tout(err);
    return s;
}

std::string Demo(const std::string& nom) {
    return Q(std::string(HALVEX_DATA) + "/" + nom);
}

std::string Piece() {
    return "--piece " + Demo("Piece_Demo.stl");
}

// The report read back, checked against the schema (every fault listed).
Json Lire_Rapport(const std::string& chemin) {
    const std::string texte = test::Lire_Tout(chemin);
    EXPECT_FALSE(texte.empty()) << chemin;
    const Json j = Json::parse(texte);
    test::Schema_Json schema(HALVEX_DOCS);
    const auto erreurs = schema.Valider(j, j.value("format", "") == "halvex-resume" ? "resume.schema.json"
                                                                                    : "rapport.schema.json");
    EXPECT_TRUE(erreurs.empty()) << ::testing::PrintToString(erreurs);
    return j;
}

// An event as "line kind" (and its element when it has one), for comparing lists.
std::vector<std::string> Evenements(const Json& rapport) {
    std::vector<std::string> r;
    for (const Json& e : rapport.at("evenements")) {
        std::string t = std::to_string(e.at("ligne").get<int>()) + " " + e.at("genre").get<std::string>();
        if (e.contains("element")) t += " " + std::to_string(e.at("element").get<int>());
        r.push_back(t);
    }
    return r;
}

// The report without what changes from one run to the next: the times, and the folder
// that holds the reports.
Json Sans_Heures(Json j) {
    j.erase("debut");
    j.erase("fin");
    return j;
}

} // namespace

TEST(RapportHalvexSim, ProgrammesDeDemonstration) {
    struct Cas {
        const char* programme;
        int code;
        std::vector<std::string> evenements;
        Json issue;
    };
    const std::vector<Cas> cas = {
        {"Demo_5axes.nc", 0, {}, {{"etat", "fin"}}},
        {"Demo_Collision.nc", 1, {"6 collision"}, {{"etat", "arret"}, {"ligne", 6}, {"raison", "collision"}}},
        {"Demo_Hors_Course.nc",
         1,
         {"7 cible_refusee 9"},
         {{"etat", "arret"}, {"ligne", 7}, {"raison", "mouvement refusé"}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.programme);
        test::Dossier_Temporaire d;
        const std::string chemin = (d.Chemin() / "rapport.json").string();
        const Sortie s = Lancer(Piece() + " --rapport " + Q(chemin) + " " + Demo(c.programme), d);
        EXPECT_EQ(s.code, c.code) << s.erreurs;
        const Json r = Lire_Rapport(chemin);
        EXPECT_EQ(Evenements(r), c.evenements);
        EXPECT_EQ(r.at("issue"), c.issue);
        EXPECT_EQ(r.at("programme"), std::string(HALVEX_DATA) + "/" + c.programme);
        EXPECT_EQ(r.at("machine").at("nom"), "Tripode TR-600 (démonstration)");
        EXPECT_EQ(r.at("piece").at("unite"), "mm");
        EXPECT_EQ(r.at("options").at("increment"), 10);
        EXPECT_EQ(r.at("options").at("lecture"), "standard");
        EXPECT_TRUE(r.at("jeux").empty()); // no clearance asked
        // The summary line is the log's, and the counts agree with the log.
        const std::string resume = r.at("resume");
        EXPECT_NE(s.log.find("\n" + resume + "\ntemps fin "), std::string::npos) << resume;
        const Json& comptes = r.at("comptes");
        EXPECT_EQ(comptes.at("defauts"), c.code == 0 ? 0 : 1);
        EXPECT_GT(comptes.at("pas").get<int>(), comptes.at("mouvements").get<int>());
        // Each event's log lines are lines of the log, in order.
        for (const Json& e : r.at("evenements")) {
            std::string lignes;
            for (const Json& l : e.at("lignes_log"))
                lignes += l.get<std::string>() + "\n";
            EXPECT_NE(s.log.find("\n" + lignes), std::string::npos) << lignes;
        }
    }
}

namespace {

// The demonstration machine with V1's travel ending at 300, Marge_Course=20 and Saut_C_Max
// (20), in a folder of its own.
class Defauts : public ::testing::Test {
  protected:
    void SetUp() override {
        dossier = d.Chemin() / "prog";
        fs::copy(HALVEX_DATA, dossier, fs::copy_options::recursive);
        const std::string machine = (dossier / "Machine_def" / "TR600" / "TR600.ini").string();
        ASSERT_TRUE(Ecrire_Ini_Valeurs({{"Machine", "Marge_Course", "20"},
                                        {"Machine", "Saut_C_Max", ""},
                                        {"Element9", "Maxi_axe", "300"}},
                                       machine));
        programme = Q(std::string(HALVEX_FIXTURES) + "/rapport/Defauts.nc");
    }
    Sortie Simuler(const std::string& options, const std::string& rapport) {
        return Lancer(Piece() + " --rapport " + Q(rapport) + " " + options + " " + programme, d,
                      dossier.string());
    }
    test::Dossier_Temporaire d;
    fs::path dossier;
    std::string programme;
};

} // namespace

// Two faults of each kind: with --continuer every one is reported with its line, in
// order; without, the run stops at the first, which is the same.
TEST_F(Defauts, ContinuerContreArreter) {
    const std::string tout = (d.Chemin() / "tout.json").string(),
                      premier = (d.Chemin() / "premier.json").string();
    const Sortie continue_ = Simuler("--continuer --jeu-min 5", tout);
    EXPECT_EQ(continue_.code, 1) << continue_.erreurs;
    const Json r = Lire_Rapport(tout);
    const std::vector<std::string> attendus = {
        "3 cible_refusee 3",       // the column's slide, before any step
        "4 proche_limite 13",      // a strut joint within the margin
        "4 singularite_poignet 4", // leaving the vertical over the column's axis
        "5 hors_course_trajet 9",  // V1 beyond 300 halfway
        "5 proche_limite 9",
        "6 proche_limite 9", // from where the step out of travel left the machine
        "7 erreur_outil",    // T15
        "8 bloc_non_simule", // G2
        "10 singularite_poignet 4",
        "12 collision", // into the boss
        "12 jeu_faible",
        "13 collision", // back up from inside it
        "13 jeu_faible",
        "14 erreur_outil", // T9
        "15 cible_refusee 3",
        "16 proche_limite 13",
        "16 singularite_poignet 4",
        "17 hors_course_trajet 9",
        "17 proche_limite 9",
        "18 proche_limite 9",
        "19 bloc_non_simule", // G3
        "20 collision",
        "20 jeu_faible",
        "21 collision",
        "21 jeu_faible",
    };
    EXPECT_EQ(Evenements(r), attendus);
    const Json& comptes = r.at("comptes");
    EXPECT_EQ(comptes.at("defauts"), 10);
    EXPECT_EQ(comptes.at("avertissements"), 13);
    EXPECT_EQ(comptes.at("non_simules"), 2);
    EXPECT_EQ(comptes.at("blocs"), 23);
    EXPECT_EQ(r.at("issue"), Json({{"etat", "fin"}}));
    EXPECT_EQ(
        r.at("resume"),
        "Fin du programme : 23 blocs, 16 mouvements, 2 blocs non simulés, 13 avertissements, 10 défauts");
    EXPECT_EQ(r.at("options").at("continuer"), true);
    EXPECT_EQ(r.at("options").at("jeu_min"), 5.0);
    // Every event names its block and severity; the travel events their values.
    for (const Json& e : r.at("evenements")) {
        const int ligne = e.at("ligne");
        EXPECT_GE(ligne, 1);
        const std::string genre = e.at("genre");
        const bool defaut = genre == "cible_refusee" || genre == "hors_course_trajet" ||
                            genre == "collision" || genre == "erreur_outil";
        EXPECT_EQ(e.at("gravite"),
                  defaut ? "defaut" : (genre == "bloc_non_simule" ? "non_simule" : "avertissement"));
        if (genre == "hors_course_trajet") {
            EXPECT_EQ(e.at("nom_element"), "V1");
            EXPECT_GT(e.at("valeur").get<double>(), 300);
            EXPECT_GE(e.at("nombre_pas").get<int>(), e.at("pas").get<int>());
        }
        if (genre == "jeu_faible") {
            EXPECT_EQ(e.at("corps"), Json::array({"Broche", "Pièce"}));
            EXPECT_EQ(e.at("jeu"), 0.0);
            EXPECT_EQ(e.at("lignes_log"), Json::array({" Attention jeu 0.000 ligne " + std::to_string(ligne) +
                                                       " : Broche / Pièce"}));
        }
    }
    // A clearance for every block with steps, the collisions' at 0.
    EXPECT_FALSE(r.at("jeux").empty());
    for (const Json& j : r.at("jeux"))
        EXPECT_EQ(j.at("jeu").get<double>() == 0.0,
                  j.at("ligne") == 12 || j.at("ligne") == 13 || j.at("ligne") == 20 || j.at("ligne") == 21)
            << j.dump();

    const Sortie arret = Simuler("", premier);
    EXPECT_EQ(arret.code, 1);
    const Json p = Lire_Rapport(premier);
    EXPECT_EQ(Evenements(p), std::vector<std::string>{attendus.front()});
    EXPECT_EQ(p.at("evenements")[0], r.at("evenements")[0]);
    EXPECT_EQ(p.at("issue"), Json({{"etat", "arret"}, {"ligne", 3}, {"raison", "mouvement refusé"}}));
    EXPECT_EQ(p.at("resume"), "Arrêt ligne 3 : mouvement refusé");
    // The log of the run that goes on holds the whole log of the run that stops, up to its
    // summary line.
    const std::string avant = arret.log.substr(0, arret.log.find("Arrêt ligne 3"));
    const std::string debut_continue = continue_.log.substr(0, avant.size());
    EXPECT_EQ(std::regex_replace(debut_continue, std::regex("temps departs [0-9:]+"), ""),
              std::regex_replace(avant, std::regex("temps departs [0-9:]+"), ""));
}

// --quiet: the faults and warnings (each line after its program line) and the summary.
TEST_F(Defauts, Silencieux) {
    const Sortie s = Lancer(Piece() + " -q --continuer " + programme, d, dossier.string());
    EXPECT_EQ(s.code, 1);
    const std::string attendu_debut =
        "ligne 3 : Attention Axe 3 Hors Course\n"
        "ligne 3 : Axe Colonne Limité entre -335 et 410\n"
        "ligne 3 : Valeur demandée -361.8\n"
        "ligne 4 : Attention Axe Tripode 13 proche de sa course : reste 10.139\n";
    EXPECT_EQ(s.log.substr(0, attendu_debut.size()), attendu_debut) << s.log;
    EXPECT_EQ(s.log.find("temps"), std::string::npos);
    EXPECT_EQ(s.log.find("CHARGEMENT"), std::string::npos);
    EXPECT_EQ(s.log.find("non simulé ligne"), std::string::npos);
    const std::string fin =
        "Fin du programme : 23 blocs, 16 mouvements, 2 blocs non simulés, 9 avertissements, 10 "
        "défauts\n";
    ASSERT_GE(s.log.size(), fin.size());
    EXPECT_EQ(s.log.substr(s.log.size() - fin.size()), fin);
}

TEST(RapportHalvexSim, CodesDeSortie) {
    test::Dossier_Temporaire d;
    const std::string non_simule = Q(d.Ecrire("g2.nc", "G0 X0 Y0 Z300 A3=0 B3=0 C3=1\nG2 X10 Y10 R5\n"));
    struct Cas {
        const char* nom;
        std::string arguments;
        int code;
    };
    const std::vector<Cas> cas = {
        {"propre", Piece() + " " + Demo("Demo_5axes.nc"), 0},
        {"propre en continuant", "--continuer " + Piece() + " " + Demo("Demo_5axes.nc"), 0},
        {"bloc non simulé", non_simule, 3},
        {"bloc non simulé en continuant", "--continuer " + non_simule, 3},
        {"collision", Piece() + " " + Demo("Demo_Collision.nc"), 1},
        {"collision en continuant: la fin est atteinte, avec un défaut",
         "--continuer " + Piece() + " " + Demo("Demo_Collision.nc"), 1},
        {"jeu faible: un avertissement", "--jeu-min 500 " + Piece() + " " + Demo("Demo_5axes.nc"), 0},
        {"sans programme", Piece(), 2},
        {"jeu minimal négatif", "--jeu-min -1 " + Demo("Demo_5axes.nc"), 2},
        {"jeu minimal en lettres", "--jeu-min abc " + Demo("Demo_5axes.nc"), 2},
        {"-j sans nombre", "-j x " + Demo("Demo_5axes.nc"), 2},
        {"csv et plusieurs programmes", "--csv x.csv " + Demo("Demo_5axes.nc") + " " + Demo("Demo_5axes.nc"),
         2},
        {"rapport dans un dossier absent", "--rapport /nulle/part/r.json " + Demo("Demo_5axes.nc"), 2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const Sortie s = Lancer(c.arguments, d);
        EXPECT_EQ(s.code, c.code) << s.erreurs;
        if (c.code == 2) EXPECT_NE(s.erreurs.find("halvex-sim : "), std::string::npos);
    }
    const Sortie sans = Lancer("", d);
    EXPECT_EQ(sans.log, "");
    EXPECT_NE(sans.erreurs.find("Usage : halvex-sim"), std::string::npos);
    const Sortie version = Lancer("--version", d);
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(std::regex_match(version.log, std::regex("halvex-sim [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.log;
    const Sortie aide = Lancer("-h", d);
    EXPECT_EQ(aide.code, 0);
    EXPECT_EQ(aide.log, Lancer("--help", d).log);
    for (const char* option :
         {"--rapport", "--continuer", "--jeu-min", "--jeu ", "-j N", "--quiet", "--version"})
        EXPECT_NE(aide.log.find(option), std::string::npos) << option;
}

// Three programs two at a time: the same reports as three single runs, a summary, one
// line per program in the order given, and the worst exit code.
TEST(RapportHalvexSim, LotEgalTroisSimulations) {
    test::Dossier_Temporaire d;
    const std::vector<std::string> noms = {"Demo_5axes", "Demo_Collision", "Demo_Hors_Course"};
    std::string programmes;
    for (const auto& n : noms)
        programmes += " " + Demo(n + ".nc");
    const fs::path lot = d.Chemin() / "lot";
    const Sortie s = Lancer("-j 2 --jeu " + Piece() + " --rapport " + Q(lot.string()) + programmes, d);
    EXPECT_EQ(s.code, 1) << s.erreurs;
    EXPECT_EQ(s.log, std::string(HALVEX_DATA) +
                         "/Demo_5axes.nc : code 0 : Fin du programme : 63 blocs, 55 "
                         "mouvements, 0 bloc non simulé\n" +
                         HALVEX_DATA + "/Demo_Collision.nc : code 1 : Arrêt ligne 6 : collision\n" +
                         HALVEX_DATA + "/Demo_Hors_Course.nc : code 1 : Arrêt ligne 7 : mouvement refusé\n");
    const Json resume = Lire_Rapport((lot / "resume.json").string());
    EXPECT_EQ(resume.at("code"), 1);
    ASSERT_EQ(resume.at("programmes").size(), 3u);
    for (std::size_t k = 0; k < noms.size(); ++k) {
        SCOPED_TRACE(noms[k]);
        const Json& p = resume.at("programmes")[k];
        EXPECT_EQ(p.at("rapport"), noms[k] + ".json");
        const std::string seul = (d.Chemin() / (noms[k] + "_seul.json")).string();
        const Sortie un =
            Lancer("--jeu " + Piece() + " --rapport " + Q(seul) + " " + Demo(noms[k] + ".nc"), d);
        EXPECT_EQ(p.at("code"), un.code);
        const Json r_lot = Lire_Rapport((lot / (noms[k] + ".json")).string());
        const Json r_seul = Lire_Rapport(seul);
        EXPECT_EQ(Sans_Heures(r_lot), Sans_Heures(r_seul));
        EXPECT_EQ(p.at("comptes"), r_seul.at("comptes"));
        EXPECT_EQ(p.at("issue"), r_seul.at("issue"));
        EXPECT_FALSE(r_seul.at("jeux").empty());
    }
    // A program that cannot be read is one line among the others, with exit 2 for the batch.
    const Sortie manque = Lancer("-j 3 --rapport " + Q((d.Chemin() / "lot2").string()) + " " +
                                     Demo("Demo_5axes.nc") + " /nulle/part.nc " + Demo("Demo_5axes.nc"),
                                 d);
    EXPECT_EQ(manque.code, 2);
    EXPECT_NE(manque.log.find("/nulle/part.nc : code 2 : programme illisible"), std::string::npos)
        << manque.log;
    const Json r2 = Lire_Rapport((d.Chemin() / "lot2" / "resume.json").string());
    EXPECT_EQ(r2.at("programmes")[1].at("rapport"), nullptr);
    // Two programs of the same name get two reports.
    EXPECT_EQ(r2.at("programmes")[0].at("rapport"), "Demo_5axes.json");
    EXPECT_EQ(r2.at("programmes")[2].at("rapport"), "Demo_5axes-2.json");
    EXPECT_TRUE(fs::exists(d.Chemin() / "lot2" / "Demo_5axes-2.json"));
}
