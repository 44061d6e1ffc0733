// Generated meshes, STL writing and poses for the benchmarks (deterministic).
#include "scene_bench.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <utility>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "machine/definition_machine.h"
#include "machine/import_stl.h"

namespace halvex::bench {

// Names the folder with one draw of std::random_device under the system temporary directory;
// create_directories throws if the folder cannot be made, so a constructed object always has its
// folder.
Dossier_Bench::Dossier_Bench() {
    std::random_device rd;
    chemin_ = std::filesystem::temp_directory_path() / ("halvex_bench_" + std::to_string(rd()));
    std::filesystem::create_directories(chemin_);
}

// The error_code overload keeps a failed removal from throwing out of the destructor; the folder
// goes together with every file written into it through Chemin.
Dossier_Bench::~Dossier_Bench() {
    std::error_code ec;
    std::filesystem::remove_all(chemin_, ec);
}

namespace {

// Keeps the flat layout the writer relies on: one normal per facet and three vertices per facet,
// so facet k owns Sommets[3k] to Sommets[3k+2], with both counters advanced in step.
void Ajouter(Maillage& m, const Vecteur& a, const Vecteur& b, const Vecteur& c) {
    m.Normales.push_back(Normale_Triangle(a, b, c));
    m.Sommets.insert(m.Sommets.end(), {a, b, c});
    ++m.NbFacettes;
    m.NbSommets += 3;
}

} // namespace

Maillage Maillage_Tete(int facettes) {
    // Profile (radius, height) from the tip's centre to the top's centre.
    std::vector<std::pair<double, double>> profil{{0, 0}};
    const int n_cone = 20, n_corps = 28;
    for (int k = 0; k <= n_cone; ++k)
        profil.emplace_back(4 + 31.0 * k / n_cone, 70.0 * k / n_cone);
    for (int k = 0; k <= n_corps; ++k)
        profil.emplace_back(60, 80 + 220.0 * k / n_corps);
    profil.emplace_back(0, 300);
    // The profile has 52 points, so 51 bands. The first and last bands touch the axis and give one
    // facet per turn step, and the 49 others give two, 100 in all. Thus 10000 facets asked give
    // 100 steps and exactly 10000 facets, and any request under 800 still gets 8 steps.
    const int tours = std::max(8, facettes / (2 * static_cast<int>(profil.size() - 3) + 2));
    Maillage m;
    m.Version = Nouvelle_Version_Maillage();
    auto point = [&](std::size_t i, int j) {
        const double a = 2 * Pi * j / tours;
        return Vecteur{profil[i].first * std::cos(a), profil[i].first * std::sin(a), profil[i].second};
    };
    for (std::size_t i = 0; i + 1 < profil.size(); ++i)
        for (int j = 0; j < tours; ++j) {
            const Vecteur a = point(i, j), b = point(i, j + 1), c = point(i + 1, j), d = point(i + 1, j + 1);
            // On a ring of radius 0 both points of that ring coincide (a with b here, c with d
            // below), so the triangle using both would be degenerate and is left out.
            if (profil[i].first > 0) Ajouter(m, a, b, d);
            if (profil[i + 1].first > 0) Ajouter(m, a, d, c);
        }
    return m;
}

double Hauteur_Piece(double x, double y) {
    return 40 + 8 * std::sin(x / 35) * std::cos(y / 45);
}

Maillage Maillage_Piece(int facettes) {
    // n cells per side give 2n² top facets, 8n side facets and 2 bottom ones: 10000 asked gives n
    // = 70 and 10362 facets, and 100000 gives n = 223 and 101244.
    const int n = std::max(2, static_cast<int>(std::sqrt(facettes / 2.0)));
    const double c = 250, pas = 2 * c / n;
    Maillage m;
    m.Version = Nouvelle_Version_Maillage();
    auto haut = [&](int i, int j) {
        const double x = -c + i * pas, y = -c + j * pas;
        return Vecteur{x, y, Hauteur_Piece(x, y)};
    };
    auto bas = [&](int i, int j) { return Vecteur{-c + i * pas, -c + j * pas, 0}; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            Ajouter(m, haut(i, j), haut(i + 1, j), haut(i + 1, j + 1));
            Ajouter(m, haut(i, j), haut(i + 1, j + 1), haut(i, j + 1));
        }
    for (int k = 0; k < n; ++k) { // the four sides, one strip of two facets per step
        Ajouter(m, bas(k, 0), bas(k + 1, 0), haut(k + 1, 0));
        Ajouter(m, bas(k, 0), haut(k + 1, 0), haut(k, 0));
        Ajouter(m, bas(k, n), haut(k + 1, n), bas(k + 1, n));
        Ajouter(m, bas(k, n), haut(k, n), haut(k + 1, n));
        Ajouter(m, bas(0, k), haut(0, k + 1), bas(0, k + 1));
        Ajouter(m, bas(0, k), haut(0, k), haut(0, k + 1));
        Ajouter(m, bas(n, k), bas(n, k + 1), haut(n, k + 1));
        Ajouter(m, bas(n, k), haut(n, k + 1), haut(n, k));
    }
    Ajouter(m, bas(0, 0), bas(n, n), bas(n, 0));
    Ajouter(m, bas(0, 0), bas(0, n), bas(n, n));
    return m;
}

// Does nothing when the file cannot be opened. Each facet is built in the reused string t and sent
// with one fwrite, reading Normales[k] and Sommets[3k+s] in Ajouter's layout.
void Ecrire_STL_Ascii(const std::string& chemin, const Maillage& m, const std::string& nom) {
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    if (!f) return;
    std::string t;
    auto v = [&](const char* mot, const Vecteur& p) {
        t += mot;
        t += Texte_Decimal(p.X) + " " + Texte_Decimal(p.Y) + " " + Texte_Decimal(p.Z) + "\n";
    };
    std::fputs(("solid " + nom + "\n").c_str(), f);
    for (int k = 0; k < m.NbFacettes; ++k) {
        t.clear();
        v("  facet normal ", m.Normales[static_cast<std::size_t>(k)]);
        t += "    outer loop\n";
        for (int s = 0; s < 3; ++s)
            v("      vertex ", m.Sommets[static_cast<std::size_t>(3 * k + s)]);
        t += "    endloop\n  endfacet\n";
        std::fwrite(t.data(), 1, t.size(), f);
    }
    std::fputs(("endsolid " + nom + "\n").c_str(), f);
    std::fclose(f);
}

// The same seed gives the same poses for a given standard library. x and y stay within ±180,
// inside the piece's ±250, and the tilt axis is a horizontal unit vector.
std::vector<Pose> Poses_Proches(int nombre, unsigned graine) {
    std::mt19937 g(graine);
    std::uniform_real_distribution<double> xy(-180, 180), ecart(-2, 3), incl(0, 25), tour(0, 360),
        dir(0, 2 * Pi);
    std::vector<Pose> p;
    for (int k = 0; k < nombre; ++k) {
        Pose q;
        const double x = xy(g), y = xy(g);
        q.Pointe = {x, y, Hauteur_Piece(x, y) + ecart(g)};
        const double a = dir(g);
        q.Axe_Inclinaison = {std::cos(a), std::sin(a), 0};
        q.Inclinaison = incl(g);
        q.Rotation = tour(g);
        p.push_back(q);
    }
    return p;
}

// Must run before Poser, which indexes elements 0 to 2. Element 1 gets its axis from each pose,
// element 2 turns about Z, and element 3 carries the head. Messages from partitioning go into a
// local Journal and are dropped.
void Preparer_Scene(Simulateur& s, Maillage tete, Maillage piece) {
    Definition_Machine& m = s.Machine_Courante;
    m.Elements.assign(4, Element_Machine{});
    m.Elements[0].Type_axe = Axe_Decalage_Chaine;
    m.Elements[1].Type_axe = Axe_Rotatif_Chaine;
    m.Elements[2].Type_axe = Axe_Rotatif_Chaine;
    m.Elements[2].Vecteur_Axe = {0, 0, 1};
    m.Elements[3].Maillage = std::move(tete);
    m.Element_Collision = 3;
    s.Piece.Maillage = std::move(piece);
    s.Piece.Type_axe = Axe_Piece;
    s.Piece.Vecteur_Axe = {0, 0, 1};
    Journal j;
    Partitionner_Element(m.Elements[3], false, j);
    Partitionner_Element(s.Piece, false, j);
    s.Piece_Chargee = true;
    s.Panel.CHK = false;
    Init_Plan_Grille(s.Grille_Sol, -100);
}

// Only moves and turns the chain; the meshes and their partitions stay as Preparer_Scene left
// them.
void Poser(Simulateur& s, const Pose& p) {
    auto& e = s.Machine_Courante.Elements;
    e[0].Origine = p.Pointe;
    e[1].Vecteur_Axe = p.Axe_Inclinaison;
    e[1].Valeur = p.Inclinaison;
    e[2].Valeur = p.Rotation;
}

} // namespace halvex::bench
