// halvex-sim: runs ISO programs on a machine without a window: every log line of a program
// to stdout, optionally CSV rows per motion block or per step and a JSON report; a batch
// of programs, several at once, with one report per program and a summary.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
#include "rapport/rapport.h"

using namespace halvex;

namespace {

// Written by Sur_Interruption and read in three places: the console interface and the console
// editor, which turn it into Arret_Demande on the running simulator, and each batch worker before
// it loads its next program. Only a volatile sig_atomic_t may be written from a signal handler, so
// it carries nothing but the fact of a stop request.
volatile std::sig_atomic_t arret_signal = 0;
// The first Ctrl+C asks the run to stop after its block; a second one ends the process.
extern "C" void Sur_Interruption(int) {
    // Only the flag is set here, because the simulator cannot be touched from a handler. The stop
    // takes effect at the next event check or at the next block the editor selects.
    arret_signal = 1;
    std::signal(SIGINT, SIG_DFL);
}

// Printed on stdout for --help and -h, and on stderr after the message when no program and no
// project were given.
const char* const Usage =
    "Usage : halvex-sim [options] PROGRAMME.nc [PROGRAMME.nc ...]\n"
    "        halvex-sim [options] --projet FICHIER.prj [PROGRAMME.nc ...]\n"
    "Simule des programmes ISO sur une machine, sans fenêtre.\n"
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
    "  --csv FICHIER          une ligne par bloc de mouvement exécuté (un seul programme)\n"
    "  --csv-pas FICHIER      une ligne par pas d'interpolation de chaque mouvement\n"
    "                         (mouvements, cordes des arcs, axes des changements d'outil ;\n"
    "                         un seul programme)\n"
    "  --iso-etendu           lecture \"ISO étendu\" : G-code standard des post-processeurs\n"
    "                         (commentaires, G90/G91, G20, G2/G3, cycles G81 à G83...)\n"
    "  --rapport CHEMIN       rapport JSON de la simulation (docs/rapport.schema.json) ;\n"
    "                         avec plusieurs programmes, un dossier : un rapport par\n"
    "                         programme et resume.json\n"
    "  --continuer            la simulation continue après un défaut : un mouvement refusé\n"
    "                         laisse la machine où le contrôle l'a arrêtée, une collision\n"
    "                         est signalée une fois par bloc et le mouvement va à sa cible,\n"
    "                         une erreur outil laisse la broche telle quelle\n"
    "  --jeu                  calcule le jeu de chaque bloc : la plus petite distance entre\n"
    "                         les corps contrôlés et la pièce (rapport JSON)\n"
    "  --jeu-min D            avec --jeu : un avertissement pour chaque bloc dont le jeu est\n"
    "                         inférieur à D mm (\" Attention jeu 1.250 ligne N : ...\")\n"
    "  -j N                   plusieurs programmes : N simulations à la fois (défaut 1)\n"
    "  --quiet, -q            sur la sortie standard, seulement les avertissements, les\n"
    "                         défauts (précédés de leur ligne) et la ligne de bilan\n"
    "  --version              la version\n"
    "  --help, -h             cette aide\n"
    "Ordre : options et hauteur de grille, machine N (avec son déplacement initial),\n"
    "        origine, pièce, programme. Chaque programme d'un lot part d'une machine\n"
    "        chargée à neuf.\n"
    "Sortie standard : chaque ligne du journal, dans l'ordre ; avec plusieurs programmes,\n"
    "        une ligne par programme : programme, code de sortie, bilan.\n"
    "Code de sortie : 0 fin du programme atteinte, chaque bloc simulé ; 1 arrêt (mouvement\n"
    "                 refusé, collision, erreur outil, Ctrl+C) ou, avec --continuer, au\n"
    "                 moins un défaut ; 2 erreur d'utilisation ou de mise en place (aucun\n"
    "                 programme, fichier absent, illisible ou refusé, pièce sans facette,\n"
    "                 contrôle de collision impossible, écriture impossible) ;\n"
    "                 3 fin atteinte avec des blocs non simulés. Pour un lot, le pire des\n"
    "                 codes (2, puis 1, puis 3, puis 0).\n";

// Returns 2 so that callers can write `return Erreur(...)` both as a process exit code and as the
// engaged value of Lire_Arguments' optional.
int Erreur(const std::string& message) {
    std::cerr << "halvex-sim : " << message << '\n';
    return 2;
}

// Headless port: Escape has no meaning here, SIGINT asks the run to stop.
class Interface_Console : public Interface_Utilisateur {
  public:
    // Takes a reference to the caller's pointer, not a pointer value. The simulator needs this
    // interface in its constructor, and its own address only exists afterwards, so Simuler sets
    // the pointer once the simulator is built.
    explicit Interface_Console(Simulateur*& s) : s_(s) {}
    void Redessiner() override {}
    void Traiter_Evenements() override {
        // The null test covers the time before Simuler has stored the simulator's address.
        if (arret_signal && s_) s_->Arret_Demande = true;
    }
    void Boite_Message(const std::string& titre, const std::string& texte) override {
        std::cerr << titre << " : " << texte << '\n';
    }
    bool Panneau_Visible() const override { return false; }

