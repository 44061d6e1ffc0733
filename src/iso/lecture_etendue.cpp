// The extended reading applied to the modal state: modal groups, units and distance
// modes, linear moves, arcs cut into chords and drilling cycles expanded into moves.
#include "iso/lecture_etendue.h"

#include <algorithm>
#include <cmath>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "iso/arc.h"

namespace halvex {

namespace {

// Used by Echelle while G20 is in force, so every length word is multiplied by it: X1.5 in inches
// becomes 38.1 mm.
inline constexpr double Millimetres_Par_Pouce = 25.4;
// G83 goes back down quickly to this distance above the last depth (0.010 inch).
inline constexpr double Garde_Debourrage = 0.254;
// At most this many holes in one block (L word), and pecks in one hole.
inline constexpr int Repetitions_Max = 10000;
inline constexpr int Debourrages_Max = 10000;
// At most this many moves for one cycle block.
inline constexpr double Mouvements_Cycle_Max = 100000;

// The modal groups Lire_Codes uses to find two different codes of one group in a block; codes in
// Autre are never checked against each other.
enum class Groupe {
    Mouvement,
    Plan,
    Unites,
    Distance,
    Retour,
    Avance,
    Compensation,
    Longueur,
    Repere,
    Trajectoire,
    Autre,
};

// Takes a G code in tenths (G1 is 10, G61.1 is 611, G80 is 800), so G0 and G0.0 both give 0; a
// code not listed here, such as G4 (40) or G53 (530), falls into Autre.
Groupe Groupe_G(int g) {
    switch (g) {
    case 0:
    case 10:
    case 20:
    case 30:
    case 730:
    case 800:
    case 810:
    case 820:
    case 830:
    case 840:
    case 850:
    case 860:
    case 870:
    case 880:
    case 890:
    case 1500:
    case 1510:
        return Groupe::Mouvement;
    case 170:
    case 180:
    case 190:
        return Groupe::Plan;
    case 200:
    case 210:
        return Groupe::Unites;
    case 900:
    case 910:
        return Groupe::Distance;
    case 980:
    case 990:
        return Groupe::Retour;
    case 930:
    case 940:
    case 950:
        return Groupe::Avance;
    case 400:
    case 410:
    case 420:
        return Groupe::Compensation;
    case 430:
    case 490:
        return Groupe::Longueur;
    case 540:
    case 550:
    case 560:
    case 570:
    case 580:
    case 590:
    case 591:
    case 592:
    case 593:
        return Groupe::Repere;
    case 610:
    case 611:
    case 640:
        return Groupe::Trajectoire;
    default:
        return Groupe::Autre;
    }
}

// Takes the motion mode in whole units, as kept in Etat_Modal::Code_G after Lire_Codes divides by
// ten, not in tenths like Groupe_G.
bool Est_Cycle(int code) {
    return code == 73 || (code >= 81 && code <= 89);
}

// Rounds with Arrondi_Pair, then clamps to ±1e9 so the cast to int cannot overflow on a huge P or
// L word.
int Entier(double v) {
    return static_cast<int>(std::clamp(Arrondi_Pair(v), -1e9, 1e9));
}

// Saturates to the int16_t range, so T40000 gives tool 32767 and F-50000 gives -32768.
int16_t Entier16(double v) {
    return static_cast<int16_t>(std::clamp(Arrondi_Pair(v), -32768.0, 32767.0));
}

// Lets a target that overflowed be refused before it enters the modal state, for example after a
// G91 increment or after the G20 scaling.
bool Fini(const Position_Outil& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z) && std::isfinite(p.I) &&
           std::isfinite(p.J) && std::isfinite(p.K);
}

bool Fini(const Vecteur& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// The tool axis along +Z of the program (within a millionth of its length).
bool Axe_Vertical(const Position_Outil& p) {
    // The tolerance scales with the vector's length, so (0, 0, 5) and (1e-8, 0, 1) count as
    // vertical, while (0, 0, -1) and a zero vector do not.
    const double n = std::sqrt(p.I * p.I + p.J * p.J + p.K * p.K);
    return n > 0.0 && std::fabs(p.I) <= 1e-6 * n && std::fabs(p.J) <= 1e-6 * n && p.K > 0.0;
}

// Component i (0 X, 1 Y, 2 Z) of the tip.
double& Coordonnee(Position_Outil& p, int i) {
    // Returns a reference, so Arc can write chord points into the plane's two axes; any index
    // other than 0 or 1 gives Z.
    return i == 0 ? p.X : (i == 1 ? p.Y : p.Z);
}

// t = 0 gives a and t = 1 gives b; Arc uses it for the axis outside the plane and the tool axis,
// which makes the arc a helix when that axis changes.
Position_Outil Interpoler(const Position_Outil& a, const Position_Outil& b, double t) {
    return {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), a.Z + t * (b.Z - a.Z),
            a.I + t * (b.I - a.I), a.J + t * (b.J - a.J), a.K + t * (b.K - a.K)};
}

Vecteur Interpoler(const Vecteur& a, const Vecteur& b, double t) {
    return {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), a.Z + t * (b.Z - a.Z)};
}

