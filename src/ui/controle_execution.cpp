// Run control: the states of a program run (running, paused, block by block), its
// progress and outcome in the status bar, and the window's run commands.
#include "ui/controle_execution.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include "iso/execute_programme.h"
#include "ui/editeur_qt.h"
#include "ui/fenetre_principale.h"

namespace halvex {

namespace {

// The summary the runner leaves in the log at the end of a run, when it writes one.
bool Ligne_De_Bilan(const std::string& l) {
    return l.rfind("Fin du programme", 0) == 0 || l.rfind("Arrêt", 0) == 0;
}

QString Duree(qint64 ms) {
    return QString::fromStdString(Texte_Heure(static_cast<long>(ms / 1000)));
}

} // namespace

Controle_Execution::Controle_Execution(Simulateur& s, Editeur_Qt& editeur, QStatusBar& barre)
    : s_(s), editeur_(editeur) {
    etat_ = new QLabel(QStringLiteral("Prêt"));
    etat_->setObjectName(QStringLiteral("Etat_Simulation"));
    etat_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progression_ = new QProgressBar;
    progression_->setObjectName(QStringLiteral("Progression_Simulation"));
    progression_->setMaximumWidth(180);
    progression_->setTextVisible(false);
    progression_->setVisible(false);
    barre.addWidget(etat_, 1);
    barre.addPermanentWidget(progression_);
    // The elapsed time moves on during a pause too.
    minuterie_ = new QTimer(this);
    minuterie_->setInterval(500);
    connect(minuterie_, &QTimer::timeout, this, &Controle_Execution::Afficher_Progression);
}

Controle_Execution::~Controle_Execution() = default;

void Controle_Execution::Executer(int ligne, bool bloc_a_bloc) {
    en_cours_ = true;
    en_pause_ = false;
    bloc_a_bloc_ = bloc_a_bloc;
    bloc_commence_ = false;
    ligne_ = -1;
    premiere_ligne_ = std::max(0, ligne);
    blocs_ = 0;
    nombre_lignes_ = editeur_.Nombre_Lignes();
    chrono_.start();
    depuis_evenements_.start();
    progression_->setRange(0, std::max(1, nombre_lignes_ - premiere_ligne_));
    progression_->setValue(0);
    progression_->setVisible(true);
    minuterie_->start();
    Afficher_Progression();
    emit Etat_Change();
    const bool resultat = Simulation_Fichier(s_, editeur_, Secondes_Du_Jour, premiere_ligne_);
    minuterie_->stop();
    en_cours_ = false;
    en_pause_ = false;
    bloc_a_bloc_ = false;
    if (termine_) return;
    progression_->setVisible(false);
    Afficher_Fin(resultat);
    emit Etat_Change();
}

void Controle_Execution::Basculer_Pause() {
    if (!en_cours_) return;
    if (en_pause_)
        Reprendre(false);
    else
        en_pause_ = true;
    Afficher_Progression();
}

void Controle_Execution::Reprendre(bool bloc_a_bloc) {
    if (!en_cours_) return;
    bloc_a_bloc_ = bloc_a_bloc;
    // The block in progress, or the one the pause stands before, is the one that runs.
    bloc_commence_ = true;
    en_pause_ = false;
    Afficher_Progression();
}

void Controle_Execution::Arreter() {
    if (!en_cours_) return;
    s_.Arret_Demande = true;
    en_pause_ = false;
}

void Controle_Execution::Terminer() {
    termine_ = true;
    en_pause_ = false;
    if (en_cours_) s_.Arret_Demande = true;
}

void Controle_Execution::Point_Pas() {
    if (!en_cours_ || dans_evenements_ || termine_) return;
    dans_evenements_ = true;
    if (depuis_evenements_.elapsed() >= attente_evenements_) {
        // The repaints the events bring (the panel, the log, the editor: the whole window is
        // composed again with the 3D view) take their time: the run gets at least as long.
        QElapsedTimer duree;
        duree.start();
        QCoreApplication::processEvents();
        attente_evenements_ = std::max<qint64>(Intervalle_Evenements_ms, duree.elapsed());
        depuis_evenements_.restart();
    }
    Attendre_Reprise();
    dans_evenements_ = false;
}

void Controle_Execution::Debut_Bloc(int ligne) {
    if (!en_cours_) return;
    ligne_ = ligne;
    ++blocs_;
    if (bloc_a_bloc_ && bloc_commence_) en_pause_ = true;
    Afficher_Progression();
    if (!dans_evenements_) {
        dans_evenements_ = true;
        Attendre_Reprise();
        dans_evenements_ = false;
    }
    bloc_commence_ = true;
}

void Controle_Execution::Attendre_Reprise() {
    if (!en_pause_) return;
    // The machine rests here: the view shows where it stands, also with "Animation" off.
    Rattraper_Image(s_);
    emit Etat_Change();
    // Only the user's events run now; a resume, a step, a stop or the closing of the
    // window ends the wait.
    while (en_pause_ && !termine_ && !s_.Arret_Demande)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    en_pause_ = false;
    depuis_evenements_.restart();
    if (termine_) return;
    Afficher_Progression();
    emit Etat_Change();
}

QString Controle_Execution::Texte_Etat() const {
    return etat_->text();
}

void Controle_Execution::Afficher_Progression() {
    if (!en_cours_ || termine_) return;
    const int total = std::max(0, nombre_lignes_ - premiere_ligne_);
    QString t = en_pause_ ? QStringLiteral("En pause") : QStringLiteral("Simulation");
    if (ligne_ >= 0) t += QStringLiteral(" — bloc %1 / %2 — ligne %3").arg(blocs_).arg(total).arg(ligne_ + 1);
    t += QStringLiteral(" — ") + Duree(chrono_.elapsed());
    if (en_pause_) t += QStringLiteral(" (Espace : reprendre, F10 : bloc suivant, Échap : arrêter)");
    etat_->setText(t);
    progression_->setValue(std::min(blocs_, progression_->maximum()));
}

void Controle_Execution::Afficher_Fin(bool resultat) {
    const auto& lignes = s_.Log.Lignes();
    const QString duree = Duree(chrono_.elapsed());
    // The run's outcome with its counts of faults and warnings, and the time it took.
    // (Not for a run refused before its first block: the events are still the last run's.)
    const std::string etat = ligne_ >= 0 || resultat ? Texte_Etat_Execution(s_.Evenements) : std::string();
    if (!etat.empty()) {
        etat_->setText(QString::fromStdString(etat) + QStringLiteral(" — ") + duree);
        return;
    }
    // Otherwise the runner's own summary, or what is known here.
    for (auto l = lignes.rbegin(); l != lignes.rend(); ++l)
        if (Ligne_De_Bilan(*l)) {
            etat_->setText(QString::fromStdString(*l) + QStringLiteral(" — ") + duree);
            return;
        }
    if (ligne_ < 0 && !resultat && !lignes.empty() && lignes.front().rfind("temps departs", 0) != 0) {
        // Refused before it started (no machine, no program).
        etat_->setText(QString::fromStdString(lignes.front()));
    } else if (resultat) {
        etat_->setText(QStringLiteral("Simulation terminée : %1 blocs en %2").arg(blocs_).arg(duree));
    } else if (s_.Arret_Demande) {
        etat_->setText(QStringLiteral("Arrêt demandé ligne %1").arg(ligne_ + 1));
    } else {
        etat_->setText(QStringLiteral("Simulation arrêtée sur erreur ligne %1").arg(ligne_ + 1));
    }
}

// ---------------------------------------------------------------- the window's run commands

void HALVEX_FRM::Executer_Simulation() {
    // From the start, or on from a pause.
    if (Simulation_En_Cours()) {
        execution_->Reprendre(false);
        return;
    }
    Commande_Longue([this] { execution_->Executer(0, false); });
}

void HALVEX_FRM::Executer_Depuis_Ligne() {
    if (Simulation_En_Cours()) return;
    const int ligne = Programme->textCursor().blockNumber();
    Commande_Longue([this, ligne] {
        Afficher_Programme(true);
        Rafraichir();
        execution_->Executer(ligne, false);
    });
}

void HALVEX_FRM::Basculer_Pause() {
    execution_->Basculer_Pause();
    Rafraichir_Commandes();
}

void HALVEX_FRM::Bloc_Suivant() {
    if (Simulation_En_Cours()) {
        execution_->Reprendre(true);
        Rafraichir_Commandes();
        return;
    }
    Commande_Longue([this] { execution_->Executer(0, true); });
}

void HALVEX_FRM::Arreter_Simulation() {
    execution_->Arreter();
}

} // namespace halvex