  private:
    // The referenced pointer variable must outlive this object; in Simuler both are locals of the
    // same call.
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
        // The count is 1-based and "\r" overwrites the same terminal line: i = 0 in a 120-line
        // text shows "1 / 120". Executer ends the line with '\n' after the run.
        if (terminal_) std::cerr << "\r" << (i + 1) << " / " << Nombre_Lignes() << std::flush;
    }
    // Set to false for batch programs, so that parallel runs do not interleave their counters on
    // stderr.
    bool terminal_ = isatty(STDERR_FILENO) != 0;
};

std::string Dossier_Executable() {
    std::error_code ec;
    // Uses the Linux /proc link to the running binary. If it cannot be read, "." is used as is,
    // without Trouver_Dossier_Programme.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : Trouver_Dossier_Programme(exe.parent_path().string());
}

bool Lire_Fichier_Texte(const std::string& chemin, std::string& texte) {
    // Fichier_Existe is checked first, so a folder or a missing path gives false before any stream
    // is opened.
    if (!Fichier_Existe(chemin)) return false; // missing, a folder, or unreadable
    std::ifstream f(chemin, std::ios::binary);
    if (!f) return false;
    texte.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    // Only badbit counts as a failure, because running out of input is the normal way this read
    // ends.
    return !f.bad();
}

std::string Csv(double v) {
    return Texte_Decimal(v);
}

struct Sorties_Csv {
    std::string Blocs; // --csv
    std::string Pas;   // --csv-pas
};

// Everything the command line asks for.
struct Options {
    // Origine and Zgrille stay text and are passed on as text to the origin and grid setters. An
    // empty Unite means mm when the piece is loaded.
    std::string Dossier, Origine = "0,0,0,0", Piece, Projet, Zgrille = "0", Unite, Rapport;
    std::vector<std::string> Programmes;
    Sorties_Csv Csv;
    // Taches is the -j value: how many batch programs run at once, the calling thread included.
    int Machine = 1, Increment = 10, Taches = 1;
    bool Collision = true, Controle_Outil = true, Grille = true, Iso_Etendu = false, Continuer = false,
         Jeu = false, Silencieux = false;
    double Jeu_Min = 0.0;
};

// One number written whole ("12", "-0.5", "1e3"): nothing else around it but blanks, and
// finite ("nan" and "inf" are no positions).
bool Nombre_Entier_Texte(const std::string& texte) {
    // Blanks are removed first, and one leading '+' is dropped because from_chars does not accept
    // it. "+1e3" therefore becomes 1000, while "++1" still fails.
    std::string t = Sans_Blancs(texte);
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    double v = 0;
    const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // All four tests must hold. "12abc" fails because parsing stops before the end, "nan" parses
    // but is not finite, and blank input fails on t.empty().
    return !t.empty() && ec == std::errc() && fin == t.data() + t.size() && std::isfinite(v);
}