// Built for one block only: Finir moves p_ out, so Faire must be called exactly once; all state
// carried between blocks lives in the Etat_Etendu it refers to.
class Application {
  public:
    Application(Etat_Etendu& e, const Bloc_Iso& b) : e_(e), b_(b) { p_.Raisons = b.Raisons; }

    // The order matters: plane, units, distance mode and motion mode are all set before any axis
    // word is read, so "G91 G20 X1" already reads X as an increment in inches.
    Plan_Bloc Faire() {
        Lire_Codes();
        Mots_Sans_Mouvement();
        if (ignorer_axes_) return Finir();
        // G55 is the house's origin code, unless the block also gives a motion: then it
        // selects the origin in force, as a work offset of standard G-code.
        if (g55_ && (mouvement_bloc_ < 0 || mouvement_bloc_ == 800)) {
            Origine();
            return Finir();
        }
        const bool axes = Mots_Axes();
        const int mode = e_.Modal.Code_G;
        if (Est_Cycle(mode)) {
            if (axes || b_.Mot('R')) Cycle();
        } else if (mode == 2 || mode == 3) {
            if (axes || b_.Mot('I') || b_.Mot('J') || b_.Mot('K') || b_.Mot('R')) Arc();
        } else if (axes) {
            // Lineaire also takes axis words given in any mode other than 0 or 1, where it records
            // a reason instead of a move.
            Lineaire(mode);
        }
        return Finir();
    }

  private:
    // Drops a reason already listed, so a cycle reported both here and in Cycle appears once;
    // p_.Raisons starts with the parser's own reasons, copied in by the constructor.
    void Raison(std::string r) {
        if (std::find(p_.Raisons.begin(), p_.Raisons.end(), r) == p_.Raisons.end())
            p_.Raisons.push_back(std::move(r));
    }
    double Echelle() const { return e_.Pouces ? Millimetres_Par_Pouce : 1.0; }

    // The G words by modal group, in the order of execution.
    void Lire_Codes() {
        // Holds the block's modal codes seen so far; only a different code of the same group gives
        // a reason, and G80 is exempt on either side: "G0 G1" is reported, "G80 G81" and "G1 G1"
        // are not.
        std::vector<std::pair<Groupe, int>> vus;
        for (int g : b_.G) {
            const Groupe groupe = Groupe_G(g);
            if (groupe != Groupe::Autre) {
                // G80 beside a motion code only says that the cycle in force ends.
                for (const auto& [gr, autre] : vus)
                    if (gr == groupe && autre != g && autre != 800 && g != 800)
                        Raison(Texte_Code_G(autre) + " et " + Texte_Code_G(g) + " dans le même bloc");
                vus.emplace_back(groupe, g);
            }
            switch (g) {
            case 170:
            case 180:
            case 190:
                // 170, 180 or 190 becomes 17, 18 or 19, the values Arc tests.
                e_.Plan = g / 10;
                break;
            case 200:
            case 210:
                e_.Pouces = g == 200;
                break;
            case 900:
            case 910:
                e_.Relatif = g == 910;
                break;
            case 980:
            case 990:
                e_.Retour_R = g == 990;
                break;
            case 550:
                g55_ = true;
                break;
            // Accepted with no effect and no reason.
            case 40:  // dwell
            case 400: // no radius compensation is modelled: the path is the tool's
            case 410:
            case 420:
            case 430: // the tool length comes from the tool library
            case 490:
            case 610:
            case 611:
            case 640:
            case 911:
            case 930:
            case 940:
            case 950:
                break;
            case 530:
                Raison("G53 (coordonnées machine) non pris en charge");
                // Faire then skips the origin and all motion; no axis word is read, so the modal
                // pose stays where it was.
                ignorer_axes_ = true;
                break;
            case 280:
            case 300:
            case 100:
            case 920:
            case 921:
            case 922:
            case 923:
                Raison(Texte_Code_G(g) + " non pris en charge");
                ignorer_axes_ = true;
                break;
            case 540:
            case 560:
            case 570:
            case 580:
            case 590:
            case 591:
            case 592:
            case 593:
                Raison(Texte_Code_G(g) + " (décalage d'origine) non pris en charge");
                break;
            default:
                // Any other motion code wins over G80 in either order ("G81 G80" and "G80 G81"
                // both keep G81); an unlisted code outside the motion group is only reported.
                if (groupe == Groupe::Mouvement) {
                    if (g != 800 || mouvement_bloc_ < 0) mouvement_bloc_ = g;
                } else {
                    Raison(Texte_Code_G(g) + " non pris en charge");
                }
                break;
            }
        }
        // The stored mode is whole units: 730 gives 73, 1500 gives 150 (which Finir colours
        // orange), and G80 gives Code_G_Depart, meaning no motion mode.
        if (mouvement_bloc_ >= 0) {
            const int ancien = e_.Modal.Code_G;
            int code = mouvement_bloc_ / 10;
            if (code == 80) code = Code_G_Depart;
            e_.Modal.Code_G = static_cast<int16_t>(code);
            // A change of mode forgets R, Z and Q, so a new cycle must give its own, while
            // repeated G81 blocks keep them.
            if (code != ancien) e_.Cycle_R = e_.Cycle_Z = e_.Cycle_Q = std::nullopt;
            // Reported as soon as the mode is chosen, even in a block without axis words.
            if (Est_Cycle(code) && code != 81 && code != 82 && code != 83)
                Raison("G" + std::to_string(code) + " non pris en charge");
        }
    }

