// The report as a document: built from a run's records it reads back as written and
// passes the schema, whatever bytes the program holds; the schema's checks catch what a
// faulty report would get wrong; the report streamed during a run is the one written
// whole after it.
#include "rapport/rapport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "schema_json.h"
#include "simulation/chargement.h"
#include "test_support.h"

using namespace halvex;
using Json = nlohmann::json;

namespace {

// A finished run with one event of each kind, a clearance and a block that is not UTF-8.
Registre_Evenements Registre_Essai() {
    Registre_Evenements r;
    // Clearing the registry starts a fresh run, as the last test also relies on; every block and
    // event after it belongs to this run until Terminer closes it.
    r.Effacer();
    // Debut_Bloc takes the block's line number and text; this text holds a lone byte that is not
    // UTF-8, and the whole-document test expects it turned into U+FFFD with the rest of the block
    // untouched.
    r.Debut_Bloc(3, "N30 G1 X0 Y-760 Z20 (\xE9vite)");
    // Each Ajouter records one event of the given kind, filled in by the lambda; the eight events
    // are added in the order the whole-document test checks their genres.
    r.Ajouter(Genre_Evenement::Cible_Refusee, [](Evenement_Execution& e) {
        e.Element = 9;
        e.Nom_Element = "V1";
        e.Valeur = -553.725;
        e.Lignes_Log = {" Attention Axe Tripode 9 Hors Course", " Axe TripodeV1 Limité entre -520 et 485",
                        " Valeur demandée -553.725"};
    });
    r.Debut_Bloc(4, "G1 X300");
    r.Ajouter(Genre_Evenement::Hors_Course_Trajet, [](Evenement_Execution& e) {
        e.Element = 9;
        e.Nom_Element = "V1";
        e.Valeur = 40.1;
        // Only this event sets Pas and Nombre_Pas, which come out as "pas" 3 and "nombre_pas" 12
        // at index 1.
        e.Pas = 3;
        e.Nombre_Pas = 12;
        e.Lignes_Log = {" Attention Axe Tripode 9 Hors Course", " Pas 3 sur 12"};
    });
    r.Debut_Bloc(5, "G1 Z0");
    r.Ajouter(Genre_Evenement::Collision, [](Evenement_Execution& e) {
        e.Corps_1 = "Porte-outil";
        e.Corps_2 = "Pièce";
        e.Lignes_Log = {" Collision", " Collision Porte-outil / Pièce"};
    });
    r.Noter_Jeu({5, "G1 Z0", 0.0, "Porte-outil", "Pièce"});
    r.Ajouter(Genre_Evenement::Jeu_Faible, [](Evenement_Execution& e) {
        e.Corps_1 = "Porte-outil";
        e.Corps_2 = "Pièce";
        e.Jeu = 0.0;
        e.Lignes_Log = {" Attention jeu 0.000 ligne 5 : Porte-outil / Pièce"};
    });
    r.Debut_Bloc(6, "T15 M6");
    r.Ajouter(Genre_Evenement::Erreur_Outil, [](Evenement_Execution& e) {
        e.Valeur = 15;
        e.Lignes_Log = {"Outil inexistant sur Machine courante"};
    });
    r.Debut_Bloc(7, "G2 X1");
    r.Ajouter(Genre_Evenement::Bloc_Non_Simule, [](Evenement_Execution& e) {
        e.Lignes_Log = {" Bloc non simulé ligne 7 : G2 non pris en charge"};
    });
    r.Debut_Bloc(8, "G1 X0");
    r.Ajouter(Genre_Evenement::Proche_Limite, [](Evenement_Execution& e) {
        e.Element = 13;
        e.Nom_Element = "Rotule V3";
        e.Valeur = 3.2;
        e.Lignes_Log = {" Attention Axe Tripode 13 proche de sa course : reste 3.2"};
    });
    r.Ajouter(Genre_Evenement::Singularite_Poignet, [](Evenement_Execution& e) {
        e.Element = 4;
        e.Nom_Element = "C";
        e.Valeur = -126.8;
        e.Lignes_Log = {" Attention singularité poignet : C passe de 36.8 à -90"};
    });
    // Only blocks and moves are set on the summary; the expected comptes also hold 1 non-simulated
    // block, 3 warnings and 4 faults, which agree with the events added above split into those
    // groups.
    Bilan_Execution b;
    b.Fin = true;
    b.Blocs = 9;
    b.Mouvements = 6;
    b.Ligne_Resume =
        "Fin du programme : 9 blocs, 6 mouvements, 1 bloc non simulé, 3 avertissements, 4 défauts";
    // Two counted steps give comptes.pas equal to 2.
    r.Compter_Pas();
    r.Compter_Pas();
    r.Terminer(b);
    // An event after the run (a move of the destination button) belongs to no report.
    r.Debut_Bloc(0, "");
    r.Ajouter(Genre_Evenement::Collision, [](Evenement_Execution& e) { e.Lignes_Log = {" Collision"}; });
    return r;
}

// The origin's four values come out as x, y, z and ed under options.origine, and Jeu_Min as
// options.jeu_min.
Contexte_Execution Contexte_Essai() {
    Contexte_Execution c;
    c.Programme = "/prog/essai.nc";
    c.Fichier_Machine = "/m/TR600.ini";
    c.Nom_Machine = "Tripode TR-600 (démonstration)";
    c.Origine = {10, -20, 30.5, 90};
    c.Calcul_Jeu = true;
    c.Jeu_Min = 1.25;
    return c;
}

} // namespace