// "X,Y,Z,ED": exactly four numbers.
bool Origine_Valide(const std::string& texte) {
    std::string reste = texte;
    for (int i = 0; i < 4; ++i) {
        const auto virgule = reste.find(',');
        // The first three pieces must each end at a comma and the fourth must not. "1,2,3" fails
        // at i = 2, and "1,2,3,4,5" fails at i = 3 because a comma is still found.
        if ((virgule == std::string::npos) != (i == 3)) return false;
        // An empty piece such as the middle of "1,,3,4" fails here, since Nombre_Entier_Texte
        // refuses blank text.
        if (!Nombre_Entier_Texte(reste.substr(0, virgule))) return false;
        if (virgule != std::string::npos) reste.erase(0, virgule + 1);
    }
    return true;
}

// How bad an exit code is: a set-up error, then a fault or a stop, then blocks not
// simulated, then a clean run.
int Gravite(int code) {
    // Ranks exit codes by severity. Any code other than 1, 2 or 3 ranks like 0.
    switch (code) {
    case 2:
        return 3;
    case 1:
        return 2;
    case 3:
        return 1;
    default:
        return 0;
    }
}

int Pire(int a, int b) {
    // Ties keep `a`. For example Pire(3, 1) gives 1 because rank 2 beats rank 1, while Pire(0, 0)
    // stays 0.
    return Gravite(b) > Gravite(a) ? b : a;
}

int Principal(int argc, char** argv);
Resultat_Programme Simuler(const Options& o, const std::string& programme, const std::string& rapport,
                           bool lot);
int Lot(const Options& o);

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