    // Feed, tool, M codes and the rotary words.
    void Mots_Sans_Mouvement() {
        if (const auto& f = b_.Mot('F')) e_.Modal.Avance = Entier16(*f);
        if (const auto& t = b_.Mot('T')) e_.Modal.Numero_Outil = Entier16(*t);
        // Code_M keeps the block's last M word; couleur_m_ takes the colour of the last M2, M6 or
        // M30 met.
        for (int m : b_.M) {
            e_.Modal.Code_M = static_cast<int16_t>(std::clamp(m, -32768, 32767));
            switch (m) {
            case 6:
                p_.Charger_Outil = true;
                couleur_m_ = Couleur_Vert_Fonce;
                break;
            case 30:
                p_.Decharger_Outil = true;
                couleur_m_ = Couleur_Magenta;
                break;
            case 2:
                couleur_m_ = Couleur_Orange;
                break;
            case 98:
            case 99:
                Raison("M" + std::to_string(m) + " (sous-programme) non pris en charge");
                break;
            default:
                break;
            }
        }
        // Copied after the T word is read, so "M6 T3" and "T3 M6" both load tool 3.
        p_.Numero_Outil = e_.Modal.Numero_Outil;
        for (char l : {'A', 'B', 'C'})
            if (b_.Mot(l)) Raison(std::string("mot rotatif ") + l + " non pris en charge");
        // The only letter with no meaning in a milling program (an extruder's, a lathe's).
        if (b_.Mot('E')) Raison("mot E non pris en charge");
    }

    // The tool-axis words held in b_.Axe count as axis words too.
    bool Mots_Axes() const {
        for (char l : {'X', 'Y', 'Z', 'U', 'V', 'W'})
            if (b_.Mot(l)) return true;
        return b_.Axe[0] || b_.Axe[1] || b_.Axe[2];
    }

    // The target of the axis words: X, Y, Z, U, V, W absolute or incremental, in mm; the
    // tool axis always absolute.
    void Cible(Position_Outil& pose, Vecteur& uvw) const {
        // Example: in G20 G91 with X at 10, X0.5 gives 10 + 12.7 = 22.7; in G90 it gives 12.7.
        const double k = Echelle();
        auto lire = [&](char l, double& champ) {
            if (const auto& v = b_.Mot(l)) champ = e_.Relatif ? champ + *v * k : *v * k;
        };
        lire('X', pose.X);
        lire('Y', pose.Y);
        lire('Z', pose.Z);
        lire('U', uvw.X);
        lire('V', uvw.Y);
        lire('W', uvw.Z);
        if (b_.Axe[0]) pose.I = *b_.Axe[0];
        if (b_.Axe[1]) pose.J = *b_.Axe[1];
        if (b_.Axe[2]) pose.K = *b_.Axe[2];
    }

