// The collision check against a literal walk of the two partitions (answer, display boxes,
// facet lists) and against the all-pairs answer, plus the floor and early-answer rules.
#include "collision/controle_collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "geometry/fonction.h"
#include "geometry/intersection.h"
#include "machine/definition_machine.h"
#include "kinematics/placement.h"
#include "machine/import_stl.h"
#include "maillages_essai.h"
#include "simulation/collision_machine.h"
#include "test_support.h"

namespace halvex {
namespace {

constexpr std::size_t Collision = 3; // number of the collision element

// A machine of four elements: a translation, two turns, then the collision element.
void Preparer(Simulateur& s, Maillage tete, Maillage piece) {
    Definition_Machine& m = s.Machine_Courante;
    m.Elements.assign(4, Element_Machine{});
    m.Elements[0].Type_axe = Axe_Decalage_Chaine;
    m.Elements[1].Type_axe = Axe_Rotatif_Chaine;
    m.Elements[2].Type_axe = Axe_Rotatif_Chaine;
    m.Elements[Collision].Type_axe = Axe_Fixe;
    m.Elements[Collision].Maillage = std::move(tete);
    m.Element_Collision = static_cast<int16_t>(Collision);
    Journal j;
    Partitionner_Element(m.Elements[Collision], false, j);
    s.Piece.Maillage = std::move(piece);
    s.Piece.Type_axe = Axe_Piece;
    Partitionner_Element(s.Piece, false, j);
    s.Piece_Chargee = true;
    s.Panel.CHK = false;
    Init_Plan_Grille(s.Grille_Sol, -1000);
}

Vecteur Direction(std::mt19937& g) {
    std::normal_distribution<double> n;
    return Normaliser({n(g), n(g), n(g)});
}

// Puts the collision element's centre at `distance` from the piece's, turned at random.
void Poser(Simulateur& s, std::mt19937& g, double distance) {
    std::uniform_real_distribution<double> angle(-180, 180), petit(-5, 5);
    auto& e = s.Machine_Courante.Elements;
    e[0].Origine = Translater({}, Direction(g), distance);
    e[1].Vecteur_Axe = Direction(g);
    e[1].Valeur = angle(g);
    e[2].Vecteur_Axe = Direction(g);
    e[2].Valeur = angle(g);
    s.Piece.Origine = {petit(g), petit(g), petit(g)};
    s.Piece.Vecteur_Axe = Direction(g);
    s.Piece.Valeur = angle(g);
}

// ---- The walk exactly as described: world boxes on the fly, every overlapping pair
// recorded, every leaf pair's facets transformed into the display lists and tested
// all against all. A box's facets are those of its mesh that it lists by number (a number
// beyond the mesh names no facet).
struct Marche_Litterale {
    const std::vector<Boite>& P;
    const std::vector<Boite>& E;
    const Maillage& MP;
    const Maillage& ME;
    Matrice3 RP, RE;
    Vecteur tP, tE;
    Boite_Orientee montre_P, montre_E;
    bool enregistre = false;
    std::vector<Facette>& fP;
    std::vector<Facette>& fE;

