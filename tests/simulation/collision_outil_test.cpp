// The tool, its holder and the machine's moving bodies in the collision check, on the
// demonstration machine: a table of poses against small work pieces (touching by 0.05 mm,
// clear by 0.05 mm), each with its second log line; the event, the red pair, the option;
// where the extra bodies are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "geometry/fonction.h"
#include "kinematics/placement.h"
#include "machine/import_stl.h"
#include "simulation/chargement.h"
#include "simulation/collision_machine.h"
#include "simulation/execution_mouvement.h"
#include "simulation/gestion_outil.h"
#include "simulation/projet.h"
#include "iso/editeur_texte.h"
#include "test_support.h"

using namespace halvex;

namespace {

void Ajouter(Maillage& m, const Vecteur& a, const Vecteur& b, const Vecteur& c) {
    m.Normales.push_back(Normale_Triangle(a, b, c));
    m.Sommets.insert(m.Sommets.end(), {a, b, c});
}

// A box with its centre c, unit axes u, v, w and half extents h (machine coordinates).
Maillage Boite_Maillage(const Vecteur& c, const Vecteur& u, const Vecteur& v, const Vecteur& w,
                        const Vecteur& h) {
    Maillage m;
    auto coin = [&](int i, int j, int k) {
        return Translater(Translater(Translater(c, u, i * h.X), v, j * h.Y), w, k * h.Z);
    };
    // Two triangles per face, for the three pairs of faces.
    for (int s : {-1, 1}) {
        Ajouter(m, coin(s, -1, -1), coin(s, 1, -1), coin(s, 1, 1));
        Ajouter(m, coin(s, -1, -1), coin(s, 1, 1), coin(s, -1, 1));
        Ajouter(m, coin(-1, s, -1), coin(1, s, -1), coin(1, s, 1));
        Ajouter(m, coin(-1, s, -1), coin(1, s, 1), coin(-1, s, 1));
        Ajouter(m, coin(-1, -1, s), coin(1, -1, s), coin(1, 1, s));
        Ajouter(m, coin(-1, -1, s), coin(1, 1, s), coin(-1, 1, s));
    }
    m.NbFacettes = static_cast<int32_t>(m.Normales.size());
    m.NbSommets = static_cast<int32_t>(m.Sommets.size());
    m.Version = Nouvelle_Version_Maillage();
    return m;
}

// An axis-aligned block from `bas` to `haut`.
Maillage Bloc(const Vecteur& bas, const Vecteur& haut) {
    return Boite_Maillage(Milieu(bas, haut), {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                          {(haut.X - bas.X) / 2, (haut.Y - bas.Y) / 2, (haut.Z - bas.Z) / 2});
}

// The work piece `m`, at the program origin (0, 0, 0, unturned): machine and program
// coordinates are the same.
void Poser_Piece(Simulateur& s, Maillage m) {
    s.Piece.Maillage = std::move(m);
    s.Piece.Type_axe = Axe_Piece;
    s.Piece.Origine = {};
    s.Piece.Valeur = 0;
    s.Piece.Vecteur_Axe = {0, 0, 1};
    Journal j;
    Partitionner_Element(s.Piece, false, j);
    Calcule_Matrice_Piece(s.Piece);
    s.Piece_Chargee = true;
}

// Where element i of the demonstration machine is drawn, as it stands.
Matrice4 Pose_Dessin(const Simulateur& s, int i) {
    std::vector<Matrice4> poses;
    std::vector<uint8_t> placees;
    Calcule_Poses_Dessin(s.Machine_Courante, poses, placees);
    return poses[static_cast<std::size_t>(i)];
}

class CollisionOutil : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::Charger_Machine_Demo(s));
        // Tool 1: flat end mill of 16, cutting 35 mm, 110 mm long; the holder's lowest
        // point (radius 16) 60 mm above the tip.
        ASSERT_TRUE(Changer_Outil(s, 1));
        ASSERT_EQ(s.Machine_Courante.Outil_Broche, 1);
        // Large steps: a move of a few millimetres is one step, checked at its target.
        s.Panel.SliderIncrement = 50;
    }

    // The tool tip to `pose` with "Box controle" off, then a move to the same pose with the
    // check on (one step, at the pose itself). The result of that move.
    bool Poser_Et_Controler(const Position_Outil& pose) {
        s.Panel.CheckBox = false;
        Position_Outil p = pose;
        EXPECT_TRUE(Deplacer_Outil(s, p, s.Position_UVW, false));
        EXPECT_NEAR(s.Broche.Pointe_Outil.Z, pose.Z, 1e-6);
        s.Panel.CheckBox = true;
        return Controler(pose);
    }
    bool Controler(const Position_Outil& pose) {
        Position_Outil p = pose;
        return Deplacer_Outil(s, p, s.Position_UVW, false);
    }

    test::Interface_Test ui;
    Simulateur s{ui};
};