    // G55 without a motion code: the program origin takes X, Y, Z.
    void Origine() {
        // The modal pose moves to the new origin as well, so a following G91 increment starts from
        // it.
        Position_Outil pose = e_.Modal.Pose;
        Vecteur uvw = e_.Modal.UVW;
        Cible(pose, uvw);
        // A non-finite value leaves both the modal state and the origin unchanged.
        if (!Fini(pose) || !Fini(uvw)) {
            Raison("valeur hors limites");
            return;
        }
        e_.Modal.Pose = pose;
        e_.Modal.UVW = uvw;
        p_.Changer_Origine = true;
        p_.Origine = {pose.X, pose.Y, pose.Z};
    }

    void Lineaire(int mode) {
        Position_Outil pose = e_.Modal.Pose;
        Vecteur uvw = e_.Modal.UVW;
        Cible(pose, uvw);
        if (!Fini(pose) || !Fini(uvw)) {
            Raison("valeur hors limites");
            return;
        }
        // The pose is updated before the mode test, so coordinates given outside G0 and G1 still
        // move the modal position for later blocks, though no move is made.
        e_.Modal.Pose = pose;
        e_.Modal.UVW = uvw;
        if (mode == 0 || mode == 1) {
            p_.Deplacements.push_back({pose, uvw, mode == 0});
        } else {
            Raison("coordonnées sans mode de mouvement (G0, G1, G2, G3)");
        }
    }

    void Arc() {
        const Position_Outil depart = e_.Modal.Pose;
        const Vecteur uvw0 = e_.Modal.UVW;
        Position_Outil cible = depart;
        Vecteur uvw = uvw0;
        Cible(cible, uvw);
        if (!Fini(cible) || !Fini(uvw)) {
            Raison("valeur hors limites");
            return;
        }
        // The modal pose takes the end point before the centre is checked, so a refused arc still
        // leaves later blocks starting from its written end.
        e_.Modal.Pose = cible;
        e_.Modal.UVW = uvw;
        // The plane's two axes, turned so that G3 goes the positive way, and the letters
        // of the centre's offsets along them.
        int iu = 0, iv = 1;
        char lu = 'I', lv = 'J';
        if (e_.Plan == 18) {
            iu = 2, iv = 0, lu = 'K', lv = 'I';
        } else if (e_.Plan == 19) {
            iu = 1, iv = 2, lu = 'J', lv = 'K';
        }
        Position_Outil d = depart, c = cible;
        const Point_Plan p0{Coordonnee(d, iu), Coordonnee(d, iv)};
        const Point_Plan p1{Coordonnee(c, iu), Coordonnee(c, iv)};
        const bool horaire = e_.Modal.Code_G == 2;
        const std::string g = horaire ? "G2" : "G3";
        const double k = Echelle();
        // P gives the number of turns, rounded with Entier; P0 or less refuses the arc.
        int tours = 1;
        if (const auto& p = b_.Mot('P')) {
            tours = Entier(*p);
            if (tours < 1) {
                Raison(g + " : nombre de tours P invalide");
                return;
            }
        }
        std::optional<Point_Plan> centre;
        // R wins when a centre is also given; its length is scaled to mm like every other length.
        if (const auto& r = b_.Mot('R')) {
            if (b_.Mot(lu) || b_.Mot(lv)) Raison(g + " : R et centre donnés ensemble, R retenu");
            centre = Centre_Par_Rayon(p0, p1, *r * k, horaire);
            if (!centre) {
                Raison(g + " : rayon R impossible entre ces extrémités");
                return;
            }
        } else {
            if (!b_.Mot(lu) && !b_.Mot(lv)) {
                Raison(g + " sans centre (" + std::string(1, lu) + ", " + std::string(1, lv) + " ou R)");
                return;
            }
            // The centre is an offset from the start in both G90 and G91, and a missing letter
            // counts as 0: a start at (10, 0) with I-10 gives the centre (0, 0).
            centre = Point_Plan{p0.U + b_.Mot(lu).value_or(0.0) * k, p0.V + b_.Mot(lv).value_or(0.0) * k};
        }
        // Both radii serve only to name why Decouper_Arc gave nothing: a zero radius, a difference
        // beyond Tolerance_Rayon, or else too many chords.
        const double r0 = std::hypot(p0.U - centre->U, p0.V - centre->V);
        const double r1 = std::hypot(p1.U - centre->U, p1.V - centre->V);
        const auto bouts = Decouper_Arc(p0, p1, *centre, horaire, tours);
        if (!bouts) {
            if (!(r0 > 1e-9) || !(r1 > 1e-9))
                Raison(g + " de rayon nul");
            else if (std::fabs(r1 - r0) > Tolerance_Rayon)
                Raison(g + " : rayon de fin différent de " + Texte_Milliers(std::fabs(r1 - r0)) + " mm");
            else
                Raison(g + " : trop de cordes");
            return;
        }
        // The first chord with T at 1 or more becomes the exact written target and ends the list,
        // so the last move lands on the target whatever the chord rounding; every chord is a feed
        // move.
        for (const Bout_Corde& b : *bouts) {
            if (b.T >= 1.0) {
                p_.Deplacements.push_back({cible, uvw, false});
                break;
            }
            Position_Outil pose = Interpoler(depart, cible, b.T);
            Coordonnee(pose, iu) = b.P.U;
            Coordonnee(pose, iv) = b.P.V;
            p_.Deplacements.push_back({pose, Interpoler(uvw0, uvw, b.T), false});
        }
    }

