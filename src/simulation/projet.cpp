// Saving and opening project files.
#include "simulation/projet.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "machine/import_stl.h"
#include "machine/ini.h"
#include "simulation/chargement.h"
#include "simulation/commandes.h"
#include "simulation/execution_mouvement.h"
#include "simulation/gestion_outil.h"

namespace halvex {

namespace {

std::string Option(bool v) {
    return v ? "1" : "0";
}

// Reading one key of the file, parsed once, values whole: nothing when the key is missing
// (the step is skipped).
class Lecture_Projet {
  public:
    explicit Lecture_Projet(const std::string& f) : doc_(Document_Ini::Lire(f)) {}
    std::optional<std::string> Texte(const char* section, const std::string& cle) const {
        auto v = doc_.Chercher(section, cle);
        if (!v || v->empty()) return std::nullopt;
        return v;
    }
    // Nothing also when the text holds no number.
    std::optional<double> Reel(const char* section, const std::string& cle) const {
        const auto t = Texte(section, cle);
        if (!t || !Commence_Par_Nombre(*t)) return std::nullopt;
        return Lire_Reel(*t);
    }
    // A whole value that a control accepts only within [mini, maxi].
    std::optional<int> Entier(const char* section, const std::string& cle, int mini, int maxi) const {
        const auto t = Texte(section, cle);
        if (!t || !Commence_Par_Nombre(*t)) return std::nullopt;
        const auto v = Lire_Entier32(*t);
        if (!v || *v < mini || *v > maxi) return std::nullopt;
        return *v;
    }
    std::optional<bool> Option(const char* section, const std::string& cle) const {
        const auto v = Entier(section, cle, 0, 1);
        if (!v) return std::nullopt;
        return *v == 1;
    }

