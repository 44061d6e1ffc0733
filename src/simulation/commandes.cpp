// Display commands of the panel and the menus.
#include "simulation/commandes.h"

#include <algorithm>

#include "simulation/collision_machine.h"

namespace halvex {

void Choisir_Mode_Rendu(Simulateur& s, int option) {
    // Out-of-range options are clamped; for example, 5 becomes 2, which is render mode 3.
    s.Panel.OPT = std::clamp(option, 0, 2);
    s.Mode_Rendu = s.Panel.OPT + 1;
    s.Ui->Redessiner();
}

bool Clic_Box_Controle(Simulateur& s) {
    if (s.Machine_Chargee) Controle_Collision(s);
    s.Ui->Redessiner();
    // The earlier state is returned so the caller knows whether to remove the menu tick.
    const bool etait = s.Visu_Collision;
    s.Visu_Collision = false;
    return etait;
}

bool Basculer_Visu_Collision(Simulateur& s) {
    s.Visu_Collision = !s.Visu_Collision;
    s.Ui->Redessiner();
    return s.Visu_Collision;
}

void Changer_Transparence(Simulateur& s, int valeur) {
    s.Panel.sldAlpha = std::clamp(valeur, 0, 100);
    // A slider value of 30 gives an opacity of 0.7.
    s.Opacite = (100 - s.Panel.sldAlpha) / 100.0;
    s.Ui->Redessiner();
}

void Raz_Trajet_Outil(Simulateur& s) {
    // One zero vector is left rather than an empty path.
    s.Trajet_Outil.assign(1, Vecteur{});
    s.Ui->Redessiner();
}

} // namespace halvex
