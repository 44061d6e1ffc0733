// Every move in one frame: whatever brought the machine to where it stands (a pose move, a
// tool change, a new program origin, a project, a machine load), the next straight move
// starts at the tool tip and runs straight to its target, the program origin in force
// applied once, for the travel check, the steps and the collision check alike.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "simulation/collision_machine.h"
#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "kinematics/calcul_position.h"
#include "kinematics/placement.h"
#include "machine/ini.h"
#include "simulation/chargement.h"
#include "simulation/commandes.h"
#include "simulation/execution_mouvement.h"
#include "simulation/gestion_outil.h"
#include "simulation/projet.h"
#include "test_support.h"

using namespace halvex;
namespace fs = std::filesystem;

namespace {

// Records the tool tip, as the placement pass puts it, at every redraw (each step of a
// move redraws once the step's axis values are set).
class Interface_Pointes : public test::Interface_Test {
  public:
    void Redessiner() override {
        test::Interface_Test::Redessiner();
        if (!Enregistrer || !Sim) return;
        Definition_Machine m = Sim->Machine_Courante;
        Element_Machine piece = Sim->Piece;
        Repere_Broche b;
        Calcule_Placements(m, piece, b);
        Pointes.push_back(b.Pointe_Outil);
    }
    bool Enregistrer = false;
    const Simulateur* Sim = nullptr;
    std::vector<Vecteur> Pointes;
};

// A program origin: X, Y, Z and the turn ED about Z (the demonstration machine's element 0
// has no axis, so the piece turns about Z), with or without a work piece.
struct Repere_Essai {
    const char* nom;
    double x, y, z, ed;
    bool piece;
    // A program point in machine coordinates, computed here on its own.
    Vecteur Machine(const Vecteur& p) const {
        const double a = ed * std::atan(1.0) / 45.0;
        return {x + std::cos(a) * p.X - std::sin(a) * p.Y, y + std::sin(a) * p.X + std::cos(a) * p.Y,
                z + p.Z};
    }
};

const std::vector<Repere_Essai> Reperes = {
    {"origine 0", 0, 0, 0, 0, true},
    {"décalée", 100, 50, 0, 0, true},
    {"décalée et tournée ED 90", 100, 50, 0, 90, true},
    {"ED 30 sans pièce", 0, 0, 0, 30, false},
};

double Distance_Au_Segment(const Vecteur& q, const Vecteur& a, const Vecteur& b) {
    const Vecteur d = Soustraire(b, a);
    const double dd = Produit_Scalaire(d, d);
    double t = dd > 0 ? Produit_Scalaire(Soustraire(q, a), d) / dd : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Distance(q, Translater(a, d, t));
}

void Fixer_Origine_Boites(Simulateur& s, const Repere_Essai& r) {
    Changer_AxeOrigine(s, 1, Texte_Decimal(r.x));
    Changer_AxeOrigine(s, 2, Texte_Decimal(r.y));
    Changer_AxeOrigine(s, 3, Texte_Decimal(r.z));
    Changer_AxeOrigine(s, 4, Texte_Decimal(r.ed));
}

// The simulator of one case: the demonstration machine, the origin, the piece.
struct Banc {
    explicit Banc(const Repere_Essai& r) : repere(r) {
        ui.Sim = &s;
        EXPECT_TRUE(test::Charger_Machine_Demo(s));
        Fixer_Origine_Boites(s, r);
        if (r.piece) Charger_Piece_Commande(s, test::Chemin_Demo("Piece_Demo.stl"));
    }
    // The G1 of every case: tip and axis in program coordinates, clear of the piece.
    static constexpr Position_Outil Cible{40, -30, 250, 0.2, 0, 1};

