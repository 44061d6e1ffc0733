// The cadence of the frames of a moving machine, and the redraws of the moves through it.
#include "simulation/cadence_images.h"

#include <algorithm>
#include <chrono>

#include "simulation/simulateur.h"

namespace halvex {

// The default clock counts steady_clock microseconds; a test may replace Horloge afterwards.
Cadence_Images::Cadence_Images()
    : Horloge([] {
          return std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }) {}

bool Cadence_Images::Due(Moment_Image moment, int64_t maintenant) const {
    // A stop and the very first frame are drawn without waiting.
    if (moment == Moment_Image::Arret || premiere_) return true;
    // A step waits at least 200 ms after the last frame's end; a longer wait set by a slow frame
    // applies as it is.
    const int64_t attente = moment == Moment_Image::Pas ? std::max(attente_, Intervalle_Pas_us) : attente_;
    return maintenant - fin_ >= attente;
}

void Cadence_Images::Dessinee(int64_t debut, int64_t fin) {
    premiere_ = false;
    fin_ = fin;
    // Example: a 60 ms frame makes the next wait 60 ms, while a 10 ms frame gets the 40 ms floor.
    attente_ = std::max(Intervalle_us, fin - debut);
    en_retard_ = false;
}

void Redessiner_Mouvement(Simulateur& s, Moment_Image moment) {
    if (s.Panel.Animation) {
        s.Ui->Redessiner();
        return;
    }
    Cadence_Images& c = s.Cadence;
    const int64_t debut = c.Maintenant();
    // Outside a block run, the end pose is drawn whatever the cadence says.
    const bool au_repos = moment == Moment_Image::Fin_Mouvement && !s.Bloc_En_Cours;
    if (au_repos || c.Due(moment, debut)) {
        s.Ui->Redessiner();
        // The end is read after the redraw, so the frame's own duration sets the next wait.
        c.Dessinee(debut, c.Maintenant());
    } else {
        c.Sautee();
        s.Ui->Tour_Sans_Image();
    }
}

void Rattraper_Image(Simulateur& s) {
    Cadence_Images& c = s.Cadence;
    // Only a skipped frame since the last drawn one needs catching up; Dessinee clears the flag.
    if (!c.En_Retard()) return;
    const int64_t debut = c.Maintenant();
    s.Ui->Redessiner();
    c.Dessinee(debut, c.Maintenant());
}

} // namespace halvex