Position_Outil Vertical(double x, double y, double z) {
    return {x, y, z, 0, 0, 1};
}

// The block of the table: 100 mm cube, its face x = 0 towards the machine's -X, top at 100.
Maillage Cube() {
    return Bloc({0, -50, 0}, {100, 50, 100});
}

} // namespace

TEST_F(CollisionOutil, TableDesPoses) {
    struct Cas {
        const char* nom;
        // The pose for a clearance e (mm): e < 0 overlaps by -e, e > 0 is clear by e.
        std::function<Position_Outil(double e)> pose;
        // The piece, made once the machine stands at the pose.
        std::function<Maillage(Simulateur&, double e)> piece;
        bool rapide = false;
        const char* sol = "0";
        bool controle_outil = true;
        const char* ligne; // second log line when overlapping; nullptr: never a collision
        // The spindle head's mesh left out of the drawing: the drawn frames no longer follow
        // the placement pass, and the drawing is walked for the extra bodies.
        bool dessin_parcouru = false;
    };
    const std::vector<Cas> cas = {
        // The holder's flat bottom (radius 16, 60 mm above the tip) over the cube's top edge;
        // the tool 2 mm off the face x = 0, the head 50 mm above the top.
        {"porte-outil", [](double e) { return Vertical(-10, 0, 40 + e); },
         [](Simulateur&, double) { return Cube(); }, false, "0", true, " Collision Porte-outil / Pièce"},
        {"porte-outil sans contrôle de l'outil", [](double e) { return Vertical(-10, 0, 40 + e); },
         [](Simulateur&, double) { return Cube(); }, false, "0", false, nullptr},
        // The body (radius 8, from 35 mm above the tip to the holder) against the face x = 0
        // below the top; the holder 15 mm above the top. The cutting part, as wide, cuts the
        // face too: on a feed move that is not a collision.
        {"corps outil", [](double e) { return Vertical(-8 - e, 0, 55); },
         [](Simulateur&, double) { return Cube(); }, false, "0", true, " Collision Corps outil / Pièce"},
        // The flat end in the top face: cutting on a feed move, a crash on a rapid one.
        {"partie coupante en travail", [](double e) { return Vertical(50, 0, 100 + e); },
         [](Simulateur&, double) { return Cube(); }, false, "0", true, nullptr},
        {"partie coupante en rapide", [](double e) { return Vertical(50, 0, 100 + e); },
         [](Simulateur&, double) { return Cube(); }, true, "0", true,
         " Collision Outil (partie coupante, déplacement rapide) / Pièce"},
        // The flat end on the floor, raised to 20 mm, away from the cube.
        {"partie coupante sous le sol", [](double e) { return Vertical(-150, 0, 20 + e); },
         [](Simulateur&, double) { return Cube(); }, false, "20", true,
         " Collision Outil (partie coupante) / Sol"},
        // A tall pillar under the platform's rim at +X, clear of the wrist and the struts.
        {"colonne", [](double) { return Vertical(0, 0, 150); },
         [](Simulateur& sim, double e) {
             // The platform's flat bottom: the column's lowest point near the plane y = 0
             // (the strut joints and arms lie off it).
             double z = 1e300;
             for (const Vecteur& q : sim.Machine_Courante.Elements[3].Maillage.Sommets)
                 if (std::fabs(q.Y) <= 15) z = std::min(z, q.Z);
             const Vecteur bas = Transforme_Point(Pose_Dessin(sim, 3), {0, 0, z});
             return Bloc({140, -15, 0}, {170, 15, bas.Z - e});
         },
         false, "0", true, " Collision Colonne / Pièce"},
        // A small block against a side facet of strut V2's sliding tube, half way up.
        {"vérin V2", [](double) { return Vertical(0, 0, 150); },
         [](Simulateur& sim, double e) {
             const Element_Machine& v2 = sim.Machine_Courante.Elements[12];
             const Matrice4 M = Pose_Dessin(sim, 12);
             const auto& p = v2.Maillage.Sommets;
             double z_max = 0;
             for (const Vecteur& q : p)
                 z_max = std::max(z_max, q.Z);
             // The side facet whose centre is nearest half way up the tube.
             std::size_t choisie = 0;
             double meilleur = 1e300;
             for (std::size_t k = 0; k + 2 < p.size(); k += 3) {
                 const Vecteur c = Milieu(Milieu(p[k], p[k + 1]), Milieu(p[k + 1], p[k + 2]));
                 const Vecteur n = Normale_Triangle(p[k], p[k + 1], p[k + 2]);
                 if (std::fabs(n.Z) > 1e-6) continue;
                 const double d = std::fabs(c.Z - z_max / 2);
                 if (d < meilleur) {
                     meilleur = d;
                     choisie = k;
                 }
             }
             const Vecteur a = p[choisie], b = p[choisie + 1], c = p[choisie + 2];
             const Vecteur centre{(a.X + b.X + c.X) / 3, (a.Y + b.Y + c.Y) / 3, (a.Z + b.Z + c.Z) / 3};
             Vecteur n = Normaliser(Normale_Triangle(a, b, c));
             if (n.X * centre.X + n.Y * centre.Y < 0) n = {-n.X, -n.Y, -n.Z}; // outwards
             // Into machine coordinates.
             const Vecteur o = Transforme_Point(M, {0, 0, 0});
             auto direction = [&](const Vecteur& d) { return Soustraire(Transforme_Point(M, d), o); };
             const Vecteur w = direction(n), v = direction({0, 0, 1});
             const Vecteur u = Produit_Vectoriel(v, w);
             const Vecteur base = Transforme_Point(M, centre);
             return Boite_Maillage(Translater(base, w, e + 5), u, v, w, {1.5, 1.5, 5});
         },
         false, "0", true, " Collision V2 / Pièce"},
        // The same, the drawing walked.
        {"vérin V2, dessin parcouru", [](double) { return Vertical(0, 0, 150); },
         [](Simulateur& sim, double e) {
             const Element_Machine& v2 = sim.Machine_Courante.Elements[12];
             const Matrice4 M = Pose_Dessin(sim, 12);
             const auto& p = v2.Maillage.Sommets;
             double z_max = 0;
             for (const Vecteur& q : p)
                 z_max = std::max(z_max, q.Z);
             // The side facet whose centre is nearest half way up the tube.
             std::size_t choisie = 0;
             double meilleur = 1e300;
             for (std::size_t k = 0; k + 2 < p.size(); k += 3) {
                 const Vecteur c = Milieu(Milieu(p[k], p[k + 1]), Milieu(p[k + 1], p[k + 2]));
                 const Vecteur n = Normale_Triangle(p[k], p[k + 1], p[k + 2]);
                 if (std::fabs(n.Z) > 1e-6) continue;
                 const double d = std::fabs(c.Z - z_max / 2);
                 if (d < meilleur) {
                     meilleur = d;
                     choisie = k;
                 }
             }
             const Vecteur a = p[choisie], b = p[choisie + 1], c = p[choisie + 2];
             const Vecteur centre{(a.X + b.X + c.X) / 3, (a.Y + b.Y + c.Y) / 3, (a.Z + b.Z + c.Z) / 3};
             Vecteur n = Normaliser(Normale_Triangle(a, b, c));
             if (n.X * centre.X + n.Y * centre.Y < 0) n = {-n.X, -n.Y, -n.Z}; // outwards
             // Into machine coordinates.
             const Vecteur o = Transforme_Point(M, {0, 0, 0});
             auto direction = [&](const Vecteur& d) { return Soustraire(Transforme_Point(M, d), o); };
             const Vecteur w = direction(n), v = direction({0, 0, 1});
             const Vecteur u = Produit_Vectoriel(v, w);
             const Vecteur base = Transforme_Point(M, centre);
             return Boite_Maillage(Translater(base, w, e + 5), u, v, w, {1.5, 1.5, 5});
         },
         false, "0", true, " Collision V2 / Pièce", true},
    };
    for (const auto& c : cas) {
        for (double e : {-0.05, 0.05}) {
            SCOPED_TRACE(std::string(c.nom) + (e < 0 ? ", 0.05 mm dedans" : ", 0.05 mm dehors"));
            Changer_Zgrille(s, c.sol);
            s.Panel.CheckBox = false;
            Position_Outil p = c.pose(e);
            ASSERT_TRUE(Deplacer_Outil(s, p, s.Position_UVW, false));
            Poser_Piece(s, c.piece(s, e));
            const int32_t sommets_broche = s.Machine_Courante.Elements[6].Maillage.NbSommets;
            if (c.dessin_parcouru) {
                s.Machine_Courante.Elements[6].Maillage.NbSommets = 0;
                Preparer_Collision_Machine(s); // the machine's structure changed in place
            }
            s.Panel.Controle_Outil = c.controle_outil;
            s.Deplacement_Rapide = c.rapide;
            s.Panel.CheckBox = true;
            const bool collision = c.ligne && e < 0;
            s.Log.Efface_Log();
            EXPECT_EQ(Controler(c.pose(e)), !collision);
            const std::vector<std::string> attendu =
                collision ? std::vector<std::string>{" Collision", c.ligne} : std::vector<std::string>{};
            EXPECT_EQ(s.Log.Lignes(), attendu);
            // The head took no part: its check alone answers no.
            s.Panel.Controle_Outil = false;
            const auto supplementaires = s.Machine_Courante.Elements_Collision_Supplementaires;
            s.Machine_Courante.Elements_Collision_Supplementaires.clear();
            EXPECT_FALSE(Controle_Collision(s));
            s.Machine_Courante.Elements_Collision_Supplementaires = supplementaires;
            s.Deplacement_Rapide = false;
            if (c.dessin_parcouru) {
                s.Machine_Courante.Elements[6].Maillage.NbSommets = sommets_broche;
                Preparer_Collision_Machine(s);
            }
        }
    }
}

