// A work-piece load abandoned by the user (through the port that follows long loads): at
// the start, during the read, before or after the partition, the piece loaded before stays
// whole (mesh, partition, box, file, unit), no fault is reported, and a run goes on as if no
// load had been tried.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/texte.h"
#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "simulation/chargement.h"
#include "test_support.h"

using namespace halvex;

namespace {

// A port that answers the load follower `Abandon` at its k-th call (0: never).
class Interface_Suivie : public test::Interface_Test {
  public:
    bool Suivre_Chargement(const std::string& etape, uint64_t fait, uint64_t total) override {
        Etapes.push_back(etape + " " + std::to_string(fait) + "/" + std::to_string(total));
        return static_cast<int>(Etapes.size()) != Abandon;
    }
    int Abandon = 0;
    std::vector<std::string> Etapes;
};

// A plate of 4000 facets, enough for the follower to be called during the read.
std::string Plaque() {
    std::string t = "solid plaque\n";
    for (int k = 0; k < 4000; ++k) {
        const double x = -100 + (k % 80) * 2.5, y = -60 + (k / 80) * 2.5;
        t += "facet normal 0 0 1\nouter loop\nvertex " + Texte_Decimal(x) + " " + Texte_Decimal(y) +
             " 0\nvertex " + Texte_Decimal(x + 2.5) + " " + Texte_Decimal(y) + " 0\nvertex " +
             Texte_Decimal(x) + " " + Texte_Decimal(y + 2.5) + " 0\nendloop\nendfacet\n";
    }
    return t + "endsolid plaque\n";
}

bool Memes_Vecteurs(const std::vector<Vecteur>& a, const std::vector<Vecteur>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vecteur)) == 0);
}

// The whole of the loaded piece that a load could change.
void Comparer_Pieces(const Simulateur& a, const Simulateur& b) {
    EXPECT_EQ(a.Piece_Chargee, b.Piece_Chargee);
    EXPECT_EQ(a.Fichier_Piece, b.Fichier_Piece);
    EXPECT_EQ(a.Unite_Piece, b.Unite_Piece);
    EXPECT_EQ(a.Piece.Nom, b.Piece.Nom);
    const Maillage &ma = a.Piece.Maillage, &mb = b.Piece.Maillage;
    EXPECT_EQ(ma.Version, mb.Version);
    EXPECT_EQ(ma.NbFacettes, mb.NbFacettes);
    EXPECT_TRUE(Memes_Vecteurs(ma.Sommets, mb.Sommets));
    EXPECT_TRUE(Memes_Vecteurs(ma.Normales, mb.Normales));
    ASSERT_EQ(a.Piece.Boites.size(), b.Piece.Boites.size());
    for (std::size_t k = 0; k < a.Piece.Boites.size(); ++k)
        EXPECT_EQ(a.Piece.Boites[k].NbFacettes, b.Piece.Boites[k].NbFacettes) << k;
    EXPECT_EQ(std::memcmp(&a.Piece.Boite_Englobante, &b.Piece.Boite_Englobante, sizeof(Boite_Orientee)), 0);
}

} // namespace

TEST(ChargementAnnule, LaPiecePrecedenteReste) {
    test::Dossier_Temporaire d;
    const std::string plaque = d.Ecrire("plaque.stl", Plaque());

    // Followed without abandon: the read, then the partition, each from 0 to its end.
    Interface_Suivie suivi;
    Simulateur s{suivi};
    ASSERT_TRUE(test::Charger_Machine_Demo(s));
    suivi.Etapes.clear();
    ASSERT_TRUE(Charger_Piece_Commande(s, plaque));
    ASSERT_EQ(s.Piece.Maillage.NbFacettes, 4000);
    const std::vector<std::string> etapes = suivi.Etapes;
    ASSERT_GE(etapes.size(), 5u);
    EXPECT_EQ(etapes.front(),
              "Lecture de plaque.stl 0/" + std::to_string(std::filesystem::file_size(plaque)));
    EXPECT_EQ(etapes[etapes.size() - 2], "Répartition des facettes de plaque.stl 0/4000");
    EXPECT_EQ(etapes.back(), "Répartition des facettes de plaque.stl 4000/4000");

    const auto lectures = std::count_if(etapes.begin(), etapes.end(),
                                        [](const std::string& e) { return e.rfind("Lecture de ", 0) == 0; });
    // Abandoned at every call in turn.
    for (int k = 1; k <= static_cast<int>(etapes.size()); ++k) {
        SCOPED_TRACE("abandon a l'appel " + std::to_string(k) + " : " +
                     etapes[static_cast<std::size_t>(k - 1)]);
        Interface_Suivie ui;
        Simulateur a{ui}, reference;
        for (Simulateur* x : {&a, &reference}) {
            ASSERT_TRUE(test::Charger_Machine_Demo(*x));
            ASSERT_TRUE(Charger_Piece_Commande(*x, test::Chemin_Demo("Piece_Demo.stl")));
        }
        a.Log.Allumer_Voyant(Journal::Voyant_Fait);
        const uint64_t version = a.Piece.Maillage.Version;
        ui.Abandon = k;
        ui.Etapes.clear();
        EXPECT_FALSE(Charger_Piece_Commande(a, plaque));
        EXPECT_EQ(static_cast<int>(ui.Etapes.size()), k); // nothing more asked once abandoned
        // The piece before, whole; nothing reported as a fault.
        EXPECT_EQ(a.Piece.Maillage.Version, version);
        reference.Piece.Maillage.Version = version;
        Comparer_Pieces(a, reference);
        EXPECT_TRUE(ui.Boites.empty());
        // Once the file is read whole, its facet count is said before the abandon.
        std::vector<std::string> lignes{"CHARGEMENT DE " + plaque};
        if (k > lectures) lignes.push_back("Maillage de 4000 Facettes");
        lignes.push_back("Chargement annulé : " + plaque);
        EXPECT_EQ(a.Log.Lignes(), lignes);
        EXPECT_NE(a.Log.Voyant_Visible(), Journal::Voyant_Defaut);
        // A run goes on as with the piece never touched.
        for (Simulateur* x : {&a, &reference})
            x->Fichier_Iso_Courant = test::Chemin_Demo("Demo_Collision.nc");
        Editeur_Texte ed_a(test::Lire_Tout(test::Chemin_Demo("Demo_Collision.nc"))), ed_r(ed_a.Texte());
        const auto horloge = [] { return 0L; };
        EXPECT_EQ(Simulation_Fichier(a, ed_a, horloge), Simulation_Fichier(reference, ed_r, horloge));
        EXPECT_EQ(a.Log.Lignes(), reference.Log.Lignes());
    }
}