    // Moves to `cible` and checks the whole path: from the tool tip as it stands, straight
    // to the target placed by the origin, every step on that segment, the end on the target.
    void Verifier_Trajet(const Position_Outil& cible) {
        const Vecteur depart = Pointe();
        ui.Pointes.clear();
        ui.Enregistrer = true;
        Position_Outil c = cible;
        const bool fait = Deplacer_Outil(s, c, s.Position_UVW, false);
        ui.Enregistrer = false;
        ASSERT_TRUE(fait) << s.Log.Lignes().front();
        const Vecteur fin = repere.Machine({cible.X, cible.Y, cible.Z});
        ASSERT_FALSE(ui.Pointes.empty());
        for (std::size_t k = 0; k < ui.Pointes.size(); ++k)
            EXPECT_LE(Distance_Au_Segment(ui.Pointes[k], depart, fin), 1e-6) << "pas " << k;
        EXPECT_LE(Distance(Pointe(), fin), 1e-6);
        EXPECT_EQ(s.Position_Courante, cible);
    }
    Vecteur Pointe() {
        Calcule_Placements(s);
        return s.Broche.Pointe_Outil;
    }

    Repere_Essai repere;
    Interface_Pointes ui;
    Simulateur s{ui};
};

} // namespace

TEST(Reperes, DeplacementDroitDepuisLaPointeDansChaqueRepere) {
    for (const Repere_Essai& r : Reperes) {
        SCOPED_TRACE(r.nom);
        {
            SCOPED_TRACE("déplacement");
            Banc b(r);
            b.Verifier_Trajet({0, 0, 300, 0, 0, 1});
            b.Verifier_Trajet(Banc::Cible);
        }
        {
            SCOPED_TRACE("changement d'outil puis G1");
            Banc b(r);
            ASSERT_TRUE(Changer_Outil(b.s, 2));
            EXPECT_LE(Distance(b.repere.Machine({b.s.Position_Courante.X, b.s.Position_Courante.Y,
                                                 b.s.Position_Courante.Z}),
                               b.Pointe()),
                      1e-6);
            b.Verifier_Trajet(Banc::Cible);
        }
        {
            SCOPED_TRACE("G55 puis G1");
            Banc b(r);
            // The new origin: 20 mm further in X, the same turn.
            Repere_Essai nouveau = r;
            nouveau.x += 20;
            Editeur_Texte ed("G55 X" + Texte_Decimal(nouveau.x) + " Y" + Texte_Decimal(r.y) + " Z" +
                             Texte_Decimal(r.z) + "\n");
            EXPECT_TRUE(Execute_Programme(b.s, ed));
            b.repere = nouveau;
            b.Verifier_Trajet(Banc::Cible);
        }
        {
            SCOPED_TRACE("projet ouvert puis G1");
            test::Dossier_Temporaire d;
            const std::string prj = (d.Chemin() / "p.prj").string();
            Vecteur pointe_sauvee;
            {
                Banc a(r);
                ASSERT_TRUE(Changer_Outil(a.s, 2));
                Position_Outil c{-60, 20, 280, 0, 0.25, 1};
                ASSERT_TRUE(Deplacer_Outil(a.s, c, a.s.Position_UVW, false));
                pointe_sauvee = a.Pointe();
                ASSERT_TRUE(Sauver_Projet(a.s, prj));
            }
            Interface_Pointes ui;
            Simulateur n(ui);
            n.Dossier_Programme = HALVEX_DATA;
            Editeur_Texte ed("");
            Ouvrir_Projet(n, prj, ed);
            ASSERT_TRUE(n.Machine_Chargee);
            EXPECT_EQ(n.Machine_Courante.Outil_Broche, 2);
            Calcule_Placements(n);
            EXPECT_LE(Distance(n.Broche.Pointe_Outil, pointe_sauvee), 1e-6);
            const Vecteur depart = n.Broche.Pointe_Outil;
            ui.Sim = &n;
            ui.Enregistrer = true;
            Position_Outil c = Banc::Cible;
            ASSERT_TRUE(Deplacer_Outil(n, c, n.Position_UVW, false));
            const Vecteur fin = r.Machine({Banc::Cible.X, Banc::Cible.Y, Banc::Cible.Z});
            ASSERT_FALSE(ui.Pointes.empty());
            for (const Vecteur& q : ui.Pointes)
                EXPECT_LE(Distance_Au_Segment(q, depart, fin), 1e-6);
            Calcule_Placements(n);
            EXPECT_LE(Distance(n.Broche.Pointe_Outil, fin), 1e-6);
        }
        {
            SCOPED_TRACE("machine rechargée");
            Banc b(r);
            // The start move runs from the machine at rest (every axis 0) to its start
            // position, in the frame of the origin in force.
            Definition_Machine repos = b.s.Machine_Courante;
            for (auto& e : repos.Elements)
                e.Valeur = 0;
            repos.Outil_Broche = 0;
            Element_Machine piece = b.s.Piece;
            Repere_Broche broche;
            Calcule_Placements(repos, piece, broche);
            const auto& m = b.s.Machine_Courante;
            const Vecteur fin = r.Machine(m.Position0);
            b.ui.Pointes.clear();
            b.ui.Enregistrer = true;
            Ouvrir_Choix_Machine(b.s);
            ASSERT_TRUE(Fermer_Choix_Machine(b.s));
            b.ui.Enregistrer = false;
            EXPECT_EQ(b.s.Log.Voyant_Visible(), 1) << b.s.Log.Lignes().front();
            std::size_t sur_le_segment = 0;
            for (const Vecteur& q : b.ui.Pointes)
                if (Distance_Au_Segment(q, broche.Pointe_Outil, fin) <= 1e-6) ++sur_le_segment;
            EXPECT_EQ(sur_le_segment, b.ui.Pointes.size());
            EXPECT_LE(Distance(b.Pointe(), fin), 1e-6);
            b.Verifier_Trajet(Banc::Cible);
        }
    }
}