TEST_F(CollisionOutil, EvenementEtPaireEnRouge) {
    Poser_Piece(s, Cube());
    EXPECT_FALSE(Poser_Et_Controler(Vertical(-10, 0, 39)));
    const auto& ev = s.Evenements.Liste().back();
    EXPECT_EQ(ev.Genre, Genre_Evenement::Collision);
    EXPECT_EQ(ev.Corps_1, "Porte-outil");
    EXPECT_EQ(ev.Corps_2, "Pièce");
    EXPECT_EQ(ev.Lignes_Log, (std::vector<std::string>{" Collision", " Collision Porte-outil / Pièce"}));
    EXPECT_EQ(s.Paire_Collision.Corps, Corps_Collision::Porte_Outil);
    EXPECT_EQ(s.Paire_Collision.Contre, Obstacle_Collision::Piece);
    EXPECT_EQ(s.Log.Voyant_Visible(), 2);
    // Shown until the next move, which starts without it.
    s.Panel.CheckBox = false;
    Position_Outil haut = Vertical(-10, 0, 200);
    EXPECT_TRUE(Deplacer_Outil(s, haut, s.Position_UVW, false));
    EXPECT_EQ(s.Paire_Collision.Corps, Corps_Collision::Aucun);
}

TEST_F(CollisionOutil, CompteurDesControlesQuiRepart) {
    // The check numbers go round past 2^32 - 1: the world forms kept under earlier numbers
    // (the piece's, the floor's) are forgotten, and the answers stay.
    Poser_Piece(s, Cube());
    s.Acceleration_Collision.Epoque = 0xFFFFFFFDu;
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const bool touche = k % 2 == 0;
        s.Log.Efface_Log();
        EXPECT_EQ(Poser_Et_Controler(Vertical(-10, 0, touche ? 39.95 : 40.05)), !touche);
        if (touche) {
            EXPECT_EQ(s.Log.Lignes().back(), " Collision Porte-outil / Pièce");
        }
    }
    EXPECT_LT(s.Acceleration_Collision.Epoque, 100u);
}

