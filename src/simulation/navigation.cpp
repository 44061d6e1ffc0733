// View presets, view information and storing, pointer and key navigation.
#include "simulation/navigation.h"

#include <cmath>
#include <string>

#include "geometry/texte.h"
#include "machine/ini.h"

namespace halvex {

namespace {

const char* const Cles_Base[6] = {"Xm_base", "Ym_base", "Zm_base", "Zoom_base", "PosX_base", "PosY_base"};
const char* const Cles_Auxiliaire[6] = {"Xm_Auxiliaire",   "Ym_Auxiliaire",   "Zm_Auxiliaire",
                                        "Zoom_Auxiliaire", "PosX_Auxiliaire", "PosY_Auxiliaire"};

float* Valeurs_Courantes(Etat_Vue& v, int k) {
    float* const champs[6] = {&v.Xm, &v.Ym, &v.Zm, &v.Zoom, &v.PosX, &v.PosY};
    return champs[k];
}

float Lire_Vue(const Simulateur& s, const char* cle) {
    return static_cast<float>(Lire_Reel(Lire_Ini("Machine", cle, s.Fichier_Machine)));
}

void Vue_Du_Fichier(Simulateur& s, const char* const (&cles)[6]) {
    for (int k = 0; k < 6; ++k)
        *Valeurs_Courantes(s.Vue, k) = Lire_Vue(s, cles[k]);
    s.Ui->Redessiner();
}

bool Stocker_Vue(Simulateur& s, const char* const (&cles)[6]) {
    Info_Vue(s);
    std::vector<Valeur_Ini> valeurs;
    for (int k = 0; k < 6; ++k)
        valeurs.push_back({"Machine", cles[k], Texte_Decimal_Simple(*Valeurs_Courantes(s.Vue, k))});
    std::string raison;
    if (Ecrire_Ini_Valeurs(valeurs, s.Fichier_Machine, &raison) != 0) return true;
    // The file is intact, but the user must know the view was not stored.
    s.Log.Ecrit_Log("Vue non enregistrée : " + s.Fichier_Machine + " : " + raison, Journal::Voyant_Defaut);
    s.Ui->Boite_Message("Vue non enregistrée",
                        "Écriture impossible du fichier machine :\n" + s.Fichier_Machine + "\n" + raison);
    return false;
}

// Single-precision sum computed in double precision.
void Ajouter(float& v, double d) {
    v = static_cast<float>(static_cast<double>(v) + d);
}

} // namespace

void Vue_Dessus(Simulateur& s) {
    s.Vue.Xm = 90;
    s.Vue.Ym = 0;
    s.Vue.Zm = 0;
    s.Vue.Zoom = Lire_Vue(s, "Zoom_base");
    s.Ui->Redessiner();
}

void Vue_Base_Fichier(Simulateur& s) {
    Vue_Du_Fichier(s, Cles_Base);
}
void Vue_Auxiliaire(Simulateur& s) {
    Vue_Du_Fichier(s, Cles_Auxiliaire);
}

void Info_Vue(Simulateur& s) {
    const Etat_Vue& v = s.Vue;
    s.Log.Efface_Log();
    for (const std::string& l :
         {std::string("INFO VUE"), std::string("========"), "Zoom : " + Texte_Decimal_Simple(v.Zoom),
          "xm : " + Texte_Decimal_Simple(v.Xm), "ym : " + Texte_Decimal_Simple(v.Ym),
          "zm : " + Texte_Decimal_Simple(v.Zm), "PosX : " + Texte_Decimal_Simple(v.PosX),
          "PosY : " + Texte_Decimal_Simple(v.PosY)})
        s.Log.Ecrit_Log(l, Journal::Voyant_Neutre);
}

void Stocker_Vue_Base(Simulateur& s) {
    Stocker_Vue(s, Cles_Base);
}
void Stocker_Vue_Auxiliaire(Simulateur& s) {
    Stocker_Vue(s, Cles_Auxiliaire);
}

void Double_Clic_Vue(Simulateur& s) {
    Vue_Sur_Base(s.Vue);
}

void Mouvement_Souris(Simulateur& s, float x, float y, const Etat_Souris& e) {
    Etat_Vue& v = s.Vue;
    const double dx = static_cast<double>(x) - s.Souris_X, dy = static_cast<double>(y) - s.Souris_Y;
    const bool autre = e.Milieu || e.Ctrl || e.Alt;
    const bool gauche_seul = e.Gauche && !e.Droit && !autre;
    const bool droit_seul = e.Droit && !e.Gauche && !autre;
    if (gauche_seul && !e.Maj) {
        if (std::fabs(dx) > std::fabs(dy))
            Ajouter(v.PosY, dx > 0 ? 20.0 : -20.0);
        else
            Ajouter(v.PosX, dy > 0 ? -20.0 : 20.0);
    } else if (droit_seul && !e.Maj) {
        // In single precision: from 0.0002 two steps up give exactly 0, a third 0.0001.
        v.Zoom += dy < 0 ? -0.0001f : 0.0001f;
        if (v.Zoom < 0) v.Zoom = 0.0001f;
    } else if (gauche_seul && e.Maj) {
        if (std::fabs(dx) > std::fabs(dy))
            Ajouter(v.Ym, dx > 0 ? -0.005 * x : 0.005 * x);
        else
            Ajouter(v.Xm, dy > 0 ? -0.005 * y : 0.005 * y);
    } else if (droit_seul && e.Maj) {
        Ajouter(v.Zm, dx > 0 ? -0.005 * x : 0.005 * x);
    }
    if (e.Gauche || e.Droit || e.Milieu) {
        s.Souris_X = x;
        s.Souris_Y = y;
    }
    s.Ui->Redessiner();
}

void Touche_Appuyee(Simulateur& s, int code) {
    switch (code) {
    case Touche_Echap:
        s.Arret_Demande = true;
        break;
    case Touche_Bas:
        Ajouter(s.Vue.PosX, 1);
        break;
    case Touche_Haut:
        Ajouter(s.Vue.PosX, -1);
        break;
    case Touche_Droite:
        Ajouter(s.Vue.PosY, 1);
        break;
    case Touche_Gauche:
        Ajouter(s.Vue.PosY, -1);
        break;
    default:
        break;
    }
    s.Ui->Redessiner();
}

void Clic_VueFix(Simulateur& s, int i) {
    if (i < 0 || i > 1) return;
    auto& f = s.Panel.VueFix;
    f[static_cast<std::size_t>(i)] = !f[static_cast<std::size_t>(i)];
    if (f[static_cast<std::size_t>(i)]) f[static_cast<std::size_t>(1 - i)] = false;
    s.Ui->Redessiner();
}

void Choisir_Direction_Vue(Simulateur& s, int k) {
    static const Vecteur Directions[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    if (k < 0 || k > 3) return;
    s.Panel.VueMachine = k;
    s.Direction_Vue = Directions[k];
    s.Ui->Redessiner();
}

} // namespace halvex
