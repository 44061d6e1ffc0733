// The events of a run: what the checks found (a refused target, a step out of travel, a
// collision, a tool error, a block not simulated, a warning) as plain records, each with
// the program line it belongs to and the log lines it wrote. The runner collects them;
// the verification report and the window's report panel read them.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace halvex {

enum class Genre_Evenement {
    Cible_Refusee,       // a target out of travel (axis or strut), refused before any step
    Hors_Course_Trajet,  // a step of the move out of travel
    Collision,           // two bodies touch
    Erreur_Outil,        // a tool that cannot be loaded
    Bloc_Non_Simule,     // a block asking for something the simulator does not carry out
    Proche_Limite,       // an axis or a strut within the travel margin
    Singularite_Poignet, // C jumps beyond the allowed change between two steps
    Jeu_Faible,          // a clearance below the threshold
};

// Faults stop a run (unless it is asked to go on); warnings (near a limit, wrist
// singularity, low clearance) never do; a block not simulated is neither.
bool Est_Defaut(Genre_Evenement genre);
bool Est_Avertissement(Genre_Evenement genre);
// The stable key of a kind, as the report writes it ("cible_refusee", "collision", ...).
const char* Cle_Genre(Genre_Evenement genre);

struct Evenement_Execution {
    Genre_Evenement Genre = Genre_Evenement::Cible_Refusee;
    int Ligne = 0;                                            // program line, from 1; 0 outside a run
    std::string Bloc;                                         // the block's text as the editor holds it
    std::vector<std::string> Lignes_Log;                      // the log lines written for it, in order
    int Element = -1;                                         // the axis or strut element (travel events)
    std::string Nom_Element;                                  // its name in the machine file
    double Valeur = std::numeric_limits<double>::quiet_NaN(); // the value concerned (mm or degrees)
    std::string Corps_1, Corps_2;                             // the pair of bodies (collision, clearance)
    double Jeu = std::numeric_limits<double>::quiet_NaN();    // clearance, mm
    int Pas = 0, Nombre_Pas = 0; // a step out of travel: the step (from 1) and the move's step count
};

// The clearance of one block of a run: the least distance over its steps between the
// checked bodies and the work piece, and the pair that gives it.
struct Jeu_Bloc {
    int Ligne = 0;
    std::string Bloc;
    double Jeu = 0.0; // mm
    std::string Corps_1, Corps_2;
};

// How a run ended, and what it went through.
struct Bilan_Execution {
    bool Termine = false; // the run is over
    bool Fin = false;     // the end of the text was reached
    int Ligne = 0;        // the line of the stop (from 1)
    // Why it stopped: "mouvement refusé", "collision", "erreur outil", "arrêt demandé";
    // empty at the end of the text.
    std::string Raison;
    int Blocs = 0, Mouvements = 0;
    long long Pas = 0;          // interpolation steps of every move
    std::size_t Evenements = 0; // the events of the run: the first ones of the list
    std::string Ligne_Resume;   // the run's last log line before the timings
};

// The counts of a run: its blocks, motion blocks and steps, and among its events the
// blocks not simulated, the warnings and the faults.
struct Comptes_Execution {
    int Blocs = 0, Mouvements = 0;
    long long Pas = 0;
    int Non_Simules = 0, Avertissements = 0, Defauts = 0;
};

// The events of the run in progress (or of the last one), and the block the moves are
// made for. Outside a run the block is line 0: events of interactive moves are kept too.
class Registre_Evenements {
  public:
    // Forgets every event and the last run's clearances and summary: the start of a run
    // (Sur_Debut is called).
    void Effacer();
    // The block now being carried out: its program line (from 1) and its text.
    void Debut_Bloc(int ligne, std::string bloc);
    // A new event of kind `genre` for the block in progress; the caller fills the rest,
    // then calls Publier once it is complete.
    Evenement_Execution& Noter(Genre_Evenement genre);
    // Hands the last noted event to Sur_Evenement (a streaming report).
    void Publier();
    // Noter, filled by `remplir`, then Publier.
    void Ajouter(Genre_Evenement genre, const std::function<void(Evenement_Execution&)>& remplir);

    const std::vector<Evenement_Execution>& Liste() const { return liste_; }
    int Ligne() const { return ligne_; }
    const std::string& Bloc() const { return bloc_; }
    // Number of faults, of warnings and of blocks not simulated so far.
    int Defauts() const;
    int Avertissements() const;
    int Non_Simules() const;

    // One more interpolation step, counted while a run goes on.
    void Compter_Pas() {
        if (en_cours_) ++bilan_.Pas;
    }
    // The clearance of a block (Calcul du jeu), kept while a run goes on.
    void Noter_Jeu(Jeu_Bloc jeu) {
        if (en_cours_) jeux_.push_back(std::move(jeu));
    }
    const std::vector<Jeu_Bloc>& Jeux() const { return jeux_; }
    // The end of the run: its summary (the step count is kept), then Sur_Fin.
    void Terminer(Bilan_Execution bilan);
    const Bilan_Execution& Bilan() const { return bilan_; }
    // The counts of the last run (its events only, not those of moves made after it).
    Comptes_Execution Comptes() const;
    bool En_Cours() const { return en_cours_; }

    // Called at the start of a run, with every event once complete, and at its end.
    std::function<void()> Sur_Debut;
    std::function<void(const Evenement_Execution&)> Sur_Evenement;
    std::function<void()> Sur_Fin;

  private:
    std::vector<Evenement_Execution> liste_;
    std::vector<Jeu_Bloc> jeux_;
    Bilan_Execution bilan_;
    bool en_cours_ = false;
    int ligne_ = 0;
    std::string bloc_;
};

} // namespace halvex
