// The demonstration data of the program folder: the tripod TR-600 loads and can be driven,
// its generator gives the same files again, its working volume lies within its travel,
// its tool-change macro reaches the magazine, and its three demo programs do what they
// are for (a clean 5-axis run, a head driven into the piece, a strut beyond its travel).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo_commun.h"
#include "geometry/fonction.h"
#include "geometry/intersection.h"
#include "iso/analyse_bloc.h"
#include "kinematics/calcul_position.h"
#include "kinematics/composition.h"
#include "kinematics/placement.h"
#include "kinematics/transformation.h"
#include "machine/import_stl.h"
#include "machine/outils.h"
#include "test_support.h"

namespace halvex {
namespace {

namespace fs = std::filesystem;
namespace d = demo;

std::string Dossier_Machine_Demo() {
    return fs::path(test::Fichier_Machine_Demo()).parent_path().string();
}

Maillage Lire_Maillage(const std::string& chemin, Journal& log) {
    test::Interface_Test ui;
    Maillage m;
    Lire_STL(chemin, m, false, log, ui);
    EXPECT_TRUE(ui.Boites.empty()) << chemin;
    return m;
}

// First axis (1 to NB_axe + 1) or strut (9, 12, 15) outside its travel, as the move
// executor checks them; "" when all are within.
std::string Hors_Course(const Definition_Machine& m, const Valeurs_Axes& v) {
    for (int i = 1; i <= m.NB_axe + 1; ++i) {
        const Element_Machine& e = m.Elements[static_cast<std::size_t>(i)];
        const double x = v[static_cast<std::size_t>(i)];
        if (x < e.Mini_axe || x > e.Maxi_axe) return "axe " + std::to_string(i) + " = " + std::to_string(x);
    }
    for (std::size_t i : {9u, 12u, 15u}) {
        const Element_Machine& e = m.Elements[i];
        if (e.Valeur < e.Mini_axe || e.Valeur > e.Maxi_axe)
            return "verin " + std::to_string(i) + " = " + std::to_string(e.Valeur);
    }
    return "";
}

// The demo machine loaded as the machine loader does it, a program origin at 0 and the
// demo piece, with a simplified program runner: moves sampled finely (the executor's steps
// are coarser), every step checked for travel and for clearance of the spindle head (its
// bounding box, as the collision check tests it against the floor) and of the tool from
// the piece and the floor.
class Atelier {
  public:
    test::Definition_Demo Def;
    Definition_Machine& M = Def.Machine;
    std::vector<Outil> Outils;
    std::vector<Porte_Outil> Portes;
    Element_Machine Piece;
    Repere_Broche Broche;
    Boite_Orientee Boite_Tete;
    Maillage Tete;
    std::vector<Facette> Facettes_Piece; // program coordinates
    Position_Outil Courante;
    bool Verifier_Outil = true;
    std::vector<Vecteur> Nez_Au_Change; // the spindle nose at the end of every phase B
    std::vector<Vecteur> Axe_Au_Change;
    Journal Log;

    Atelier() {
        EXPECT_TRUE(Def.Chargee);
        const auto n = static_cast<std::size_t>(M.Magasin.Maxi_axe) + 1;
        Outils.assign(n, Outil{});
        Portes.assign(n, Porte_Outil{});
        Arbre_Outils arbre;
        EXPECT_TRUE(Charger_Portes_Outils(test::Fichier_Machine_Demo(), Portes, Log));
        EXPECT_TRUE(Charger_Outils(test::Fichier_Machine_Demo(), Outils, arbre, Log));
        Init_Plan_Grille(Def.Sol, 0);
        Tete =
            Lire_Maillage(Joindre_Chemin(Dossier_Machine_Demo(),
                                         M.Elements[static_cast<std::size_t>(M.Element_Collision)].Fichier),
                          Log);
        Journal j; // the box reports its vertex count
        Boite_Tete = Boite_Maillage(Tete, j);
        const Maillage piece = Lire_Maillage(Joindre_Chemin(HALVEX_DATA, "Piece_Demo.stl"), Log);
        for (int t = 0; t < piece.NbFacettes; ++t) {
            const auto k = static_cast<std::size_t>(3 * t);
            Facettes_Piece.push_back({piece.Sommets[k], piece.Sommets[k + 1], piece.Sommets[k + 2]});
        }
        Piece.Vecteur_Axe = {0, 0, 1};
        Calcule_Matrice_Piece(Piece);
        // After loading, the machine stands at its start position without a tool.
        Courante = {M.Position0.X,    M.Position0.Y,    M.Position0.Z,
                    M.Orientation0.X, M.Orientation0.Y, M.Orientation0.Z};
        const Valeurs_Axes v = CalculPosition(M, Piece, Courante, {});
        EXPECT_EQ(Hors_Course(M, v), "");
        Poser(v);
    }

