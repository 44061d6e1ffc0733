// halvex-sim: runs an ISO program on a machine without a window, writing every log line
// to stdout, and optionally one CSV row per executed motion block or per step.
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "geometry/texte.h"
#include "iso/editeur_texte.h"
#include "iso/execute_programme.h"
#include "machine/ini.h"
#include "simulation/chargement.h"
#include "simulation/ecriture_csv.h"
#include "simulation/execution_mouvement.h"
#include "simulation/projet.h"
#include "simulation/simulateur.h"

using namespace halvex;

namespace {

volatile std::sig_atomic_t arret_signal = 0;
// The first Ctrl+C asks the run to stop after its block; a second one ends the process.
extern "C" void Sur_Interruption(int) {
    arret_signal = 1;
    std::signal(SIGINT, SIG_DFL);
}

const char* const Usage =
    "Usage : halvex-sim [options] [PROGRAMME.nc]\n"
    "Simule un programme ISO sur une machine, sans fenêtre.\n"
    "  --dossier DIR          dossier programme contenant Halvex.ini et Machine_def/\n"
    "                         (défaut : le dossier du programme)\n"
    "  --machine N            machine numéro N de Halvex.ini (section \"Machine\"+N), défaut 1\n"
    "  --origine X,Y,Z,ED     origine programme, quatre nombres (défaut 0,0,0,0)\n"
    "  --piece FICHIER.stl    pièce, chargée après la machine et l'origine\n"
    "  --unite-piece U        unité du fichier de la pièce : mm (défaut), m ou pouce\n"
    "  --increment N          pas de \"Vitesse  Simulation\", 1..50 (défaut 10)\n"
    "  --sans-collision       \"Box controle\" désactivé (activé par défaut)\n"
    "  --sans-controle-outil  \"Contrôle outil et porte-outil\" désactivé : seul l'élément de\n"
    "                         collision et les éléments supplémentaires de la machine sont\n"
    "                         contrôlés (activé par défaut)\n"
    "  --sans-grille          \"Grille Z\" désactivé (activé par défaut)\n"
    "  --zgrille Z            hauteur de la grille (défaut 0)\n"
    "  --projet FICHIER.prj   ouvre ce projet au lieu des options ci-dessus\n"
    "  --csv FICHIER          une ligne par bloc de mouvement exécuté\n"
    "  --csv-pas FICHIER      une ligne par pas d'interpolation de chaque mouvement\n"
    "                         (mouvements, cordes des arcs, axes des changements d'outil)\n"
    "  --iso-etendu           lecture \"ISO étendu\" : G-code standard des post-processeurs\n"
    "                         (commentaires, G90/G91, G20, G2/G3, cycles G81 à G83...)\n"
    "  --help                 cette aide\n"
    "Ordre : options et hauteur de grille, machine N (avec son déplacement initial),\n"
    "        origine, pièce, programme.\n"
    "Sortie standard : chaque ligne du journal, dans l'ordre.\n"
    "Code de sortie : 0 fin du programme atteinte, chaque bloc simulé ; 1 arrêt (mouvement\n"
    "                 refusé, collision, erreur outil) ; 2 erreur d'utilisation ou de mise\n"
    "                 en place (fichier absent, illisible ou refusé, pièce sans facette,\n"
    "                 contrôle de collision impossible, écriture impossible) ;\n"
    "                 3 fin atteinte avec des blocs non simulés.\n";

int Erreur(const std::string& message) {
    std::cerr << "halvex-sim : " << message << '\n';
    return 2;
}

// Headless port: Escape has no meaning here, SIGINT asks the run to stop.
class Interface_Console : public Interface_Utilisateur {
  public:
    explicit Interface_Console(Simulateur*& s) : s_(s) {}
    void Redessiner() override {}
    void Traiter_Evenements() override {
        if (arret_signal && s_) s_->Arret_Demande = true;
    }
    void Boite_Message(const std::string& titre, const std::string& texte) override {
        std::cerr << titre << " : " << texte << '\n';
    }
    bool Panneau_Visible() const override { return false; }