// Reads the command line into `o`; an exit code when the process ends here.
std::optional<int> Lire_Arguments(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument and advances i past it, so the outer loop will not read it as
        // an option or a program. Returns false only when the flag is the last argument; a
        // following "-x" is still taken as the value.
        auto valeur = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return 0;
        } else if (a == "--version") {
            std::cout << "halvex-sim " << HALVEX_VERSION << '\n';
            return 0;
        } else if (a == "--dossier") {
            if (!valeur(o.Dossier)) return Erreur("--dossier attend un dossier");
        } else if (a == "--machine") {
            if (!valeur(v)) return Erreur("--machine attend un numéro");
            const auto n = Lire_Entier16(v);
            // The comparison with to_string requires the canonical spelling: "03", "+3" and "3.0"
            // are refused even when the number itself parses.
            if (!n || *n < 1 || Sans_Blancs(v) != std::to_string(*n))
                return Erreur("numéro de machine invalide : " + v);
            o.Machine = *n;
        } else if (a == "--origine") {
            if (!valeur(o.Origine)) return Erreur("--origine attend X,Y,Z,ED");
            if (!Origine_Valide(o.Origine))
                return Erreur("--origine attend quatre nombres X,Y,Z,ED : " + o.Origine);
        } else if (a == "--piece") {
            if (!valeur(o.Piece)) return Erreur("--piece attend un fichier STL");
        } else if (a == "--unite-piece") {
            // Facteur_Unite_Piece serves only as a validity test here. When the value is missing,
            // the message has no ": value" suffix.
            if (!valeur(o.Unite) || !Facteur_Unite_Piece(o.Unite))
                return Erreur("--unite-piece attend mm, m ou pouce" +
                              (o.Unite.empty() ? "" : " : " + o.Unite));
        } else if (a == "--increment") {
            if (!valeur(v)) return Erreur("--increment attend un nombre de 1 à 50");
            const auto n = Lire_Entier16(v);
            if (!n || *n < 1 || *n > 50 || Sans_Blancs(v) != std::to_string(*n))
                return Erreur("increment hors de 1..50 : " + v);
            o.Increment = *n;
        } else if (a == "--sans-collision") {
            o.Collision = false;
        } else if (a == "--sans-controle-outil") {
            o.Controle_Outil = false;
        } else if (a == "--sans-grille") {
            o.Grille = false;
        } else if (a == "--zgrille") {
            if (!valeur(o.Zgrille)) return Erreur("--zgrille attend une hauteur");
        } else if (a == "--projet") {
            if (!valeur(o.Projet)) return Erreur("--projet attend un fichier projet");
        } else if (a == "--csv") {
            if (!valeur(o.Csv.Blocs)) return Erreur("--csv attend un fichier");
        } else if (a == "--csv-pas") {
            if (!valeur(o.Csv.Pas)) return Erreur("--csv-pas attend un fichier");
        } else if (a == "--iso-etendu") {
            o.Iso_Etendu = true;
        } else if (a == "--rapport") {
            if (!valeur(o.Rapport) || o.Rapport.empty())
                return Erreur("--rapport attend un fichier ou un dossier");
        } else if (a == "--continuer") {
            o.Continuer = true;
        } else if (a == "--jeu") {
            o.Jeu = true;
        } else if (a == "--jeu-min") {
            // Nombre_Entier_Texte has already refused NaN and infinities, so the test only needs
            // to require a value strictly above zero. Giving --jeu-min also switches the clearance
            // computation on.
            if (!valeur(v) || !Nombre_Entier_Texte(v) || !(Lire_Reel(v) > 0.0))
                return Erreur("--jeu-min attend une distance positive en mm" + (v.empty() ? "" : " : " + v));
            o.Jeu = true;
            o.Jeu_Min = Lire_Reel(v);
        } else if (a == "-j" || (a.size() > 2 && a.rfind("-j", 0) == 0 && a[2] != '-')) {
            // With the attached form, v is "4" for "-j4"; for a bare "-j", v stays empty until
            // valeur reads the next argument.
            v = a.size() > 2 ? a.substr(2) : "";
            if (a == "-j" && !valeur(v)) return Erreur("-j attend un nombre de simulations à la fois");
            const auto n = Lire_Entier16(v);
            if (!n || *n < 1 || Sans_Blancs(v) != std::to_string(*n))
                return Erreur("-j : nombre invalide : " + v);
            o.Taches = *n;
        } else if (a == "--quiet" || a == "-q") {
            o.Silencieux = true;
        } else if (!a.empty() && a[0] == '-') {
            return Erreur("option inconnue : " + a + " (voir --help)");
        } else {
            o.Programmes.push_back(a);
        }
    }
    // Loading a machine and stopping there would pass for a check that found nothing.
    if (o.Programmes.empty() && o.Projet.empty()) {
        std::cerr << "halvex-sim : aucun programme à simuler\n" << Usage;
        return 2;
    }
    // Each CSV path names a single file, which a second program would have to share.
    if (o.Programmes.size() > 1 && (!o.Csv.Blocs.empty() || !o.Csv.Pas.empty()))
        return Erreur("--csv et --csv-pas : un seul programme à la fois");
    return std::nullopt;
}

int Principal(int argc, char** argv) {
    Options o;
    // An engaged optional means the process ends now with that code: 0 for help or version, 2 for
    // a usage error.
    if (const auto fin = Lire_Arguments(std::vector<std::string>(argv + 1, argv + argc), o)) return *fin;
    // The handler is installed only after argument parsing, so help and usage errors never touch
    // it.
    std::signal(SIGINT, Sur_Interruption);
    // Two or more programs go to the batch path. A project with at most one program stays on the
    // single-run path below.
    if (o.Programmes.size() > 1) return Lot(o);

    // Empty when only --projet was given. Simuler then requires the project to name its own
    // program.
    const std::string programme = o.Programmes.empty() ? std::string() : o.Programmes.front();
    std::string rapport = o.Rapport;
    // A folder given for the report of one program gets the program's report inside.
    std::error_code ec;
    // For example, "--rapport out" where out is a folder and the program is "a/piece.nc" gives
    // "out/piece.json". With only a project, the project's stem is used instead.
    if (!rapport.empty() && std::filesystem::is_directory(rapport, ec))
        rapport =
            (std::filesystem::path(rapport) /
             (std::filesystem::path(programme.empty() ? o.Projet : programme).stem().string() + ".json"))
                .string();
    const Resultat_Programme r = Simuler(o, programme, rapport, false);
    // The message goes to stderr, but the exit code still comes from r, where erreur has already
    // set 2.
    if (!r.Erreur.empty()) Erreur(r.Erreur);
    std::cout.flush();
    return r.Code;
}

