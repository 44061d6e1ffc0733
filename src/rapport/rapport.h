// The verification report of a run as one JSON document (docs/rapport.schema.json): the
// program, the machine, the options, the start and end times, how the run ended, its counts,
// its events in order and the clearance of every block. Written with nlohmann-json, either
// streamed as the run goes (halvex-sim) or whole after it (the window).
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "simulation/ecriture_csv.h"
#include "simulation/evenements.h"
#include "simulation/simulateur.h"

namespace halvex {

// What a run was asked to do, read from the simulator when it starts.
struct Contexte_Execution {
    std::string Programme;                    // the ISO file
    std::string Fichier_Machine, Nom_Machine; // the definition file and its [Machine] Nom
    std::string Piece, Unite_Piece;           // the work piece's STL file (empty: none) and unit
    std::array<double, 4> Origine{};          // program origin X, Y, Z, ED
    int Increment = 10;
    bool Collision = true, Grille = true;
    double Zgrille = 0.0;
    bool Iso_Etendu = false;
    bool Continuer = false;
    bool Calcul_Jeu = false;
    double Jeu_Min = 0.0; // 0: none
};
Contexte_Execution Lire_Contexte(const Simulateur& s);

// A time as ISO 8601 local time with its offset ("2025-03-14T09:26:53+01:00").
std::string Horodatage(std::chrono::system_clock::time_point t);

// The keys of the run's end ("fin" or "arret") and of an event's severity ("defaut",
// "avertissement", "non_simule").
const char* Cle_Gravite(Genre_Evenement genre);

// The parts of the document in the order they are written: everything before the events
// (ending with the opening of their list), one event, everything after them (the last run
// of `r`: its clearances, counts, end, summary line and end time).
std::string Debut_Rapport(const Contexte_Execution& c, const std::string& debut);
std::string Evenement_Rapport(const Evenement_Execution& e);
std::string Fin_Rapport(const Registre_Evenements& r, const std::string& fin);

// The whole document of the last run of `r` (its first Bilan().Evenements events).
std::string Texte_Rapport(const Contexte_Execution& c, const std::string& debut, const Registre_Evenements& r,
                          const std::string& fin);

// One program of a batch, as the batch's summary (resume.json, docs/resume.schema.json)
// lists it.
struct Resultat_Programme {
    std::string Programme; // as given
    std::string Rapport;   // its report's file name beside the summary; empty: none
    int Code = 0;          // the exit code of its run alone
    bool Execute = false;  // the run took place; otherwise Erreur says why not
    std::string Erreur;
    Bilan_Execution Bilan;
    Comptes_Execution Comptes;
};
// The batch's summary: every program in the order given, and the batch's exit code.
std::string Texte_Resume_Lot(const std::vector<Resultat_Programme>& programmes, int code,
                             const std::string& debut, const std::string& fin);

// The report of the next run of a simulator, streamed into a file written whole or not at
// all. Brancher plugs it into the run's hooks (Sur_Debut, Sur_Evenement, Sur_Fin), calling
// those already set as well; events outside the run are left out.
class Rapport_Flux {
  public:
    explicit Rapport_Flux(std::string chemin);
    bool Ouvert() const { return fichier_.Ouvert(); }
    void Brancher(Simulateur& s);
    // True once a run has ended and its report is complete.
    bool Complet() const { return etat_ == Etat::Fini; }
    // Puts the file in place; False (nothing in place) when no run ended or a write failed.
    bool Valider();

  private:
    enum class Etat { Attente, En_Cours, Fini };
    Fichier_Flux fichier_;
    Etat etat_ = Etat::Attente;
    bool premier_ = true;
};

} // namespace halvex