// Far from the machine, the program origin puts the start position out of travel: the
// reload says so, and no axis is left beyond its travel.
TEST(Reperes, RechargementAvecOrigineLointaine) {
    Banc b({"X 750", 750, 0, 0, 0, true});
    Ouvrir_Choix_Machine(b.s);
    ASSERT_TRUE(Fermer_Choix_Machine(b.s));
    EXPECT_EQ(b.s.Log.Voyant_Visible(), 2);
    EXPECT_NE(b.s.Log.Lignes().front().find("Hors Course"), std::string::npos) << b.s.Log.Lignes().front();
    for (int i = 1; i <= 5; ++i) {
        const auto& e = b.s.Machine_Courante.Elements[static_cast<std::size_t>(i)];
        EXPECT_GE(e.Valeur, e.Mini_axe) << i;
        EXPECT_LE(e.Valeur, e.Maxi_axe) << i;
    }
}

// A collision inside a tool change stops the change where it happened and stops the run
// at the M6 line, marked like a refused move.
TEST(Reperes, CollisionDansUnChangementDOutil) {
    // The piece under the change position: the head comes down onto it.
    Banc b({"sous le magasin", -650, 0, 120, 0, true});
    Editeur_Texte ed("T2 M6\nG0 X0 Y0 Z300 A3=0 B3=0 C3=1\n");
    EXPECT_FALSE(Execute_Programme(b.s, ed));
    const auto& l = b.s.Log.Lignes();
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(l[l.size() - 4], " Collision");
    EXPECT_EQ(l[l.size() - 3], " Collision Broche / Pièce");
    EXPECT_EQ(l[l.size() - 2], "Arret simulation sur erreur chargement outil");
    EXPECT_EQ(l.back(), "Arrêt ligne 1 : collision");
    EXPECT_EQ(b.s.Log.Voyant_Visible(), 2);
    EXPECT_EQ(ed.Couleur(0), 255);
    EXPECT_TRUE(ed.Gras(0));
    EXPECT_FALSE(ed.Gras(1));
    // The machine is at the colliding step, and the next move would start from there.
    EXPECT_TRUE(Controle_Collision(b.s));
    EXPECT_EQ(b.s.Position_Courante, Pose_Programme_Courante(b.s));
    ASSERT_FALSE(b.s.Evenements.Liste().empty());
    EXPECT_EQ(b.s.Evenements.Liste().back().Genre, Genre_Evenement::Collision);
    EXPECT_EQ(b.s.Evenements.Liste().back().Ligne, 1);
}