    void Poser(const Valeurs_Axes& v) {
        for (int i = 1; i <= M.NB_axe; ++i)
            M.Elements[static_cast<std::size_t>(i)].Valeur = v[static_cast<std::size_t>(i)];
        Calcule_Placements(M, Piece, Broche);
    }

    // A box in element coordinates placed by the element's matrix.
    static Boite_Orientee Placer(const Boite_Orientee& b, const Matrice4& Mat) {
        Boite_Orientee w = b;
        w.Centre = Transforme_Point(Mat, b.Centre);
        for (int i = 0; i < 3; ++i)
            w.Axes[static_cast<std::size_t>(i)] = Axe_Matrice(Mat, i);
        return w;
    }

    Facette Facette_Machine(const Facette& f) const {
        return {Transforme_Point(Piece.Matrice, f.Sommet1), Transforme_Point(Piece.Matrice, f.Sommet2),
                Transforme_Point(Piece.Matrice, f.Sommet3)};
    }

    // Contact of the head's box with the floor or the piece, of the tool with the piece.
    std::string Contact() const {
        const Boite_Orientee tete =
            Placer(Boite_Tete, M.Elements[static_cast<std::size_t>(M.Element_Collision)].Matrice);
        if (Intersection_Triangle_Boite(Def.Sol.Triangle_Grille_1, tete) ||
            Intersection_Triangle_Boite(Def.Sol.Triangle_Grille_2, tete))
            return "tete sur le sol";
        for (const Facette& f : Facettes_Piece)
            if (Intersection_Triangle_Boite(Facette_Machine(f), tete)) return "tete dans la piece";
        if (Verifier_Outil && M.Outil_Broche > 0) {
            // The tool from the lowest point of its end to the spindle nose.
            const Outil& o = Outils[static_cast<std::size_t>(M.Outil_Broche)];
            const double dessous = o.Type == 1 ? o.Diametre / 2 : (o.Type == 2 ? o.RayonCoin : o.LgCone);
            Boite_Orientee b;
            b.Axes = {Broche.Axe_Broche_X, Broche.Axe_Broche_Y, Broche.Axe_Broche_Z};
            b.Demi_Longueurs = {std::max(o.Diametre, o.DiametreCorp) / 2.0,
                                std::max(o.Diametre, o.DiametreCorp) / 2.0, (o.LG + dessous) / 2};
            b.Centre = Translater(Broche.Pointe_Outil, Broche.Axe_Broche_Z, (o.LG - dessous) / 2);
            for (const Facette& f : Facettes_Piece)
                if (Intersection_Triangle_Boite(Facette_Machine(f), b)) return "outil dans la piece";
            if (Intersection_Triangle_Boite(Def.Sol.Triangle_Grille_1, b) ||
                Intersection_Triangle_Boite(Def.Sol.Triangle_Grille_2, b))
                return "outil sur le sol";
        }
        return "";
    }

