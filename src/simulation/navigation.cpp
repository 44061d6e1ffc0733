// View presets, view information and storing, pointer and key navigation.
#include "simulation/navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include <string>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "kinematics/composition.h"
#include "kinematics/placement.h"
#include "kinematics/transformation.h"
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
        valeurs.push_back({"Machine", cles[k], Texte_Decimal_Sept_Chiffres(*Valeurs_Courantes(s.Vue, k))});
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
    // A preset brings the machine back into the picture: no pan left over.
    s.Vue.PosX = 0;
    s.Vue.PosY = 0;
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
         {std::string("INFO VUE"), std::string("========"), "Zoom : " + Texte_Decimal_Sept_Chiffres(v.Zoom),
          "xm : " + Texte_Decimal_Sept_Chiffres(v.Xm), "ym : " + Texte_Decimal_Sept_Chiffres(v.Ym),
          "zm : " + Texte_Decimal_Sept_Chiffres(v.Zm), "PosX : " + Texte_Decimal_Sept_Chiffres(v.PosX),
          "PosY : " + Texte_Decimal_Sept_Chiffres(v.PosY)})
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

namespace {

// Left button with Ctrl alone, or the middle button alone: the orbit.
bool Orbite(const Etat_Souris& e) {
    const bool ctrl_gauche = e.Gauche && e.Ctrl && !e.Droit && !e.Milieu && !e.Maj && !e.Alt;
    const bool milieu = e.Milieu && !e.Gauche && !e.Droit && !e.Ctrl && !e.Maj && !e.Alt;
    return ctrl_gauche || milieu;
}

} // namespace

void Appui_Souris(Simulateur& s, float x, float y, const Etat_Souris& e) {
    if (!Orbite(e)) return;
    s.Souris_X = x;
    s.Souris_Y = y;
}