    // G81, G82, G83 in G17 with the tool along +Z: rapid over the hole and down to the R
    // plane, feed to the depth (in pecks for G83), rapid back to R (G99) or to the start
    // level when higher (G98).
    void Cycle() {
        const int code = e_.Modal.Code_G;
        const double k = Echelle();
        const Position_Outil depart = e_.Modal.Pose;
        const Vecteur uvw = e_.Modal.UVW;
        // Each word is kept only when the block gives it, so later holes in the same cycle reuse
        // it.
        if (const auto& r = b_.Mot('R')) e_.Cycle_R = *r * k;
        if (const auto& z = b_.Mot('Z')) e_.Cycle_Z = *z * k;
        if (const auto& q = b_.Mot('Q')) e_.Cycle_Q = *q * k;
        // The hole's position, whatever happens to the rest of the cycle.
        auto position = [&](double& x, double& y) {
            if (const auto& v = b_.Mot('X')) x = e_.Relatif ? x + *v * k : *v * k;
            if (const auto& v = b_.Mot('Y')) y = e_.Relatif ? y + *v * k : *v * k;
        };
        // Any reason met here leaves the cycle undone (the hole's position is kept).
        bool refuse = false;
        auto refuser = [&](std::string r) {
            refuse = true;
            Raison(std::move(r));
        };
        const std::string g = "G" + std::to_string(code);
        if (code != 81 && code != 82 && code != 83) {
            refuser(g + " non pris en charge");
        } else {
            if (e_.Plan != 17) refuser(g + " hors du plan G17 non pris en charge");
            if (!Axe_Vertical(depart)) refuser(g + " avec un axe d'outil non vertical non pris en charge");
            if (!e_.Cycle_R) refuser(g + " sans R");
            if (!e_.Cycle_Z) refuser(g + " sans Z");
            if (code == 83 && !(e_.Cycle_Q && *e_.Cycle_Q > 0.0)) refuser(g + " sans Q positif");
        }
        for (char l : {'U', 'V', 'W'})
            if (b_.Mot(l)) refuser(g + " avec " + std::string(1, l) + " non pris en charge");
        int repetitions = 1;
        if (const auto& l = b_.Mot('L')) {
            repetitions = Entier(*l);
            // L0 is accepted and drills no hole; the tool still rises to R first when it is below
            // it.
            if (repetitions < 0 || repetitions > Repetitions_Max) {
                refuser(g + " : répétitions L hors de 0.." + std::to_string(Repetitions_Max));
                repetitions = 1;
            }
        }
        // Only X and Y of the modal pose move, so later holes stay in line; Z is left as it was.
        if (refuse) {
            position(e_.Modal.Pose.X, e_.Modal.Pose.Y);
            return;
        }
        // In G91 R is measured from the start Z and the depth from R: start Z 20, R-15, Z-10 give
        // r = 5 and a bottom at -5. G99 retracts to r; G98 retracts to the start Z or r, whichever
        // is higher.
        const double r = e_.Relatif ? depart.Z + *e_.Cycle_R : *e_.Cycle_R;
        const double fond = e_.Relatif ? r + *e_.Cycle_Z : *e_.Cycle_Z;
        const double retrait = e_.Retour_R ? r : std::max(depart.Z, r);
        if (fond > r) refuser(g + " : Z au-dessus du plan R");
        // Example: r = 5, bottom -5, Q3 gives ceil(10 / 3) = 4; each peck costs at most three
        // moves and each hole four more, which the bound below checks.
        const double debourrages = code == 83 ? std::ceil((r - fond) / *e_.Cycle_Q) : 0.0;
        if (debourrages > Debourrages_Max || repetitions * (3.0 * debourrages + 4.0) > Mouvements_Cycle_Max)
            refuser(g + " : trop de mouvements");
        if (!std::isfinite(r) || !std::isfinite(fond)) refuser("valeur hors limites");
        if (refuse) {
            position(e_.Modal.Pose.X, e_.Modal.Pose.Y);
            return;
        }
        Position_Outil courant = depart;
        // Skips a move that changes nothing, such as the rapid to R when the tool is already
        // there.
        auto aller = [&](double x, double y, double z, bool rapide) {
            Position_Outil pose = courant;
            pose.X = x, pose.Y = y, pose.Z = z;
            if (pose == courant) return;
            p_.Deplacements.push_back({pose, uvw, rapide});
            courant = pose;
        };
        // Rises to R first when below it, so the move across to the hole happens at a safe height.
        if (courant.Z < r) aller(courant.X, courant.Y, r, true);
        double x = depart.X, y = depart.Y;
        for (int n = 0; n < repetitions; ++n) {
            position(x, y);
            aller(x, y, courant.Z, true);
            aller(x, y, r, true);
            if (code == 83) {
                const double q = *e_.Cycle_Q;
                // With r = 5, Q3 and bottom -5, it feeds to 2, -1 and -4, each time rapids back up
                // to 5 and down to 0.254 above that depth, then the final feed below reaches -5.
                for (double d = r - q; d > fond; d -= q) {
                    aller(x, y, d, false);
                    aller(x, y, r, true);
                    aller(x, y, d + Garde_Debourrage, true);
                }
            }
            aller(x, y, fond, false);
            aller(x, y, retrait, true);
        }
        // The pose ends at the last retract height over the last hole; with L0 it stays at the
        // start X and Y.
        e_.Modal.Pose = courant;
        e_.Modal.Pose.X = x;
        e_.Modal.Pose.Y = y;
    }