    // A pose move: the target's travel first (as the executor refuses a move), then the
    // straight line in fine steps, the pose interpolated linearly.
    std::string Deplacer(const Position_Outil& cible) {
        const Valeurs_Axes fin = CalculPosition(M, Piece, cible, {});
        if (const std::string h = Hors_Course(M, fin); !h.empty()) return "cible hors course : " + h;
        const Position_Outil p0 = Courante;
        const double longueur = Distance({p0.X, p0.Y, p0.Z}, {cible.X, cible.Y, cible.Z});
        const double angle = Angle_Deviation(Normaliser({p0.I, p0.J, p0.K}), {0, 0, 0},
                                             Normaliser({-cible.I, -cible.J, -cible.K}));
        const int n = std::max(
            {1, static_cast<int>(std::ceil(longueur / 2)), static_cast<int>(std::ceil(angle / 0.5))});
        for (int k = 1; k <= n; ++k) {
            const double f = static_cast<double>(k) / n;
            const Position_Outil p{p0.X + f * (cible.X - p0.X), p0.Y + f * (cible.Y - p0.Y),
                                   p0.Z + f * (cible.Z - p0.Z), p0.I + f * (cible.I - p0.I),
                                   p0.J + f * (cible.J - p0.J), p0.K + f * (cible.K - p0.K)};
            const Valeurs_Axes v = CalculPosition(M, Piece, p, {});
            if (const std::string h = Hors_Course(M, v); !h.empty()) return "hors course en route : " + h;
            Poser(v);
            if (const std::string c = Contact(); !c.empty()) return c;
        }
        Courante = cible;
        return "";
    }

    // An axis move of the driven elements, in steps of at most 1 mm or 1 degree.
    std::string Mouvement_Axes(const Valeurs_Axes& de, const Valeurs_Axes& vers) {
        double ecart = 0;
        for (int i = 1; i <= M.NB_axe; ++i)
            ecart = std::max(ecart,
                             std::fabs(vers[static_cast<std::size_t>(i)] - de[static_cast<std::size_t>(i)]));
        const int n = std::max(1, static_cast<int>(std::ceil(ecart)));
        for (int k = 1; k <= n; ++k) {
            Valeurs_Axes v{};
            for (std::size_t i = 1; i <= static_cast<std::size_t>(M.NB_axe); ++i)
                v[i] = de[i] + (vers[i] - de[i]) * k / n;
            Poser(v);
            if (const std::string c = Contact(); !c.empty()) return c;
        }
        return "";
    }

    // The tool change as the machine runs it: phases A, (B, C) to unload, (B, C) to load,
    // D, the macro lines read from the definition file.
    std::string Changer_Outil(int n) {
        const int c = M.Outil_Broche;
        if (n == c) return "";
        const std::string fichier = test::Fichier_Machine_Demo();
        Valeurs_Axes depart{};
        for (std::size_t i = 1; i <= static_cast<std::size_t>(M.NB_axe); ++i)
            depart[i] = M.Elements[i].Valeur;
        Valeurs_Axes precedents = depart, courants = depart;
        const auto comptes = Lire_Comptes_Macro(fichier, Log);
        if (!comptes) return "compteurs de macro illisibles";
        std::string defaut;
        auto phase = [&](char p, int nombre) {
            for (int j = 1; j <= nombre && defaut.empty(); ++j) {
                if (!Appliquer_Mouvement_Macro(*comptes, p, j, courants, depart, Log))
                    defaut = "ligne de macro refusee";
                if (defaut.empty()) defaut = Mouvement_Axes(precedents, courants);
                precedents = courants;
            }
            if (p == 'B') {
                Nez_Au_Change.push_back(
                    Origine_Matrice(M.Elements[static_cast<std::size_t>(M.NB_axe) + 1].Matrice));
                Axe_Au_Change.push_back(Broche.Axe_Broche_Z);
            }
        };
        phase('A', comptes->MvtA);
        if (c > 0) {
            phase('B', comptes->MvtB);
            M.Outil_Broche = 0;
            M.Longueur_Outil_Broche = 0;
            phase('C', comptes->MvtC);
        }
        if (n > 0) {
            phase('B', comptes->MvtB);
            M.Outil_Broche = static_cast<int16_t>(n);
            M.Longueur_Outil_Broche = Outils[static_cast<std::size_t>(n)].LG;
            phase('C', comptes->MvtC);
        }
        phase('D', comptes->MvtD);
        Calcule_Placements(M, Piece, Broche);
        Courante.X = Broche.Pointe_Outil.X;
        Courante.Y = Broche.Pointe_Outil.Y;
        Courante.Z = Broche.Pointe_Outil.Z;
        return defaut.empty() ? "" : "changement d'outil : " + defaut;
    }