TEST(Reperes, AxeOutilNulRefuseAvantToutPas) {
    struct Cas {
        const char* nom;
        std::string programme;
    };
    for (const Cas& c : std::vector<Cas>{
             {"bloc A3=0 B3=0 C3=0", "G1 X10 Y0 Z300 A3=0 B3=0 C3=0\n"},
             {"axe qui passe par zéro", "G1 X10 Y0 Z300 A3=0 B3=0 C3=-1\n"},
             {"axe qui passe par zéro (pas de demi-tour exact)", "G1 X10 Y0 Z300 A3=0 B3=0 C3=-3\n"},
         }) {
        SCOPED_TRACE(c.nom);
        Banc b(Reperes[0]);
        Position_Outil haut{0, 0, 300, 0, 0, 1};
        ASSERT_TRUE(Deplacer_Outil(b.s, haut, b.s.Position_UVW, false));
        const Vecteur avant = b.Pointe();
        const long redessins = b.ui.Redessins;
        Editeur_Texte ed(c.programme);
        EXPECT_FALSE(Execute_Programme(b.s, ed));
        EXPECT_EQ(b.s.Log.Lignes().front(), " Attention Axe Outil Nul");
        EXPECT_EQ(b.s.Log.Voyant_Visible(), 2);
        EXPECT_TRUE(ed.Gras(0));
        EXPECT_EQ(b.ui.Redessins, redessins);
        EXPECT_EQ(Distance(b.Pointe(), avant), 0.0);
        EXPECT_EQ(b.s.Position_Courante, haut);
    }
    // The destination button with I = J = K = 0.
    Banc b(Reperes[0]);
    b.s.Panel.AxeDestination = {"", "0", "0", "300", "0", "0", "0"};
    CommandGoto(b.s);
    EXPECT_EQ(b.s.Log.Lignes().front(), " Attention Axe Outil Nul");
    EXPECT_EQ(b.s.Log.Voyant_Visible(), 2);
    // Turning the axis a quarter turn is no zero axis.
    EXPECT_FALSE(Axe_Outil_Nul_Sur_Trajet({0, 0, 0, 0, 0, 1}, {0, 0, 0, 1, 0, 0}));
    EXPECT_TRUE(Axe_Outil_Nul_Sur_Trajet({0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1e-30}));
}

TEST(Reperes, NumeroDeMagasinNegatif) {
    Banc b(Reperes[0]);
    for (const char* texte : {"-32768", "-1", "-2.6"}) {
        SCOPED_TRACE(texte);
        Changer_Magasin(b.s, "8");
        const long redessins = b.ui.Redessins;
        Changer_Magasin(b.s, texte);
        EXPECT_EQ(b.s.Panel.Magasin, "1");
        EXPECT_EQ(b.s.Machine_Courante.Magasin.Valeur, 1);
        // No turn longer than the magazine has slots: 7 slots of five frames.
        EXPECT_EQ(b.ui.Redessins - redessins, 35);
    }
}

