// The frames of the 3D view while the machine moves with the option "Animation" off: at most
// 25 a second, the pose where a move ends preferred to the steps on its way, and at least as
// long without drawing as the last frame took. Every step is still computed and checked.
#pragma once

#include <cstdint>
#include <functional>

namespace halvex {

struct Simulateur;

// Where a move asks for a frame.
enum class Moment_Image {
    Pas,           // a step on the way (and the collision check's boxes at that step)
    Fin_Mouvement, // the pose where a move ends
    Arret,         // the machine stops there (a collision, a step out of travel): always drawn
};

// When the next frame may come. Times are microseconds of a steady clock.
class Cadence_Images {
  public:
    // At most 25 frames a second.
    static constexpr int64_t Intervalle_us = 40'000;
    // A frame that falls due on the way of a move waits for the move's end, unless the move
    // lasts so long that the view would stand still longer than this.
    static constexpr int64_t Intervalle_Pas_us = 200'000;

    // The clock read by the moves; a steady clock unless a test gives its own.
    std::function<int64_t()> Horloge;

    Cadence_Images();
    int64_t Maintenant() const { return Horloge(); }

    // Whether a frame asked at `maintenant` at `moment` is drawn.
    bool Due(Moment_Image moment, int64_t maintenant) const;
    // A frame was drawn from `debut` to `fin`: the next one comes at least max(40 ms, its
    // duration) after its end (so drawing never takes more than half the time).
    void Dessinee(int64_t debut, int64_t fin);
    // A frame was asked and not drawn: the view is behind the machine.
    void Sautee() { en_retard_ = true; }
    // The view is behind the machine (a frame was skipped since the last one drawn).
    bool En_Retard() const { return en_retard_; }

  private:
    bool premiere_ = true;
    int64_t fin_ = 0;
    int64_t attente_ = Intervalle_us;
    bool en_retard_ = false;
};

// A frame asked by a move: with "Animation" on, drawn (every step, as always); off, drawn
// when the cadence allows it, and otherwise the window gets its turn without a frame
// (Interface_Utilisateur::Tour_Sans_Image). Outside a run, the pose where a move ends is
// where the machine comes to rest: always drawn.
void Redessiner_Mouvement(Simulateur& s, Moment_Image moment);
// The view brought up to the machine when it is behind: the machine comes to rest (the end
// of a run, a pause).
void Rattraper_Image(Simulateur& s);

} // namespace halvex
