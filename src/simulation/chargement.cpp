// Machine chooser and loaders: definition, meshes, magazine slots, collision partition,
// tools, floor plane and start move; the work piece and the program origin.
#include "simulation/chargement.h"

#include <cmath>
#include <filesystem>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "kinematics/calcul_position.h"
#include "kinematics/placement.h"
#include "machine/definition_machine.h"
#include "machine/import_stl.h"
#include "machine/ini.h"
#include "machine/outils.h"
#include "simulation/collision_machine.h"
#include "simulation/execution_mouvement.h"

namespace halvex {

namespace {

void Fichier_Inexistant(Simulateur& s, const std::string& fichier) {
    s.Log.Ecrit_Log("ATTENTION FICHIER INEXISTANT !!!", Journal::Voyant_Neutre);
    s.Log.Ecrit_Log(fichier, Journal::Voyant_Neutre);
}

// What the port is told while a mesh file is being read: "Lecture de <file name>".
std::string Etape_Lecture(const std::string& fichier) {
    return "Lecture de " + std::filesystem::path(fichier).filename().string();
}

// The port follows the read of a machine mesh. A machine load cannot stop halfway (the
// machine before it is gone already): the answer is not heard.
Suivi_Lecture_STL Suivi_Sans_Abandon(Simulateur& s, const std::string& fichier) {
    return [&s, etape = Etape_Lecture(fichier)](uint64_t lus, uint64_t taille) {
        s.Ui->Suivre_Chargement(etape, lus, taille);
        return true;
    };
}

std::string Repertoire_Choisi(const Simulateur& s) {
    return Lire_Ini(s.Section_Choisie, "Repertoire", s.Fichier_Ini);
}

} // namespace

Vecteur Axe_Rotation_Piece(const Definition_Machine& m) {
    Vecteur v = m.Elements.empty() ? Vecteur{} : m.Elements[0].Vecteur_Axe;
    if (Norme(v) == 0.0) v.Z = 1;
    return v;
}

std::vector<std::string> Ouvrir_Choix_Machine(Simulateur& s) {
    s.Log.Efface_Log();
    s.Vue.Xm = 45;
    s.Vue.Ym = 0;
    s.Vue.Zm = 45;
    s.Vue.Zoom = 0.0018f;
    s.Vue.PosX = 0;
    s.Vue.PosY = 0;
    s.Fichier_Ini = Joindre_Chemin(s.Dossier_Programme, "Halvex.ini");
    auto liste = Init_Liste_Machine(s.Fichier_Ini);
    // The chooser starts on the loaded machine, or on machine 1 before the first load.
    if (s.Fichier_Machine.empty()) {
        s.Section_Choisie = "Machine1";
        s.Fichier_Choisi = Chemin_Machine(s.Dossier_Programme, s.Fichier_Ini, s.Section_Choisie);
    } else {
        s.Section_Choisie = s.Section_Machine;
        s.Fichier_Choisi = s.Fichier_Machine;
    }
    return liste;
}

void Clic_Choix_Machine(Simulateur& s, int ligne, Definition_Machine& Machine_Apercu) {
    // The click chooses; the loaded machine and its file stay until a load succeeds.
    s.Section_Choisie = "Machine" + std::to_string(ligne + 1);
    s.Fichier_Choisi = Chemin_Machine(s.Dossier_Programme, s.Fichier_Ini, s.Section_Choisie);
    if (!Fichier_Existe(s.Fichier_Choisi)) {
        Fichier_Inexistant(s, s.Fichier_Choisi);
        return;
    }
    auto& v = s.Vue;
    const std::string& f = s.Fichier_Choisi;
    v.Xm_base = static_cast<float>(Lire_Reel(Lire_Ini("Machine", "Xm_base", f)));
    v.Ym_base = static_cast<float>(Lire_Reel(Lire_Ini("Machine", "Ym_base", f)));
    v.Zm_base = static_cast<float>(Lire_Reel(Lire_Ini("Machine", "Zm_base", f)));
    v.Zoom_base = static_cast<float>(Lire_Reel(Lire_Ini("Machine", "Zoom_base", f)));
    v.PosX_base = static_cast<float>(Lire_Reel(Lire_Ini("Machine", "PosX_base", f)));
    v.PosY_base = static_cast<float>(Lire_Reel(Lire_Ini("Machine", "PosY_base", f)));
    Vue_Sur_Base(v);
    Apercu_Machine(s, Repertoire_Choisi(s), s.Fichier_Choisi, Machine_Apercu);
}

bool Fermer_Choix_Machine(Simulateur& s) {
    if (!Fichier_Existe(s.Fichier_Choisi)) {
        Fichier_Inexistant(s, s.Fichier_Choisi);
        return false;
    }
    const std::string section = s.Section_Choisie;
    if (!Charger_Machine(s, Repertoire_Choisi(s), s.Fichier_Choisi)) return false;
    s.Section_Machine = section;
    return true;
}

void Apercu_Machine(Simulateur& s, const std::string& Repertoire, const std::string& Fichier,
                    Definition_Machine& Machine) {
    // The trial load reads the views, the grid and the piece colour into its own records:
    // the loaded machine's settings stay as they are.
    Etat_Vue vue;
    Grille grille;
    Couleur_RGB couleur;
    if (!Charger_Definition_Machine(Fichier, Machine, vue, grille, couleur, s.Log)) return;
    s.Log.Ecrit_Log("Previsualisation machine " + Machine.Nom, Journal::Voyant_Neutre);
    const std::string dossier = Dossier_Machine(s.Dossier_Programme, Repertoire);
    for (auto& e : Machine.Elements) {
        Vider_Maillage(e.Maillage);
        Lire_STL(Joindre_Chemin(dossier, e.Fichier), e.Maillage, false, s.Log, *s.Ui);
    }
    if (Machine.PositionMagasin != 0) {
        Vider_Maillage(Machine.Magasin.Maillage);
        Lire_STL(Joindre_Chemin(dossier, Machine.Magasin.Fichier), Machine.Magasin.Maillage, false, s.Log,
                 *s.Ui);
    }
}

bool Definition_Chargeable(Simulateur& s, const std::string& Fichier) {
    Definition_Machine essai;
    Etat_Vue vue;
    Grille grille;
    Couleur_RGB couleur;
    if (!Charger_Definition_Machine(Fichier, essai, vue, grille, couleur, s.Log)) return false;
    if (!Verifier_Cinematique(essai, Fichier, s.Log)) return false;
    const auto slots = static_cast<std::size_t>(std::max<int32_t>(essai.Magasin.Maxi_axe, 0));
    std::vector<Porte_Outil> portes(slots + 1);
    std::vector<Outil> outils(slots + 1);
    Arbre_Outils arbre;
    return Charger_Portes_Outils(Fichier, portes, s.Log) && Charger_Outils(Fichier, outils, arbre, s.Log) &&
           Lire_Comptes_Macro(Fichier, s.Log).has_value();
}

bool Charger_Machine(Simulateur& s, const std::string& Repertoire, const std::string& Fichier) {
    if (!Fichier_Existe(Fichier)) {
        Fichier_Inexistant(s, Fichier);
        return false;
    }
    // A definition the model or the kinematics cannot hold is refused before anything of the
    // loaded machine is touched.
    if (!Definition_Chargeable(s, Fichier)) return false;
    for (int i = 1; i <= 5; ++i) {
        s.Panel.AxeDestination[static_cast<std::size_t>(i)] = "0";
        s.Panel.AxeMachine[static_cast<std::size_t>(i)] = "0";
        s.Axes_Courants[static_cast<std::size_t>(i)] = 0;
        s.Axes_Precedents[static_cast<std::size_t>(i)] = 0;
    }
    s.Log.Efface_Log();
    s.Ui->Reinitialiser_Vue();
    Init_Machine(s, Repertoire, Fichier);
    s.Fichier_Machine = Fichier;
    s.Ui->Dessiner_Chargement();
    // The piece turns about the new machine's element 0; the program origin in force (the
    // origin boxes) stays the frame of the start move, for its travel check, its steps and
    // its collision checks alike, and the move starts from where the tool tip stands.
    s.Piece.Vecteur_Axe = Axe_Rotation_Piece(s.Machine_Courante);
    Recaler_Position_Courante(s);
    Affiche_Position_Absolue(s);
    Synchronise_Position(s);
    s.Log.Eteindre_Voyants();
    s.Trajet_Outil.assign(1, Vecteur{});
    const auto& m = s.Machine_Courante;
    const double depart[6] = {m.Position0.X,    m.Position0.Y,    m.Position0.Z,
                              m.Orientation0.X, m.Orientation0.Y, m.Orientation0.Z};
    for (int i = 0; i < 6; ++i)
        s.Panel.AxeDestination[static_cast<std::size_t>(i + 1)] = Texte_Decimal(depart[i]);
    const auto& d = s.Panel.AxeDestination;
    Position_Outil cible{Lire_Reel(d[1]), Lire_Reel(d[2]), Lire_Reel(d[3]),
                         Lire_Reel(d[4]), Lire_Reel(d[5]), Lire_Reel(d[6])};
    Deplacer_Outil(s, cible, s.Position_UVW, false);
    // Loaded, but the collision check would find nothing to test: said, with the fault lamp.
    const std::string collision = Controle_Collision_Impossible(s);
    if (!collision.empty()) s.Log.Ecrit_Log(collision, Journal::Voyant_Defaut);
    return true;
}

void Init_Machine(Simulateur& s, const std::string& Repertoire, const std::string& Fichier) {
    auto& m = s.Machine_Courante;
    m.Outil_Broche = 0;
    m.Longueur_Outil_Broche = 0;
    s.Panel.LabelAxeMachine = {"", "V1", "V2", "V3", "C", "A"};
    if (!Charger_Definition_Machine(Fichier, m, s.Vue, s.Grille_Sol, s.Piece.Couleur, s.Log)) return;
    const std::string dossier = Dossier_Machine(s.Dossier_Programme, Repertoire);
    for (auto& e : m.Elements) {
        Vider_Maillage(e.Maillage);
        const std::string fichier = Joindre_Chemin(dossier, e.Fichier);
        Lire_STL_Detail(fichier, e.Maillage, true, s.Log, *s.Ui, {}, Suivi_Sans_Abandon(s, fichier));
    }
    const auto slots = static_cast<std::size_t>(std::max<int32_t>(m.Magasin.Maxi_axe, 0));
    s.Outils.assign(slots + 1, Outil{});
    s.Portes_Outils.assign(slots + 1, Porte_Outil{});
    Vider_Maillage(m.Magasin.Maillage);
    if (m.PositionMagasin != 0) {
        for (std::size_t i = 1; i <= slots; ++i) {
            const double a = static_cast<double>(i - 1) * 360.0 / static_cast<double>(slots) * Deg_Vers_Rad;
            const Vecteur p{280.0 * std::sin(a), 280.0 * std::cos(a), 0.0};
            s.Outils[i].Position = s.Portes_Outils[i].Position = p;
            s.Outils[i].Axe = s.Portes_Outils[i].Axe = Vecteur{0, 0, 1};
        }
        const std::string fichier = Joindre_Chemin(dossier, m.Magasin.Fichier);
        Lire_STL_Detail(fichier, m.Magasin.Maillage, true, s.Log, *s.Ui, {}, Suivi_Sans_Abandon(s, fichier));
        m.Magasin.Valeur = 1;
    }
    Partitionner_Element(m.Elements[static_cast<std::size_t>(m.Element_Collision)], true, s.Log);
    Preparer_Collision_Machine(s);
    Charger_Portes_Outils(Fichier, s.Portes_Outils, s.Log);
    Charger_Outils(Fichier, s.Outils, s.Arbre, s.Log);
    Init_Plan_Grille(s.Grille_Sol, Lire_Reel(s.Panel.Zgrille));
    s.Machine_Chargee = true;
}

std::optional<double> Facteur_Unite_Piece(std::string_view nom) {
    for (const auto& u : Unites_Piece)
        if (nom == u.Nom) return u.Facteur;
    return std::nullopt;
}

bool Charger_Piece(Simulateur& s, const std::string& Fichier, double Angle, const Vecteur& Origine,
                   const std::string& Unite, bool Demander_Unite) {
    s.Log.Efface_Log();
    // The user may abandon a long load: the piece loaded before then stays as it was.
    const std::string lecture = Etape_Lecture(Fichier);
    const auto abandon = [&s, &Fichier] {
        s.Log.Ecrit_Log("Chargement annulé : " + Fichier, Journal::Voyant_Neutre);
        return false;
    };
    // Read aside: the piece loaded before stays until this one is known to be sound.
    Maillage lu;
    const Lecture_STL r =
        Lire_STL_Detail(Fichier, lu, true, s.Log, *s.Ui, {}, [&](uint64_t lus, uint64_t taille) {
            return s.Ui->Suivre_Chargement(lecture, lus, taille);
        });
    if (r.Annulee) return abandon();
    if (r.Absent || r.Erreur != 0 || lu.NbFacettes == 0) {
        std::string raison;
        if (r.Erreur != 0) {
            raison = "erreur de lecture (Error #" + std::to_string(r.Erreur) + ")";
        } else {
            raison = r.Absent ? "fichier inexistant" : "aucune facette";
            s.Ui->Boite_Message("Pièce refusée", (r.Absent ? "Fichier STL inexistant :\n"
                                                           : "Aucune facette dans le fichier STL :\n") +
                                                     Fichier);
        }
        s.Log.Ecrit_Log("Pièce refusée : " + raison + " : " + Fichier, Journal::Voyant_Defaut);
        return false;
    }
    std::string unite = Facteur_Unite_Piece(Unite) ? Unite : "mm";
    const Boite_Orientee brute = [&] {
        Journal muet;
        return Boite_Maillage(lu, muet);
    }();
    const auto& h = brute.Demi_Longueurs;
    if (Demander_Unite && 2 * h[0] < 2 && 2 * h[1] < 2 && 2 * h[2] < 2) {
        // STL holds no unit: a piece drawn in metres or inches would load tiny without a word.
        std::vector<std::string> choix;
        for (const auto& u : Unites_Piece)
            choix.emplace_back(u.Nom);
        const int k = s.Ui->Question("Unité de la pièce",
                                     "La pièce mesure " + Texte_Milliers(2 * h[0]) + " × " +
                                         Texte_Milliers(2 * h[1]) + " × " + Texte_Milliers(2 * h[2]) +
                                         " : dans quelle unité le fichier est-il écrit ?\n" + Fichier,
                                     choix);
        if (k >= 0 && k < static_cast<int>(choix.size())) unite = choix[static_cast<std::size_t>(k)];
    }
    const double facteur = *Facteur_Unite_Piece(unite);
    if (facteur != 1.0)
        for (auto& p : lu.Sommets)
            p = Vecteur{p.X * facteur, p.Y * facteur, p.Z * facteur};

    // The partition is built aside too, its log lines kept until the piece is taken: the
    // user may still abandon the load when it ends.
    const uint64_t taille = std::max<uint64_t>(static_cast<uint64_t>(lu.NbFacettes), 1);
    const std::string repartition =
        "Répartition des facettes de " + std::filesystem::path(Fichier).filename().string();
    if (!s.Ui->Suivre_Chargement(repartition, 0, taille)) return abandon();
    Element_Machine partie;
    partie.Maillage = std::move(lu);
    std::vector<std::string> lignes;
    {
        Journal journal;
        journal.Sur_Ligne = [&lignes](const std::string& l) { lignes.push_back(l); };
        Partitionner_Element(partie, false, journal);
    }
    if (!s.Ui->Suivre_Chargement(repartition, taille, taille)) return abandon();
    for (const std::string& l : lignes)
        s.Log.Ecrit_Log(l, Journal::Voyant_Neutre);

    s.Piece.Maillage = std::move(partie.Maillage);
    s.Piece.Maillage.Version = Nouvelle_Version_Maillage();
    s.Piece.Boites = std::move(partie.Boites);
    s.Piece.Boite_Englobante = partie.Boite_Englobante;
    s.Piece.Nom = r.Nom;
    s.Piece.Type_axe = Axe_Piece;
    s.Piece.Origine = Origine;
    s.Piece.Valeur = Angle;
    s.Piece.Vecteur_Axe = Axe_Rotation_Piece(s.Machine_Courante);
    s.Piece_Chargee = true;
    // The piece stands at the program origin from now on, for the very next move.
    Appliquer_Origine(s);
    s.Unite_Piece = unite;
    const auto& d = s.Piece.Boite_Englobante.Demi_Longueurs;
    s.Log.Ecrit_Log("Pièce : " + std::to_string(s.Piece.Maillage.NbFacettes) + " facettes, " +
                        Texte_Milliers(2 * d[0]) + " × " + Texte_Milliers(2 * d[1]) + " × " +
                        Texte_Milliers(2 * d[2]),
                    Journal::Voyant_Neutre);
    return true;
}

bool Charger_Piece_Commande(Simulateur& s, const std::string& Fichier, const std::string& Unite) {
    const auto& o = s.Panel.AxeOrigine;
    const bool charge =
        Charger_Piece(s, Fichier, Lire_Reel(o[4]), Vecteur{Lire_Reel(o[1]), Lire_Reel(o[2]), Lire_Reel(o[3])},
                      Unite.empty() ? "mm" : Unite, Unite.empty());
    if (charge) s.Fichier_Piece = Fichier;
    s.Ui->Redessiner();
    return charge;
}

std::string Controle_Collision_Impossible(const Simulateur& s) {
    const auto& m = s.Machine_Courante;
    if (!s.Machine_Chargee || m.Element_Collision < 0 ||
        static_cast<std::size_t>(m.Element_Collision) >= m.Elements.size())
        return {};
    if (m.Elements[static_cast<std::size_t>(m.Element_Collision)].Maillage.NbFacettes > 0) return {};
    return "Contrôle de collision impossible : l'élément " + std::to_string(m.Element_Collision) +
           " n'a pas de maillage";
}

void Decharger_Piece(Simulateur& s) {
    s.Log.Efface_Log();
    Vider_Maillage(s.Piece.Maillage);
    s.Piece.Type_axe = 0;
    s.Piece.Nom.clear();
    s.Piece.Boites.assign(1, Boite{});
    s.Piece_Chargee = false;
    s.Unite_Piece = "mm";
    // The program origin is the origin boxes', piece or not: it stays as they show it.
    Appliquer_Origine(s);
    s.Ui->Redessiner();
}

void Changer_Couleur_Piece(Simulateur& s, int32_t couleur) {
    s.Piece.Couleur = Couleur_Vers_RGB(couleur);
    s.Ui->Redessiner();
}

void Changer_AxeOrigine(Simulateur& s, int i, const std::string& texte) {
    if (i < 1 || i > 4) return;
    s.Panel.AxeOrigine[static_cast<std::size_t>(i)] = texte;
    Appliquer_Origine(s);
    s.Ui->Redessiner();
}

void Appliquer_Origine(Simulateur& s) {
    const auto& o = s.Panel.AxeOrigine;
    s.Piece.Origine = Vecteur{Lire_Reel(o[1]), Lire_Reel(o[2]), Lire_Reel(o[3])};
    s.Piece.Valeur = Lire_Reel(o[4]);
    Calcule_Matrice_Piece(s.Piece);
    if (s.Machine_Chargee) Recaler_Position_Courante(s);
}

void Fixer_Origine(Simulateur& s) {
    for (int i = 1; i <= 3; ++i)
        Changer_AxeOrigine(s, i, s.Panel.AxeAbsolu[static_cast<std::size_t>(i - 1)]);
}

void Changer_Zgrille(Simulateur& s, const std::string& texte) {
    s.Panel.Zgrille = texte;
    Init_Plan_Grille(s.Grille_Sol, Lire_Reel(texte));
}

} // namespace halvex
