// The JSON report: the run's context, its events, its end, as nlohmann-json objects whose
// key order is kept; texts that are not valid UTF-8 (a Windows-1252 program) have their
// stray bytes replaced, never refused.
#include "rapport/rapport.h"

#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "geometry/texte.h"

namespace halvex {

namespace {

using Json = nlohmann::ordered_json;

// Serialises on one line with no indentation and no ASCII escaping; any invalid UTF-8 byte becomes
// U+FFFD instead of throwing, so a program or file name read as Windows-1252 still gives a
// document.
std::string Texte(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A number, or null when it is not finite (JSON has no infinity).
Json Nombre(double v) {
    // Used for a block's clearance, so an unmeasured clearance held as NaN or infinity is written
    // as null and the document stays valid JSON.
    return std::isfinite(v) ? Json(v) : Json(nullptr);
}

// Keys come out in insertion order because ordered_json keeps it, so this order is the order in
// the file.
Json Comptes(const Comptes_Execution& c) {
    Json j;
    j["blocs"] = c.Blocs;
    j["mouvements"] = c.Mouvements;
    j["pas"] = c.Pas;
    j["non_simules"] = c.Non_Simules;
    j["avertissements"] = c.Avertissements;
    j["defauts"] = c.Defauts;
    return j;
}

// A run that stopped also carries the line it stopped on and why; a run that reached its end
// carries only "fin".
Json Issue(const Bilan_Execution& b) {
    Json i;
    i["etat"] = b.Fin ? "fin" : "arret";
    if (!b.Fin) {
        i["ligne"] = b.Ligne;
        i["raison"] = b.Raison;
    }
    return i;
}

} // namespace

// Piece and Unite_Piece stay empty when no piece is loaded, which Debut_Rapport turns into
// "piece": null. The origin is read from AxeOrigine entries 1 to 4, for X, Y, Z and ED.
Contexte_Execution Lire_Contexte(const Simulateur& s) {
    Contexte_Execution c;
    c.Programme = s.Fichier_Iso_Courant;
    c.Fichier_Machine = s.Fichier_Machine;
    c.Nom_Machine = s.Machine_Courante.Nom;
    if (s.Piece_Chargee) {
        c.Piece = s.Fichier_Piece;
        c.Unite_Piece = s.Unite_Piece;
    }
    for (std::size_t i = 0; i < 4; ++i)
        c.Origine[i] = Lire_Reel(s.Panel.AxeOrigine[i + 1]);
    c.Increment = s.Panel.SliderIncrement;
    c.Collision = s.Panel.CheckBox;
    c.Grille = s.Panel.CHK;
    c.Zgrille = Lire_Reel(s.Panel.Zgrille);
    c.Iso_Etendu = s.Panel.Iso_Etendu;
    c.Continuer = s.Continuer_Apres_Defaut;
    c.Calcul_Jeu = s.Panel.Calcul_Jeu;
    c.Jeu_Min = s.Panel.Jeu_Min;
    return c;
}

// Uses localtime_r, the POSIX form, which writes into the caller's struct. If strftime returns 0,
// n is 0 and h stays empty, and the size guard below then skips the colon.
std::string Horodatage(std::chrono::system_clock::time_point t) {
    const std::time_t secondes = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&secondes, &local);
    char texte[64];
    const std::size_t n = std::strftime(texte, sizeof texte, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string h(texte, n);
    // "+0100" -> "+01:00"
    if (h.size() >= 5) h.insert(h.size() - 2, ":");
    return h;
}

const char* Cle_Gravite(Genre_Evenement genre) {
    if (Est_Defaut(genre)) return "defaut";
    if (Est_Avertissement(genre)) return "avertissement";
    return "non_simule";
}

// Jeu_Min at 0 or below means no minimum, written as null.
std::string Debut_Rapport(const Contexte_Execution& c, const std::string& debut) {
    Json j;
    j["format"] = "halvex-rapport";
    j["version"] = 1;
    j["programme"] = c.Programme;
    j["machine"] = {{"fichier", c.Fichier_Machine}, {"nom", c.Nom_Machine}};
    j["piece"] = c.Piece.empty() ? Json(nullptr) : Json{{"fichier", c.Piece}, {"unite", c.Unite_Piece}};
    Json o;
    o["origine"] = {{"x", c.Origine[0]}, {"y", c.Origine[1]}, {"z", c.Origine[2]}, {"ed", c.Origine[3]}};
    o["increment"] = c.Increment;
    o["collision"] = c.Collision;
    o["grille"] = c.Grille;
    o["zgrille"] = c.Zgrille;
    o["lecture"] = c.Iso_Etendu ? "etendue" : "standard";
    o["continuer"] = c.Continuer;
    o["calcul_jeu"] = c.Calcul_Jeu;
    o["jeu_min"] = c.Jeu_Min > 0.0 ? Json(c.Jeu_Min) : Json(nullptr);
    j["options"] = o;
    j["debut"] = debut;
    // The events' list stays open: the events follow, one per line.
    std::string t = Texte(j);
    // The compact dump ends with the object's closing brace; dropping it lets the events' key and
    // its open array follow. For example, ...,"debut":"T"} becomes ...,"debut":"T","evenements":[
    // followed by a newline.
    t.pop_back();
    return t + "," + Texte(Json("evenements")) + ":[\n";
}

// Optional keys are left out rather than set to null: element when Element < 0, valeur and jeu
// when not finite, pas when Pas is 0 or less, and corps when both body names are empty.
std::string Evenement_Rapport(const Evenement_Execution& e) {
    Json j;
    j["ligne"] = e.Ligne;
    j["bloc"] = e.Bloc;
    j["genre"] = Cle_Genre(e.Genre);
    j["gravite"] = Cle_Gravite(e.Genre);
    j["lignes_log"] = e.Lignes_Log;
    if (e.Element >= 0) {
        j["element"] = e.Element;
        j["nom_element"] = e.Nom_Element;
    }
    if (std::isfinite(e.Valeur)) j["valeur"] = e.Valeur;
    if (e.Pas > 0) {
        j["pas"] = e.Pas;
        j["nombre_pas"] = e.Nombre_Pas;
    }
    if (!e.Corps_1.empty() || !e.Corps_2.empty()) j["corps"] = Json::array({e.Corps_1, e.Corps_2});
    if (std::isfinite(e.Jeu)) j["jeu"] = e.Jeu;
    return Texte(j);
}

std::string Fin_Rapport(const Registre_Evenements& r, const std::string& fin) {
    const Bilan_Execution& b = r.Bilan();
    Json j;
    Json jeux = Json::array();
    for (const Jeu_Bloc& x : r.Jeux())
        jeux.push_back({{"ligne", x.Ligne},
                        {"bloc", x.Bloc},
                        {"jeu", Nombre(x.Jeu)},
                        {"corps", Json::array({x.Corps_1, x.Corps_2})}});
    j["jeux"] = jeux;
    j["comptes"] = Comptes(r.Comptes());
    j["issue"] = Issue(b);
    j["resume"] = b.Ligne_Resume;
    j["fin"] = fin;
    // Closes the events' list, then the rest of the document.
    std::string t = Texte(j);
    // Dropping the leading brace lets this object's members continue the outer document after
    // "],". For example, {"jeux":[],...} becomes a newline, then ],"jeux":[],...} and a final
    // newline.
    t.erase(0, 1);
    return "\n]," + t + "\n";
}

std::string Texte_Rapport(const Contexte_Execution& c, const std::string& debut, const Registre_Evenements& r,
                          const std::string& fin) {
    std::string t = Debut_Rapport(c, debut);
    const auto& l = r.Liste();
    // Only the first Bilan().Evenements events of the list are written, and never more than the
    // list holds. The ",\n" separator goes between events only, as in the streamed report, so both
    // forms give the same text.
    for (std::size_t k = 0; k < r.Bilan().Evenements && k < l.size(); ++k)
        t += (k > 0 ? ",\n" : "") + Evenement_Rapport(l[k]);
    return t + Fin_Rapport(r, fin);
}

std::string Texte_Resume_Lot(const std::vector<Resultat_Programme>& programmes, int code,
                             const std::string& debut, const std::string& fin) {
    Json j;
    j["format"] = "halvex-resume";
    j["version"] = 1;
    j["debut"] = debut;
    j["fin"] = fin;
    j["code"] = code;
    Json liste = Json::array();
    for (const Resultat_Programme& p : programmes) {
        Json x;
        x["programme"] = p.Programme;
        x["rapport"] = p.Rapport.empty() ? Json(nullptr) : Json(p.Rapport);
        x["code"] = p.Code;
        if (p.Execute) {
            x["issue"] = Issue(p.Bilan);
            x["comptes"] = Comptes(p.Comptes);
            x["resume"] = p.Bilan.Ligne_Resume;
        }
        if (!p.Erreur.empty()) x["erreur"] = p.Erreur;
        liste.push_back(x);
    }
    j["programmes"] = liste;
    // Unlike the report, the summary is indented by two spaces.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Rapport_Flux::Rapport_Flux(std::string chemin) : fichier_(std::move(chemin)) {}

// Each hook keeps the one already set (avant) and calls it first, so earlier hooks still run. The
// lambdas hold `this` and the simulator by reference, so both must outlive the hooks.
void Rapport_Flux::Brancher(Simulateur& s) {
    Registre_Evenements& r = s.Evenements;
    r.Sur_Debut = [this, &s, avant = r.Sur_Debut] {
        if (avant) avant();
        // The state goes from Attente to En_Cours to Fini and never back, so only the first run
        // started after Brancher is reported and a later start is ignored.
        if (etat_ != Etat::Attente) return;
        etat_ = Etat::En_Cours;
        fichier_.Ecrire(Debut_Rapport(Lire_Contexte(s), Horodatage(std::chrono::system_clock::now())));
    };
    r.Sur_Evenement = [this, avant = r.Sur_Evenement](const Evenement_Execution& e) {
        if (avant) avant(e);
        // Events arriving before the start or after the end are dropped. premier_ keeps a
        // separator off the first event.
        if (etat_ != Etat::En_Cours) return;
        fichier_.Ecrire((premier_ ? "" : ",\n") + Evenement_Rapport(e));
        premier_ = false;
    };
    r.Sur_Fin = [this, &r, avant = r.Sur_Fin] {
        if (avant) avant();
        if (etat_ != Etat::En_Cours) return;
        fichier_.Ecrire(Fin_Rapport(r, Horodatage(std::chrono::system_clock::now())));
        // The state is set only after the closing text is written; a second end then finds Fini
        // and writes nothing.
        etat_ = Etat::Fini;
    };
}

bool Rapport_Flux::Valider() {
    // && skips fichier_.Valider when no run has ended, so nothing is put in place for a partial
    // report.
    return etat_ == Etat::Fini && fichier_.Valider();
}

} // namespace halvex