// The chooser tries a machine out without touching the loaded one: its file, its grid, the
// piece colour, the macro read by a tool change and the file "Update Info Vue" writes stay
// those of the loaded machine until the chosen one loads.
TEST(Reperes, ChoixMachineSansToucherLaMachineChargee) {
    test::Dossier_Temporaire d;
    fs::copy(HALVEX_DATA, d.Chemin(), fs::copy_options::recursive);
    const fs::path def = d.Chemin() / "Machine_def" / "TR600";
    fs::copy(def, d.Chemin() / "Machine_def" / "AUTRE", fs::copy_options::recursive);
    const std::string autre = (d.Chemin() / "Machine_def" / "AUTRE" / "TR600.ini").string();
    Ecrire_Ini("Machine", "Nom", "Autre", autre);
    Ecrire_Ini("Machine", "GrilleX", "7", autre);
    Ecrire_Ini("Machine", "Couleur_Piece", "255", autre);
    const std::string ini = (d.Chemin() / "Halvex.ini").string();
    Ecrire_Ini_Valeurs({{"MACHINE_SIMUL", "NB_Machine", "2"},
                        {"Machine2", "Nom", "Autre"},
                        {"Machine2", "Repertoire", "AUTRE"},
                        {"Machine2", "Fichier", "TR600.ini"}},
                       ini);

    test::Interface_Test ui;
    Simulateur s(ui);
    s.Dossier_Programme = d.Chemin().string();
    ASSERT_EQ(Ouvrir_Choix_Machine(s).size(), 2u);
    ASSERT_TRUE(Fermer_Choix_Machine(s));
    const std::string premier = s.Fichier_Machine;
    const Couleur_RGB couleur = s.Piece.Couleur;
    const int16_t grille = s.Grille_Sol.GrilleX;

    Ouvrir_Choix_Machine(s);
    Definition_Machine apercu;
    Clic_Choix_Machine(s, 1, apercu);
    EXPECT_EQ(apercu.Nom, "Autre");
    EXPECT_EQ(s.Fichier_Machine, premier);
    EXPECT_EQ(s.Section_Machine, "Machine1");
    EXPECT_EQ(s.Piece.Couleur, couleur);
    EXPECT_EQ(s.Grille_Sol.GrilleX, grille);
    // A tool change still reads the loaded machine's macro.
    Ecrire_Ini("Macro_outil", "MvtA", "0", autre);
    ui.Evenements = 0;
    ASSERT_TRUE(Changer_Outil(s, 1));
    EXPECT_GT(ui.Evenements, 0);

    // Closing loads the chosen machine, which then becomes the machine of the files.
    ASSERT_TRUE(Fermer_Choix_Machine(s));
    EXPECT_EQ(s.Fichier_Machine, autre);
    EXPECT_EQ(s.Section_Machine, "Machine2");
    EXPECT_EQ(s.Machine_Courante.Nom, "Autre");
    EXPECT_EQ(s.Grille_Sol.GrilleX, 7);

    // A chosen definition that cannot be loaded leaves the loaded machine and its file.
    Ouvrir_Choix_Machine(s);
    Clic_Choix_Machine(s, 0, apercu);
    Ecrire_Ini("Machine", "Element", "3", premier);
    EXPECT_FALSE(Fermer_Choix_Machine(s));
    EXPECT_EQ(s.Fichier_Machine, autre);
    EXPECT_EQ(s.Section_Machine, "Machine2");
}

