// Tripod and wrist inverse kinematics on a small test machine: the column, the wrist, the
// struts, U V W and the degenerate inputs; the frame composition; the kinematics check.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "geometry/fonction.h"
#include "kinematics/calcul_position.h"
#include "kinematics/placement.h"
#include "machine_essai.h"
#include "verins.h"
#include "base/journal.h"

// Every allocation of this test program is counted, so that a test can check that the
// kinematics allocate nothing. The replacements pair malloc with free on purpose.
namespace {
std::atomic<long> Allocations{0};
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++Allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace halvex {
namespace {

using test::Machine_Essai;

const double Rad = 180.0 / Pi;

TEST(Calcul_Axes, ColonneSousLePivot) {
    struct Cas {
        std::string nom;
        Vecteur P;
        double s1, s2, s3;
    };
    const std::vector<Cas> cas = {
        {"a la verticale du pivot", {0, 0, 400}, 0, 0, 500 - 600},
        {"decale en X", {100, 0, 400}, 0, -std::atan(100.0 / 600.0) * Rad, 500 - std::hypot(100.0, 600.0)},
        {"decale en Y", {0, 100, 400}, std::atan(100.0 / 600.0) * Rad, 0, 500 - std::hypot(100.0, 600.0)},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Definition_Machine m = Machine_Essai();
        const Valeurs_Axes v = Calcul_Axes(m, c.P, {0, 0, 0, 0, 0, 1}, {});
        EXPECT_NEAR(v[1], c.s1, 1e-9);
        EXPECT_NEAR(v[2], c.s2, 1e-9);
        EXPECT_NEAR(v[3], c.s3, 1e-9);
        EXPECT_EQ(v[0], 0.0);
        EXPECT_EQ(v[6], 0.0);
        EXPECT_EQ(v[7], 0.0);
    }
    // About -9.46 degrees, as a machine builder would check it by hand.
    Definition_Machine m = Machine_Essai();
    EXPECT_NEAR(Calcul_Axes(m, {100, 0, 400}, {0, 0, 0, 0, 0, 1}, {})[2], -9.46, 0.005);
}

TEST(Calcul_Axes, PoignetColonneVerticale) {
    struct Cas {
        std::string nom;
        Vecteur t;
        double C, A;
    };
    const std::vector<Cas> cas = {
        {"axe vertical", {0, 0, 1}, 0, 0},
        {"incline vers +Y", {0, 1, 1}, 0, -45},
        {"incline vers +X", {1, 0, 1}, -90, -45},
        {"incline vers -Y : C nul, A de l'autre signe", {0, -1, 1}, 0, 45},
        {"vertical vers le bas", {0, 0, -1}, 0, 0},
        {"axe nul", {0, 0, 0}, 0, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Definition_Machine m = Machine_Essai();
        const Valeurs_Axes v = Calcul_Axes(m, {0, 0, 400}, {0, 0, 0, c.t.X, c.t.Y, c.t.Z}, {});
        EXPECT_NEAR(v[4], c.C, 1e-9);
        EXPECT_NEAR(v[5], c.A, 1e-9);
    }
}

TEST(CalculPosition, PointDuPoignet) {
    struct Cas {
        std::string nom;
        double longueur_outil;
        Position_Outil pose;
        Vecteur P;
    };
    const std::vector<Cas> cas = {
        {"sans outil : |O6| au-dessus de la pointe", 0, {10, 20, 30, 0, 0, 1}, {10, 20, 180}},
        {"outil de 100, axe non unitaire", 100, {10, 20, 30, 0, 0, 2}, {10, 20, 280}},
        {"axe nul : la pointe elle-meme", 100, {10, 20, 30, 0, 0, 0}, {10, 20, 30}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Definition_Machine m = Machine_Essai();
        m.Longueur_Outil_Broche = c.longueur_outil;
        const Vecteur P = Point_Poignet(m, c.pose);
        EXPECT_NEAR(P.X, c.P.X, 1e-12);
        EXPECT_NEAR(P.Y, c.P.Y, 1e-12);
        EXPECT_NEAR(P.Z, c.P.Z, 1e-12);
    }
    // A zero tool axis puts the wrist on the tip and leaves C and A at 0.
    Definition_Machine m = Machine_Essai();
    const Valeurs_Axes v = CalculPosition(m, Element_Machine{}, {100, -50, 400, 0, 0, 0}, {});
    EXPECT_EQ(v[4], 0.0);
    EXPECT_EQ(v[5], 0.0);
    EXPECT_NEAR(v[3], 500 - std::sqrt(100.0 * 100 + 50 * 50 + 600 * 600), 1e-9);
}

TEST(CalculPosition, PoseEnCoordonneesProgramme) {
    // The program origin shifts the tip; the tool axis is taken as written.
    Definition_Machine m = Machine_Essai(), reference = Machine_Essai();
    Element_Machine piece;
    piece.Origine = {100, 0, 50};
    Calcule_Matrice_Piece(piece);
    const Valeurs_Axes v = CalculPosition(m, piece, {0, 0, 200, 0, 1, 1}, {});
    const Valeurs_Axes r = CalculPosition(reference, Element_Machine{}, {100, 0, 250, 0, 1, 1}, {});
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_DOUBLE_EQ(v[i], r[i]);
}

TEST(CalculPosition, OrigineTourneeTourneAussiLAxeOutil) {
    // A piece turned 90 degrees about Z: the program's X axis is the machine's Y axis, for
    // tips and tool axes alike.
    Definition_Machine m = Machine_Essai(), reference = Machine_Essai();
    Element_Machine piece;
    piece.Origine = {10, 20, 0};
    piece.Valeur = 90;
    piece.Vecteur_Axe = {0, 0, 1};
    Calcule_Matrice_Piece(piece);
    const Position_Outil machine = Pose_Machine(piece, {5, 0, 200, 1, 0, 1});
    EXPECT_NEAR(machine.X, 10, 1e-12);
    EXPECT_NEAR(machine.Y, 25, 1e-12);
    EXPECT_NEAR(machine.I, 0, 1e-12);
    EXPECT_NEAR(machine.J, 1, 1e-12);
    EXPECT_NEAR(machine.K, 1, 1e-12);
    const Valeurs_Axes v = CalculPosition(m, piece, {5, 0, 200, 1, 0, 1}, {});
    const Valeurs_Axes r = CalculPosition(reference, Element_Machine{}, {10, 25, 200, 0, 1, 1}, {});
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_NEAR(v[i], r[i], 1e-9);
}

TEST(Calcul_Axes, VerinDansSaDirectionDeReference) {
    // Fixed joint of strut 1 exactly 500 above its platform joint.
    Definition_Machine m = Machine_Essai();
    const Vecteur P{0, 0, 400};
    const Vecteur T = m.Elements[3].Tripode[1];
    m.Elements[7].Origine = {P.X + T.X, P.Y + T.Y, P.Z + T.Z + 500};
    Calcul_Axes(m, P, {0, 0, 0, 0, 0, 1}, {});
    EXPECT_EQ(m.Elements[7].Valeur, 0.0);
    EXPECT_EQ(m.Elements[8].Valeur, 0.0);
    EXPECT_NEAR(m.Elements[9].Valeur, 800 - 500, 1e-9);
    // The other struts lean: strut 2 lies in the platform's -X half, strut 3 in the +X half.
    EXPECT_LT(m.Elements[10].Valeur, 0.0);
    EXPECT_GT(m.Elements[13].Valeur, 0.0);
}

TEST(Calcul_Axes, UVWEnDernier) {
    struct Cas {
        std::string nom;
        std::size_t element;
        std::string nom_element;
        double attendu;
    };
    const std::vector<Cas> cas = {
        {"coulisse nommee W", 3, "W", 7},
        {"premier cardan nomme U", 1, "U", 5},
        {"C nomme V", 4, "V", 6},
        {"nom en minuscule : ignore", 3, "w", 500 - 600},
        {"element au-dela de NB_axe : ignore", 6, "U", 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Definition_Machine m = Machine_Essai();
        m.Elements[c.element].Nom = c.nom_element;
        const Valeurs_Axes v = Calcul_Axes(m, {0, 0, 400}, {0, 0, 0, 0, 0, 1}, {5, 6, 7});
        EXPECT_NEAR(v[c.element], c.attendu, 1e-9);
    }
}

TEST(Compose_Repere, TranslationsDifferentesDeLaPasseDePlacement) {
    // Kind 0 shifts here and not in the placement pass; kind 99 the reverse; the axes agree.
    Definition_Machine m = Machine_Essai();
    m.Elements[0].Origine = {0, 0, 10};
    const Valeurs_Axes slots{0, 20, -10, 30, 40, -25, 0, 0};
    for (std::size_t i = 1; i <= 5; ++i)
        m.Elements[i].Valeur = slots[i];
    Element_Machine piece;
    Repere_Broche broche;
    Calcule_Placements(m, piece, broche);
    const Repere r5 = Compose_Repere(m, slots, 5), r6 = Compose_Repere(m, slots, 6);
    const Matrice4& M5 = m.Elements[5].Matrice;
    EXPECT_NEAR(r5.Origine.Z - M5[14], 10, 1e-9);
    EXPECT_NEAR(r5.Origine.X, M5[12], 1e-9);
    EXPECT_NEAR(r5.Origine.Y, M5[13], 1e-9);
    for (int k = 0; k < 3; ++k) {
        const Vecteur a = k == 0 ? r5.Axe_X : (k == 1 ? r5.Axe_Y : r5.Axe_Z);
        EXPECT_NEAR(a.X, M5[4 * k], 1e-12);
        EXPECT_NEAR(a.Y, M5[4 * k + 1], 1e-12);
        EXPECT_NEAR(a.Z, M5[4 * k + 2], 1e-12);
    }
    EXPECT_EQ(r6.Origine, r5.Origine);
}

TEST(Compose_Repere, AxeHorsDesAxesDeCoordonnees) {
    // V = (1, 1, 0): two turns of v degrees, about X then about Y, not one about V.
    Definition_Machine m = Machine_Essai();
    m.Elements[1].Vecteur_Axe = {1, 1, 0};
    const Repere r = Compose_Repere(m, {0, 90, 0, 0, 0, 0, 0, 0}, 1);
    // Rx(90) Ry(90) sends Z to Rx(90) (1, 0, 0) = X.
    EXPECT_NEAR(r.Axe_Z.X, 1, 1e-12);
    EXPECT_NEAR(r.Axe_Z.Y, 0, 1e-12);
    EXPECT_NEAR(r.Axe_Z.Z, 0, 1e-12);
}

TEST(Actualise_Tripode, RetrouveLesVerinsDuCalculInverse) {
    Definition_Machine m = Machine_Essai();
    const Valeurs_Axes v = CalculPosition(m, Element_Machine{}, {80, -120, 250, 0.2, 0.3, 1}, {});
    std::vector<double> attendus;
    for (std::size_t i = 7; i <= 15; ++i)
        attendus.push_back(m.Elements[i].Valeur);
    for (std::size_t i = 1; i <= 5; ++i)
        m.Elements[i].Valeur = v[i];
    for (std::size_t i = 7; i <= 15; ++i)
        m.Elements[i].Valeur = 0;
    Actualise_Tripode(m);
    for (std::size_t i = 7; i <= 15; ++i)
        EXPECT_NEAR(m.Elements[i].Valeur, attendus[i - 7], 1e-9) << i;
}

TEST(CalculPosition, SansAllocation) {
    Definition_Machine m = Machine_Essai();
    m.Elements[4].Nom = "C";
    Element_Machine piece;
    const long avant = Allocations.load();
    double somme = 0;
    for (int k = 0; k < 100; ++k)
        somme += CalculPosition(m, piece, {k * 1.0, 20, 300, 0.1, 0.2, 1}, {1, 2, 3})[3];
    Actualise_Tripode(m);
    EXPECT_EQ(Allocations.load() - avant, 0);
    EXPECT_NE(somme, 0);
}

TEST(CalculPosition, MachineIncompleteSansPlantage) {
    // Fewer elements than the kinematics reads: missing elements count as zero.
    Definition_Machine m = Machine_Essai();
    m.Elements.resize(8);
    m.Elements[3].Tripode.clear();
    const Valeurs_Axes v = CalculPosition(m, Element_Machine{}, {0, 0, 300, 0, 0, 1}, {});
    EXPECT_NEAR(v[3], 500 - 550, 1e-9);
    m.Elements.clear();
    EXPECT_EQ(CalculPosition(m, Element_Machine{}, {0, 0, 300, 0, 0, 1}, {})[3], -300.0);
}

TEST(Verifier_Cinematique, RefusClairDansLeJournal) {
    struct Cas {
        std::string nom;
        void (*modifier)(Definition_Machine&);
        std::string motif; // expected in the log line; empty for an accepted definition
    };
    const std::vector<Cas> cas = {
        {"machine complete", [](Definition_Machine&) {}, ""},
        {"15 elements", [](Definition_Machine& m) { m.Elements.resize(15); }, "au moins 16 éléments"},
        {"NB_axe 7", [](Definition_Machine& m) { m.NB_axe = 7; }, "NB_axe vaut 7"},
        {"points Tripode nuls", [](Definition_Machine& m) { m.Elements[3].Tripode.assign(4, Vecteur{}); },
         "aucun point Tripode"},
        {"points Tripode absents", [](Definition_Machine& m) { m.Elements[3].Tripode.clear(); },
         "aucun point Tripode"},
        {"points sur un autre element", [](Definition_Machine& m) { m.Element_Tripode = 2; }, "(Element2)"},
        {"un seul point",
         [](Definition_Machine& m) {
             m.Elements[3].Tripode[1] = {};
             m.Elements[3].Tripode[2] = {};
         },
         ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Definition_Machine m = Machine_Essai();
        c.modifier(m);
        Journal log;
        const bool ok = Verifier_Cinematique(m, "/machines/essai.ini", log);
        EXPECT_EQ(ok, c.motif.empty());
        if (c.motif.empty()) {
            EXPECT_TRUE(log.Lignes().empty());
        } else {
            ASSERT_EQ(log.Lignes().size(), 1u);
            EXPECT_NE(log.Lignes()[0].find("/machines/essai.ini"), std::string::npos) << log.Lignes()[0];
            EXPECT_NE(log.Lignes()[0].find(c.motif), std::string::npos) << log.Lignes()[0];
            EXPECT_EQ(log.Voyant_Visible(), Journal::Voyant_Defaut);
        }
    }
}

// The struts an axis move recomputes are those of the inverse kinematics for the pose the
// machine then stands in (its platform joints where the placement puts them), also on a
// machine whose pivot offset is carried by element 0 as a fixed chained offset (kind 99),
// which the frame composition of the kinematics leaves out.
TEST(Actualise_Tripode, VerinsSurLeursRotulesPendantUnMouvementDAxes) {
    struct Cas {
        const char* nom;
        bool decalage_99;
    };
    for (const Cas& c :
         std::vector<Cas>{{"pivot sur l'élément 1", false}, {"pivot sur l'élément 0 (99)", true}}) {
        SCOPED_TRACE(c.nom);
        Definition_Machine m = Machine_Essai();
        if (c.decalage_99) {
            m.Elements[0] = test::Element_Essai(99, {0, 0, 1000});
            m.Elements[1].Origine = {};
        }
        const Valeurs_Axes depart = CalculPosition(m, Element_Machine{}, {0, 0, 300, 0, 0, 1}, {});
        const Valeurs_Axes arrivee = CalculPosition(m, Element_Machine{}, {120, -80, 200, 0.3, 0.1, 1}, {});
        // An axis move: the driven axes go linearly from one set of values to the other.
        for (int k = 0; k <= 10; ++k) {
            for (std::size_t i = 1; i <= 5; ++i)
                m.Elements[i].Valeur = depart[i] + k * (arrivee[i] - depart[i]) / 10;
            Actualise_Tripode(m);
            Element_Machine piece;
            Repere_Broche broche;
            Calcule_Placements(m, piece, broche);
            const Vecteur& p = broche.Pointe_Outil;
            const Vecteur& a = broche.Axe_Broche_Z;
            Definition_Machine inverse = m;
            CalculPosition(inverse, piece, {p.X, p.Y, p.Z, a.X, a.Y, a.Z}, {});
            for (std::size_t i = 7; i <= 15; ++i)
                EXPECT_NEAR(m.Elements[i].Valeur, inverse.Elements[i].Valeur, 1e-6)
                    << "pas " << k << " élément " << i;
            // Each strut runs from its fixed joint to its platform joint.
            for (int v = 0; v < 3; ++v) {
                const auto s = static_cast<std::size_t>(9 + 3 * v);
                const Vecteur fixe = m.Elements[s - 2].Origine;
                EXPECT_NEAR(Distance(fixe, test::Rotule_Plateforme(m, v)),
                            Norme(m.Elements[s].Origine) - m.Elements[s].Valeur, 1e-6)
                    << "pas " << k << " verin " << v + 1;
            }
        }
    }
}

// With the tool axis along the platform's Z axis, C is undefined: it keeps the value the
// wrist holds rather than an angle of rounding noise; a little further off, C is computed.
TEST(CalculPosition, PoignetPresDeLaSingularite) {
    Definition_Machine m = Machine_Essai();
    m.Elements[4].Valeur = 37;
    struct Cas {
        const char* nom;
        Vecteur axe;
        double c;
    };
    for (const Cas& k : std::vector<Cas>{{"sur l'axe", {0, 0, 1}, 37},
                                         {"bruit d'arrondi", {1e-13, 0, 1}, 37},
                                         {"bruit d'arrondi, axe long", {3e-13, 2e-13, 2}, 37},
                                         {"au-delà du seuil", {1e-6, 0, 1}, NAN},
                                         {"incliné", {0.5, 0, 1}, NAN}}) {
        SCOPED_TRACE(k.nom);
        const Position_Outil pose{0, 0, 300, k.axe.X, k.axe.Y, k.axe.Z};
        const Valeurs_Axes v = CalculPosition(m, Element_Machine{}, pose, {});
        if (std::isnan(k.c)) {
            // Computed from the geometry: whatever C the wrist held before.
            Definition_Machine autre = m;
            autre.Elements[4].Valeur = -120;
            EXPECT_EQ(v[4], CalculPosition(autre, Element_Machine{}, pose, {})[4]);
            EXPECT_GT(std::fabs(v[4] - 37), 1);
        } else {
            EXPECT_EQ(v[4], k.c);
        }
    }
    // At the singularity A is 0 whatever C is kept.
    EXPECT_NEAR(CalculPosition(m, Element_Machine{}, {0, 0, 300, 1e-13, 0, 1}, {})[5], 0, 1e-9);
}

} // namespace
} // namespace halvex