TEST_F(CollisionOutil, TeteAvantLOutil) {
    // Both the head and the holder in the cube: the head's check comes first and keeps its
    // display boxes; the line names it.
    // The head's nose 230 mm above the tip, the holder from 180 to 255: both cross the top.
    Poser_Piece(s, Bloc({-200, -200, 0}, {200, 200, 240}));
    s.Panel.CheckBox = false;
    Position_Outil p = Vertical(0, 0, 120);
    ASSERT_TRUE(Deplacer_Outil(s, p, s.Position_UVW, false));
    s.Panel.CheckBox = true;
    EXPECT_FALSE(Controler(Vertical(0, 0, 120)));
    EXPECT_EQ(s.Log.Lignes(), (std::vector<std::string>{" Collision", " Collision Broche / Pièce"}));
    EXPECT_EQ(s.Paire_Collision.Corps, Corps_Collision::Element_Collision);
    EXPECT_EQ(s.Paire_Collision.Element, 6);
}

TEST_F(CollisionOutil, SolsSansGrilleZ) {
    // "Grille Z" unticked: the floor takes no part, for the tool as for the head.
    Changer_Zgrille(s, "20");
    s.Panel.CHK = false;
    EXPECT_TRUE(Poser_Et_Controler(Vertical(-150, 0, 10)));
    s.Panel.CHK = true;
    EXPECT_FALSE(Controler(Vertical(-150, 0, 10)));
}