TEST(Rapport, DocumentEntier) {
    const Registre_Evenements r = Registre_Essai();
    // The two timestamps become the document's "debut" and "fin"; the records and context supply
    // everything else.
    const std::string texte =
        Texte_Rapport(Contexte_Essai(), "2025-03-14T09:26:53+01:00", r, "2025-03-14T09:27:01+01:00");
    const Json j = Json::parse(texte);
    test::Schema_Json schema(HALVEX_DOCS);
    // Valider returns the schema's complaints, so an empty list means the document passes.
    EXPECT_EQ(schema.Valider(j, "rapport.schema.json"), std::vector<std::string>{});
    // The byte that is not UTF-8 is replaced, the rest of the block kept.
    EXPECT_EQ(j.at("evenements")[0].at("bloc"), "N30 G1 X0 Y-760 Z20 (\xEF\xBF\xBDvite)");
    // Asserted rather than expected, so the indexed reads below never go past the end of the
    // array.
    ASSERT_EQ(j.at("evenements").size(), 8u);
    const std::vector<std::string> genres = {"cible_refusee", "hors_course_trajet", "collision",
                                             "jeu_faible",    "erreur_outil",       "bloc_non_simule",
                                             "proche_limite", "singularite_poignet"};
    for (std::size_t k = 0; k < genres.size(); ++k)
        EXPECT_EQ(j.at("evenements")[k].at("genre"), genres[k]);
    EXPECT_EQ(j.at("evenements")[1].at("pas"), 3);
    EXPECT_EQ(j.at("evenements")[1].at("nombre_pas"), 12);
    EXPECT_EQ(j.at("evenements")[2].at("corps"), Json::array({"Porte-outil", "Pièce"}));
    EXPECT_EQ(j.at("evenements")[2].at("lignes_log")[1], " Collision Porte-outil / Pièce");
    EXPECT_EQ(j.at("evenements")[0].at("valeur"), -553.725);
    // The collision sets no Valeur, and its object carries no "valeur" key at all.
    EXPECT_FALSE(j.at("evenements")[2].contains("valeur"));
    EXPECT_EQ(j.at("comptes"), Json({{"blocs", 9},
                                     {"mouvements", 6},
                                     {"pas", 2},
                                     {"non_simules", 1},
                                     {"avertissements", 3},
                                     {"defauts", 4}}));
    EXPECT_EQ(j.at("options").at("origine"), Json({{"x", 10}, {"y", -20}, {"z", 30.5}, {"ed", 90}}));
    EXPECT_EQ(j.at("options").at("jeu_min"), 1.25);
    // The context names no work piece, so "piece" is written as null.
    EXPECT_EQ(j.at("piece"), nullptr);
    EXPECT_EQ(j.at("jeux")[0].at("corps"), Json::array({"Porte-outil", "Pièce"}));
    EXPECT_EQ(j.at("machine").at("nom"), "Tripode TR-600 (démonstration)");
    // The keys in the order of the document.
    std::vector<std::string> cles;
    // Plain nlohmann::json keeps object keys sorted, so ordered_json is parsed here to see the
    // keys in the order the text holds them.
    const nlohmann::ordered_json ordonne = nlohmann::ordered_json::parse(texte);
    for (const auto& [cle, v] : ordonne.items())
        cles.push_back(cle);
    EXPECT_EQ(cles,
              (std::vector<std::string>{"format", "version", "programme", "machine", "piece", "options",
                                        "debut", "evenements", "jeux", "comptes", "issue", "resume", "fin"}));
}