TEST(Reperes, ProjetAllerRetour) {
    test::Dossier_Temporaire d;
    const fs::path dossier = d.Chemin() / "travail";
    fs::create_directories(dossier);
    fs::copy_file(test::Chemin_Demo("Piece_Demo.stl"), dossier / "piece.stl");
    fs::copy_file(test::Chemin_Demo("Demo_5axes.nc"), dossier / "prog.nc");
    const std::string prj = (dossier / "p.prj").string();
    {
        Banc a(Reperes[0]);
        Charger_Piece_Commande(a.s, (dossier / "piece.stl").string());
        a.s.Fichier_Iso_Courant = (dossier / "prog.nc").string();
        Changer_AxeOrigine(a.s, 2, "");
        Choisir_Mode_Rendu(a.s, 2);
        Position_Outil c{40, -30, 250, 0, 0, 1};
        ASSERT_TRUE(Deplacer_Outil(a.s, c, a.s.Position_UVW, false));
        // A refused target leaves the machine where it stood: that is what is stored.
        Position_Outil loin{0, -760, 20, 0, 0, 1};
        ASSERT_FALSE(Deplacer_Outil(a.s, loin, a.s.Position_UVW, false));
        ASSERT_TRUE(Sauver_Projet(a.s, prj));
    }
    EXPECT_EQ(Lire_Ini("Machine", "Position_Actuelle", prj), "40,-30,250,0,0,1");
    EXPECT_EQ(Lire_Ini("Machine_Simu", "AxeOrigine2", prj), "");
    EXPECT_EQ(Lire_Ini("Machine_Simu", "Mode_Rendu", prj), "3");
    EXPECT_EQ(Lire_Ini("Piece", "Fichier_Piece", prj), "piece.stl");
    EXPECT_EQ(Lire_Ini("Iso", "Fichier_Iso", prj), "prog.nc");

    // The folder moves elsewhere with its files.
    const fs::path ailleurs = d.Chemin() / "ailleurs";
    fs::rename(dossier, ailleurs);
    test::Interface_Test ui;
    Simulateur n(ui);
    n.Dossier_Programme = HALVEX_DATA;
    n.Panel.AxeOrigine[2] = "77";
    Editeur_Texte ed("");
    Ouvrir_Projet(n, (ailleurs / "p.prj").string(), ed);
    EXPECT_EQ(n.Panel.AxeOrigine[2], "");
    EXPECT_EQ(n.Piece.Origine.Y, 0);
    EXPECT_EQ(n.Mode_Rendu, 3);
    EXPECT_EQ(n.Panel.OPT, 2);
    EXPECT_TRUE(n.Piece_Chargee);
    EXPECT_EQ(fs::path(n.Fichier_Piece), ailleurs / "piece.stl");
    EXPECT_EQ(fs::path(n.Fichier_Iso_Courant), ailleurs / "prog.nc");
    EXPECT_EQ(ed.Texte(), test::Lire_Tout((ailleurs / "prog.nc").string()));
    EXPECT_EQ(n.Log.Voyant_Visible(), 1);
    Calcule_Placements(n);
    EXPECT_NEAR(n.Broche.Pointe_Outil.X, 40, 1e-6);
    EXPECT_NEAR(n.Broche.Pointe_Outil.Z, 250, 1e-6);

    // An unloaded piece is saved as no piece, and does not come back.
    Decharger_Piece(n);
    const std::string sans_piece = (ailleurs / "sans_piece.prj").string();
    ASSERT_TRUE(Sauver_Projet(n, sans_piece));
    EXPECT_EQ(Lire_Ini("Piece", "Fichier_Piece", sans_piece), "");
    Simulateur m;
    m.Dossier_Programme = HALVEX_DATA;
    Ouvrir_Projet(m, sans_piece, ed);
    EXPECT_FALSE(m.Piece_Chargee);
}

// A project opened with no work piece keeps the program origin's turn: the piece axis of
// a machine whose element 0 has no axis is Z.
TEST(Reperes, ProjetSansPieceGardeLaRotation) {
    test::Dossier_Temporaire d;
    const std::string prj = (d.Chemin() / "p.prj").string();
    {
        Banc a(Reperes[3]);
        ASSERT_TRUE(Sauver_Projet(a.s, prj));
    }
    Simulateur n;
    n.Dossier_Programme = HALVEX_DATA;
    Editeur_Texte ed("");
    Ouvrir_Projet(n, prj, ed);
    EXPECT_EQ(n.Piece.Vecteur_Axe, (Vecteur{0, 0, 1}));
    const Vecteur p = Transforme_Point(n.Piece.Matrice, {100, 0, 0});
    EXPECT_NEAR(p.X, 100 * std::cos(30 * Deg_Vers_Rad), 1e-9);
    EXPECT_NEAR(p.Y, 100 * std::sin(30 * Deg_Vers_Rad), 1e-9);
}