TEST_F(CollisionOutil, PosesDesCorpsSupplementaires) {
    // Where the struts are drawn: the sliding tube of each strut starts at its joint on the
    // platform (the column's Tripode point), and points to its joint on the frame.
    Position_Outil p{40, -30, 180, 0.2, -0.1, 0.97};
    s.Panel.CheckBox = false;
    ASSERT_TRUE(Deplacer_Outil(s, p, s.Position_UVW, false));
    std::vector<Matrice4> poses;
    std::vector<uint8_t> placees;
    const auto& m = s.Machine_Courante;
    Calcule_Poses_Dessin(m, poses, placees);
    ASSERT_EQ(poses.size(), m.Elements.size());
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const int tige = 9 + 3 * k, rotule = 7 + 3 * k;
        ASSERT_TRUE(placees[static_cast<std::size_t>(tige)]);
        // The joint, given in the platform frame: the column's frame at the wrist point,
        // that is moved by the origins of the wrist elements 4 and 5.
        Vecteur local = m.Elements[3].Tripode[static_cast<std::size_t>(k) + 1];
        for (int i : {4, 5})
            local = Translater(local, m.Elements[static_cast<std::size_t>(i)].Origine, 1);
        const Vecteur joint = Transforme_Point(m.Elements[3].Matrice, local);
        const Vecteur o = Transforme_Point(poses[static_cast<std::size_t>(tige)], {0, 0, 0});
        EXPECT_NEAR(Distance(o, joint), 0, 1e-6);
        const Vecteur haut = Transforme_Point(poses[static_cast<std::size_t>(rotule)], {0, 0, 0});
        const Vecteur axe = Transforme_Point(poses[static_cast<std::size_t>(tige)], {0, 0, 1});
        EXPECT_NEAR(Produit_Scalaire(Normaliser(Soustraire(axe, o)), Normaliser(Soustraire(haut, o))), 1,
                    1e-9);
    }
    // The elements of the main chain are drawn where the placement pass puts them.
    for (int i = 0; i <= m.Element_Principaux; ++i) {
        ASSERT_TRUE(placees[static_cast<std::size_t>(i)]);
        for (std::size_t j = 0; j < 16; ++j)
            EXPECT_NEAR(poses[static_cast<std::size_t>(i)][j],
                        m.Elements[static_cast<std::size_t>(i)].Matrice[j], 1e-9);
    }
}