  private:
    Simulateur*& s_;
};

// The editor with a progress count on a terminal's stderr. Every block passes here, so a
// stop request is seen even in a stretch of blocks that do not move.
class Editeur_Console : public Editeur_Texte {
  public:
    using Editeur_Texte::Editeur_Texte;
    Simulateur* Sim = nullptr;
    void Selectionner_Ligne(int i) override {
        Editeur_Texte::Selectionner_Ligne(i);
        if (arret_signal && Sim) Sim->Arret_Demande = true;
        if (terminal_) std::cerr << "\r" << (i + 1) << " / " << Nombre_Lignes() << std::flush;
    }
    bool terminal_ = isatty(STDERR_FILENO) != 0;
};

std::string Dossier_Executable() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : Trouver_Dossier_Programme(exe.parent_path().string());
}

bool Lire_Fichier_Texte(const std::string& chemin, std::string& texte) {
    if (!Fichier_Existe(chemin)) return false; // missing, a folder, or unreadable
    std::ifstream f(chemin, std::ios::binary);
    if (!f) return false;
    texte.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

std::string Csv(double v) {
    return Texte_Decimal(v);
}

struct Sorties_Csv {
    std::string Blocs; // --csv
    std::string Pas;   // --csv-pas
};

int Executer(Simulateur& s, Editeur_Console& editeur, const std::string& programme, const Sorties_Csv& csv);

// One number written whole ("12", "-0.5", "1e3"): nothing else around it but blanks, and
// finite ("nan" and "inf" are no positions).
bool Nombre_Entier_Texte(const std::string& texte) {
    std::string t = Sans_Blancs(texte);
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    double v = 0;
    const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return !t.empty() && ec == std::errc() && fin == t.data() + t.size() && std::isfinite(v);
}

// "X,Y,Z,ED": exactly four numbers.
bool Origine_Valide(const std::string& texte) {
    std::string reste = texte;
    for (int i = 0; i < 4; ++i) {
        const auto virgule = reste.find(',');
        if ((virgule == std::string::npos) != (i == 3)) return false;
        if (!Nombre_Entier_Texte(reste.substr(0, virgule))) return false;
        if (virgule != std::string::npos) reste.erase(0, virgule + 1);
    }
    return true;
}

int Principal(int argc, char** argv);

} // namespace

// Every failure ends with a message and exit 2, never with an abort: what the standard
// library throws (a stream, the file system, memory) is caught here.
int main(int argc, char** argv) {
    try {
        return Principal(argc, argv);
    } catch (const std::exception& e) {
        return Erreur(std::string("erreur inattendue : ") + e.what());
    } catch (...) {
        return Erreur("erreur inattendue");
    }
}