void Mouvement_Souris(Simulateur& s, float x, float y, const Etat_Souris& e) {
    Etat_Vue& v = s.Vue;
    const double dx = static_cast<double>(x) - s.Souris_X, dy = static_cast<double>(y) - s.Souris_Y;
    const bool autre = e.Milieu || e.Ctrl || e.Alt;
    const bool gauche_seul = e.Gauche && !e.Droit && !autre;
    const bool droit_seul = e.Droit && !e.Gauche && !autre;
    if (Orbite(e)) {
        // The front of the machine follows the pointer: right turns it about Z, down tilts
        // its top towards the viewer, up to the view from above or from below.
        Ajouter(v.Zm, Degres_Par_Pixel * dx);
        Ajouter(v.Xm, Degres_Par_Pixel * dy);
        v.Xm = std::clamp(v.Xm, -90.0f, 90.0f);
    } else if (gauche_seul && !e.Maj) {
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

void Molette_Vue(Simulateur& s, double crans) {
    if (!std::isfinite(crans) || crans == 0) return;
    // The scale is applied about the view centre: the pan, in millimetres, stays.
    const double z = s.Vue.Zoom * std::pow(Facteur_Molette, crans);
    const double mini = 1e-7, maxi = 1.0;
    s.Vue.Zoom = static_cast<float>(std::clamp(std::isfinite(z) ? z : maxi, mini, maxi));
    s.Ui->Redessiner();
}

namespace {

// The camera of the free view: eye at 20 on X looking at the origin, up Z, a vertical field
// of 10 degrees; the scene turned by Xm about Y, Ym about X, Zm about Z, panned, scaled.
constexpr double Demi_Champ_Tangente = 0.087488663525924; // tan(5 degrees)
constexpr double Distance_Oeil = 20.0;
constexpr double Marge_Cadre = 0.9; // the framed scene fills 90 % of the smaller side

struct Rotation_Vue {
    double m[3][3];
    Vecteur operator()(const Vecteur& p) const {
        return {m[0][0] * p.X + m[0][1] * p.Y + m[0][2] * p.Z, m[1][0] * p.X + m[1][1] * p.Y + m[1][2] * p.Z,
                m[2][0] * p.X + m[2][1] * p.Y + m[2][2] * p.Z};
    }
};

Rotation_Vue Rotation_Libre(const Etat_Vue& v) {
    auto produit = [](const Rotation_Vue& a, const Rotation_Vue& b) {
        Rotation_Vue r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    r.m[i][j] += a.m[i][k] * b.m[k][j];
        return r;
    };
    const double x = v.Xm * Deg_Vers_Rad, y = v.Ym * Deg_Vers_Rad, z = v.Zm * Deg_Vers_Rad;
    const Rotation_Vue ry{{{std::cos(x), 0, std::sin(x)}, {0, 1, 0}, {-std::sin(x), 0, std::cos(x)}}};
    const Rotation_Vue rx{{{1, 0, 0}, {0, std::cos(y), -std::sin(y)}, {0, std::sin(y), std::cos(y)}}};
    const Rotation_Vue rz{{{std::cos(z), -std::sin(z), 0}, {std::sin(z), std::cos(z), 0}, {0, 0, 1}}};
    return produit(produit(ry, rx), rz);
}

// The vertices of the meshes as the scene draws them, in the scene's coordinates: the same
// order and the same transforms (the fixed element's frame undone, the piece, the chained
// elements carrying the ones after them, the side ones and their children, the magazine
// turned to its place). Only finite points are kept.
class Points_Scene {
  public:
    explicit Points_Scene(const Simulateur& s) : s_(s) {}

    std::vector<Vecteur> Parcourir() {
        const Definition_Machine& M = s_.Machine_Courante;
        const int nb = static_cast<int>(M.Elements.size());
        if (M.Element_Fixe != 0)
            for (int n = M.Element_Fixe; n >= 0; --n)
                if (n < nb) Defaire_Fixe(M.Elements[static_cast<std::size_t>(n)]);
        const Matrice4 scene = m_;
        if (s_.Piece_Chargee && s_.Piece.Maillage.NbSommets > 0) {
            Translater_Matrice(m_, s_.Piece.Origine);
            Tourner_Matrice(m_, s_.Piece.Valeur, s_.Piece.Vecteur_Axe);
            Ajouter(s_.Piece.Maillage);
            m_ = scene;
        }
        for (int i = 0; i < M.PositionMagasin && i < nb; ++i)
            Element(M.Elements[static_cast<std::size_t>(i)], 0);
        if (M.PositionMagasin > 0 && M.Magasin.Maillage.NbSommets > 0) {
            const Matrice4 avant = m_;
            Translater_Matrice(m_, M.Magasin.Origine);
            Tourner_Matrice(m_, Angle_Magasin(M.Magasin), M.Magasin.Vecteur_Axe);
            Ajouter(M.Magasin.Maillage);
            for (std::size_t i = 1; i < s_.Outils.size(); ++i)
                Ajouter(s_.Outils[i].Position);
            m_ = avant;
        }
        for (int i = std::max<int>(M.PositionMagasin, 0); i <= M.Element_Principaux && i < nb; ++i)
            Element(M.Elements[static_cast<std::size_t>(i)], 0);
        // The tool in the spindle reaches the tool tip.
        if (M.Outil_Broche > 0) {
            m_ = scene;
            Ajouter(s_.Broche.Pointe_Outil);
        }
        return std::move(points_);
    }

  private:
    static double Angle_Magasin(const Element_Machine& e) {
        return e.Maxi_axe == 0 ? 0.0 : (e.Valeur - 1.0) * 360.0 / static_cast<double>(e.Maxi_axe);
    }

    void Ajouter(const Vecteur& p) {
        const Vecteur q = Transforme_Point(m_, p);
        if (std::isfinite(q.X) && std::isfinite(q.Y) && std::isfinite(q.Z)) points_.push_back(q);
    }
    void Ajouter(const Maillage& m) {
        for (const Vecteur& p : m.Sommets)
            Ajouter(p);
    }

    void Defaire_Fixe(const Element_Machine& e) {
        switch (e.Type_axe) {
        case Axe_Rotatif_Chaine:
        case Axe_Piece:
            Tourner_Matrice(m_, -e.Valeur, e.Vecteur_Axe);
            Translater_Matrice(m_, {-e.Origine.X, -e.Origine.Y, -e.Origine.Z});
            break;
        case Axe_Decalage_Chaine:
            Translater_Matrice(m_, {-e.Origine.X, -e.Origine.Y, -e.Origine.Z});
            break;
        case Axe_Lineaire_Chaine:
            Translater_Matrice(m_, {-e.Origine.X, -e.Origine.Y, -e.Origine.Z});
            Translater_Matrice(
                m_, {-e.Valeur * e.Vecteur_Axe.X, -e.Valeur * e.Vecteur_Axe.Y, -e.Valeur * e.Vecteur_Axe.Z});
            break;
        default:
            break;
        }
    }

    void Element(const Element_Machine& e, std::size_t profondeur) {
        const auto& elements = s_.Machine_Courante.Elements;
        if (e.Maillage.NbSommets <= 0 || profondeur > elements.size()) return;
        const Matrice4 avant = m_;
        Appliquer_Transformation_Propre(e, m_);
        Ajouter(e.Maillage);
        for (int j = 1; j <= e.Element_Associe && j < static_cast<int>(e.Element_V.size()); ++j) {
            const int enfant = e.Element_V[static_cast<std::size_t>(j)];
            if (enfant >= 0 && enfant < static_cast<int>(elements.size()))
                Element(elements[static_cast<std::size_t>(enfant)], profondeur + 1);
        }
        // The chained kinds carry the elements drawn after them; the side kinds do not.
        const bool chaine = e.Type_axe == Axe_Rotatif_Chaine || e.Type_axe == Axe_Lineaire_Chaine ||
                            e.Type_axe == Axe_Decalage_Chaine || e.Type_axe == Axe_Fixe;
        if (!chaine) m_ = avant;
    }

    const Simulateur& s_;
    Matrice4 m_ = Matrice_Identite;
    std::vector<Vecteur> points_;
};

} // namespace

void Recadrer_Vue(Simulateur& s, double rapport) {
    const std::vector<Vecteur> points = Points_Scene(s).Parcourir();
    if (points.empty() || !(rapport > 0) || !std::isfinite(rapport)) return;
    s.Panel.VueFix = {false, false};
    Etat_Vue& v = s.Vue;
    const Rotation_Vue R = Rotation_Libre(v);
    // The pan moves the scene along a (PosY) and b (PosX): along X and Y together and Z,
    // or, in the view from above, along Y and -X.
    const bool dessus = v.Xm > 89 && v.Ym < 1 && v.Zm < 1;
    const Vecteur a = dessus ? Vecteur{0, 1, 0} : Vecteur{1, 1, 0};
    const Vecteur b = dessus ? Vecteur{-1, 0, 0} : Vecteur{0, 0, 1};
    const Vecteur Ra = R(a), Rb = R(b);
    const double det = Ra.Y * Rb.Z - Rb.Y * Ra.Z;
    const double h = Demi_Champ_Tangente, l = h * rapport;

    // The point to bring to the centre of the picture: first the middle of the scene's box,
    // then moved until the scene's picture is centred (the perspective enlarges the near
    // side).
    Vecteur mini = points.front(), maxi = points.front();
    for (const Vecteur& p : points) {
        mini = {std::min(mini.X, p.X), std::min(mini.Y, p.Y), std::min(mini.Z, p.Z)};
        maxi = {std::max(maxi.X, p.X), std::max(maxi.Y, p.Y), std::max(maxi.Z, p.Z)};
    }
    Vecteur centre{(mini.X + maxi.X) / 2, (mini.Y + maxi.Y) / 2, (mini.Z + maxi.Z) / 2};
    double pos_y = 0, pos_x = 0, zoom = 0;
    for (int essai = 0; essai < 4; ++essai) {
        // The centre on the line of sight: its turned Y (screen right) and Z (up) both 0.
        const Vecteur Rc = R(centre);
        if (std::fabs(det) > 1e-9) {
            pos_y = (-Rc.Y * Rb.Z + Rb.Y * Rc.Z) / det;
            pos_x = (-Ra.Y * Rc.Z + Rc.Y * Ra.Z) / det;
        } else if (std::fabs(Rb.Z) > 1e-9) {
            pos_x = -Rc.Z / Rb.Z;
        }
        const Vecteur t{pos_y * a.X + pos_x * b.X, pos_y * a.Y + pos_x * b.Y, pos_y * a.Z + pos_x * b.Z};
        // The largest scale at which every point stays within the margin of the picture and
        // in front of the near plane: |Z q.Y| <= m l (20 - Z q.X), |Z q.Z| <= m h (20 - Z q.X).
        zoom = std::numeric_limits<double>::max();
        std::vector<Vecteur> tournes;
        tournes.reserve(points.size());
        for (const Vecteur& p : points) {
            const Vecteur q = R({p.X + t.X, p.Y + t.Y, p.Z + t.Z});
            tournes.push_back(q);
            for (const auto& [ecart, demi] :
                 {std::pair{std::fabs(q.Y), Marge_Cadre * l}, std::pair{std::fabs(q.Z), Marge_Cadre * h}}) {
                const double d = ecart + demi * q.X;
                if (d > 0) zoom = std::min(zoom, demi * Distance_Oeil / d);
            }
            if (q.X > 0) zoom = std::min(zoom, (Distance_Oeil - 1) / q.X);
        }
        if (!(zoom < std::numeric_limits<double>::max()) || !(zoom > 0)) return;
        // Where the picture of the scene stands at that scale, in picture halves.
        double x0 = 1, x1 = -1, y0 = 1, y1 = -1;
        for (const Vecteur& q : tournes) {
            const double d = Distance_Oeil - zoom * q.X;
            const double x = zoom * q.Y / (d * l), y = zoom * q.Z / (d * h);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        if (std::fabs(cx) < 1e-3 && std::fabs(cy) < 1e-3) break;
        // Move the centre by that offset, seen at the distance of the line of sight.
        const double dy = cx * Distance_Oeil * l / zoom, dz = cy * Distance_Oeil * h / zoom;
        centre = {centre.X + R.m[1][0] * dy + R.m[2][0] * dz, centre.Y + R.m[1][1] * dy + R.m[2][1] * dz,
                  centre.Z + R.m[1][2] * dy + R.m[2][2] * dz};
    }
    v.Zoom = static_cast<float>(zoom);
    v.PosX = static_cast<float>(pos_x);
    v.PosY = static_cast<float>(pos_y);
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