    // Colour priority: a comment-only line is dark grey, a new origin light blue, a block with
    // moves red in G0 and blue otherwise, then the M colour, then the colour of the mode in force.
    Plan_Bloc Finir() {
        p_.Mouvement = !p_.Deplacements.empty();
        if (p_.Mouvement) p_.Cible = p_.Deplacements.back().Cible;
        const int mode = e_.Modal.Code_G;
        if (b_.Vide() && b_.Commentaire) {
            p_.Couleur = Couleur_Gris_Fonce;
        } else if (p_.Changer_Origine) {
            p_.Couleur = Couleur_Bleu_Clair;
        } else if (p_.Mouvement) {
            p_.Couleur = mode == 0 ? Couleur_Rouge : Couleur_Bleu;
        } else if (!b_.M.empty()) {
            p_.Couleur = couleur_m_;
        } else if (mode == 0) {
            p_.Couleur = Couleur_Rouge;
        } else if (mode == 1 || mode == 2 || mode == 3 || Est_Cycle(mode)) {
            p_.Couleur = Couleur_Bleu;
        } else if (mode == 150 || mode == 151) {
            p_.Couleur = Couleur_Orange;
        } else {
            p_.Couleur = couleur_m_;
        }
        return std::move(p_);
    }

    Etat_Etendu& e_;
    const Bloc_Iso& b_;
    Plan_Bloc p_;
    int mouvement_bloc_ = -1;
    bool g55_ = false;
    bool ignorer_axes_ = false;
    int32_t couleur_m_ = Couleur_Noir;
};

} // namespace

// Integer division loses the sign of a value between -1 and 0, hence the explicit "-": -5 gives
// "G-0.5", -15 gives "G-1.5", and 611 gives "G61.1".
std::string Texte_Code_G(int dixiemes) {
    const int entier = dixiemes / 10, reste = std::abs(dixiemes % 10);
    const std::string signe = dixiemes < 0 && entier == 0 ? "-" : "";
    return "G" + signe + std::to_string(entier) + (reste ? "." + std::to_string(reste) : "");
}

// A new Application for each block; only `e` carries state on to the next block.
Plan_Bloc Appliquer_Bloc(Etat_Etendu& e, const Bloc_Iso& b) {
    return Application(e, b).Faire();
}

} // namespace halvex
