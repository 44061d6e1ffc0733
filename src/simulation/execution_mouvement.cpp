// Pose and axis moves in steps, with their checks and reports.
#include "simulation/execution_mouvement.h"

#include <algorithm>
#include <cmath>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "kinematics/calcul_position.h"
#include "kinematics/placement.h"
#include "simulation/collision_machine.h"
#include "simulation/jeu_machine.h"
#include "simulation/verification_trajet.h"

namespace halvex {

namespace {

// Highest slot a move reads or writes: the driven axes and the spindle element that
// follows them, within the eight slots of Valeurs_Axes and the machine's elements.
int Dernier_Axe(const Definition_Machine& m) {
    const int n = std::min<int>(m.NB_axe + 1, 7);
    return std::min<int>(n, static_cast<int>(m.Elements.size()) - 1);
}
int Derniers_Pilotes(const Definition_Machine& m) {
    return std::min(Dernier_Axe(m), static_cast<int>(m.NB_axe));
}

bool Hors_Course(double v, const Element_Machine& e) {
    return v < e.Mini_axe || v > e.Maxi_axe;
}

// The travel messages: the first line always, the limits and the requested value for a
// pose move, and for a step of a move found out of travel the step and the step count.
// `tripode` for the struts and their joints, whose lines read "Axe Tripode".
void Message_Hors_Course(Simulateur& s, int i, double valeur, bool tripode, bool complet, int pas = 0,
                         int nombre = 0) {
    const auto& e = s.Machine_Courante.Elements[static_cast<std::size_t>(i)];
    const std::string axe = tripode ? " Axe Tripode" : " Axe";
    Evenement_Execution& ev =
        s.Evenements.Noter(pas > 0 ? Genre_Evenement::Hors_Course_Trajet : Genre_Evenement::Cible_Refusee);
    ev.Element = i;
    ev.Nom_Element = e.Nom;
    ev.Valeur = valeur;
    ev.Lignes_Log.push_back(" Attention" + axe + " " + std::to_string(i) + " Hors Course");
    if (complet) {
        // No blank between "Axe Tripode" and the strut's name.
        ev.Lignes_Log.push_back(axe + (tripode ? "" : " ") + e.Nom + " Limité entre " +
                                std::to_string(e.Mini_axe) + " et " + std::to_string(e.Maxi_axe));
        ev.Lignes_Log.push_back(" Valeur demandée " + Texte_Milliers(valeur));
    }
    if (pas > 0) ev.Lignes_Log.push_back(" Pas " + std::to_string(pas) + " sur " + std::to_string(nombre));
    ev.Pas = pas;
    ev.Nombre_Pas = nombre;
    s.Log.Affiche_Message(ev.Lignes_Log[0], Journal::Voyant_Defaut);
    for (std::size_t k = 1; k < ev.Lignes_Log.size(); ++k)
        s.Log.Ecrit_Log(ev.Lignes_Log[k], Journal::Voyant_Neutre);
    s.Evenements.Publier();
}

// Every joint value the elements hold now.
Valeurs_Articulations Articulations_Courantes(const Definition_Machine& m) {
    Valeurs_Articulations q{};
    for (std::size_t i = 0; i < q.size() && i < m.Elements.size(); ++i)
        q[i] = m.Elements[i].Valeur;
    return q;
}

// A step of a move found out of travel (at the step or between it and the one before):
// its messages, the step and the step count; the machine stays where the last step within
// travel left it (the caller has not moved it further), placed and drawn.
void Arret_Hors_Course(Simulateur& s, const Articulations_Controlees& a, const Depassement& d, int pas,
                       int nombre) {
    bool tripode = true;
    for (int k = 0; k < a.Pilotes; ++k)
        if (a.Elements[static_cast<std::size_t>(k)] == d.Element) tripode = false;
    Message_Hors_Course(s, d.Element, d.Valeur, tripode, true, pas, nombre);
    Calcule_Placements(s);
    Redessiner_Mouvement(s, Moment_Image::Arret);
}

// The step out of travel at or before step values `q` (whose predecessor is `q_prec`, and
// `entre(t)` the values between them), when the checks along the move are on. `sans_risque`:
// no joint can reach a limit between the two (Pas_Sans_Risque), the search is skipped.
template <class Fonction>
Depassement Controler_Pas(Simulateur& s, const Articulations_Controlees& a,
                          const Valeurs_Articulations& q_prec, const Valeurs_Articulations& q,
                          Fonction&& entre, bool sans_risque = false) {
    if (!s.Controle_Trajet || a.Nombre == 0) return {};
    const Definition_Machine& m = s.Machine_Courante;
    Depassement d = sans_risque ? Depassement{} : Chercher_Entre_Pas(m, a, entre, q_prec, q, s.Suivi);
    if (!d.Trouve()) {
        const int e = Premier_Hors_Course(m, a, q);
        for (int k = 0; k < a.Nombre && e >= 0; ++k)
            if (a.Elements[static_cast<std::size_t>(k)] == e) d = {e, Valeur_Controlee(a, k, q), 1.0};
    }
    Noter_Marges(m, a, q, s.Suivi);
    return d;
}

// The collision found by the last check: its event, the two log lines (the second names
// the pair), the pair drawn in red until the next move.
void Signaler_Collision(Simulateur& s) {
    s.Suivi.Collision_Signalee = true;
    const Resultat_Collision& r = s.Derniere_Collision;
    const std::string paire = Ligne_Paire_Collision(s, r);
    s.Evenements.Ajouter(Genre_Evenement::Collision, [&](Evenement_Execution& ev) {
        ev.Corps_1 = Nom_Corps(r, s.Machine_Courante.Elements);
        ev.Corps_2 = Nom_Obstacle(r);
        ev.Lignes_Log = {" Collision", paire};
    });
    s.Paire_Collision = {r.Corps, r.Element, r.Contre};
    s.Log.Affiche_Message(" Collision", Journal::Voyant_Defaut);
    s.Log.Ecrit_Log(paire, Journal::Voyant_Neutre);
    Redessiner_Mouvement(s, Moment_Image::Arret);
}

// A collision in a run that goes on after faults: reported once per block, the move goes on.
void Signaler_Collision_Continue(Simulateur& s) {
    if (!s.Suivi.Collision_Signalee) Signaler_Collision(s);
}

// Every joint back to `q` (a run that goes on after a refused target: the machine stays
// where the move found it), placed and drawn.
void Reposer_Articulations(Simulateur& s, const Valeurs_Articulations& q) {
    auto& el = s.Machine_Courante.Elements;
    for (std::size_t i = 1; i < q.size() && i < el.size(); ++i)
        el[i].Valeur = q[i];
    Calcule_Placements(s);
    Redessiner_Mouvement(s, Moment_Image::Arret);
}

// A new move: the pair of the last collision is no longer shown in red.
void Debut_Mouvement(Simulateur& s) {
    s.Log.Eteindre_Voyants();
    s.Paire_Collision = {};
}

void Poser_Axes(Simulateur& s, const Valeurs_Axes& a) {
    const int n = Derniers_Pilotes(s.Machine_Courante);
    for (int i = 1; i <= n; ++i)
        s.Machine_Courante.Elements[static_cast<std::size_t>(i)].Valeur = a[static_cast<std::size_t>(i)];
}

bool Collision(Simulateur& s) {
    return s.Panel.CheckBox && Controle_Collision(s);
}

// The checks of a step where the machine now stands: the collision check ("Box controle"),
// then the clearance (Calcul du jeu) on the placements the check computed. True on a
// collision.
bool Controler_Position(Simulateur& s) {
    const bool touche = Collision(s);
    Mesurer_Jeu(s, s.Panel.CheckBox);
    return touche;
}

// After a step of an axis move (or its end, `moment`): placement, redraw, the checks; a
// collision is reported (once per block in a run that goes on after faults). True when the
// step collided.
bool Pas_Axes_En_Collision(Simulateur& s, Moment_Image moment) {
    Calcule_Placements(s);
    Redessiner_Mouvement(s, moment);
    if (!Controler_Position(s)) return false;
    if (s.Continuer_Apres_Defaut)
        Signaler_Collision_Continue(s);
    else
        Signaler_Collision(s);
    return true;
}

// The end of a move: outside a block of a run (which gathers its moves' warnings and
// reports them once), the warnings it raised.
void Fin_Mouvement(Simulateur& s) {
    if (!s.Bloc_En_Cours) Signaler_Avertissements(s);
}

// The end of a pose move that got past the target check, the machine placed and drawn
// where it stopped: Position_Courante takes `position` (program coordinates; `atteinte`
// when the machine stands there), the events get through, the boxes and the graph are
// refreshed, and the X, Y, Z of `Cible` take the tool tip reached.
void Terminer_Deplacement(Simulateur& s, const Position_Outil& position, bool atteinte,
                          Position_Outil& Cible) {
    Synchronise_Position(s);
    s.Position_Courante = position;
    s.Position_Courante_Atteinte = atteinte;
    s.Ui->Traiter_Evenements();
    Affiche_Position_Absolue(s);
    Affiche_Axes(s);
    Cible.X = s.Broche.Pointe_Outil.X;
    Cible.Y = s.Broche.Pointe_Outil.Y;
    Cible.Z = s.Broche.Pointe_Outil.Z;
    Fin_Mouvement(s);
}

} // namespace

void Calcule_Placements(Simulateur& s) {
    Calcule_Placements(s.Machine_Courante, s.Piece, s.Broche);
}

int Pourcentage_Course(double valeur, int32_t mini, int32_t maxi) {
    if (mini == maxi) return 0;
    const double p = Arrondi_Pair((valeur - mini) / (static_cast<double>(maxi) - mini) * 100.0);
    return static_cast<int>(std::clamp(p, -1e6, 1e6));
}

int Nombre_Pas(const Definition_Machine& machine, const Valeurs_Axes& depart, const Valeurs_Axes& cible,
               int increment) {
    const double d = std::max(increment, 1);
    const int dernier = Derniers_Pilotes(machine);
    double n = 1;
    auto parcourir = [&](bool lineaires_seuls) {
        for (int i = 1; i <= dernier; ++i) {
            const auto& e = machine.Elements[static_cast<std::size_t>(i)];
            if (lineaires_seuls && e.Type_axe != Axe_Lineaire_Chaine) continue;
            const double c = Arrondi_Pair(
                std::fabs(cible[static_cast<std::size_t>(i)] - depart[static_cast<std::size_t>(i)]) / d);
            if (c > n) n = c;
        }
    };
    parcourir(true);
    if (n == 1) parcourir(false);
    // A count beyond 16 bits, or one made of a non-finite change, is capped.
    if (!(n <= 32767)) n = 32767;
    return static_cast<int>(n);
}

bool Deplacer_Outil(Simulateur& s, Position_Outil& Cible, const Vecteur& Cible_UVW, bool OverTravel) {
    auto& m = s.Machine_Courante;
    auto& el = m.Elements;
    Debut_Mouvement(s);
    const Position_Outil P0 = s.Position_Courante;
    const Vecteur U0 = s.Position_UVW;
    const int dernier = Dernier_Axe(m);
    Valeurs_Axes A0{};
    for (int i = 1; i <= dernier; ++i)
        A0[static_cast<std::size_t>(i)] = el[static_cast<std::size_t>(i)].Valeur;
    s.Axes_Precedents = A0;
    s.Cible_Atteinte = false;
    // Every joint where the machine stands: the checks along the move start from there.
    const Valeurs_Articulations q_depart = Articulations_Courantes(m);

    // A tool axis of no length is no direction: the wrist would take any angle.
    if (Axe_Outil_Nul_Sur_Trajet(P0, Cible)) {
        s.Evenements.Ajouter(Genre_Evenement::Cible_Refusee,
                             [](Evenement_Execution& ev) { ev.Lignes_Log.push_back(Texte_Axe_Outil_Nul); });
        s.Log.Affiche_Message(Texte_Axe_Outil_Nul, Journal::Voyant_Defaut);
        return false;
    }

    const Valeurs_Axes A1 = CalculPosition(m, s.Piece, Cible, Cible_UVW);
    // The joints checked at the target and along the move: none with OverTravel, which
    // skips every travel check of a pose move.
    const Articulations_Controlees controle =
        OverTravel ? Articulations_Controlees{} : Articulations_A_Controler(m);

    if (!OverTravel) {
        for (int i = 1; i <= dernier; ++i) {
            if (Hors_Course(A1[static_cast<std::size_t>(i)], el[static_cast<std::size_t>(i)])) {
                Message_Hors_Course(s, i, A1[static_cast<std::size_t>(i)], false, true);
                // The kinematics left the target's struts in the elements.
                if (s.Continuer_Apres_Defaut) Reposer_Articulations(s, q_depart);
                return false;
            }
        }
        // The struts, then the strut joints whose travel is narrower than a turn.
        for (int k = controle.Pilotes; k < controle.Nombre; ++k) {
            const int i = controle.Elements[static_cast<std::size_t>(k)];
            const auto& e = el[static_cast<std::size_t>(i)];
            if (Hors_Course(e.Valeur, e)) {
                Message_Hors_Course(s, i, e.Valeur, true, true);
                // The machine is shown in the refused pose; a run that goes on starts the
                // next move where this one found the machine.
                if (s.Continuer_Apres_Defaut) {
                    Reposer_Articulations(s, q_depart);
                    return false;
                }
                Poser_Axes(s, A1);
                Calcule_Placements(s);
                Redessiner_Mouvement(s, Moment_Image::Arret);
                return false;
            }
        }
    }

    const int n = Nombre_Pas(m, A0, A1, s.Panel.SliderIncrement);
    // The pose and U V W of step k (not necessarily whole: the checks sample between steps).
    auto pose = [&](double k) {
        return Position_Outil{P0.X + k * (Cible.X - P0.X) / n, P0.Y + k * (Cible.Y - P0.Y) / n,
                              P0.Z + k * (Cible.Z - P0.Z) / n, P0.I + k * (Cible.I - P0.I) / n,
                              P0.J + k * (Cible.J - P0.J) / n, P0.K + k * (Cible.K - P0.K) / n};
    };
    auto uvw = [&](double k) {
        return Vecteur{U0.X + k * (Cible_UVW.X - U0.X) / n, U0.Y + k * (Cible_UVW.Y - U0.Y) / n,
                       U0.Z + k * (Cible_UVW.Z - U0.Z) / n};
    };
    bool resultat = true;
    bool collision = false;
    Valeurs_Axes Ak = A0;
    Valeurs_Articulations q_prec = q_depart;
    Position_Outil machine_prec = Pose_Machine(s.Piece, P0);
    for (int k = 1; k <= n; ++k) {
        const Position_Outil Pk = pose(k);
        const Valeurs_Articulations q = Articulations_Pose(m, s.Piece, Pk, uvw(k), q_prec[4]);
        const Position_Outil machine = Pose_Machine(s.Piece, Pk);
        const bool sans_risque =
            s.Controle_Trajet && Pas_Sans_Risque(m, controle, q_prec, q, machine_prec, machine);
        machine_prec = machine;
        const Depassement d = Controler_Pas(
            s, controle, q_prec, q,
            [&](double t) {
                return Articulations_Pose(m, s.Piece, pose(k - 1 + t), uvw(k - 1 + t), q_prec[4]);
            },
            sans_risque);
        if (d.Trouve()) {
            // The machine stays at the last step within travel, and the next move starts there.
            Ecrire_Verins(m, q_prec);
            Arret_Hors_Course(s, controle, d, k, n);
            s.Axes_Courants = Ak;
            Terminer_Deplacement(s, pose(k - 1), true, Cible);
            return false;
        }
        if (s.Controle_Trajet && m.Saut_C_Max > 0 && std::fabs(q[4] - q_prec[4]) > m.Saut_C_Max &&
            !s.Suivi.Saut_C) {
            s.Suivi.Saut_C = true;
            s.Suivi.C_Avant = q_prec[4];
            s.Suivi.C_Apres = q[4];
        }
        Ak = Slots_Axes(q);
        Ecrire_Verins(m, q);
        Poser_Axes(s, Ak);
        q_prec = q;
        s.Evenements.Compter_Pas();
        if (s.Sur_Pas) s.Sur_Pas(Pk, k, n);
        Redessiner_Mouvement(s, Moment_Image::Pas);
        if (Controler_Position(s)) {
            resultat = false;
            if (s.Continuer_Apres_Defaut) {
                Signaler_Collision_Continue(s);
                continue;
            }
            Affiche_Position_Absolue(s);
            Signaler_Collision(s);
            s.Axes_Courants = Ak;
            collision = true;
            break;
        }
    }
    if (!collision) {
        s.Axes_Courants = Ak;
        if (Collision(s)) {
            if (!s.Continuer_Apres_Defaut || !s.Suivi.Collision_Signalee) Signaler_Collision(s);
            resultat = false;
        } else if (resultat) {
            s.Log.Allumer_Voyant(Journal::Voyant_Fait);
        }
    }

    Calcule_Placements(s);
    Redessiner_Mouvement(s, Moment_Image::Fin_Mouvement);
    s.Cible_Atteinte = !collision;
    Terminer_Deplacement(s, Cible, !collision, Cible);
    return resultat;
}

bool Execute_mouvement(Simulateur& s, bool OverTravel) {
    auto& m = s.Machine_Courante;
    auto& el = m.Elements;
    Debut_Mouvement(s);
    s.Cible_Atteinte = false;
    const int dernier = Dernier_Axe(m);
    if (!OverTravel) {
        for (int i = 1; i <= dernier; ++i) {
            if (Hors_Course(s.Axes_Courants[static_cast<std::size_t>(i)], el[static_cast<std::size_t>(i)])) {
                Message_Hors_Course(s, i, s.Axes_Courants[static_cast<std::size_t>(i)], false, false);
                return false;
            }
        }
    }
    // The elements leave the pose Position_Courante names.
    s.Position_Courante_Atteinte = false;
    bool defaut = false;
    const int n = Nombre_Pas(m, s.Axes_Precedents, s.Axes_Courants, s.Panel.SliderIncrement);
    const int pilotes = Derniers_Pilotes(m);
    const Articulations_Controlees controle = Articulations_A_Controler(m);
    Valeurs_Articulations q_prec = Articulations_Courantes(m);
    Valeurs_Axes pas{};
    for (int i = 1; i <= pilotes; ++i)
        pas[static_cast<std::size_t>(i)] =
            (s.Axes_Courants[static_cast<std::size_t>(i)] - s.Axes_Precedents[static_cast<std::size_t>(i)]) /
            n;
    for (int k = 1; k <= n; ++k) {
        // The driven axes of this step (each adds its change over n), and the struts the
        // platform they place then needs.
        Valeurs_Axes ak{};
        for (int i = 1; i <= pilotes; ++i)
            ak[static_cast<std::size_t>(i)] =
                el[static_cast<std::size_t>(i)].Valeur + pas[static_cast<std::size_t>(i)];
        const Valeurs_Articulations q = Articulations_Axes(m, ak);
        const Depassement d = Controler_Pas(s, controle, q_prec, q, [&](double t) {
            Valeurs_Axes a{};
            for (int i = 1; i <= pilotes; ++i)
                a[static_cast<std::size_t>(i)] =
                    q_prec[static_cast<std::size_t>(i)] + t * pas[static_cast<std::size_t>(i)];
            return Articulations_Axes(m, a);
        });
        if (d.Trouve()) {
            Arret_Hors_Course(s, controle, d, k, n);
            Fin_Mouvement(s);
            return false;
        }
        for (int i = 1; i <= pilotes; ++i)
            el[static_cast<std::size_t>(i)].Valeur += pas[static_cast<std::size_t>(i)];
        // The struts follow the platform the column now carries.
        Ecrire_Verins(m, q);
        q_prec = Articulations_Courantes(m);
        s.Ui->Traiter_Evenements();
        s.Evenements.Compter_Pas();
        const bool collision = Pas_Axes_En_Collision(s, Moment_Image::Pas);
        if (s.Sur_Pas) s.Sur_Pas(Pose_Programme_Courante(s), k, n);
        if (collision) {
            defaut = true;
            if (s.Continuer_Apres_Defaut) continue;
            Fin_Mouvement(s);
            return false;
        }
    }
    s.Cible_Atteinte = true;
    if (Pas_Axes_En_Collision(s, Moment_Image::Fin_Mouvement) || defaut) {
        Fin_Mouvement(s);
        return false;
    }
    Affiche_Position_Absolue(s);
    // The boxes labelled V1, V2, V3, C, A show those axes, as after a pose move: the struts
    // follow the platform at every step, so their values are the machine's.
    Ecrire_Boites_Axes(s);
    s.Log.Allumer_Voyant(Journal::Voyant_Fait);
    Fin_Mouvement(s);
    return true;
}

void Signaler_Avertissements(Simulateur& s) {
    Suivi_Bloc& suivi = s.Suivi;
    if (suivi.Element_Proche >= 0) {
        const int i = suivi.Element_Proche;
        const bool tripode = i >= 7;
        const std::string ligne = std::string(tripode ? " Attention Axe Tripode " : " Attention Axe ") +
                                  std::to_string(i) + " proche de sa course : reste " +
                                  Texte_Milliers(suivi.Reste);
        s.Log.Ecrit_Log(ligne, Journal::Voyant_Neutre);
        s.Evenements.Ajouter(Genre_Evenement::Proche_Limite, [&](Evenement_Execution& ev) {
            ev.Element = i;
            ev.Nom_Element = s.Machine_Courante.Elements[static_cast<std::size_t>(i)].Nom;
            ev.Valeur = suivi.Reste;
            ev.Lignes_Log.push_back(ligne);
        });
    }
    if (suivi.Saut_C) {
        const std::string ligne = " Attention singularité poignet : C passe de " +
                                  Texte_Milliers(suivi.C_Avant) + " à " + Texte_Milliers(suivi.C_Apres);
        s.Log.Ecrit_Log(ligne, Journal::Voyant_Neutre);
        s.Evenements.Ajouter(Genre_Evenement::Singularite_Poignet, [&](Evenement_Execution& ev) {
            ev.Element = 4;
            ev.Nom_Element =
                s.Machine_Courante.Elements.size() > 4 ? s.Machine_Courante.Elements[4].Nom : "C";
            ev.Valeur = suivi.C_Apres - suivi.C_Avant;
            ev.Lignes_Log.push_back(ligne);
        });
    }
    Signaler_Jeu(s);
    suivi = Suivi_Bloc{};
}

Position_Outil Pose_Programme_Courante(const Simulateur& s) {
    const Vecteur& p = s.Broche.Pointe_Outil;
    const Vecteur& a = s.Broche.Axe_Broche_Z;
    return Pose_Programme(s.Piece, {p.X, p.Y, p.Z, a.X, a.Y, a.Z});
}

void Recaler_Position_Courante(Simulateur& s) {
    Calcule_Placements(s);
    s.Position_Courante = Pose_Programme_Courante(s);
    s.Position_Courante_Atteinte = true;
}

bool Axe_Outil_Nul_Sur_Trajet(const Position_Outil& depart, const Position_Outil& cible) {
    const Vecteur a{depart.I, depart.J, depart.K};
    const Vecteur b{cible.I, cible.J, cible.K};
    const double echelle = std::max(Norme(a), Norme(b));
    if (!(echelle > 0.0)) return true;
    const double seuil = 1e-9 * echelle;
    if (Norme(b) <= seuil) return true;
    // The closest point to zero of a + t (b - a), for t in (0, 1].
    const Vecteur d = Soustraire(b, a);
    const double dd = Produit_Scalaire(d, d);
    if (dd == 0.0) return false;
    const double t = -Produit_Scalaire(a, d) / dd;
    if (!(t > 0.0 && t < 1.0)) return false;
    return Norme(Translater(a, d, t)) <= seuil;
}

void Synchronise_Position(Simulateur& s) {
    for (const auto& e : s.Machine_Courante.Elements) {
        if (e.Nom.size() != 1) continue; // the names looked for are one letter
        switch (e.Nom[0]) {
        case 'U':
            s.Position_UVW.X = e.Valeur;
            break;
        case 'V':
            s.Position_UVW.Y = e.Valeur;
            break;
        case 'W':
            s.Position_UVW.Z = e.Valeur;
            break;
        case 'I':
            s.Position_Courante.I = e.Valeur;
            break;
        case 'J':
            s.Position_Courante.J = e.Valeur;
            break;
        case 'K':
            s.Position_Courante.K = e.Valeur;
            break;
        default:
            break;
        }
    }
}

namespace {
// The elements of the five Info Axes boxes: struts V1, V2, V3, then C and A.
constexpr int Elements_Affiches[6] = {0, 9, 12, 15, 4, 5};
} // namespace

namespace {
// A run whose port shows no panel keeps the boxes' values for its end.
bool Boites_Differees(const Simulateur& s) {
    return s.Bloc_En_Cours && !s.Ui->Panneau_Visible();
}

// The texts of the kept values.
void Ecrire_Boites_Absolu(Simulateur& s) {
    auto& attente = s.Boites_En_Attente;
    for (std::size_t k = 0; k < 12; ++k)
        Ecrire_Decimal_Arrondi(s.Panel.AxeAbsolu[k], attente.Valeurs_Absolu[k], 3);
    attente.Absolu = false;
}
void Ecrire_Boites_Machine(Simulateur& s) {
    auto& attente = s.Boites_En_Attente;
    for (std::size_t k = 1; k <= 5; ++k)
        if (attente.Axes_Presents[k]) Ecrire_Decimal(s.Panel.AxeMachine[k], attente.Valeurs_Axes[k]);
    attente.Axes = false;
}
} // namespace

void Ecrire_Boites_Axes(Simulateur& s) {
    const auto& el = s.Machine_Courante.Elements;
    auto& attente = s.Boites_En_Attente;
    for (int k = 1; k <= 5; ++k) {
        const int i = Elements_Affiches[k];
        attente.Axes_Presents[static_cast<std::size_t>(k)] = i < static_cast<int>(el.size());
        if (i < static_cast<int>(el.size()))
            attente.Valeurs_Axes[static_cast<std::size_t>(k)] = el[static_cast<std::size_t>(i)].Valeur;
    }
    if (Boites_Differees(s))
        attente.Axes = true;
    else
        Ecrire_Boites_Machine(s);
}

void Affiche_Axes(Simulateur& s) {
    const auto& el = s.Machine_Courante.Elements;
    Ecrire_Boites_Axes(s);
    std::array<int, 6> p{};
    for (int k = 1; k <= 5; ++k) {
        const int i = Elements_Affiches[k];
        if (i >= static_cast<int>(el.size())) continue;
        const auto& e = el[static_cast<std::size_t>(i)];
        p[static_cast<std::size_t>(k)] = Pourcentage_Course(e.Valeur, e.Mini_axe, e.Maxi_axe);
    }
    std::move(s.Historique_Axes.begin() + 1, s.Historique_Axes.end(), s.Historique_Axes.begin());
    s.Historique_Axes[99] = p;
}

void Affiche_Position_Absolue(Simulateur& s) {
    const Vecteur v[4] = {s.Broche.Pointe_Outil, s.Broche.Axe_Broche_X, s.Broche.Axe_Broche_Y,
                          s.Broche.Axe_Broche_Z};
    auto& attente = s.Boites_En_Attente;
    for (std::size_t k = 0; k < 4; ++k) {
        attente.Valeurs_Absolu[3 * k] = v[k].X;
        attente.Valeurs_Absolu[3 * k + 1] = v[k].Y;
        attente.Valeurs_Absolu[3 * k + 2] = v[k].Z;
    }
    if (Boites_Differees(s))
        attente.Absolu = true;
    else
        Ecrire_Boites_Absolu(s);
}

void Ecrire_Boites_Differees(Simulateur& s) {
    if (s.Boites_En_Attente.Absolu) Ecrire_Boites_Absolu(s);
    if (s.Boites_En_Attente.Axes) Ecrire_Boites_Machine(s);
}

void CommandGoto(Simulateur& s) {
    if (!s.Machine_Chargee) {
        s.Log.Affiche_Message(Texte_Machine_Absente, Journal::Voyant_Defaut);
        return;
    }
    const auto& d = s.Panel.AxeDestination;
    Position_Outil cible{Lire_Reel(d[1]), Lire_Reel(d[2]), Lire_Reel(d[3]),
                         Lire_Reel(d[4]), Lire_Reel(d[5]), Lire_Reel(d[6])};
    Deplacer_Outil(s, cible, s.Position_UVW, false);
}

} // namespace halvex