// Runs the program in the editor (`programme` read into it first when given) on the
// machine as set up, with the outputs asked for; fills `r`.
void Executer(Simulateur& s, Editeur_Console& editeur, const Options& o, const std::string& programme,
              const std::string& chemin_rapport, Resultat_Programme& r) {
    // Every set-up or write failure below ends the run with code 2, replacing any code the
    // simulation itself produced.
    auto erreur = [&](const std::string& m) {
        r.Code = 2;
        r.Erreur = m;
    };
    // With "Box controle" on, a run that could check no collision is no check at all.
    if (s.Panel.CheckBox) {
        // A non-empty string is the reason no collision could be checked; it becomes the error
        // message.
        const std::string impossible = Controle_Collision_Impossible(s);
        if (!impossible.empty()) return erreur(impossible);
    }
    if (!programme.empty()) {
        std::string texte;
        if (!Lire_Fichier_Texte(programme, texte)) return erreur("programme illisible : " + programme);
        // Only a named program replaces the editor's text. Otherwise the run uses whatever
        // Simuler's project load left in the editor.
        editeur.Fixer_Texte(texte);
        s.Fichier_Iso_Courant = programme;
    }
    const Sorties_Csv& csv = o.Csv;
    // Both CSV files are written as the run goes, each into a temporary file put in place
    // at the end: a file that cannot be written is said before the run.
    std::optional<Fichier_Flux> blocs;
    if (!csv.Blocs.empty()) {
        blocs.emplace(csv.Blocs);
        if (!blocs->Ouvert()) return erreur("impossible d'écrire " + csv.Blocs + " : " + blocs->Raison());
        blocs->Ecrire(
            "ligne,x,y,z,i,j,k,axe1,axe2,axe3,axe4,axe5,v1,v2,v3,pointe_x,pointe_y,pointe_z,resultat\n");
        // The callback captures `blocs` by reference, which is why Sur_Mouvement is cleared after
        // the run, before the optional is destroyed. The ligne value is shifted by one so the CSV
        // shows 1-based line numbers.
        s.Sur_Mouvement = [&](int ligne, const Position_Outil& p, bool ok) {
            std::string l = std::to_string(ligne + 1);
            for (double v : {p.X, p.Y, p.Z, p.I, p.J, p.K})
                l += "," + Csv(v);
            // The last column is 1 for an accepted move and 0 for a refused one.
            blocs->Ecrire(l + Colonnes_Machine_Csv(s) + (ok ? ",1\n" : ",0\n"));
        };
    }
    std::optional<Fichier_Flux> pas;
    if (!csv.Pas.empty()) {
        pas.emplace(csv.Pas);
        if (!pas->Ouvert()) return erreur("impossible d'écrire " + csv.Pas + " : " + pas->Raison());
        pas->Ecrire("ligne,pas,x,y,z,i,j,k,axe1,axe2,axe3,axe4,axe5,v1,v2,v3,pointe_x,pointe_y,pointe_z\n");
        s.Sur_Pas = [&](const Position_Outil& p, int k, int) {
            // The tool tip of this very step.
            Calcule_Placements(s);
            std::string l = std::to_string(s.Evenements.Ligne()) + "," + std::to_string(k);
            for (double v : {p.X, p.Y, p.Z, p.I, p.J, p.K})
                l += "," + Csv(v);
            pas->Ecrire(l + Colonnes_Machine_Csv(s) + "\n");
        };
    }
    // --quiet: the faults and warnings, each line after its program line.
    if (o.Silencieux)
        s.Evenements.Sur_Evenement = [](const Evenement_Execution& e) {
            // Blocks not simulated are counted in the summary but are not printed in quiet mode.
            if (e.Genre == Genre_Evenement::Bloc_Non_Simule) return;
            // The "ligne N :" prefix is added only for events tied to a positive line number.
            const std::string avant = e.Ligne > 0 ? "ligne " + std::to_string(e.Ligne) + " :" : "";
            for (const std::string& l : e.Lignes_Log)
                std::cout << avant << l << '\n';
        };
    std::optional<Rapport_Flux> rapport;
    if (!chemin_rapport.empty()) {
        rapport.emplace(chemin_rapport);
        if (!rapport->Ouvert()) return erreur("impossible d'écrire " + chemin_rapport);
        // Connects the report to the simulator's events before the run starts, so the report sees
        // the whole run.
        rapport->Brancher(s);
    }
    Simulation_Fichier(s, editeur);
    // Both callbacks capture stack locals by reference, so they must be cleared before those
    // locals go out of scope.
    s.Sur_Pas = nullptr;
    s.Sur_Mouvement = nullptr;
    if (editeur.terminal_) std::cerr << '\n';
    const Bilan_Execution& bilan = s.Evenements.Bilan();
    r.Execute = bilan.Termine;
    r.Bilan = bilan;
    r.Comptes = s.Evenements.Comptes();
    // In quiet mode the summary line appears only when the run reported Termine.
    if (o.Silencieux && bilan.Termine) std::cout << bilan.Ligne_Resume << '\n';
    // The end of the text reached, but for a run that went on after faults.
    if (!bilan.Fin || r.Comptes.Defauts > 0)
        r.Code = 1;
    else
        r.Code = r.Comptes.Non_Simules > 0 ? 3 : 0;
    // Valider puts each temporary file in place. The block CSV, the step CSV and the report are
    // committed in that order, and the first failure returns with code 2.
    if (blocs && !blocs->Valider())
        return erreur("impossible d'écrire " + csv.Blocs + " : " + blocs->Raison());
    if (pas && !pas->Valider()) return erreur("impossible d'écrire " + csv.Pas + " : " + pas->Raison());
    if (rapport && !rapport->Valider()) return erreur("impossible d'écrire " + chemin_rapport);
}