namespace {

int Principal(int argc, char** argv) {
    std::string dossier, origine = "0,0,0,0", piece, projet, programme, zgrille = "0", unite;
    Sorties_Csv csv;
    int machine = 1, increment = 10;
    bool collision = true, grille = true, controle_outil = true, iso_etendu = false;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto valeur = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return 0;
        } else if (a == "--dossier") {
            if (!valeur(dossier)) return Erreur("--dossier attend un dossier");
        } else if (a == "--machine") {
            if (!valeur(v)) return Erreur("--machine attend un numéro");
            const auto n = Lire_Entier16(v);
            if (!n || *n < 1 || Sans_Blancs(v) != std::to_string(*n))
                return Erreur("numéro de machine invalide : " + v);
            machine = *n;
        } else if (a == "--origine") {
            if (!valeur(origine)) return Erreur("--origine attend X,Y,Z,ED");
            if (!Origine_Valide(origine))
                return Erreur("--origine attend quatre nombres X,Y,Z,ED : " + origine);
        } else if (a == "--piece") {
            if (!valeur(piece)) return Erreur("--piece attend un fichier STL");
        } else if (a == "--unite-piece") {
            if (!valeur(unite) || !Facteur_Unite_Piece(unite))
                return Erreur("--unite-piece attend mm, m ou pouce" + (unite.empty() ? "" : " : " + unite));
        } else if (a == "--increment") {
            if (!valeur(v)) return Erreur("--increment attend un nombre de 1 à 50");
            const auto n = Lire_Entier16(v);
            if (!n || *n < 1 || *n > 50 || Sans_Blancs(v) != std::to_string(*n))
                return Erreur("increment hors de 1..50 : " + v);
            increment = *n;
        } else if (a == "--sans-collision") {
            collision = false;
        } else if (a == "--sans-controle-outil") {
            controle_outil = false;
        } else if (a == "--sans-grille") {
            grille = false;
        } else if (a == "--zgrille") {
            if (!valeur(zgrille)) return Erreur("--zgrille attend une hauteur");
        } else if (a == "--projet") {
            if (!valeur(projet)) return Erreur("--projet attend un fichier projet");
        } else if (a == "--csv") {
            if (!valeur(csv.Blocs)) return Erreur("--csv attend un fichier");
        } else if (a == "--csv-pas") {
            if (!valeur(csv.Pas)) return Erreur("--csv-pas attend un fichier");
        } else if (a == "--iso-etendu") {
            iso_etendu = true;
        } else if (!a.empty() && a[0] == '-') {
            return Erreur("option inconnue : " + a + " (voir --help)");
        } else if (programme.empty()) {
            programme = a;
        } else {
            return Erreur("un seul programme à la fois : " + a);
        }
    }

    Simulateur* courant = nullptr;
    Interface_Console ui(courant);
    Simulateur s(ui);
    courant = &s;
    s.Log.Sur_Ligne = [](const std::string& l) { std::cout << l << '\n'; };
    std::signal(SIGINT, Sur_Interruption);

    s.Dossier_Programme = dossier.empty() ? Dossier_Executable() : dossier;
    Editeur_Console editeur("");
    editeur.Sim = &s;
    if (!projet.empty()) {
        if (!Fichier_Existe(projet)) return Erreur("projet introuvable : " + projet);
        if (!Ouvrir_Projet(s, projet, editeur)) return Erreur("projet non ouvert : " + projet);
        if (!s.Machine_Chargee) return Erreur("le projet " + projet + " ne charge aucune machine");
        if (iso_etendu) s.Panel.Iso_Etendu = true;
        if (programme.empty() && s.Fichier_Iso_Courant.empty()) return 0;
        return Executer(s, editeur, programme, csv);
    }

    s.Panel.SliderIncrement = increment;
    s.Panel.CheckBox = collision;
    s.Panel.Controle_Outil = controle_outil;
    s.Panel.CHK = grille;
    s.Panel.Iso_Etendu = iso_etendu;
    Changer_Zgrille(s, zgrille);

    s.Fichier_Ini = Joindre_Chemin(s.Dossier_Programme, "Halvex.ini");
    if (!Fichier_Existe(s.Fichier_Ini)) return Erreur("fichier de réglages introuvable : " + s.Fichier_Ini);
    s.Section_Machine = "Machine" + std::to_string(machine);
    s.Fichier_Machine = Chemin_Machine(s.Dossier_Programme, s.Fichier_Ini, s.Section_Machine);
    if (!Fichier_Existe(s.Fichier_Machine))
        return Erreur("machine " + std::to_string(machine) + " introuvable : " + s.Fichier_Machine);
    if (!Charger_Machine(s, Lire_Ini(s.Section_Machine, "Repertoire", s.Fichier_Ini), s.Fichier_Machine))
        return Erreur("la machine " + s.Fichier_Machine + " n'a pas pu être chargée");

    std::string reste = origine + ",,,,";
    for (int i = 1; i <= 4; ++i) {
        Changer_AxeOrigine(s, i, Gauche_Premier(reste, ","));
        reste = Droite_Premier(reste, ",");
    }
    if (!piece.empty()) {
        if (!Fichier_Existe(piece)) return Erreur("pièce introuvable : " + piece);
        if (!Charger_Piece_Commande(s, piece, unite.empty() ? "mm" : unite))
            return Erreur("pièce refusée : " + piece);
    }
    if (programme.empty()) return 0;
    return Executer(s, editeur, programme, csv);
}

