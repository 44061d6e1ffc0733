// An STL read followed and abandoned through its follower: the follower sees the bytes read
// grow to the file's size and changes nothing of the result; abandoned at any point (in one
// part, in parts read on several threads, in a binary file), the read stops there, asks no
// more and leaves the mesh as it was, without a message box.
#include "machine/import_stl.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "geometry/texte.h"
#include "test_support.h"

namespace halvex {
namespace {

// Facets of a wavy strip, their coordinates in full digits.
std::vector<std::array<Vecteur, 3>> Bande(int n) {
    std::vector<std::array<Vecteur, 3>> f;
    for (int k = 0; k < n; ++k) {
        const double x = k * 0.37, z = std::sin(k * 0.05) * 12.5;
        f.push_back({Vecteur{x, 0, z}, Vecteur{x + 0.37, 0.1, z}, Vecteur{x, 1.3, z + 0.01 * k}});
    }
    return f;
}

std::string Ascii(const std::vector<std::array<Vecteur, 3>>& f) {
    std::string t = "solid bande\n";
    for (const auto& s : f) {
        t += "  facet normal 0 0 1\n    outer loop\n";
        for (const Vecteur& p : s)
            t += "      vertex " + Texte_Decimal(p.X) + " " + Texte_Decimal(p.Y) + " " + Texte_Decimal(p.Z) +
                 "\n";
        t += "    endloop\n  endfacet\n";
    }
    return t + "endsolid bande\n";
}

std::string Binaire(const std::vector<std::array<Vecteur, 3>>& f) {
    std::string b = "bande binaire";
    b.resize(80, '\0');
    auto entier = [&b](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    entier(static_cast<uint32_t>(f.size()));
    for (const auto& s : f) {
        for (float c : {0.0f, 0.0f, 1.0f})
            entier(std::bit_cast<uint32_t>(c));
        for (const Vecteur& p : s)
            for (double c : {p.X, p.Y, p.Z})
                entier(std::bit_cast<uint32_t>(static_cast<float>(c)));
        b += std::string(2, '\0');
    }
    return b;
}

bool Memes_Vecteurs(const std::vector<Vecteur>& a, const std::vector<Vecteur>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vecteur)) == 0);
}

bool Memes_Maillages(const Maillage& a, const Maillage& b) {
    return a.NbFacettes == b.NbFacettes && a.NbSommets == b.NbSommets &&
           Memes_Vecteurs(a.Normales, b.Normales) && Memes_Vecteurs(a.Sommets, b.Sommets);
}

struct Appel {
    uint64_t lus, taille;
};

} // namespace

TEST(SuiviLectureSTL, AbandonsEtAvancement) {
    test::Dossier_Temporaire d;
    const auto bande = Bande(5000);
    struct Cas {
        const char* nom;
        std::string chemin;
        int parties;
        bool parties_sur_fils; // the calls made while waiting for other threads vary in number
    };
    const std::vector<Cas> cas = {
        {"ascii en une partie", d.Ecrire("a.stl", Ascii(bande)), 1, false},
        {"ascii en quatre parties", d.Ecrire("a.stl", Ascii(bande)), 4, true},
        {"binaire", d.Ecrire("b.stl", Binaire(bande)), 0, false},
    };
    const std::string avant_chemin =
        d.Ecrire("avant.stl", "solid avant\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                              "vertex 0 1 0\nendloop\nendfacet\nendsolid avant\n");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Reglage_Lecture_STL reglage;
        reglage.Morceaux = c.parties;
        reglage.Octets_Par_Lecture = 4096;
        // The mesh the reads append to: one facet already.
        Journal log;
        test::Interface_Test ui;
        Maillage avant;
        ASSERT_EQ(Lire_STL_Detail(avant_chemin, avant, false, log, ui).Erreur, 0);

        Maillage reference = avant;
        const Lecture_STL r0 = Lire_STL_Detail(c.chemin, reference, false, log, ui, reglage);
        ASSERT_EQ(r0.Erreur, 0);
        ASSERT_EQ(reference.NbFacettes, 5001);

        // Followed to the end: the same mesh; the bytes read grow from 0 to the file's size.
        std::vector<Appel> appels;
        Maillage suivi = avant;
        const Lecture_STL r1 =
            Lire_STL_Detail(c.chemin, suivi, false, log, ui, reglage, [&](uint64_t lus, uint64_t taille) {
                appels.push_back({lus, taille});
                return true;
            });
        EXPECT_FALSE(r1.Annulee);
        EXPECT_EQ(r1.Erreur, 0);
        EXPECT_EQ(r1.Nom, r0.Nom);
        EXPECT_TRUE(Memes_Maillages(suivi, reference));
        const uint64_t taille = std::filesystem::file_size(c.chemin);
        ASSERT_GE(appels.size(), 4u);
        EXPECT_EQ(appels.front().lus, 0u);
        EXPECT_EQ(appels.back().lus, taille);
        for (std::size_t k = 0; k < appels.size(); ++k) {
            EXPECT_EQ(appels[k].taille, taille);
            if (k > 0) {
                EXPECT_GE(appels[k].lus, appels[k - 1].lus) << k;
            }
        }

        // Abandoned at the k-th call (0: at the last one, the file read whole).
        std::vector<int> abandons = {1, 2, 3, 0};
        if (!c.parties_sur_fils) abandons.push_back(static_cast<int>(appels.size()) / 2);
        for (const int k : abandons) {
            SCOPED_TRACE("abandon a l'appel " + std::to_string(k));
            Maillage m = avant;
            Journal journal;
            journal.Fixer_Capacite(1000);
            test::Interface_Test port;
            int vus = 0;
            bool abandonne = false, apres_abandon = false;
            const Lecture_STL r =
                Lire_STL_Detail(c.chemin, m, true, journal, port, reglage, [&](uint64_t lus, uint64_t t) {
                    apres_abandon = apres_abandon || abandonne;
                    ++vus;
                    abandonne = k > 0 ? vus == k : lus == t;
                    return !abandonne;
                });
            EXPECT_TRUE(abandonne);
            EXPECT_FALSE(apres_abandon); // nothing more asked once abandoned
            EXPECT_TRUE(r.Annulee);
            EXPECT_EQ(r.Erreur, 0);
            EXPECT_TRUE(Memes_Maillages(m, avant));
            EXPECT_EQ(m.Version, avant.Version);
            EXPECT_TRUE(port.Boites.empty());
            EXPECT_EQ(journal.Lignes(), (std::vector<std::string>{"CHARGEMENT DE " + c.chemin}));
        }
    }
}

} // namespace halvex
