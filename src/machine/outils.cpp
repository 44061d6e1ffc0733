// Tool library reader: holders and tools of the magazine slots, the tool tree, and the
// move lines of the tool-change macro. Every limit is checked before anything changes.
#include "machine/outils.h"

#include <algorithm>

#include "geometry/texte.h"
#include "machine/ini.h"
#include "machine/lecteur_ini.h"
#include "base/journal.h"

namespace halvex {

namespace {

const std::string Section_Definition = "Machine";
const std::string Section_Macro = "Macro_outil";

// "Nb_Outil": the slots described, 1 to n; the lists hold entries 0 to N only.
int16_t Nombre_Outils(const Lecteur_Ini& l, std::size_t taille) {
    // N is the highest usable entry, capped so it fits Borne's 16 bits: a list of 25 entries
    // (0..24) gives N = 24, so "Nb_Outil" 25 is refused. An empty list gives N = 0, so only 0 is
    // accepted.
    const int N = taille > 0 ? static_cast<int>(std::min<std::size_t>(taille - 1, 32767)) : 0;
    return l.Borne(Section_Definition, "Nb_Outil", 0, N);
}

// Names and remarks are numbers held as their plain decimal text ("12"; "0" for none).
std::string Texte_Numerique(const Lecteur_Ini& l, const std::string& s, const std::string& c) {
    // The key is read as a real and reprinted, so the stored name is the reprint of the number,
    // not the file's raw text.
    return Texte_Decimal(l.Reel(s, c));
}

// Whether the text, after its leading blanks, starts with a number the numeric reading
// rule reads: an optional sign, then a digit or a point followed by a digit.
bool Commence_Par_Nombre(std::string_view t) {
    // The function only checks how the text starts: " -.5" and "3abc" pass, while "-.", "abc" and
    // "" fail. Lire_Reel reads whatever follows.
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const auto chiffre = [&](std::size_t p) { return p < t.size() && t[p] >= '0' && t[p] <= '9'; };
    return chiffre(i) || (i < t.size() && t[i] == '.' && chiffre(i + 1));
}

// Profile point k: "radius,height", exactly two numbers separated by one comma.
Point_Profil Lire_Point_Profil(const Lecteur_Ini& l, const std::string& s, const std::string& c) {
    const std::string t = l.Texte(s, c);
    if (t.empty()) throw Refus_Ini(s, c, "point de profil absent");
    const auto virgule = t.find(',');
    const std::string_view vue(t);
    // Exactly one comma, and a number must start each side: "3,4" gives {3, 4}, "3,4,5" is
    // refused, and "3," is refused because its right side is empty.
    if (virgule == std::string::npos || t.find(',', virgule + 1) != std::string::npos ||
        !Commence_Par_Nombre(vue.substr(0, virgule)) || !Commence_Par_Nombre(vue.substr(virgule + 1)))
        throw Refus_Ini(s, c, "valeur " + t + " : deux nombres séparés par une virgule attendus");
    return {Lire_Reel(vue.substr(0, virgule)), Lire_Reel(vue.substr(virgule + 1))};
}

void Signaler_Refus(Journal& Log, const std::string& quoi, const std::string& Fichier, const Refus_Ini& r) {
    // This gives one line such as "Bibliothèque outils refusée : f.ini [Outil3] Diametre : valeur
    // ...".
    Log.Ecrit_Log(quoi + " : " + Fichier + " [" + r.Section + "] " + r.Cle + " : " + r.what(),
                  Journal::Voyant_Defaut);
}

} // namespace

bool Charger_Portes_Outils(const std::string& Fichier, std::vector<Porte_Outil>& Portes_Outils,
                           Journal& Log) {
    const Lecteur_Ini l(Fichier);
    // The work is done on a copy, so a refusal partway through leaves the caller's list untouched.
    // The copy is moved back only after every section has been read.
    std::vector<Porte_Outil> portes = Portes_Outils;
    try {
        const int16_t n = Nombre_Outils(l, portes.size());
        for (int i = 1; i <= n; ++i) {
            const std::string S = "Porte_Outil" + std::to_string(i);
            // The index is in range because Nombre_Outils bounds n to the list size minus one.
            auto& p = portes[static_cast<std::size_t>(i)];
            p.Nom = Texte_Numerique(l, S, "Nom");
            p.Remarque = Texte_Numerique(l, S, "Remarque");
            p.NB_Point = l.Borne(S, "NB_Point", 0, 32767);
            p.Position.Z = l.Reel(S, "OrigineZ");
            p.Dec_Z = l.Reel(S, "Dec_Z");
            // Size NB_Point + 1 keeps entry 0 unused. The upper bound of 32767 on NB_Point keeps
            // this size within range.
            p.Points.assign(static_cast<std::size_t>(p.NB_Point) + 1, Point_Profil{});
            for (int k = 1; k <= p.NB_Point; ++k)
                p.Points[static_cast<std::size_t>(k)] = Lire_Point_Profil(l, S, "P" + std::to_string(k));
        }
    } catch (const Refus_Ini& r) {
        Signaler_Refus(Log, "Bibliothèque outils refusée", Fichier, r);
        return false;
    }
    Portes_Outils = std::move(portes);
    return true;
}

bool Charger_Outils(const std::string& Fichier, std::vector<Outil>& Outils, Arbre_Outils& Arbre,
                    Journal& Log) {
    const Lecteur_Ini l(Fichier);
    std::vector<Outil> outils = Outils;
    // Like the list, the tree is copied, so a refusal leaves both unchanged.
    Arbre_Outils arbre = Arbre;
    try {
        const int16_t n = Nombre_Outils(l, outils.size());
        // With n = 3 the root reads "3 Outil(s)".
        const std::string racine = std::to_string(n) + " Outil(s)";
        // With at most one node, the existing root keeps its place. Otherwise every old node is
        // dropped and a single root with key Cle_Racine_Outils is made.
        if (arbre.Noeuds.size() < 2) {
            // Only the root made at start (or not even that): it keeps its place, only its text changes.
            if (arbre.Noeuds.empty()) Init_Arbre_Outils(arbre);
            arbre.Noeuds[0].Texte = racine;
        } else {
            arbre.Noeuds.assign(1, Noeud_Outil{Cle_Racine_Outils, racine, 1, false, -1});
        }
        arbre.Deplie = true;
        arbre.Noeuds[0].Gras = true;

        for (int i = 1; i <= n; ++i) {
            const std::string S = "Outil" + std::to_string(i);
            auto& o = outils[static_cast<std::size_t>(i)];
            o.Type = l.Entier16(S, "Type");
            o.Nom = Texte_Numerique(l, S, "Nom");
            o.Remarque = Texte_Numerique(l, S, "Remarque");
            o.Diametre = l.Simple(S, "Diametre");
            o.RayonCoin = l.Simple(S, "RayonCoin");
            o.LG = l.Simple(S, "LG");
            o.LG_Coupe = l.Simple(S, "LG_Coupe");
            o.LgCone = l.Simple(S, "LgCone");
            o.DiametreCorp = l.Simple(S, "DiametreCorp");

            // The label is built after every field of the tool is read, because Libelle_Outil uses
            // Type, Nom and the dimensions. The image index is Type + 1.
            Noeud_Outil noeud{S, Libelle_Outil(o, static_cast<int16_t>(i)), o.Type + 1, false, -1};
            if (o.Type == 0) {
                noeud.Gras = true;
                noeud.Couleur_Fond = Couleur_Emplacement_Vide;
            }
            arbre.Noeuds.push_back(std::move(noeud));
        }
    } catch (const Refus_Ini& r) {
        Signaler_Refus(Log, "Bibliothèque outils refusée", Fichier, r);
        return false;
    }
    Outils = std::move(outils);
    Arbre = std::move(arbre);
    return true;
}

std::string Libelle_Outil(const Outil& outil, int16_t i) {
    // Type 0 wins over any name.
    if (outil.Type == 0) return "Emplacement Vide";
    const std::string p = "T" + std::to_string(i) + "  ";
    // The name "0" means the tool has no name. Slot 4 of Type 2 with Diametre 20 and RayonCoin 2
    // gives "T4  FT20R2". An unknown type gives the bare prefix with its two blanks.
    if (outil.Nom != "0") return p + outil.Nom;
    switch (outil.Type) {
    case 1:
        return p + "FB" + Texte_Decimal_Simple(outil.Diametre);
    case 2:
        return p + "FT" + Texte_Decimal_Simple(outil.Diametre) + "R" + Texte_Decimal_Simple(outil.RayonCoin);
    case 3:
        return p + "Foret " + Texte_Decimal_Simple(outil.Diametre);
    default:
        return p;
    }
}

bool Lire_Macro_Outil(std::string_view Texte, Valeurs_Axes& Destination, const Valeurs_Axes& Depart) {
    if (Texte.empty()) return true;
    // Items are the commas plus one: "1,#,C" has 3. The count is checked before any write, so a
    // line that is too long changes nothing.
    const std::size_t items = static_cast<std::size_t>(std::count(Texte.begin(), Texte.end(), ',')) + 1;
    if (items > Items_Max_Macro) return false;
    std::size_t debut = 0;
    for (std::size_t k = 0; k < items; ++k) {
        // For the last item, find gives npos, and min brings it back to the text's end.
        const std::size_t fin = std::min(Texte.find(',', debut), Texte.size());
        const std::string_view item = Texte.substr(debut, fin - debut);
        // Only an exact match counts: " C" or "c" goes to Lire_Reel.
        if (item == "C")
            Destination[k + 1] = Depart[k + 1];
        else if (item != "#")
            Destination[k + 1] = Lire_Reel(item);
        debut = fin + 1;
    }
    return true;
}

std::optional<Comptes_Macro> Lire_Comptes_Macro(const std::string& Fichier, Journal& Log) {
    const Lecteur_Ini l(Fichier);
    try {
        // Entier16 refuses a count outside 16 bits before anything else is checked.
        Comptes_Macro m{l.Entier16(Section_Macro, "MvtA"),
                        l.Entier16(Section_Macro, "MvtB"),
                        l.Entier16(Section_Macro, "MvtC"),
                        l.Entier16(Section_Macro, "MvtD"),
                        Fichier,
                        {}};
        const int16_t comptes[4] = {m.MvtA, m.MvtB, m.MvtC, m.MvtD};
        // The highest line number of each phase present in the file: a count beyond it would
        // replay missing lines (each a move that goes nowhere) up to 32767 times.
        int plus_haute[4] = {0, 0, 0, 0};
        // The keys actually present are scanned. "Mvt" and the phase letter match in either case.
        // The number must be digits with no leading zero, so "MvtA0" and "MvtA01" are skipped.
        for (const std::string& cle : l.Document().Cles(Section_Macro)) {
            if (cle.size() < 4 || (cle[0] != 'M' && cle[0] != 'm') || (cle[1] != 'v' && cle[1] != 'V') ||
                (cle[2] != 't' && cle[2] != 'T'))
                continue;
            const char p = static_cast<char>(cle[3] >= 'a' ? cle[3] - 'a' + 'A' : cle[3]);
            // A length of 4 means there is no number. A length of at most 9 keeps it to five
            // digits, so stoi cannot overflow.
            if (p < 'A' || p > 'D' || cle.size() == 4 || cle.size() > 9) continue;
            const std::string_view numero = std::string_view(cle).substr(4);
            if (numero.front() == '0' ||
                !std::all_of(numero.begin(), numero.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            const int j = std::stoi(std::string(numero));
            plus_haute[p - 'A'] = std::max(plus_haute[p - 'A'], j);
        }
        for (int p = 0; p < 4; ++p) {
            const std::string cle = std::string("Mvt") + static_cast<char>('A' + p);
            // MvtA=5 with lines MvtA1 to MvtA3 is refused. A zero or negative count never exceeds
            // the highest line and makes no lines. A gap below the highest line is not refused,
            // and its key is read as Texte gives it.
            if (comptes[p] > plus_haute[p])
                throw Refus_Ini(Section_Macro, cle,
                                "valeur " + std::to_string(comptes[p]) + " : " +
                                    (plus_haute[p] == 0
                                         ? std::string("aucune ligne ") + cle + "1"
                                         : "dernière ligne " + cle + std::to_string(plus_haute[p])) +
                                    " dans le fichier");
            // Line j is stored at index j - 1.
            for (int j = 1; j <= comptes[p]; ++j)
                m.Lignes[static_cast<std::size_t>(p)].push_back(
                    l.Texte(Section_Macro, cle + std::to_string(j)));
        }
        return m;
    } catch (const Refus_Ini& r) {
        Signaler_Refus(Log, "Macro outil refusée", Fichier, r);
        return std::nullopt;
    }
}

bool Appliquer_Mouvement_Macro(const Comptes_Macro& Macro, char Phase, int j, Valeurs_Axes& Destination,
                               const Valeurs_Axes& Depart, Journal& Log) {
    // An unknown phase or a j below 1 sets nothing and still reports success.
    if (Phase < 'A' || Phase > 'D' || j < 1) return true;
    const auto& lignes = Macro.Lignes[static_cast<std::size_t>(Phase - 'A')];
    if (static_cast<std::size_t>(j) > lignes.size()) return true; // a missing line sets nothing
    const std::string& texte = lignes[static_cast<std::size_t>(j - 1)];
    // Only a line with too many items fails, and it leaves Destination unchanged.
    if (Lire_Macro_Outil(texte, Destination, Depart)) return true;
    const std::string cle = std::string("Mvt") + Phase + std::to_string(j);
    Log.Ecrit_Log("Ligne de macro refusée : " + Macro.Fichier + " [" + Section_Macro + "] " + cle + " : " +
                      texte + " : au plus " + std::to_string(Items_Max_Macro) + " axes par ligne",
                  Journal::Voyant_Defaut);
    return false;
}

} // namespace halvex