// Runs `programme` (or the program already in the editor when it is empty) and writes the
// CSV rows. Exit code of the run.
int Executer(Simulateur& s, Editeur_Console& editeur, const std::string& programme, const Sorties_Csv& csv) {
    // With "Box controle" on, a run that could check no collision is no check at all.
    if (s.Panel.CheckBox) {
        const std::string impossible = Controle_Collision_Impossible(s);
        if (!impossible.empty()) return Erreur(impossible);
    }
    if (!programme.empty()) {
        std::string texte;
        if (!Lire_Fichier_Texte(programme, texte)) return Erreur("programme illisible : " + programme);
        editeur.Fixer_Texte(texte);
        s.Fichier_Iso_Courant = programme;
    }
    // Both CSV files are written as the run goes, each into a temporary file put in place
    // at the end: a file that cannot be written is said before the run.
    std::optional<Fichier_Flux> blocs;
    if (!csv.Blocs.empty()) {
        blocs.emplace(csv.Blocs);
        if (!blocs->Ouvert()) return Erreur("impossible d'écrire " + csv.Blocs + " : " + blocs->Raison());
        blocs->Ecrire(
            "ligne,x,y,z,i,j,k,axe1,axe2,axe3,axe4,axe5,v1,v2,v3,pointe_x,pointe_y,pointe_z,resultat\n");
        s.Sur_Mouvement = [&](int ligne, const Position_Outil& p, bool ok) {
            std::string r = std::to_string(ligne + 1);
            for (double v : {p.X, p.Y, p.Z, p.I, p.J, p.K})
                r += "," + Csv(v);
            blocs->Ecrire(r + Colonnes_Machine_Csv(s) + (ok ? ",1\n" : ",0\n"));
        };
    }
    std::optional<Fichier_Flux> pas;
    if (!csv.Pas.empty()) {
        pas.emplace(csv.Pas);
        if (!pas->Ouvert()) return Erreur("impossible d'écrire " + csv.Pas + " : " + pas->Raison());
        pas->Ecrire("ligne,pas,x,y,z,i,j,k,axe1,axe2,axe3,axe4,axe5,v1,v2,v3,pointe_x,pointe_y,pointe_z\n");
        s.Sur_Pas = [&](const Position_Outil& p, int k, int) {
            // The tool tip of this very step.
            Calcule_Placements(s);
            std::string r = std::to_string(s.Evenements.Ligne()) + "," + std::to_string(k);
            for (double v : {p.X, p.Y, p.Z, p.I, p.J, p.K})
                r += "," + Csv(v);
            pas->Ecrire(r + Colonnes_Machine_Csv(s) + "\n");
        };
    }
    const bool fin = Simulation_Fichier(s, editeur);
    s.Sur_Pas = nullptr;
    s.Sur_Mouvement = nullptr;
    if (editeur.terminal_) std::cerr << '\n';
    if (blocs && !blocs->Valider())
        return Erreur("impossible d'écrire " + csv.Blocs + " : " + blocs->Raison());
    if (pas && !pas->Valider()) return Erreur("impossible d'écrire " + csv.Pas + " : " + pas->Raison());
    std::cout.flush();
    if (!fin) return 1;
    return s.Evenements.Non_Simules() > 0 ? 3 : 0;
}

} // namespace
