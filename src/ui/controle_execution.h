// The run control of the main window: a program run started from the first line or from
// the line under the cursor, paused and resumed between steps, run block by block, or
// stopped; its progress (block, line, elapsed time) and its outcome in the status bar.
// The run itself is the core's; this class gets its turn at every step (redraws and
// yields of the user-interface port) and at the start of every block (the editor port).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>

#include "simulation/simulateur.h"

class QLabel;
class QProgressBar;
class QStatusBar;
class QTimer;

namespace halvex {

class Editeur_Qt;

class Controle_Execution : public QObject {
    Q_OBJECT
  public:
    Controle_Execution(Simulateur& s, Editeur_Qt& editeur, QStatusBar& barre);
    ~Controle_Execution() override;

    // Runs the program from line `ligne` (from 0) to its end, a stop or a fault; with
    // `bloc_a_bloc` it pauses before every block after the first. Returns when the run
    // is over; the caller has checked that nothing else is in progress.
    void Executer(int ligne, bool bloc_a_bloc);

    bool En_Cours() const { return en_cours_; }
    bool En_Pause() const { return en_cours_ && en_pause_; }
    bool Bloc_A_Bloc() const { return bloc_a_bloc_; }
    // Line of the block in progress (from 0), -1 before the first.
    int Ligne_En_Cours() const { return ligne_; }

    // Pause and resume, between steps; no effect without a run.
    void Basculer_Pause();
    // Resumes a paused run: to its end, or (`bloc_a_bloc`) through the next block only.
    void Reprendre(bool bloc_a_bloc);
    // Asks the run to stop after its block in progress (also from a pause).
    void Arreter();
    // The window closes: no more pauses, the run ends without waiting.
    void Terminer();

    // After every redraw and yield of a run: the events that came meanwhile (at most every
    // Intervalle_Evenements_ms, and never sooner after the last ones than they took), and
    // the pause.
    void Point_Pas();
    // The runner has reached line `ligne`: the progress, and the pause of a single block.
    void Debut_Bloc(int ligne);

    // What the status bar says.
    QString Texte_Etat() const;

    static constexpr int Intervalle_Evenements_ms = 15;

  signals:
    // A run started, paused, resumed or ended.
    void Etat_Change();

  private:
    void Attendre_Reprise();
    void Afficher_Progression();
    void Afficher_Fin(bool resultat);

    Simulateur& s_;
    Editeur_Qt& editeur_;
    QLabel* etat_;
    QProgressBar* progression_;
    QTimer* minuterie_;
    QElapsedTimer chrono_;
    QElapsedTimer depuis_evenements_;
    qint64 attente_evenements_ = Intervalle_Evenements_ms;
    bool en_cours_ = false;
    bool en_pause_ = false;
    bool bloc_a_bloc_ = false;
    bool bloc_commence_ = false;
    bool dans_evenements_ = false;
    bool termine_ = false;
    int ligne_ = -1;
    int premiere_ligne_ = 0;
    int blocs_ = 0;
    int nombre_lignes_ = 0;
};

} // namespace halvex