// One program from a fresh load: the project, or the machine with its origin and piece;
// then the run and its outputs. `lot`: a program of a batch (no log on stdout, no progress).
Resultat_Programme Simuler(const Options& o, const std::string& programme, const std::string& rapport,
                           bool lot) {
    Resultat_Programme r;
    // Names the result for the batch lines and the summary: the program path, or the project path
    // when no program was given.
    r.Programme = programme.empty() ? o.Projet : programme;
    auto erreur = [&](const std::string& m) {
        r.Code = 2;
        r.Erreur = m;
        return r;
    };
    Simulateur* courant = nullptr;
    Interface_Console ui(courant);
    Simulateur s(ui);
    courant = &s;
    // Log lines go to stdout only for a single, non-quiet run. In a batch, this function attaches
    // no line callback.
    if (!lot && !o.Silencieux) s.Log.Sur_Ligne = [](const std::string& l) { std::cout << l << '\n'; };

    s.Dossier_Programme = o.Dossier.empty() ? Dossier_Executable() : o.Dossier;
    Editeur_Console editeur("");
    editeur.Sim = &s;
    // Batch runs show no progress counter, so parallel runs cannot garble stderr.
    if (lot) editeur.terminal_ = false;
    if (!o.Projet.empty()) {
        if (!Fichier_Existe(o.Projet)) return erreur("projet introuvable : " + o.Projet);
        if (!Ouvrir_Projet(s, o.Projet, editeur)) return erreur("projet non ouvert : " + o.Projet);
        if (!s.Machine_Chargee) return erreur("le projet " + o.Projet + " ne charge aucune machine");
        // With a project, the panel options on the command line are ignored, except that
        // --iso-etendu can switch extended reading on.
        if (o.Iso_Etendu) s.Panel.Iso_Etendu = true;
        // A project run needs a program from somewhere: the command line or the project itself.
        if (programme.empty() && s.Fichier_Iso_Courant.empty())
            return erreur("le projet " + o.Projet + " ne nomme aucun programme");
    } else {
        s.Panel.SliderIncrement = o.Increment;
        s.Panel.CheckBox = o.Collision;
        s.Panel.Controle_Outil = o.Controle_Outil;
        s.Panel.CHK = o.Grille;
        s.Panel.Iso_Etendu = o.Iso_Etendu;
        // The grid height is applied before the machine is loaded, matching the set-up order given
        // in the help text.
        Changer_Zgrille(s, o.Zgrille);

        s.Fichier_Ini = Joindre_Chemin(s.Dossier_Programme, "Halvex.ini");
        if (!Fichier_Existe(s.Fichier_Ini))
            return erreur("fichier de réglages introuvable : " + s.Fichier_Ini);
        // For example, --machine 2 reads section "Machine2" of Halvex.ini.
        s.Section_Machine = "Machine" + std::to_string(o.Machine);
        s.Fichier_Machine = Chemin_Machine(s.Dossier_Programme, s.Fichier_Ini, s.Section_Machine);
        if (!Fichier_Existe(s.Fichier_Machine))
            return erreur("machine " + std::to_string(o.Machine) + " introuvable : " + s.Fichier_Machine);
        if (!Charger_Machine(s, Lire_Ini(s.Section_Machine, "Repertoire", s.Fichier_Ini), s.Fichier_Machine))
            return erreur("la machine " + s.Fichier_Machine + " n'a pas pu être chargée");

        // The trailing commas pad the text. It has already been checked to hold exactly four
        // numbers, which are handed out to axes 1 to 4 in order.
        std::string reste = o.Origine + ",,,,";
        for (int i = 1; i <= 4; ++i) {
            Changer_AxeOrigine(s, i, Gauche_Premier(reste, ","));
            reste = Droite_Premier(reste, ",");
        }
        if (!o.Piece.empty()) {
            if (!Fichier_Existe(o.Piece)) return erreur("pièce introuvable : " + o.Piece);
            // The piece is loaded after the machine and the origin, in millimetres unless
            // --unite-piece says otherwise.
            if (!Charger_Piece_Commande(s, o.Piece, o.Unite.empty() ? "mm" : o.Unite))
                return erreur("pièce refusée : " + o.Piece);
        }
    }
    s.Continuer_Apres_Defaut = o.Continuer;
    // These options can only switch the clearance on or set a positive threshold. A project's own
    // settings stay when the options are absent.
    if (o.Jeu) s.Panel.Calcul_Jeu = true;
    if (o.Jeu_Min > 0.0) s.Panel.Jeu_Min = o.Jeu_Min;
    Executer(s, editeur, o, programme, rapport, r);
    return r;
}

