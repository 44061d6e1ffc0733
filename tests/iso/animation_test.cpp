// The option "Animation" off: the frames of a moving machine paced by the cadence (at most
// 25 a second, a move's end preferred), while the runs compute and check every step as with
// every frame drawn: same CSV rows, log, travel graph, events, boxes and tool path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/texte.h"
#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "simulation/cadence_images.h"
#include "simulation/chargement.h"
#include "simulation/ecriture_csv.h"
#include "simulation/execution_mouvement.h"
#include "test_support.h"

using namespace halvex;

namespace {

long Horloge_Fixe() {
    return 3600;
}

// A port whose every frame takes 30 ms of a simulated clock, and records what it showed:
// the value of every element and of the magazine.
class Interface_Chronometree : public test::Interface_Test {
  public:
    void Redessiner() override {
        test::Interface_Test::Redessiner();
        Images.push_back(Pose());
        Temps += 30'000;
    }
    void Tour_Sans_Image() override { ++Tours; }
    std::vector<double> Pose() const {
        std::vector<double> p;
        for (const auto& e : s->Machine_Courante.Elements)
            p.push_back(e.Valeur);
        p.push_back(s->Machine_Courante.Magasin.Valeur);
        return p;
    }
    const Simulateur* s = nullptr;
    int64_t Temps = 0;
    long Tours = 0;
    std::vector<std::vector<double>> Images;
};

// Everything a run leaves that a user or a file can see.
struct Trace_Execution {
    bool Resultat = false;
    std::string Csv_Blocs, Csv_Pas;
    std::vector<std::string> Log;
    int Voyant = 0;
    std::array<std::array<int, 6>, 100> Graphique{};
    std::vector<std::string> Evenements;
    std::vector<Vecteur> Trajet;
    Panneau Panel;
    std::vector<double> Pose_Finale;
    std::vector<int32_t> Couleurs;
    long Redessins = 0, Tours = 0, Evenements_Ui = 0;
    std::vector<double> Derniere_Image;
};

std::string Texte_Vecteurs(const std::vector<Vecteur>& v) {
    std::string t;
    for (const Vecteur& p : v)
        t += Texte_Decimal(p.X) + " " + Texte_Decimal(p.Y) + " " + Texte_Decimal(p.Z) + ";";
    return t;
}

// Runs `programme` of the demonstration folder on the demonstration machine and piece, with
// the option "Animation" as given, the CSV rows written as halvex-sim writes them.
Trace_Execution Executer(const std::string& programme, bool animation) {
    Interface_Chronometree ui;
    Simulateur s{ui};
    ui.s = &s;
    // Every reading of the clock is a millisecond of computing.
    s.Cadence.Horloge = [&ui] { return ui.Temps += 1'000; };
    Trace_Execution t;
    EXPECT_TRUE(test::Charger_Machine_Demo(s));
    EXPECT_TRUE(Charger_Piece_Commande(s, test::Chemin_Demo("Piece_Demo.stl")));
    s.Panel.Animation = animation;
    s.Fichier_Iso_Courant = test::Chemin_Demo(programme);
    s.Log.Fixer_Capacite(100000);
    s.Log.Sur_Ligne = [&t](const std::string& l) { t.Log.push_back(l); };
    s.Sur_Mouvement = [&](int ligne, const Position_Outil& p, bool ok) {
        std::string r = std::to_string(ligne + 1);
        for (double v : {p.X, p.Y, p.Z, p.I, p.J, p.K})
            r += "," + Texte_Decimal(v);
        t.Csv_Blocs += r + Colonnes_Machine_Csv(s) + (ok ? ",1\n" : ",0\n");
    };
    s.Sur_Pas = [&](const Position_Outil& p, int k, int) {
        Calcule_Placements(s);
        std::string r = std::to_string(s.Evenements.Ligne()) + "," + std::to_string(k);
        for (double v : {p.X, p.Y, p.Z, p.I, p.J, p.K})
            r += "," + Texte_Decimal(v);
        t.Csv_Pas += r + Colonnes_Machine_Csv(s) + "\n";
    };
    const long redessins = ui.Redessins, evenements = ui.Evenements;
    Editeur_Texte ed(test::Lire_Tout(test::Chemin_Demo(programme)));
    t.Resultat = Simulation_Fichier(s, ed, Horloge_Fixe);
    t.Voyant = s.Log.Voyant_Visible();
    t.Graphique = s.Historique_Axes;
    for (const auto& e : s.Evenements.Liste()) {
        std::string l = std::to_string(static_cast<int>(e.Genre)) + "@" + std::to_string(e.Ligne);
        for (const auto& x : e.Lignes_Log)
            l += "|" + x;
        t.Evenements.push_back(l);
    }
    t.Trajet = s.Trajet_Outil;
    t.Panel = s.Panel;
    t.Pose_Finale = ui.Pose();
    for (int i = 0; i < ed.Nombre_Lignes(); ++i)
        t.Couleurs.push_back(ed.Couleur(i) + (ed.Gras(i) ? 1 << 24 : 0));
    t.Redessins = ui.Redessins - redessins;
    t.Evenements_Ui = ui.Evenements - evenements;
    t.Tours = ui.Tours;
    if (!ui.Images.empty()) t.Derniere_Image = ui.Images.back();
    return t;
}

} // namespace

TEST(Animation, ExecutionSansAnimationCommeAvec) {
    // The demonstration programs: every move done with two tool changes (the magazine
    // turning, the macros' axis moves), a collision, a target out of travel.
    for (const char* programme : {"Demo_5axes.nc", "Demo_Collision.nc", "Demo_Hors_Course.nc"}) {
        SCOPED_TRACE(programme);
        const Trace_Execution avec = Executer(programme, true);
        const Trace_Execution sans = Executer(programme, false);
        EXPECT_EQ(avec.Resultat, sans.Resultat);
        EXPECT_FALSE(avec.Csv_Pas.empty());
        EXPECT_EQ(avec.Csv_Blocs, sans.Csv_Blocs);
        EXPECT_EQ(avec.Csv_Pas, sans.Csv_Pas);
        EXPECT_EQ(avec.Log, sans.Log);
        EXPECT_EQ(avec.Voyant, sans.Voyant);
        EXPECT_EQ(avec.Graphique, sans.Graphique);
        EXPECT_EQ(avec.Evenements, sans.Evenements);
        EXPECT_EQ(Texte_Vecteurs(avec.Trajet), Texte_Vecteurs(sans.Trajet));
        EXPECT_EQ(avec.Panel.AxeAbsolu, sans.Panel.AxeAbsolu);
        EXPECT_EQ(avec.Panel.AxeMachine, sans.Panel.AxeMachine);
        EXPECT_EQ(avec.Pose_Finale, sans.Pose_Finale);
        EXPECT_EQ(avec.Couleurs, sans.Couleurs);
        // The window gets its turn as often: a frame not drawn is a turn without a frame.
        EXPECT_EQ(avec.Evenements_Ui, sans.Evenements_Ui);
        EXPECT_EQ(avec.Tours, 0);
        const long demandes = sans.Redessins + sans.Tours;
        EXPECT_TRUE(demandes == avec.Redessins || demandes == avec.Redessins + 1)
            << sans.Redessins << " + " << sans.Tours << " / " << avec.Redessins;
        // Far fewer frames, and the last one shows where the machine stands.
        EXPECT_LT(sans.Redessins * 4, avec.Redessins) << sans.Redessins << " / " << avec.Redessins;
        EXPECT_EQ(sans.Derniere_Image, sans.Pose_Finale);
        EXPECT_EQ(avec.Derniere_Image, avec.Pose_Finale);
    }
}

TEST(Animation, MouvementHorsExecutionFiniDessine) {
    // The destination button with "Animation" off: the steps are paced, the pose where the
    // move ends (the machine at rest) is drawn.
    Interface_Chronometree ui;
    Simulateur s{ui};
    ui.s = &s;
    s.Cadence.Horloge = [&ui] { return ui.Temps += 1'000; };
    ASSERT_TRUE(test::Charger_Machine_Demo(s));
    s.Panel.Animation = false;
    s.Panel.SliderIncrement = 1;
    s.Panel.AxeDestination = {"", "60", "-40", "250", "0", "0", "1"};
    const long avant = ui.Redessins;
    CommandGoto(s);
    EXPECT_EQ(s.Log.Voyant_Visible(), 1);
    EXPECT_GT(ui.Tours, 20);
    EXPECT_LT(ui.Redessins - avant, ui.Tours);
    EXPECT_EQ(ui.Images.back(), ui.Pose());
}

TEST(Animation, Cadence) {
    // A frame drawn from 1000 to `fin` (µs), then a frame asked at `t`.
    struct Cas {
        const char* nom;
        int64_t fin;
        Moment_Image moment;
        int64_t t;
        bool due;
    };
    const std::vector<Cas> cas = {
        {"fin de mouvement avant 40 ms", 11'000, Moment_Image::Fin_Mouvement, 50'999, false},
        {"fin de mouvement a 40 ms", 11'000, Moment_Image::Fin_Mouvement, 51'000, true},
        {"pas a 40 ms", 11'000, Moment_Image::Pas, 51'000, false},
        {"pas avant 200 ms", 11'000, Moment_Image::Pas, 210'999, false},
        {"pas a 200 ms", 11'000, Moment_Image::Pas, 211'000, true},
        {"image lente : attendre sa duree", 101'000, Moment_Image::Fin_Mouvement, 200'999, false},
        {"image lente : sa duree passee", 101'000, Moment_Image::Fin_Mouvement, 201'000, true},
        {"image tres lente : un pas attend sa duree", 301'000, Moment_Image::Pas, 600'999, false},
        {"image tres lente : un pas apres sa duree", 301'000, Moment_Image::Pas, 601'000, true},
        {"arret toujours", 11'000, Moment_Image::Arret, 11'001, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Cadence_Images cadence;
        EXPECT_TRUE(cadence.Due(c.moment, 0)); // the first frame
        cadence.Dessinee(1'000, c.fin);
        EXPECT_EQ(cadence.Due(c.moment, c.t), c.due);
    }
    Cadence_Images cadence;
    EXPECT_FALSE(cadence.En_Retard());
    cadence.Sautee();
    EXPECT_TRUE(cadence.En_Retard());
    cadence.Dessinee(0, 10);
    EXPECT_FALSE(cadence.En_Retard());
}