TEST_F(CollisionOutil, LesBoulesDesGroupesTiennentLesCorps) {
    // Along moves made of small steps, the ball kept for each group of extra bodies (the
    // struts) holds every vertex of its bodies where the drawing puts them.
    Poser_Piece(s, Bloc({-400, -400, -300}, {400, 400, -200})); // far below: every ball is looked at
    std::mt19937 g(9);
    std::uniform_real_distribution<double> xy(-200, 200), z(60, 350), t(-0.35, 0.35);
    const auto& m = s.Machine_Courante;
    const Cache_Collision& cache = s.Acceleration_Collision;
    int verifies = 0;
    for (int cible = 0; cible < 8; ++cible) {
        const Position_Outil fin{xy(g), xy(g), z(g), t(g), t(g), 1};
        const Position_Outil debut = s.Position_Courante;
        for (int k = 1; k <= 12; ++k) {
            const double f = k / 12.0;
            Position_Outil p{debut.X + f * (fin.X - debut.X), debut.Y + f * (fin.Y - debut.Y),
                             debut.Z + f * (fin.Z - debut.Z), debut.I + f * (fin.I - debut.I),
                             debut.J + f * (fin.J - debut.J), debut.K + f * (fin.K - debut.K)};
            s.Panel.CheckBox = false;
            ASSERT_TRUE(Deplacer_Outil(s, p, s.Position_UVW, false));
            Controle_Collision(s);
            std::vector<Matrice4> poses;
            std::vector<uint8_t> placees;
            Calcule_Poses_Dessin(m, poses, placees);
            ASSERT_EQ(cache.Groupes_Prepares.size(), 3u);
            for (const auto& groupe : cache.Groupes_Prepares) {
                ASSERT_TRUE(groupe.Valide);
                const Vecteur w = Transforme_Point(m.Elements[static_cast<std::size_t>(groupe.Ancre)].Matrice,
                                                   groupe.Centre);
                for (int n = groupe.Debut; n < groupe.Fin; ++n) {
                    const auto& noeud = cache.Noeuds_Prepares[static_cast<std::size_t>(n)];
                    if (noeud.Corps < 0) continue;
                    const auto i = static_cast<std::size_t>(noeud.Element);
                    for (const Vecteur& q : m.Elements[i].Maillage.Sommets)
                        EXPECT_LE(Distance(Transforme_Point(poses[i], q), w), groupe.Rayon + 1e-6);
                    ++verifies;
                }
            }
        }
    }
    EXPECT_EQ(verifies, 8 * 12 * 6);
}

TEST_F(CollisionOutil, ProjetGardeLOption) {
    test::Dossier_Temporaire d;
    s.Panel.Controle_Outil = false;
    const std::string f = (d.Chemin() / "p.prj").string();
    ASSERT_TRUE(Sauver_Projet(s, f));
    EXPECT_NE(test::Lire_Tout(f).find("Controle_Outil=0"), std::string::npos);
    Editeur_Texte editeur("");
    s.Panel.Controle_Outil = true;
    Ouvrir_Projet(s, f, editeur);
    EXPECT_FALSE(s.Panel.Controle_Outil);
    // A project without the key: on.
    const std::string ancien = d.Ecrire("ancien.prj", "[Machine_Simu]\r\nGrille=1\r\n");
    Ouvrir_Projet(s, ancien, editeur);
    EXPECT_TRUE(s.Panel.Controle_Outil);
}