// The reports' file names in the folder: each program's name with ".json", numbered from
// "-2" on when two programs share a name.
std::vector<std::string> Noms_Rapports(const std::vector<std::string>& programmes) {
    std::vector<std::string> noms;
    for (const std::string& p : programmes) {
        const std::string base = std::filesystem::path(p).stem().string();
        std::string nom = base + ".json";
        // Collisions are checked against names already taken and against the summary's name. For
        // example, "a/x.nc", "b/x.nc" and "resume.nc" give x.json, x-2.json and resume-2.json.
        for (int k = 2; nom == "resume.json" || std::find(noms.begin(), noms.end(), nom) != noms.end(); ++k)
            nom = base + "-" + std::to_string(k) + ".json";
        noms.push_back(nom);
    }
    return noms;
}

// Several programs, each from a fresh load, up to Taches at once (one simulator per
// thread: the simulator holds all its state). One line per program on stdout, in the
// order given, as soon as it and those before it are done; with --rapport, a folder with
// one report per program and resume.json. The worst exit code.
int Lot(const Options& o) {
    namespace fs = std::filesystem;
    const auto& programmes = o.Programmes;
    const std::size_t n = programmes.size();
    // In a batch, --rapport always names a folder.
    const bool dossier = !o.Rapport.empty();
    std::vector<std::string> noms(n);
    if (dossier) {
        std::error_code ec;
        // Errors from creating the folder are ignored here; the is_directory test on the next line
        // is the check that decides.
        fs::create_directories(o.Rapport, ec);
        if (!fs::is_directory(o.Rapport, ec)) return Erreur("impossible de créer le dossier " + o.Rapport);
        noms = Noms_Rapports(programmes);
    }
    // The start time goes into resume.json together with the end time.
    const std::string debut = Horodatage(std::chrono::system_clock::now());
    std::vector<Resultat_Programme> resultats(n);
    std::vector<bool> finis(n, false);
    // suivant is the next program to hand out and montres is how many result lines have been
    // printed. Both, like resultats and finis, are read and written only under verrou.
    std::size_t suivant = 0, montres = 0;
    std::mutex verrou;
    auto travail = [&] {
        for (;;) {
            std::size_t k;
            {
                const std::lock_guard<std::mutex> l(verrou);
                if (suivant >= n) return;
                // Each index is taken exactly once across all workers, in the order the programs
                // were given.
                k = suivant++;
            }
            Resultat_Programme r;
            // After Ctrl+C, the programs not yet started are recorded as stopped with code 1 and
            // are never loaded.
            if (arret_signal) {
                r.Programme = programmes[k];
                r.Code = 1;
                r.Erreur = "non simulé : arrêt demandé";
            } else {
                // A std::exception is caught per program and recorded with code 2, so one failed
                // program does not end the other threads.
                try {
                    r = Simuler(o, programmes[k], dossier ? (fs::path(o.Rapport) / noms[k]).string() : "",
                                true);
                } catch (const std::exception& e) {
                    r.Programme = programmes[k];
                    r.Code = 2;
                    r.Erreur = std::string("erreur inattendue : ") + e.what();
                }
            }
            // The summary names a report only for a program that ran and had no set-up or write
            // error.
            if (dossier && r.Execute && r.Code != 2) r.Rapport = noms[k];
            const std::lock_guard<std::mutex> l(verrou);
            resultats[k] = std::move(r);
            finis[k] = true;
            for (; montres < n && finis[montres]; ++montres) {
                const Resultat_Programme& x = resultats[montres];
                std::cout << x.Programme << " : code " << x.Code << " : "
                          << (x.Erreur.empty() ? x.Bilan.Ligne_Resume : x.Erreur) << '\n'
                          << std::flush;
                if (!x.Erreur.empty())
                    std::cerr << "halvex-sim : " << x.Programme << " : " << x.Erreur << '\n';
            }
        }
    };
    std::vector<std::thread> fils;
    // The calling thread is one of the workers, so -j 1 starts no extra thread, and -j 8 with 3
    // programs starts 2.
    const std::size_t taches = std::min<std::size_t>(static_cast<std::size_t>(o.Taches), n);
    for (std::size_t t = 1; t < taches; ++t)
        fils.emplace_back(travail);
    travail();
    for (std::thread& f : fils)
        f.join();
    int code = 0;
    for (const Resultat_Programme& r : resultats)
        code = Pire(code, r.Code);
    if (dossier) {
        const std::string resume = (fs::path(o.Rapport) / "resume.json").string();
        std::string raison;
        const std::string texte =
            Texte_Resume_Lot(resultats, code, debut, Horodatage(std::chrono::system_clock::now()));
        // A failure to write resume.json ends the batch with 2, whatever the programs returned.
        if (!Ecrire_Fichier_Atomique(resume, texte, &raison))
            return Erreur("impossible d'écrire " + resume + " : " + raison);
    }
    return code;
}

} // namespace