    // Runs a program line by line as the program runner does; returns the first problem
    // and the line where it happened.
    std::string Executer(const std::string& fichier, std::string& ligne_fautive) {
        std::ifstream f(fichier, std::ios::binary);
        EXPECT_TRUE(f) << fichier;
        Etat_Modal etat;
        std::string ligne;
        while (std::getline(f, ligne)) {
            const std::string bloc = Nettoie_Bloc(ligne);
            etat.Code_M = 99;
            Analyse_Bloc(bloc, etat);
            std::string r;
            if (etat.Code_M == 6)
                r = Changer_Outil(etat.Numero_Outil);
            else if (etat.Code_M == 30)
                r = Changer_Outil(0);
            if (r.empty() && (etat.Code_G == 0 || etat.Code_G == 1)) r = Deplacer(etat.Pose);
            if (etat.Code_G == 55) {
                Piece.Origine = {etat.Pose.X, etat.Pose.Y, etat.Pose.Z};
                Calcule_Matrice_Piece(Piece);
                etat.Code_G = Code_G_Depart;
            }
            if (!r.empty()) {
                ligne_fautive = bloc;
                return r;
            }
        }
        return "";
    }

    // True when a facet of the head's mesh, as placed now, meets a facet of the piece.
    bool Tete_Touche_Piece() const {
        const Matrice4& Mat = M.Elements[static_cast<std::size_t>(M.Element_Collision)].Matrice;
        for (int t = 0; t < Tete.NbFacettes; ++t) {
            const auto k = static_cast<std::size_t>(3 * t);
            const Facette h{Transforme_Point(Mat, Tete.Sommets[k]),
                            Transforme_Point(Mat, Tete.Sommets[k + 1]),
                            Transforme_Point(Mat, Tete.Sommets[k + 2])};
            for (const Facette& f : Facettes_Piece)
                if (Intersection_Triangle_Triangle(h, Facette_Machine(f))) return true;
        }
        return false;
    }
};

TEST(Machine_Demo, SeChargeEtSePiloteSansRefus) {
    test::Definition_Demo def;
    ASSERT_TRUE(def.Chargee) << (def.Log.Lignes().empty() ? "" : def.Log.Lignes()[0]);
    EXPECT_TRUE(def.Log.Lignes().empty());
    Journal log;
    EXPECT_TRUE(Verifier_Cinematique(def.Machine, test::Fichier_Machine_Demo(), log));
    const Definition_Machine& m = def.Machine;
    EXPECT_EQ(m.NB_axe, 5);
    ASSERT_EQ(m.Elements.size(), 16u);
    EXPECT_EQ(m.Elements[0].Element_V, (std::vector<int16_t>{0, 7, 10, 13}));
    EXPECT_NE(m.PositionMagasin, 0);
    EXPECT_EQ(m.Magasin.Type_axe, Axe_Magasin);

    // The settings file lists it as machine 1.
    const std::string ini = Joindre_Chemin(HALVEX_DATA, "Halvex.ini");
    EXPECT_EQ(Init_Liste_Machine(ini).size(), 1u);
    EXPECT_EQ(fs::path(Chemin_Machine(HALVEX_DATA, ini, "Machine1")), fs::path(test::Fichier_Machine_Demo()));

    // Every mesh reads without a warning; the struts' meshes start at their own origin.
    std::vector<std::string> fichiers;
    for (const auto& e : m.Elements)
        fichiers.push_back(e.Fichier);
    fichiers.push_back(m.Magasin.Fichier);
    for (const std::string& f : fichiers) {
        SCOPED_TRACE(f);
        Journal j;
        const Maillage mm = Lire_Maillage(Joindre_Chemin(Dossier_Machine_Demo(), f), j);
        EXPECT_GT(mm.NbFacettes, 0);
        EXPECT_LE(mm.NbFacettes, 10922);
        EXPECT_TRUE(j.Lignes().empty());
    }

    // Tools: at least six, covering the ball end, the flat end with and without a corner
    // radius, and the drill.
    Atelier a;
    int outils = 0;
    bool boule = false, plat = false, rayon = false, foret = false;
    for (std::size_t i = 1; i < a.Outils.size(); ++i) {
        const Outil& o = a.Outils[i];
        if (o.Type != 0) ++outils;
        boule |= o.Type == 1;
        plat |= o.Type == 2 && o.RayonCoin == 0;
        rayon |= o.Type == 2 && o.RayonCoin > 0;
        foret |= o.Type == 3;
        if (o.Type != 0) {
            EXPECT_GT(a.Portes[i].NB_Point, 0) << i;
        }
    }
    EXPECT_GE(outils, 6);
    EXPECT_TRUE(boule && plat && rayon && foret);
    EXPECT_TRUE(a.Log.Lignes().empty()) << a.Log.Lignes()[0];
}

TEST(Machine_Demo, LeGenerateurRedonneLesMemesFichiers) {
    test::Dossier_Temporaire tmp;
    const std::string commande =
        "\"" + (fs::path(HALVEX_BIN) / "generer_demo").string() + "\" \"" + tmp.Chemin().string() + "\"";
    ASSERT_EQ(std::system(commande.c_str()), 0) << commande;
    int fichiers = 0;
    for (const auto& e : fs::recursive_directory_iterator(tmp.Chemin())) {
        if (!e.is_regular_file()) continue;
        const fs::path relatif = fs::relative(e.path(), tmp.Chemin());
        SCOPED_TRACE(relatif.string());
        const std::string attendu = test::Lire_Tout((fs::path(HALVEX_DATA) / relatif).string());
        EXPECT_FALSE(attendu.empty());
        EXPECT_TRUE(test::Lire_Tout(e.path().string()) == attendu);
        ++fichiers;
    }
    EXPECT_EQ(fichiers, 17);
    // Written with CR LF line ends.
    const std::string ini = test::Lire_Tout(test::Fichier_Machine_Demo());
    EXPECT_NE(ini.find("[Machine]\r\n"), std::string::npos);
    EXPECT_EQ(std::count(ini.begin(), ini.end(), '\n'), std::count(ini.begin(), ini.end(), '\r'));
}

TEST(Machine_Demo, VolumeDeTravailDansLesCoursesAuDelaRefuse) {
    test::Definition_Demo def;
    ASSERT_TRUE(def.Chargee);
    Definition_Machine& m = def.Machine;
    const Element_Machine piece;
    int poses = 0;
    // Offsets off the generator's own sampling grid, every tool length of the magazine.
    for (double L : {0.0, 80.0, 100.0, 130.0}) {
        m.Longueur_Outil_Broche = L;
        for (double x = -d::Demi_Cote; x <= d::Demi_Cote; x += d::Demi_Cote / 3)
            for (double y = -d::Demi_Cote; y <= d::Demi_Cote; y += d::Demi_Cote / 3)
                for (double z = 0; z <= d::Hauteur_Travail; z += d::Hauteur_Travail / 5)
                    for (double inclinaison : {0.0, 10.0, 20.0, d::Inclinaison_Maxi})
                        for (double azimut = 5; azimut < 360; azimut += 20) {
                            const double t = inclinaison * Deg_Vers_Rad, a = azimut * Deg_Vers_Rad;
                            const Valeurs_Axes v = CalculPosition(
                                m, piece,
                                {x, y, z, std::sin(t) * std::cos(a), std::sin(t) * std::sin(a), std::cos(t)},
                                {});
                            EXPECT_EQ(Hors_Course(m, v), "") << L << " " << x << " " << y << " " << z << " "
                                                             << inclinaison << " " << azimut;
                            ++poses;
                        }
    }
    EXPECT_GT(poses, 50000);

    // Well beyond the working volume the machine refuses.
    struct Cas {
        std::string nom;
        Position_Outil pose;
    };
    const std::vector<Cas> loin = {
        {"trop haut", {0, 0, 700, 0, 0, 1}},         {"trop loin en X", {900, 0, 100, 0, 0, 1}},
        {"trop loin en Y", {0, -900, 100, 0, 0, 1}}, {"trop bas et incline", {0, 0, -300, 0.5, 0, 0.866}},
        {"trop incline", {0, 0, 200, 1, 0, 0.2}},
    };
    m.Longueur_Outil_Broche = 100;
    for (const auto& c : loin) {
        SCOPED_TRACE(c.nom);
        EXPECT_NE(Hors_Course(m, CalculPosition(m, piece, c.pose, {})), "");
    }
}

TEST(Machine_Demo, LaMacroAmeneLaBrocheAuPosteDeChange) {
    Atelier a;
    const Definition_Machine& m = a.M;
    // The magazine turned to slot v brings slot v to its origin + (0, 280, 0): the change position.
    const int N = m.Magasin.Maxi_axe;
    const Vecteur poste = {m.Magasin.Origine.X, m.Magasin.Origine.Y + d::Rayon_Places, m.Magasin.Origine.Z};
    for (int v = 1; v <= N; ++v) {
        Matrice4 Mag = Matrice_Identite;
        Translater_Matrice(Mag, m.Magasin.Origine);
        Tourner_Matrice(Mag, (v - 1) * 360.0 / N, m.Magasin.Vecteur_Axe);
        const double angle = (v - 1) * 360.0 / N * Deg_Vers_Rad;
        const Vecteur place = Transforme_Point(Mag, {280 * std::sin(angle), 280 * std::cos(angle), 0});
        EXPECT_NEAR(Distance(place, poste), 0, 1e-9) << v;
    }

    // Loading, changing and unloading: after every phase B the spindle nose stands on the
    // change position, the spindle vertical; the change poses are within travel.
    ASSERT_EQ(a.Changer_Outil(3), "");
    ASSERT_EQ(a.Changer_Outil(5), "");
    ASSERT_EQ(a.Changer_Outil(0), "");
    ASSERT_EQ(a.Nez_Au_Change.size(), 4u);
    for (std::size_t k = 0; k < a.Nez_Au_Change.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(Distance(a.Nez_Au_Change[k], poste), 0, 0.01);
        EXPECT_NEAR(a.Axe_Au_Change[k].Z, 1, 1e-8);
    }
    Definition_Machine copie = a.M;
    copie.Longueur_Outil_Broche = 0;
    for (double h : {0.0, d::Degagement_Magasin})
        EXPECT_EQ(Hors_Course(copie, CalculPosition(copie, Element_Machine{},
                                                    {poste.X, poste.Y, poste.Z + h, 0, 0, 1}, {})),
                  "");
    // Back where it started, without a tool.
    EXPECT_NEAR(a.Broche.Pointe_Outil.Z, m.Position0.Z, 1e-3);
}

TEST(Machine_Demo, Programme5AxesSansCourseNiContact) {
    Atelier a;
    std::string ligne;
    EXPECT_EQ(a.Executer(Joindre_Chemin(HALVEX_DATA, "Demo_5axes.nc"), ligne), "") << ligne;
    EXPECT_EQ(a.Nez_Au_Change.size(), 6u); // three loads, two changes, one unload
    EXPECT_EQ(a.M.Outil_Broche, 0);
}

TEST(Machine_Demo, ProgrammeCollisionLaTeteEntreDansLaPiece) {
    Atelier a;
    a.Verifier_Outil = false; // the system tests the head only
    std::string ligne;
    EXPECT_EQ(a.Executer(Joindre_Chemin(HALVEX_DATA, "Demo_Collision.nc"), ligne), "tete dans la piece");
    EXPECT_EQ(ligne.rfind("N40 ", 0), 0u) << ligne;
    // From the start of that move the head is clear; at its end the head's own facets cut
    // the boss, 20 mm deep.
    a.Poser(CalculPosition(a.M, a.Piece, a.Courante, {}));
    EXPECT_FALSE(a.Tete_Touche_Piece());
    Etat_Modal e;
    Analyse_Bloc(ligne, e);
    a.Poser(CalculPosition(a.M, a.Piece, e.Pose, {}));
    EXPECT_TRUE(a.Tete_Touche_Piece());
    EXPECT_NEAR(Origine_Matrice(a.M.Elements[6].Matrice).Z, d::Bossage_Z - 20, 1e-6);
}

TEST(Machine_Demo, ProgrammeHorsCourseRefuseSurUnVerin) {
    Atelier a;
    std::string ligne;
    const std::string r = a.Executer(Joindre_Chemin(HALVEX_DATA, "Demo_Hors_Course.nc"), ligne);
    EXPECT_EQ(r.rfind("cible hors course : verin 9", 0), 0u) << r;
    EXPECT_EQ(ligne.rfind("N50 ", 0), 0u) << ligne;
}

} // namespace
} // namespace halvex