// Each fault a report could have is caught by the schema.
TEST(Rapport, LeSchemaVoitLesFautes) {
    const Json bon = Json::parse(Texte_Rapport(Contexte_Essai(), "2025-03-14T09:26:53+01:00",
                                               Registre_Essai(), "2025-03-14T09:27:01+01:00"));
    test::Schema_Json schema(HALVEX_DOCS);
    // The unchanged document must pass first, so that each failure below comes from its single
    // change alone.
    ASSERT_TRUE(schema.Valider(bon, "rapport.schema.json").empty());
    struct Cas {
        const char* nom;
        std::function<void(Json&)> changer;
    };
    const std::vector<Cas> cas = {
        {"clé manquante", [](Json& j) { j.erase("comptes"); }},
        {"clé en trop", [](Json& j) { j["autre"] = 1; }},
        {"genre inconnu", [](Json& j) { j["evenements"][0]["genre"] = "panne"; }},
        {"ligne négative", [](Json& j) { j["evenements"][0]["ligne"] = -1; }},
        {"compte en texte", [](Json& j) { j["comptes"]["pas"] = "2"; }},
        {"heure sans décalage", [](Json& j) { j["debut"] = "2025-03-14T09:26:53"; }},
        {"arrêt sans raison",
         [](Json& j) {
             j["issue"] = {{"etat", "arret"}, {"ligne", 3}};
         }},
        {"fin avec une ligne",
         [](Json& j) {
             j["issue"] = {{"etat", "fin"}, {"ligne", 3}};
         }},
        {"paire d'un seul corps", [](Json& j) { j["evenements"][2]["corps"] = Json::array({"Broche"}); }},
        {"jeu négatif", [](Json& j) { j["jeux"][0]["jeu"] = -0.5; }},
        {"seuil nul", [](Json& j) { j["options"]["jeu_min"] = 0; }},
        {"unité inconnue",
         [](Json& j) {
             j["piece"] = {{"fichier", "p.stl"}, {"unite", "cm"}};
         }},
        {"événement sans ligne de journal",
         [](Json& j) { j["evenements"][0]["lignes_log"] = Json::array(); }},
    };
    for (const Cas& c : cas) {
        // The case name is attached to any failure inside this iteration.
        SCOPED_TRACE(c.nom);
        // Each case works on a fresh copy, so one change never carries over into the next case.
        Json j = bon;
        c.changer(j);
        EXPECT_FALSE(schema.Valider(j, "rapport.schema.json").empty());
    }
}

// A run of the collision demonstration: the report streamed as it goes is the report
// written whole from its records afterwards.
TEST(Rapport, FluxEgalDocumentEntier) {
    test::Interface_Test ui;
    Simulateur s(ui);
    // The demonstration machine and piece, in millimetres, with the clearance calculation on so
    // that "jeux" gets filled during the run.
    ASSERT_TRUE(test::Charger_Machine_Demo(s));
    ASSERT_TRUE(Charger_Piece_Commande(s, test::Chemin_Demo("Piece_Demo.stl"), "mm"));
    s.Panel.Calcul_Jeu = true;
    test::Dossier_Temporaire d;
    const std::string chemin = (d.Chemin() / "flux.json").string();
    // The stream writes its report to this path while the run goes on.
    Rapport_Flux flux(chemin);
    ASSERT_TRUE(flux.Ouvert());
    Contexte_Execution contexte;
    // The context is captured when the run starts, so the document rebuilt afterwards describes
    // the same run the stream saw.
    s.Evenements.Sur_Debut = [&] { contexte = Lire_Contexte(s); };
    flux.Brancher(s);
    // No run has ended yet, so the streamed report is not complete.
    EXPECT_FALSE(flux.Complet());
    Editeur_Texte ed(test::Lire_Tout(test::Chemin_Demo("Demo_Collision.nc")));
    s.Fichier_Iso_Courant = test::Chemin_Demo("Demo_Collision.nc");
    // The run of this program reports failure, and the report still completes.
    EXPECT_FALSE(Simulation_Fichier(s, ed));
    EXPECT_TRUE(flux.Complet());
    ASSERT_TRUE(flux.Valider());
    Json streame = Json::parse(test::Lire_Tout(chemin));
    // The timestamps are taken from the streamed report, so both documents can only differ in what
    // the records produce.
    Json entier = Json::parse(Texte_Rapport(contexte, streame.at("debut"), s.Evenements, streame.at("fin")));
    // Parsed values are compared, so the two texts need not match byte for byte in spacing.
    EXPECT_EQ(streame, entier);
    EXPECT_EQ(streame.at("evenements").size(), 1u);
    EXPECT_EQ(streame.at("options").at("calcul_jeu"), true);
    EXPECT_EQ(streame.at("jeux").size(), 4u); // the blocks up to the collision that moved
}

// Without a run that ends, nothing is put in place.
TEST(Rapport, SansFinRienNEstEcrit) {
    test::Dossier_Temporaire d;
    const std::string chemin = (d.Chemin() / "r.json").string();
    {
        // The stream lives in its own scope, so it is destroyed before the checks on the folder
        // below.
        Rapport_Flux flux(chemin);
        Simulateur s;
        flux.Brancher(s);
        // Clearing starts a run on the plugged-in registry, and Terminer is never called.
        s.Evenements.Effacer(); // a run starts, and never ends
        // Without an ending run there is no report to validate.
        EXPECT_FALSE(flux.Valider());
    }
    // Once the stream is gone, neither the report nor any other file is left in the folder.
    EXPECT_FALSE(std::filesystem::exists(chemin));
    EXPECT_TRUE(std::filesystem::is_empty(d.Chemin()));
}
