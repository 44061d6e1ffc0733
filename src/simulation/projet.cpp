// Saving and opening project files.
#include "simulation/projet.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "geometry/fonction.h"
#include "geometry/texte.h"
#include "kinematics/calcul_position.h"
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

// Reading one key of the file, parsed once, values whole (paths of any length): nothing
// when the key is missing (the step is skipped).
class Lecture_Projet {
  public:
    explicit Lecture_Projet(const std::string& f) : doc_(Document_Ini::Lire(f)) {}
    // Nothing when the key is missing or empty.
    std::optional<std::string> Texte(const char* section, const std::string& cle) const {
        auto v = doc_.Chercher(section, cle);
        if (!v || v->empty()) return std::nullopt;
        return v;
    }
    // The text of a box: nothing only when the key is missing (a box saved empty comes
    // back empty).
    std::optional<std::string> Texte_Boite(const char* section, const std::string& cle) const {
        return doc_.Chercher(section, cle);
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

// A file named in a project: relative to the project's folder when it lies below it (the
// folder can then move with its files), as it is otherwise.
std::string Chemin_Pour_Projet(const std::string& chemin, const std::filesystem::path& dossier) {
    namespace fs = std::filesystem;
    if (chemin.empty()) return chemin;
    std::error_code ec;
    const fs::path absolu = fs::absolute(fs::path(chemin), ec).lexically_normal();
    if (ec) return chemin;
    const fs::path relatif = absolu.lexically_relative(dossier);
    if (relatif.empty() || relatif.is_absolute() || *relatif.begin() == "..") return chemin;
    return relatif.generic_string();
}

// A file named in a project: a relative name is looked for in the project's folder first,
// then taken as written (projects written with other conventions keep working).
std::string Chemin_Depuis_Projet(const std::string& valeur, const std::filesystem::path& dossier) {
    const std::filesystem::path p(valeur);
    if (p.is_relative()) {
        const std::string dedans = (dossier / p).lexically_normal().string();
        if (Fichier_Existe(dedans)) return dedans;
    }
    return valeur;
}

std::filesystem::path Dossier_Projet(const std::string& fichier) {
    std::error_code ec;
    const auto absolu = std::filesystem::absolute(std::filesystem::path(fichier), ec).lexically_normal();
    return ec ? std::filesystem::path(fichier).parent_path() : absolu.parent_path();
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
bool Verifier_Fichiers_Projet(Simulateur& s, const Lecture_Projet& l, const std::string& Fichier,
                              const std::filesystem::path& dossier) {
    std::string section, cle, valeur, raison;
    auto refus = [&](const char* sct, const char* c, const std::string& v, const std::string& r) {
        section = sct;
        cle = c;
        valeur = v;
        raison = r;
    };
    if (auto f = l.Texte("Machine", "Fichier_Machine")) {
        const std::string fichier = Chemin_Depuis_Projet(*f, dossier);
        if (!Fichier_Existe(fichier))
            refus("Machine", "Fichier_Machine", *f, "fichier inexistant ou illisible");
        else if (!Definition_Chargeable(s, fichier))
            refus("Machine", "Fichier_Machine", *f, "définition refusée");
    }
    const std::string unite = l.Texte("Piece", "Unite_Piece").value_or("mm");
    if (raison.empty() && !Facteur_Unite_Piece(unite))
        refus("Piece", "Unite_Piece", unite, "unité inconnue (mm, m ou pouce)");
    if (auto f = l.Texte("Piece", "Fichier_Piece"); f && raison.empty()) {
        Maillage essai;
        Journal muet;
        const Lecture_STL r = Lire_STL_Detail(Chemin_Depuis_Projet(*f, dossier), essai, false, muet, *s.Ui);
        if (r.Absent)
            refus("Piece", "Fichier_Piece", *f, "fichier inexistant ou illisible");
        else if (r.Erreur != 0)
            refus("Piece", "Fichier_Piece", *f,
                  "erreur de lecture (Error #" + std::to_string(r.Erreur) + ")");
        else if (essai.NbFacettes == 0)
            refus("Piece", "Fichier_Piece", *f, "aucune facette");
    }
    if (auto f = l.Texte("Iso", "Fichier_Iso");
        f && raison.empty() && !Fichier_Existe(Chemin_Depuis_Projet(*f, dossier)))
        refus("Iso", "Fichier_Iso", *f, "fichier inexistant ou illisible");
    if (raison.empty()) return true;
    const std::string texte = "[" + section + "] " + cle + " : " + valeur + " : " + raison;
    s.Log.Ecrit_Log("Projet non ouvert : " + Fichier + " " + texte, Journal::Voyant_Defaut);
    s.Ui->Boite_Message("Projet non ouvert", Fichier + "\n" + texte);
    return false;
}

} // namespace

bool Sauver_Projet(Simulateur& s, const std::string& Fichier, std::string* Raison) {
    const std::filesystem::path dossier = Dossier_Projet(Fichier);
    // Where the machine stands, in machine coordinates: the pose it was brought to, exact
    // as commanded; after a move stopped by a collision, the tip and spindle axis of the
    // step where it stopped.
    Position_Outil ici = Pose_Machine(s.Piece, s.Position_Courante);
    if (!s.Position_Courante_Atteinte) {
        const auto& p = s.Broche.Pointe_Outil;
        const auto& a = s.Broche.Axe_Broche_Z;
        ici = {p.X, p.Y, p.Z, a.X, a.Y, a.Z};
    }
    const auto& v = s.Vue;
    const auto& pn = s.Panel;
    std::vector<Valeur_Ini> c;
    auto ajouter = [&c](const char* section, const std::string& cle, const std::string& valeur) {
        c.push_back({section, cle, valeur});
    };
    ajouter("Machine", "Fichier_Machine", Chemin_Pour_Projet(s.Fichier_Machine, dossier));
    ajouter("Machine", "Outil_Courant", std::to_string(s.Machine_Courante.Outil_Broche));
    std::string position;
    for (double x : {ici.X, ici.Y, ici.Z, ici.I, ici.J, ici.K})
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
    ajouter("Machine_Simu", "Controle_Outil", Option(pn.Controle_Outil));
    for (int i = 1; i <= 4; ++i)
        ajouter("Machine_Simu", "AxeOrigine" + std::to_string(i), pn.AxeOrigine[static_cast<std::size_t>(i)]);
    ajouter("Machine_Simu", "Iso_Etendu", Option(pn.Iso_Etendu));
    // "Trait caché", "Fil de fer", "Ombrée": 1, 2, 3.
    ajouter("Machine_Simu", "Mode_Rendu", std::to_string(pn.OPT + 1));
    // A piece unloaded is no piece: reopening must not bring it back.
    ajouter("Piece", "Fichier_Piece", s.Piece_Chargee ? Chemin_Pour_Projet(s.Fichier_Piece, dossier) : "");
    ajouter("Piece", "Couleur_Piece_Rouge", std::to_string(s.Piece.Couleur.Rouge));
    ajouter("Piece", "Couleur_Piece_Vert", std::to_string(s.Piece.Couleur.Vert));
    ajouter("Piece", "Couleur_Piece_Bleu", std::to_string(s.Piece.Couleur.Bleu));
    ajouter("Piece", "Unite_Piece", s.Unite_Piece);
    ajouter("Iso", "Fichier_Iso", Chemin_Pour_Projet(s.Fichier_Iso_Courant, dossier));
    return Ecrire_Ini_Valeurs(c, Fichier, Raison) != 0;
}

bool Ouvrir_Projet(Simulateur& s, const std::string& Fichier, Editeur_Programme& Programme) {
    const Lecture_Projet l(Fichier);
    const std::filesystem::path dossier = Dossier_Projet(Fichier);
    if (!Verifier_Fichiers_Projet(s, l, Fichier, dossier)) return false;
    auto& pn = s.Panel;
    // 1. No collision check while the machine is brought into position.
    const bool controle_avant = pn.CheckBox;
    pn.CheckBox = false;

    // 2. Display options; a box saved empty comes back empty.
    if (auto v = l.Option("Machine_Simu", "Grille")) pn.CHK = *v;
    if (auto v = l.Texte_Boite("Machine_Simu", "ZGrille")) Changer_Zgrille(s, *v);
    if (auto v = l.Option("Machine_Simu", "TracerParcours")) pn.OptionTracerParcours = *v;
    if (auto v = l.Entier("Machine_Simu", "Increment", 1, 50)) pn.SliderIncrement = *v;
    if (auto v = l.Entier("Machine_Simu", "Transparence", 0, 100)) Changer_Transparence(s, *v);
    if (auto v = l.Entier("Machine_Simu", "Mode_Rendu", 1, 3)) Choisir_Mode_Rendu(s, *v - 1);

    // 3. Lights: the box text and the scroll bar's whole value.
    for (int i = 0; i < 3; ++i) {
        if (auto t = l.Texte_Boite("Machine_Simu", "Light" + std::to_string(i))) {
            const auto v = t->empty() ? std::optional<int32_t>(0) : Lire_Entier32(*t);
            if ((t->empty() || Commence_Par_Nombre(*t)) && v && *v >= -4000 && *v <= 4000) {
                pn.Light[static_cast<std::size_t>(i)] = *t;
                pn.HScroll[static_cast<std::size_t>(i)] = *v;
            }
        }
    }
    s.Ui->Init_Lumiere();

    // The program origin first: it is the frame of every move made while opening (the
    // machine's start move, the stored position), so the boxes take the project's texts
    // before the machine loads.
    for (int i = 1; i <= 4; ++i)
        if (auto t = l.Texte_Boite("Machine_Simu", "AxeOrigine" + std::to_string(i)))
            pn.AxeOrigine[static_cast<std::size_t>(i)] = *t;
    Appliquer_Origine(s);

    // 5. The machine, from the folder that holds its definition file; Fichier_Machine
    // changes only when it loads.
    if (auto f = l.Texte("Machine", "Fichier_Machine")) {
        const std::string fichier = Chemin_Depuis_Projet(*f, dossier);
        const std::string repertoire = std::filesystem::path(fichier).parent_path().filename().string();
        Charger_Machine(s, repertoire, fichier);
    }
    // 4. The view, once the machine is loaded: loading a machine sets its base view.
    float* const vue[6] = {&s.Vue.Xm, &s.Vue.Ym, &s.Vue.Zm, &s.Vue.Zoom, &s.Vue.PosX, &s.Vue.PosY};
    const char* const cles_vue[6] = {"Xm", "Ym", "Zm", "Zoom", "PosX", "PosY"};
    for (int k = 0; k < 6; ++k)
        if (auto v = l.Reel("Machine_Simu", cles_vue[k])) *vue[k] = static_cast<float>(*v);

    if (s.Machine_Chargee) {
        // 6. The piece turns about the axis of element 0 (Z when it has no length).
        s.Piece.Vecteur_Axe = Axe_Rotation_Piece(s.Machine_Courante);
        Appliquer_Origine(s);

        // 7. The stored tool first, so that the stored tip (measured with that tool) is
        // then reached with the tool in the spindle.
        if (auto n = l.Entier("Machine", "Outil_Courant", -32768, 32767)) Changer_Outil(s, *n);

        // 8. The stored position, in machine coordinates, seen through the project's own
        // program origin (now in force).
        if (auto t = l.Texte("Machine", "Position_Actuelle")) {
            std::string reste = *t + ",,,,,,";
            double c[6];
            for (double& x : c) {
                x = Lire_Reel(Gauche_Premier(reste, ","));
                reste = Droite_Premier(reste, ",");
            }
            s.Axes_Precedents = Valeurs_Axes{};
            s.Axes_Courants = Valeurs_Axes{};
            Position_Outil pose = Pose_Programme(s.Piece, {c[0], c[1], c[2], c[3], c[4], c[5]});
            Deplacer_Outil(s, pose, s.Position_UVW, false);
        }
        // (The axis move that would follow here repeats a move already made: it is left out.)
    }

    // 11. "Box controle" as stored.
    pn.CheckBox = l.Option("Machine_Simu", "Collision").value_or(controle_avant);
    // "Contrôle outil et porte-outil": on unless the project turns it off.
    pn.Controle_Outil = l.Option("Machine_Simu", "Controle_Outil").value_or(true);
    // The reading of programs: a project written before it existed reads them as always.
    pn.Iso_Etendu = l.Option("Machine_Simu", "Iso_Etendu").value_or(false);

    // 12. The work piece and its colour.
    if (auto f = l.Texte("Piece", "Fichier_Piece")) {
        s.Fichier_Piece = Chemin_Depuis_Projet(*f, dossier);
        const auto& o = pn.AxeOrigine;
        Charger_Piece(s, s.Fichier_Piece, Lire_Reel(o[4]),
                      Vecteur{Lire_Reel(o[1]), Lire_Reel(o[2]), Lire_Reel(o[3])},
                      l.Texte("Piece", "Unite_Piece").value_or("mm"));
        if (auto v = l.Entier("Piece", "Couleur_Piece_Rouge", 0, 255)) s.Piece.Couleur.Rouge = *v;
        if (auto v = l.Entier("Piece", "Couleur_Piece_Vert", 0, 255)) s.Piece.Couleur.Vert = *v;
        if (auto v = l.Entier("Piece", "Couleur_Piece_Bleu", 0, 255)) s.Piece.Couleur.Bleu = *v;
    }

    // 13. The ISO program.
    if (auto f = l.Texte("Iso", "Fichier_Iso")) {
        const std::string fichier = Chemin_Depuis_Projet(*f, dossier);
        std::string texte;
        if (Lire_Texte_Fichier(fichier, texte)) {
            pn.Programme_Visible = true;
            s.Fichier_Iso_Courant = fichier;
            Programme.Fixer_Texte(texte);
        }
    }

    // 14.
    s.Ui->Redessiner();
    return true;
}

} // namespace halvex