    static Boite_Orientee Monde(const Boite_Orientee& v, const Matrice3& R, const Vecteur& t) {
        Boite_Orientee w;
        w.Centre = Transforme_Point_3x3(R, t, v.Centre);
        for (int i = 0; i < 3; ++i)
            w.Axes[static_cast<std::size_t>(i)] = {R[i][0], R[i][1], R[i][2]};
        w.Demi_Longueurs = v.Demi_Longueurs;
        return w;
    }
    static std::vector<Facette> Monde(const Maillage& m, const Boite& b, const Matrice3& R,
                                      const Vecteur& t) {
        std::vector<Facette> f;
        for (int k = 0; k < b.NbFacettes; ++k) {
            const uint32_t numero = b.Facettes[static_cast<std::size_t>(k)];
            if (3 * std::size_t{numero} + 2 >= m.Sommets.size()) continue;
            const Facette x = Facette_Maillage(m, numero);
            f.push_back({Transforme_Point_3x3(R, t, x.Sommet1), Transforme_Point_3x3(R, t, x.Sommet2),
                         Transforme_Point_3x3(R, t, x.Sommet3)});
        }
        return f;
    }
    bool Boites(int iP, int iE) {
        for (int i = iP; i <= iP + 7; ++i) {
            const Boite& bp = P[static_cast<std::size_t>(i)];
            const Boite_Orientee BP = Monde(bp.Volume, RP, tP);
            for (int j = iE; j <= iE + 7; ++j) {
                const Boite& be = E[static_cast<std::size_t>(j)];
                const Boite_Orientee BE = Monde(be.Volume, RE, tE);
                if (!Intersection_Boite_Boite(BP, BE)) continue;
                montre_P = BP;
                montre_E = BE;
                enregistre = true;
                if (bp.NbEnfants > 0 && be.NbEnfants > 0) {
                    if (Boites(static_cast<int>(std::lround(bp.Enfants[0])),
                               static_cast<int>(std::lround(be.Enfants[0]))))
                        return true;
                    continue;
                }
                if (bp.NbFacettes > 0 && be.NbFacettes > 0 && Facettes(bp, be)) return true;
            }
        }
        return false;
    }
    bool Facettes(const Boite& bp, const Boite& be) {
        fP = Monde(MP, bp, RP, tP);
        fE = Monde(ME, be, RE, tE);
        for (const auto& a : fP)
            for (const auto& b : fE)
                if (Intersection_Triangle_Triangle(a, b)) return true;
        return false;
    }
};

bool Controle_Litteral(Simulateur& s) {
    auto& m = s.Machine_Courante;
    Calcule_Matrices(m, s.Piece, s.Piece_Chargee);
    Element_Machine& e = m.Elements[static_cast<std::size_t>(m.Element_Collision)];
    const Boite_Orientee avant_P = s.Piece.Boite_Englobante, avant_E = e.Boite_Englobante;
    Matrice3 RE, RP;
    Vecteur tE, tP;
    Placement_Depuis_Matrice(e.Matrice, RE, tE);
    const Boite_Orientee WE = Marche_Litterale::Monde(e.Boites[0].Volume, RE, tE);
    e.Boite_Englobante = WE;
    if (Intersection_Triangle_Boite(s.Grille_Sol.Triangle_Grille_1, WE) && s.Panel.CHK) return true;
    if (Intersection_Triangle_Boite(s.Grille_Sol.Triangle_Grille_2, WE) && s.Panel.CHK) return true;
    if (!s.Piece_Chargee) return false;
    Placement_Depuis_Matrice(s.Piece.Matrice, RP, tP);
    const Boite_Orientee WP = Marche_Litterale::Monde(s.Piece.Boites[0].Volume, RP, tP);
    s.Piece.Boite_Englobante = WP;
    if (!Intersection_Boite_Boite(WP, WE)) return false;
    Marche_Litterale w{s.Piece.Boites,
                       e.Boites,
                       s.Piece.Maillage,
                       e.Maillage,
                       {},
                       {},
                       tP,
                       tE,
                       {},
                       {},
                       false,
                       s.Facettes_Piece_Monde,
                       s.Facettes_Element_Monde};
    std::copy(&RP[0][0], &RP[0][0] + 9, &w.RP[0][0]);
    std::copy(&RE[0][0], &RE[0][0] + 9, &w.RE[0][0]);
    const bool r = w.Boites(1, 1);
    s.Piece.Boite_Englobante = w.enregistre ? w.montre_P : avant_P;
    e.Boite_Englobante = w.enregistre ? w.montre_E : avant_E;
    s.Ui->Redessiner();
    return r;
}

// The check of the simulator's machine (the query has the same name).
bool Controle_Simulateur(Simulateur& s) {
    return Controle_Collision(s);
}

// ---- Comparison of the two, from the same starting display state.
struct Etat_Visible {
    bool reponse = false;
    Boite_Orientee piece, element;
    std::vector<Facette> facettes_piece, facettes_element;
    long redessins = 0;
};

bool Egales(const Boite_Orientee& a, const Boite_Orientee& b) {
    return a.Centre == b.Centre && a.Axes == b.Axes && a.Demi_Longueurs == b.Demi_Longueurs;
}
bool Egales(const std::vector<Facette>& a, const std::vector<Facette>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!(a[k].Sommet1 == b[k].Sommet1 && a[k].Sommet2 == b[k].Sommet2 && a[k].Sommet3 == b[k].Sommet3))
            return false;
    return true;
}

template <typename F> Etat_Visible Executer(Simulateur& s, test::Interface_Test& ui, F controle) {
    Etat_Visible v;
    const long avant = ui.Redessins;
    v.reponse = controle(s);
    // What the collision view would show (the element's facets are placed when looked at).
    Montrer_Facettes_Collision(s);
    v.piece = s.Piece.Boite_Englobante;
    v.element = s.Machine_Courante.Elements[Collision].Boite_Englobante;
    v.facettes_piece = s.Facettes_Piece_Monde;
    v.facettes_element = s.Facettes_Element_Monde;
    v.redessins = ui.Redessins - avant;
    return v;
}

// Two simulators set up alike, given the same poses: the check runs on one, the literal
// walk on the other, and what they leave visible is compared after every check.
struct Jumeaux {
    test::Interface_Test ui_rapide, ui_litteral;
    Simulateur rapide{ui_rapide}, litteral{ui_litteral};
    Jumeaux(const Maillage& tete, const Maillage& piece) {
        Preparer(rapide, tete, piece);
        Preparer(litteral, tete, piece);
    }
    void Poser(std::mt19937& g, double distance) {
        std::mt19937 copie = g;
        halvex::Poser(rapide, copie, distance);
        halvex::Poser(litteral, g, distance);
    }
    void Changer_Piece(const Maillage& m) {
        Journal j;
        for (Simulateur* s : {&rapide, &litteral}) {
            s->Piece.Maillage = m;
            Partitionner_Element(s->Piece, false, j);
        }
    }
    Etat_Visible Comparer() {
        const Etat_Visible l = Executer(litteral, ui_litteral, Controle_Litteral);
        const Etat_Visible r = Executer(rapide, ui_rapide, Controle_Simulateur);
        EXPECT_EQ(r.reponse, l.reponse);
        EXPECT_TRUE(Egales(r.piece, l.piece));
        EXPECT_TRUE(Egales(r.element, l.element));
        EXPECT_TRUE(Egales(r.facettes_piece, l.facettes_piece));
        EXPECT_TRUE(Egales(r.facettes_element, l.facettes_element));
        EXPECT_EQ(r.redessins, l.redessins);
        return r;
    }
};

bool Toutes_Paires(Simulateur& s) {
    Matrice3 RE, RP;
    Vecteur tE, tP;
    Placement_Depuis_Matrice(s.Machine_Courante.Elements[Collision].Matrice, RE, tE);
    Placement_Depuis_Matrice(s.Piece.Matrice, RP, tP);
    auto monde = [](const Maillage& m, const Matrice3& R, const Vecteur& t) {
        std::vector<Facette> f;
        for (std::size_t k = 0; k + 2 < m.Sommets.size(); k += 3)
            f.push_back({Transforme_Point_3x3(R, t, m.Sommets[k]),
                         Transforme_Point_3x3(R, t, m.Sommets[k + 1]),
                         Transforme_Point_3x3(R, t, m.Sommets[k + 2])});
        return f;
    };
    for (const auto& a : monde(s.Piece.Maillage, RP, tP))
        for (const auto& b : monde(s.Machine_Courante.Elements[Collision].Maillage, RE, tE))
            if (Intersection_Triangle_Triangle(a, b)) return true;
    return false;
}

TEST(ControleCollision, RepondCommeToutesLesPaires) {
    test::Interface_Test ui;
    Simulateur s(ui);
    std::mt19937 g(11);
    Preparer(s, Boule(g, 25, 10, 14), Boule(g, 40, 12, 16));
    std::uniform_real_distribution<double> distance(40, 80);
    int oui = 0, non = 0;
    for (int k = 0; k < 150; ++k) {
        SCOPED_TRACE(k);
        Poser(s, g, distance(g));
        const bool r = Controle_Collision(s);
        EXPECT_EQ(r, Toutes_Paires(s));
        (r ? oui : non)++;
    }
    EXPECT_GT(oui, 20); // both answers well represented
    EXPECT_GT(non, 20);
}

TEST(ControleCollision, FacettesDeLElementTellesQuAuControle) {
    // The element's facets are placed when they are looked at: after the machine has moved
    // on without a check, they are still those of the last check, placed as it stood then.
    std::mt19937 g(31);
    const Maillage tete = Boule(g, 25, 10, 14);
    Jumeaux j(tete, Boule(g, 40, 12, 16));
    std::uniform_real_distribution<double> distance(0, 50);
    int montrees = 0;
    for (int k = 0; k < 60; ++k) {
        SCOPED_TRACE(k);
        j.Poser(g, distance(g));
        const Etat_Visible l = Executer(j.litteral, j.ui_litteral, Controle_Litteral);
        Controle_Collision(j.rapide);
        std::mt19937 ailleurs(static_cast<unsigned>(k));
        Poser(j.rapide, ailleurs, distance(ailleurs));
        Calcule_Matrices(j.rapide.Machine_Courante, j.rapide.Piece, true);
        Montrer_Facettes_Collision(j.rapide);
        EXPECT_TRUE(Egales(j.rapide.Facettes_Element_Monde, l.facettes_element));
        montrees += !l.facettes_element.empty();
    }
    EXPECT_GT(montrees, 10);
}

TEST(ControleCollision, ResultatsVisiblesDeLaMarcheLitterale) {
    // Small and large meshes, with degenerate facets, poses from apart to deep contact.
    struct Cas {
        const char* nom;
        unsigned graine;
        int lat_tete, lat_piece, minces;
        double de, a;
    };
    for (const Cas& c : std::vector<Cas>{{"petits maillages", 21, 6, 8, 0, 30, 90},
                                         {"facettes dégénérées", 22, 10, 12, 30, 40, 80},
                                         {"contact profond", 23, 10, 14, 5, 0, 50}}) {
        SCOPED_TRACE(c.nom);
        std::mt19937 g(c.graine);
        const Maillage tete = Boule(g, 25, c.lat_tete, c.lat_tete + 4, c.minces);
        Jumeaux j(tete, Boule(g, 40, c.lat_piece, c.lat_piece + 4, c.minces));
        Simulateur& s = j.rapide;
        std::uniform_real_distribution<double> distance(c.de, c.a);
        int oui = 0, feuilles = 0;
        for (int k = 0; k < 120; ++k) {
            SCOPED_TRACE(k);
            j.Poser(g, distance(g));
            const Etat_Visible v = j.Comparer();
            if (v.reponse) {
                ++oui;
                // A collision found in two leaves leaves those leaves and their facets.
                bool feuille_p = false, feuille_e = false;
                for (std::size_t b = 9; b < 73; ++b) {
                    Matrice3 R;
                    Vecteur t;
                    Placement_Depuis_Matrice(s.Piece.Matrice, R, t);
                    feuille_p |= Egales(v.piece, Boite_Vers_Monde(s.Piece.Boites[b].Volume, R, t));
                    Placement_Depuis_Matrice(s.Machine_Courante.Elements[Collision].Matrice, R, t);
                    feuille_e |= Egales(
                        v.element,
                        Boite_Vers_Monde(s.Machine_Courante.Elements[Collision].Boites[b].Volume, R, t));
                }
                feuilles += feuille_p && feuille_e;
                EXPECT_FALSE(v.facettes_piece.empty());
            }
        }
        EXPECT_GT(oui, 0);
        EXPECT_EQ(feuilles, oui);
    }
}

TEST(ControleCollision, NouveauMaillageReconstruitLesArbres) {
    // Also a piece that stands still between checks (its display lists are kept), then
    // moves again.
    std::mt19937 g(31);
    const Maillage tete = Boule(g, 25, 8, 12);
    Jumeaux j(tete, Boule(g, 40, 10, 14));
    std::uniform_real_distribution<double> distance(40, 70);
    for (int tour = 0; tour < 3; ++tour) {
        SCOPED_TRACE(tour);
        for (int k = 0; k < 40; ++k) {
            j.Poser(g, distance(g));
            if (k % 5 != 0) { // the piece keeps its place from the previous check
                j.rapide.Piece.Origine = j.litteral.Piece.Origine = {1, 2, 3};
                j.rapide.Piece.Valeur = j.litteral.Piece.Valeur = 0;
            }
            j.Comparer();
            // A list replaced from outside is not taken back as the check's own.
            if (k % 5 == 2) j.rapide.Facettes_Piece_Monde.assign(1, Facette{});
        }
        j.Changer_Piece(Boule(g, 30 + 10 * tour, 9, 13));
    }
}

// The facets a box lists, made by hand: `ajout` is appended to its list (sorted or not).
void Ajouter_Facettes(Boite& b, const std::vector<uint32_t>& ajout) {
    b.Facettes.insert(b.Facettes.end(), ajout.begin(), ajout.end());
    b.NbFacettes = static_cast<int32_t>(b.Facettes.size());
}

TEST(ControleCollision, PartitionsFaitesALaMain) {
    // Partitions the check does not make itself: it answers from the facets each box
    // lists, as the walk does, whatever they are.
    struct Cas {
        const char* nom;
        bool autres_facettes; // leaves also list facets that do not meet them, out of order,
                              // twice, and numbers beyond the mesh
        bool tete_plate;      // the head's partition: a root and eight leaves; the piece's
                              // first-level boxes hold facets too (72 boxes with facets)
    };
    for (const Cas& c :
         std::vector<Cas>{{"facettes d'ailleurs, désordre, doublons, numéros hors maillage", true, false},
                          {"profondeurs différentes, plus de 64 boîtes avec facettes", false, true},
                          {"les deux", true, true}}) {
        SCOPED_TRACE(c.nom);
        std::mt19937 g(35);
        const Maillage tete = Boule(g, 25, 8, 12, 6);
        Jumeaux j(tete, Boule(g, 40, 10, 14, 6));
        for (Simulateur* s : {&j.rapide, &j.litteral}) {
            std::mt19937 h(36);
            auto& piece = s->Piece;
            auto& e = s->Machine_Courante.Elements[Collision];
            const auto n_piece = static_cast<uint32_t>(piece.Maillage.NbFacettes);
            std::uniform_int_distribution<uint32_t> quelle(0, n_piece - 1);
            if (c.autres_facettes)
                for (std::size_t b = 9; b < 73; ++b) {
                    std::vector<uint32_t> ajout{quelle(h), quelle(h)};
                    if (!piece.Boites[b].Facettes.empty()) ajout.push_back(piece.Boites[b].Facettes.front());
                    if (b % 5 == 0) ajout.push_back(n_piece + 7);
                    Ajouter_Facettes(piece.Boites[b], ajout);
                }
            if (c.tete_plate) {
                for (std::size_t k = 1; k <= 8; ++k) {
                    for (Element_Machine* x : {&piece, &e}) {
                        std::vector<uint32_t> tout;
                        for (std::size_t f = 8 * k + 1; f <= 8 * k + 8; ++f)
                            tout.insert(tout.end(), x->Boites[f].Facettes.begin(),
                                        x->Boites[f].Facettes.end());
                        std::sort(tout.begin(), tout.end());
                        tout.erase(std::unique(tout.begin(), tout.end()), tout.end());
                        Ajouter_Facettes(x->Boites[k], tout);
                    }
                    e.Boites[k].NbEnfants = 0;
                }
                e.Boites.resize(9);
            }
        }
        std::uniform_real_distribution<double> distance(30, 80);
        int oui = 0;
        for (int k = 0; k < 80; ++k) {
            SCOPED_TRACE(k);
            j.Poser(g, distance(g));
            oui += j.Comparer().reponse;
        }
        EXPECT_GT(oui, 5);
        EXPECT_LT(oui, 75);
    }
}

// A mesh of the given facets.
Maillage Maillage_De(const std::vector<Facette>& facettes) {
    Maillage m;
    for (const Facette& f : facettes) {
        m.Normales.push_back(Normale_Triangle(f.Sommet1, f.Sommet2, f.Sommet3));
        m.Sommets.insert(m.Sommets.end(), {f.Sommet1, f.Sommet2, f.Sommet3});
    }
    m.NbFacettes = static_cast<int32_t>(m.Normales.size());
    m.NbSommets = static_cast<int32_t>(m.Sommets.size());
    m.Version = Nouvelle_Version_Maillage();
    return m;
}

TEST(ControleCollision, FacettesPresqueParallelesAUnEcart) {
    // Planes within 1/1000 of parallel are taken as one by the triangle test once the
    // second facet crosses the first one's plane: a flat facet of the piece and a facet of
    // the head tilted by 1/2000 that crosses the piece's plane beside it touch for the test
    // across a gap. The check finds that pair as the all-pairs walk does, whichever tree it
    // takes as the frame (far facets in the planes make the piece's or the head's larger).
    const double pente = 5e-4;
    const auto incline = [&](double x, double y) { return Vecteur{x, y, pente * (x - 2)}; };
    const Facette a{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Facette b{incline(0.5, -1), incline(3, -1), incline(0.5, 2)};
    ASSERT_TRUE(Intersection_Triangle_Triangle(a, b));
    for (const Vecteur& v : {a.Sommet1, a.Sommet2, a.Sommet3})
        ASSERT_GT(v.Z - pente * (v.X - 2), pente / 2); // a lies above b's plane
    const auto loin = [](auto plan, int n) {
        std::vector<Facette> f;
        for (int k = 0; k < n; ++k)
            f.push_back({plan(1000 + 2.0 * k, 0), plan(1001 + 2.0 * k, 0), plan(1000 + 2.0 * k, 1)});
        return f;
    };
    const auto plat = [](double x, double y) { return Vecteur{x, y, 0}; };
    struct Cas {
        const char* nom;
        int loin_piece, loin_tete;
    };
    for (const Cas& c : std::vector<Cas>{{"piece plus grande", 400, 0}, {"tete plus grande", 0, 400}}) {
        SCOPED_TRACE(c.nom);
        std::vector<Facette> piece{a}, tete{b};
        for (const Facette& f : loin(plat, c.loin_piece))
            piece.push_back(f);
        for (const Facette& f : loin(incline, c.loin_tete))
            tete.push_back(f);
        Jumeaux j(Maillage_De(tete), Maillage_De(piece));
        for (Simulateur* s : {&j.rapide, &j.litteral}) {
            auto& e = s->Machine_Courante.Elements;
            e[1].Vecteur_Axe = e[2].Vecteur_Axe = s->Piece.Vecteur_Axe = {0, 0, 1};
        }
        const Etat_Visible v = j.Comparer();
        EXPECT_TRUE(v.reponse);
        EXPECT_TRUE(Toutes_Paires(j.rapide));
    }
}

TEST(ControleCollision, DeuxFoisLeMemeResultat) {
    test::Interface_Test ui;
    Simulateur s(ui);
    std::mt19937 g(41);
    Preparer(s, Boule(g, 25, 8, 12), Boule(g, 40, 10, 14));
    for (double d : {45.0, 60.0, 75.0}) {
        Poser(s, g, d);
        const Etat_Visible a = Executer(s, ui, Controle_Simulateur);
        const Etat_Visible b = Executer(s, ui, Controle_Simulateur);
        EXPECT_EQ(a.reponse, b.reponse);
        EXPECT_TRUE(Egales(a.piece, b.piece));
        EXPECT_TRUE(Egales(a.element, b.element));
        EXPECT_TRUE(Egales(a.facettes_piece, b.facettes_piece));
    }
}

TEST(ControleCollision, RacinesEloigneesSansRedessin) {
    test::Interface_Test ui;
    Simulateur s(ui);
    std::mt19937 g(51);
    Preparer(s, Boule(g, 25, 8, 12), Boule(g, 40, 10, 14));
    Poser(s, g, 500);
    s.Facettes_Piece_Monde = {Facette{}};
    const Etat_Visible v = Executer(s, ui, Controle_Simulateur);
    EXPECT_FALSE(v.reponse);
    EXPECT_EQ(v.redessins, 0);
    Matrice3 R;
    Vecteur t;
    Placement_Depuis_Matrice(s.Piece.Matrice, R, t);
    EXPECT_TRUE(Egales(v.piece, Boite_Vers_Monde(s.Piece.Boites[0].Volume, R, t)));
    Placement_Depuis_Matrice(s.Machine_Courante.Elements[Collision].Matrice, R, t);
    EXPECT_TRUE(
        Egales(v.element, Boite_Vers_Monde(s.Machine_Courante.Elements[Collision].Boites[0].Volume, R, t)));
    EXPECT_EQ(v.facettes_piece.size(), 1u); // no leaf test: the lists stay
}

TEST(ControleCollision, SolEtPieceAbsente) {
    // A flat triangle turned 45 degrees about Y: its box's corner dips below the floor
    // while the triangle itself stays above.
    Maillage tri;
    tri.Sommets = {{-10, 0, -10}, {10, 0, 10}, {10, 0, -10}};
    tri.Normales = {{0, 1, 0}};
    tri.NbFacettes = 1;
    tri.NbSommets = 3;
    struct Cas {
        const char* nom;
        bool chk, piece;
        double sol;
        bool attendu;
    };
    for (const Cas& c : std::vector<Cas>{{"boîte sous le sol, Grille Z cochée", true, false, 0.0, true},
                                         {"boîte sous le sol, Grille Z décochée", false, false, 0.0, false},
                                         {"sol plus bas", true, false, -20.0, false},
                                         {"boîte sous le sol avec une pièce loin", true, true, 0.0, true}}) {
        SCOPED_TRACE(c.nom);
        test::Interface_Test ui;
        Simulateur s(ui);
        std::mt19937 g(61);
        Preparer(s, tri, Boule(g, 40, 8, 12));
        s.Piece.Origine = {0, 0, -3000};
        s.Piece_Chargee = c.piece;
        s.Panel.CHK = c.chk;
        Init_Plan_Grille(s.Grille_Sol, c.sol);
        auto& e = s.Machine_Courante.Elements;
        e[0].Origine = {0, 0, 12};
        e[1].Vecteur_Axe = {0, 1, 0};
        e[1].Valeur = -135;
        e[2].Vecteur_Axe = {0, 0, 1};
        const Etat_Visible v = Executer(s, ui, Controle_Simulateur);
        // Preconditions: the mesh stays above the floor, the box reaches below it.
        for (const auto& p : e[Collision].Maillage.Sommets)
            EXPECT_GT(Transforme_Point(e[Collision].Matrice, p).Z, 0.0);
        EXPECT_EQ(v.reponse, c.attendu);
        EXPECT_EQ(v.redessins, 0);
    }
}

TEST(ControleCollision, DescenteSansPaireRendLesBoitesDAvant) {
    test::Interface_Test ui;
    Simulateur s(ui);
    std::mt19937 g(71);
    Preparer(s, Boule(g, 25, 8, 12), Boule(g, 40, 10, 14));
    s.Piece.Boites.resize(1); // a root without children: the descent meets no pair
    s.Piece.Boites[0].NbEnfants = 0;
    Poser(s, g, 30);
    Boite_Orientee avant;
    avant.Centre = {1, 2, 3};
    avant.Demi_Longueurs = {4, 5, 6};
    s.Piece.Boite_Englobante = avant;
    s.Machine_Courante.Elements[Collision].Boite_Englobante = avant;
    const Etat_Visible v = Executer(s, ui, Controle_Simulateur);
    EXPECT_FALSE(v.reponse);
    EXPECT_TRUE(Egales(v.piece, avant));
    EXPECT_TRUE(Egales(v.element, avant));
    EXPECT_EQ(v.redessins, 1);
}

TEST(ControleCollision, SansElementDeCollisionValide) {
    test::Interface_Test ui;
    Simulateur s(ui);
    EXPECT_FALSE(Controle_Collision(s)); // no machine at all
    std::mt19937 g(81);
    Preparer(s, Boule(g, 25, 8, 12), Boule(g, 40, 10, 14));
    s.Machine_Courante.Element_Collision = 9;
    EXPECT_FALSE(Controle_Collision(s));
    EXPECT_EQ(ui.Redessins, 0);
}

} // namespace
} // namespace halvex