  private:
    Document_Ini doc_;
};

// The machine-coordinate point p seen in the frame of the current program origin.
Vecteur Vers_Programme(const Matrice4& M, const Vecteur& p, bool direction) {
    const Vecteur d = direction ? p : Vecteur{p.X - M[12], p.Y - M[13], p.Z - M[14]};
    // The rotation part is orthonormal: its inverse is its transpose.
    return {M[0] * d.X + M[1] * d.Y + M[2] * d.Z, M[4] * d.X + M[5] * d.Y + M[6] * d.Z,
            M[8] * d.X + M[9] * d.Y + M[10] * d.Z};
}

bool Lire_Texte_Fichier(const std::string& chemin, std::string& texte) {
    if (!Fichier_Existe(chemin)) return false;
    std::ifstream f(std::filesystem::path(chemin), std::ios::binary);
    if (!f) return false;
    texte.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

// A machine, piece or program named by the project that cannot be loaded, or a piece unit
// that is not one of ours: the opening stops before anything changes, with a message
// naming the key and the file.
bool Verifier_Fichiers_Projet(Simulateur& s, const Lecture_Projet& l, const std::string& Fichier) {
    std::string section, cle, valeur, raison;
    auto refus = [&](const char* sct, const char* c, const std::string& v, const std::string& r) {
        section = sct;
        cle = c;
        valeur = v;
        raison = r;
    };
    if (auto f = l.Texte("Machine", "Fichier_Machine")) {
        if (!Fichier_Existe(*f))
            refus("Machine", "Fichier_Machine", *f, "fichier inexistant ou illisible");
        else if (!Definition_Chargeable(s, *f))
            refus("Machine", "Fichier_Machine", *f, "définition refusée");
    }
    const std::string unite = l.Texte("Piece", "Unite_Piece").value_or("mm");
    if (raison.empty() && !Facteur_Unite_Piece(unite))
        refus("Piece", "Unite_Piece", unite, "unité inconnue (mm, m ou pouce)");
    if (auto f = l.Texte("Piece", "Fichier_Piece"); f && raison.empty()) {
        Maillage essai;
        Journal muet;
        const Lecture_STL r = Lire_STL_Detail(*f, essai, false, muet, *s.Ui);
        if (r.Absent)
            refus("Piece", "Fichier_Piece", *f, "fichier inexistant ou illisible");
        else if (r.Erreur != 0)
            refus("Piece", "Fichier_Piece", *f,
                  "erreur de lecture (Error #" + std::to_string(r.Erreur) + ")");
        else if (essai.NbFacettes == 0)
            refus("Piece", "Fichier_Piece", *f, "aucune facette");
    }
    if (auto f = l.Texte("Iso", "Fichier_Iso"); f && raison.empty() && !Fichier_Existe(*f))
        refus("Iso", "Fichier_Iso", *f, "fichier inexistant ou illisible");
    if (raison.empty()) return true;
    const std::string texte = "[" + section + "] " + cle + " : " + valeur + " : " + raison;
    s.Log.Ecrit_Log("Projet non ouvert : " + Fichier + " " + texte, Journal::Voyant_Defaut);
    s.Ui->Boite_Message("Projet non ouvert", Fichier + "\n" + texte);
    return false;
}

} // namespace

bool Sauver_Projet(Simulateur& s, const std::string& Fichier, std::string* Raison) {
    const auto& p = s.Broche.Pointe_Outil;
    const auto& a = s.Broche.Axe_Broche_Z;
    const auto& v = s.Vue;
    const auto& pn = s.Panel;
    std::vector<Valeur_Ini> c;
    auto ajouter = [&c](const char* section, const std::string& cle, const std::string& valeur) {
        c.push_back({section, cle, valeur});
    };
    ajouter("Machine", "Fichier_Machine", s.Fichier_Machine);
    ajouter("Machine", "Outil_Courant", std::to_string(s.Machine_Courante.Outil_Broche));
    std::string position;
    for (double x : {p.X, p.Y, p.Z, a.X, a.Y, a.Z})
        position += (position.empty() ? "" : ",") + Texte_Decimal(x);
    ajouter("Machine", "Position_Actuelle", position);
    ajouter("Machine_Simu", "Xm", Texte_Decimal_Simple(v.Xm));
    ajouter("Machine_Simu", "Ym", Texte_Decimal_Simple(v.Ym));
    ajouter("Machine_Simu", "Zm", Texte_Decimal_Simple(v.Zm));
    ajouter("Machine_Simu", "Zoom", Texte_Decimal_Simple(v.Zoom));
    ajouter("Machine_Simu", "PosX", Texte_Decimal_Simple(v.PosX));
    ajouter("Machine_Simu", "PosY", Texte_Decimal_Simple(v.PosY));
    ajouter("Machine_Simu", "TracerParcours", Option(pn.OptionTracerParcours));
    ajouter("Machine_Simu", "Increment", std::to_string(pn.SliderIncrement));
    ajouter("Machine_Simu", "Transparence", std::to_string(pn.sldAlpha));
    for (int i = 0; i < 3; ++i)
        ajouter("Machine_Simu", "Light" + std::to_string(i), pn.Light[static_cast<std::size_t>(i)]);
    ajouter("Machine_Simu", "Grille", Option(pn.CHK));
    ajouter("Machine_Simu", "ZGrille", pn.Zgrille);
    ajouter("Machine_Simu", "Collision", Option(pn.CheckBox));
    for (int i = 1; i <= 4; ++i)
        ajouter("Machine_Simu", "AxeOrigine" + std::to_string(i), pn.AxeOrigine[static_cast<std::size_t>(i)]);
    ajouter("Piece", "Fichier_Piece", s.Fichier_Piece);
    ajouter("Piece", "Couleur_Piece_Rouge", std::to_string(s.Piece.Couleur.Rouge));
    ajouter("Piece", "Couleur_Piece_Vert", std::to_string(s.Piece.Couleur.Vert));
    ajouter("Piece", "Couleur_Piece_Bleu", std::to_string(s.Piece.Couleur.Bleu));
    ajouter("Piece", "Unite_Piece", s.Unite_Piece);
    ajouter("Iso", "Fichier_Iso", s.Fichier_Iso_Courant);
    return Ecrire_Ini_Valeurs(c, Fichier, Raison) != 0;
}

bool Ouvrir_Projet(Simulateur& s, const std::string& Fichier, Editeur_Programme& Programme) {
    const Lecture_Projet l(Fichier);
    if (!Verifier_Fichiers_Projet(s, l, Fichier)) return false;
    auto& pn = s.Panel;
    // 1. No collision check while the machine is brought into position.
    const bool controle_avant = pn.CheckBox;
    pn.CheckBox = false;

    // 2. Display options.
    if (auto v = l.Option("Machine_Simu", "Grille")) pn.CHK = *v;
    if (auto v = l.Texte("Machine_Simu", "ZGrille")) Changer_Zgrille(s, *v);
    if (auto v = l.Option("Machine_Simu", "TracerParcours")) pn.OptionTracerParcours = *v;
    if (auto v = l.Entier("Machine_Simu", "Increment", 1, 50)) pn.SliderIncrement = *v;
    if (auto v = l.Entier("Machine_Simu", "Transparence", 0, 100)) Changer_Transparence(s, *v);

    // 3. Lights: the box text and the scroll bar's whole value.
    for (int i = 0; i < 3; ++i) {
        if (auto t = l.Texte("Machine_Simu", "Light" + std::to_string(i))) {
            const auto v = Lire_Entier32(*t);
            if (Commence_Par_Nombre(*t) && v && *v >= -4000 && *v <= 4000) {
                pn.Light[static_cast<std::size_t>(i)] = *t;
                pn.HScroll[static_cast<std::size_t>(i)] = *v;
            }
        }
    }
    s.Ui->Init_Lumiere();

    // 5. The machine, from the folder that holds its definition file.
    if (auto f = l.Texte("Machine", "Fichier_Machine")) {
        // A machine that cannot be loaded leaves the loaded one, and its file, in place.
        const std::string avant = s.Fichier_Machine;
        s.Fichier_Machine = *f;
        const std::string repertoire = std::filesystem::path(*f).parent_path().filename().string();
        if (!Charger_Machine(s, repertoire, *f)) s.Fichier_Machine = avant;
    }
    // 4. The view, once the machine is loaded: loading a machine sets its base view.
    float* const vue[6] = {&s.Vue.Xm, &s.Vue.Ym, &s.Vue.Zm, &s.Vue.Zoom, &s.Vue.PosX, &s.Vue.PosY};
    const char* const cles_vue[6] = {"Xm", "Ym", "Zm", "Zoom", "PosX", "PosY"};
    for (int k = 0; k < 6; ++k)
        if (auto v = l.Reel("Machine_Simu", cles_vue[k])) *vue[k] = static_cast<float>(*v);

    if (s.Machine_Chargee) {
        // 6. The piece turns about the axis of element 0.
        s.Piece.Vecteur_Axe = s.Machine_Courante.Elements[0].Vecteur_Axe;

        // 7. The stored tool first, so that the stored tip (measured with that tool) is
        // then reached with the tool in the spindle.
        if (auto n = l.Entier("Machine", "Outil_Courant", -32768, 32767)) Changer_Outil(s, *n);

        // 8. The stored position, in machine coordinates, reached through the current
        // program origin.
        if (auto t = l.Texte("Machine", "Position_Actuelle")) {
            std::string reste = *t + ",,,,,,";
            double c[6];
            for (double& x : c) {
                x = Lire_Reel(Gauche_Premier(reste, ","));
                reste = Droite_Premier(reste, ",");
            }
            const Vecteur tip = Vers_Programme(s.Piece.Matrice, {c[0], c[1], c[2]}, false);
            const Vecteur axe = Vers_Programme(s.Piece.Matrice, {c[3], c[4], c[5]}, true);
            s.Axes_Precedents = Valeurs_Axes{};
            s.Axes_Courants = Valeurs_Axes{};
            Position_Outil pose{tip.X, tip.Y, tip.Z, axe.X, axe.Y, axe.Z};
            Deplacer_Outil(s, pose, s.Position_UVW, false);
        }
        // (The axis move that would follow here repeats a move already made: it is left out.)
    }

    // 10. The program origin.
    for (int i = 1; i <= 4; ++i)
        if (auto t = l.Texte("Machine_Simu", "AxeOrigine" + std::to_string(i))) Changer_AxeOrigine(s, i, *t);

    // 11. "Box controle" as stored.
    pn.CheckBox = l.Option("Machine_Simu", "Collision").value_or(controle_avant);

    // 12. The work piece and its colour.
    if (auto f = l.Texte("Piece", "Fichier_Piece")) {
        s.Fichier_Piece = *f;
        const auto& o = pn.AxeOrigine;
        Charger_Piece(s, *f, Lire_Reel(o[4]), Vecteur{Lire_Reel(o[1]), Lire_Reel(o[2]), Lire_Reel(o[3])},
                      l.Texte("Piece", "Unite_Piece").value_or("mm"));
        if (auto v = l.Entier("Piece", "Couleur_Piece_Rouge", 0, 255)) s.Piece.Couleur.Rouge = *v;
        if (auto v = l.Entier("Piece", "Couleur_Piece_Vert", 0, 255)) s.Piece.Couleur.Vert = *v;
        if (auto v = l.Entier("Piece", "Couleur_Piece_Bleu", 0, 255)) s.Piece.Couleur.Bleu = *v;
    }

    // 13. The ISO program.
    if (auto f = l.Texte("Iso", "Fichier_Iso")) {
        std::string texte;
        if (Lire_Texte_Fichier(*f, texte)) {
            pn.Programme_Visible = true;
            s.Fichier_Iso_Courant = *f;
            Programme.Fixer_Texte(texte);
        }
    }

    // 14.
    s.Ui->Redessiner();
    return true;
}

} // namespace halvex
