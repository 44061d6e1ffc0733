// ISO block parser: each address letter looked up anywhere in the block, the number
// after its last occurrence read; no syntax check and no error.
#include "iso/analyse_bloc.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "geometry/fonction.h"
#include "geometry/texte.h"

namespace halvex {

namespace {

bool Chiffre(char c) {
    return c >= '0' && c <= '9';
}

// The prefix of `texte` that Lire_Nombre_Iso reads: sign, digits, one point.
std::string_view Prefixe_Nombre_Iso(std::string_view texte) {
    std::size_t i = 0;
    if (i < texte.size() && (texte[i] == '+' || texte[i] == '-')) ++i;
    bool point = false;
    while (i < texte.size() && (Chiffre(texte[i]) || (texte[i] == '.' && !point))) {
        if (texte[i] == '.') point = true;
        ++i;
    }
    return texte.substr(0, i);
}

bool Contient(std::string_view texte, std::string_view mot) {
    return texte.find(mot) != std::string_view::npos;
}

// The characters a block holds and where each capital letter last stands, found in one
// pass: the reading asks for many letters and takes the word of each one's last occurrence.
class Index_Bloc {
  public:
    explicit Index_Bloc(std::string_view texte) : texte_(texte) {
        derniere_.fill(std::string_view::npos);
        for (std::size_t i = 0; i < texte.size(); ++i) {
            const auto u = static_cast<unsigned char>(texte[i]);
            presents_[u >> 6] |= uint64_t{1} << (u & 63);
            if (u >= 'A' && u <= 'Z') derniere_[u - 'A'] = i;
        }
    }
    bool operator()(char c) const {
        const auto u = static_cast<unsigned char>(c);
        return ((presents_[u >> 6] >> (u & 63)) & 1) != 0;
    }
    std::size_t Derniere(char c) const {
        return c >= 'A' && c <= 'Z' ? derniere_[static_cast<std::size_t>(c - 'A')] : texte_.rfind(c);
    }

  private:
    std::string_view texte_;
    std::array<uint64_t, 4> presents_{};
    std::array<std::size_t, 26> derniere_;
};

// The text of the word whose letter stands at `pos`, as the reading takes the word of a
// letter's last occurrence: up to the next blank, empty when no blank follows.
std::string_view Mot_A(std::string_view bloc, std::size_t pos) {
    const std::string_view reste = bloc.substr(pos + 1);
    const std::size_t blanc = reste.find(' ');
    return blanc == std::string_view::npos ? std::string_view{} : reste.substr(0, blanc);
}

// The text of word `lettre`: after its last occurrence, up to the first blank ("" when
// the block has no blank after it, or no such letter).
std::string_view Mot(std::string_view bloc, const Index_Bloc& index, char lettre) {
    const std::size_t p = index.Derniere(lettre);
    return p == std::string_view::npos ? std::string_view{} : Mot_A(bloc, p);
}

double Valeur(std::string_view bloc, const Index_Bloc& index, char lettre) {
    return Lire_Nombre_Iso(Mot(bloc, index, lettre));
}

// G, M, T, F: nearest whole number, halves to even, clamped to the 16-bit range. The
// prefix holds no exponent, so the files' rounding reads it the same way.
int16_t Code(std::string_view bloc, const Index_Bloc& index, char lettre) {
    return Lire_Entier16_Borne(Prefixe_Nombre_Iso(Mot(bloc, index, lettre)));
}

// A3=, B3=, C3=: the number after the first "=" of the word of the letter ("" without one).
double Composante(std::string_view bloc, const Index_Bloc& index, char lettre) {
    const std::string_view mot = Mot(bloc, index, lettre);
    const std::size_t egal = mot.find('=');
    return Lire_Nombre_Iso(egal == std::string_view::npos ? std::string_view{} : mot.substr(egal + 1));
}

bool Debut_Nombre(char c) {
    return Chiffre(c) || c == '.' || c == '+' || c == '-';
}

// The first character after `pos` that is not a blank ('\0' at the end).
char Suivant_Non_Blanc(std::string_view bloc, std::size_t pos) {
    const std::size_t p = bloc.find_first_not_of(' ', pos + 1);
    return p == std::string_view::npos ? '\0' : bloc[p];
}

// The codes the runner carries out: motion, program origin, and the two modal codes that
// only colour their lines.
bool Code_G_Execute(int code) {
    return code == 0 || code == 1 || code == 55 || code == 150 || code == 151;
}

// A word lost in a block read as a comment matters unless it has no motion meaning: block
// number, feed, speed, spindle and coolant, or a mode code the simulator assumes anyway.
bool Mot_Sans_Effet(char lettre, double valeur) {
    const int code = static_cast<int>(Arrondi_Pair(valeur));
    switch (lettre) {
    case 'N':
    case 'F':
    case 'S':
        return true;
    case 'M':
        return code == 3 || code == 4 || code == 5 || code == 7 || code == 8 || code == 9;
    case 'G':
        return Code_G_Concordant(code);
    default:
        return false;
    }
}

// Whether the text outside the parentheses of a comment block holds a word that matters.
bool Mots_Hors_Commentaire(std::string_view bloc) {
    std::string hors;
    int profondeur = 0;
    for (char c : bloc) {
        if (c == '(')
            ++profondeur;
        else if (c == ')')
            profondeur = std::max(0, profondeur - 1);
        else if (profondeur == 0)
            hors.push_back(c);
    }
    for (std::size_t i = 0; i < hors.size(); ++i) {
        char c = hors[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') continue;
        std::size_t p = i + 1;
        while (p < hors.size() && hors[p] == ' ')
            ++p;
        if (!Mot_Sans_Effet(c, Lire_Nombre_Iso(std::string_view(hors).substr(p)))) return true;
    }
    return false;
}

} // namespace

bool Code_G_Concordant(int code) {
    switch (code) {
    case 17:
    case 21:
    case 40:
    case 49:
    case 64:
    case 80:
    case 90:
    case 94:
        return true;
    default:
        return false;
    }
}

double Lire_Nombre_Iso(std::string_view texte) {
    // The prefix holds neither blanks nor an exponent, so the files' reading gives its value.
    // With at most 15 digits it is a whole number of at most 15 digits over a power of ten
    // up to 10^15, both exact doubles: one division, rounded as the files' reading rounds.
    static constexpr double Puissances[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const std::string_view prefixe = Prefixe_Nombre_Iso(texte);
    std::size_t i = 0;
    const bool moins = !prefixe.empty() && prefixe[0] == '-';
    if (!prefixe.empty() && (prefixe[0] == '-' || prefixe[0] == '+')) ++i;
    uint64_t entier = 0;
    int chiffres = 0, decimales = 0;
    bool point = false;
    for (; i < prefixe.size(); ++i) {
        if (prefixe[i] == '.') {
            point = true;
            continue;
        }
        if (++chiffres > 15) return Lire_Reel(prefixe);
        entier = entier * 10 + static_cast<uint64_t>(prefixe[i] - '0');
        decimales += point ? 1 : 0;
    }
    if (chiffres == 0) return 0.0;
    const double v = static_cast<double>(entier) / Puissances[decimales];
    return moins ? -v : v;
}

std::string Nettoie_Bloc(std::string_view ligne) {
    // Tabs read as blanks; a blank after each number that a letter or the end follows;
    // leading blanks removed (before the line ends are); CR and LF removed.
    // Characters after which a number needs no blank.
    static constexpr std::array<bool, 256> Suite_Nombre = [] {
        std::array<bool, 256> t{};
        for (const char c : std::string_view("0123456789.=,)( []\t"))
            t[static_cast<unsigned char>(c)] = true;
        return t;
    }();
    const std::size_t n = ligne.size();
    std::string r(2 * n, '\0'); // at most one blank added per character
    char* const debut = r.data();
    char* o = debut;
    bool texte_vu = false; // a character other than a blank was written
    for (std::size_t i = 0; i < n; ++i) {
        const char c = ligne[i] == '\t' ? ' ' : ligne[i];
        if (c != ' ' || texte_vu) {
            *o++ = c;
            texte_vu = true;
        }
        if ((Chiffre(c) || c == '.') &&
            (i + 1 == n || !Suite_Nombre[static_cast<unsigned char>(ligne[i + 1])]))
            *o++ = ' ';
    }
    r.resize(static_cast<std::size_t>(o - debut));
    if (r.find('\r') != std::string::npos || r.find('\n') != std::string::npos)
        std::erase_if(r, [](char c) { return c == '\r' || c == '\n'; });
    return r;
}

int32_t Analyse_Bloc(std::string_view Bloc, Etat_Modal& Etat) {
    const Index_Bloc lettres(Bloc);
    if (lettres('(') || lettres(')')) return Couleur_Gris_Fonce;

    if (lettres('G')) Etat.Code_G = Code(Bloc, lettres, 'G');

    int32_t couleur_m = Couleur_Noir;
    if (lettres('M')) {
        Etat.Code_M = Code(Bloc, lettres, 'M');
        Etat.Code_G = Code_G_Apres_M;
        switch (Etat.Code_M) {
        case 6:
            couleur_m = Couleur_Vert_Fonce;
            break;
        case 2:
            couleur_m = Couleur_Orange;
            break;
        case 30:
            couleur_m = Couleur_Magenta;
            break;
        default:
            break;
        }
    }
    if (lettres('T')) Etat.Numero_Outil = Code(Bloc, lettres, 'T');
    if (lettres('F')) Etat.Avance = Code(Bloc, lettres, 'F');

    if (lettres('X')) Etat.Pose.X = Valeur(Bloc, lettres, 'X');
    if (lettres('Y')) Etat.Pose.Y = Valeur(Bloc, lettres, 'Y');
    if (lettres('Z')) Etat.Pose.Z = Valeur(Bloc, lettres, 'Z');

    if (lettres('A') && Contient(Bloc, "A3=")) Etat.Pose.I = Composante(Bloc, lettres, 'A');
    if (lettres('B') && Contient(Bloc, "B3=")) Etat.Pose.J = Composante(Bloc, lettres, 'B');
    if (lettres('C') && Contient(Bloc, "C3=")) Etat.Pose.K = Composante(Bloc, lettres, 'C');

    if (lettres('U')) Etat.UVW.X = Valeur(Bloc, lettres, 'U');
    if (lettres('V')) Etat.UVW.Y = Valeur(Bloc, lettres, 'V');
    if (lettres('W')) Etat.UVW.Z = Valeur(Bloc, lettres, 'W');

    switch (Etat.Code_G) {
    case 0:
        return Couleur_Rouge;
    case 1:
        return Couleur_Bleu;
    case 55:
        return Couleur_Bleu_Clair;
    case 150:
    case 151:
        return Couleur_Orange;
    default:
        return couleur_m;
    }
}

std::vector<std::string> Raisons_Non_Simule(std::string_view Bloc, const Etat_Modal& Etat) {
    std::vector<std::string> r;
    const Index_Bloc lettres(Bloc);
    auto ajouter = [&r](std::string t) {
        if (std::find(r.begin(), r.end(), t) == r.end()) r.push_back(std::move(t));
    };
    if (lettres('(') || lettres(')')) {
        if (Mots_Hors_Commentaire(Bloc)) ajouter("bloc lu comme commentaire : mots hors parenthèses ignorés");
        return r;
    }
    // Lower-case letters are not recognised; those of words that matter are reported.
    const std::string_view minuscules("gmtxyzuvwabc");
    if (std::any_of(minuscules.begin(), minuscules.end(), lettres))
        for (char c : Bloc)
            if (minuscules.find(c) != std::string_view::npos)
                ajouter(std::string("minuscule ") + c + " ignorée");
    // A letter read as its word reads 0 when no number follows it at once.
    for (char lettre : std::string_view("GMTFXYZUVW")) {
        if (!lettres(lettre)) continue;
        for (std::size_t p = Bloc.find(lettre); p != std::string_view::npos; p = Bloc.find(lettre, p + 1)) {
            const std::string_view mot = Mot_A(Bloc, p);
            if (!mot.empty() && Debut_Nombre(mot[0])) continue;
            const bool blanc = p + 1 < Bloc.size() && Bloc[p + 1] == ' ';
            ajouter(
                std::string(1, lettre) +
                (blanc && Debut_Nombre(Suivant_Non_Blanc(Bloc, p)) ? " suivi d'un blanc" : " sans valeur") +
                " : lu 0");
        }
    }
    // Only the last G word counts: the others are lost unless they agree anyway.
    const bool a_g = lettres('G');
    const int dernier = a_g ? Code(Bloc, lettres, 'G') : Etat.Code_G;
    if (a_g) {
        const std::size_t der = lettres.Derniere('G');
        for (std::size_t p = Bloc.find('G'); p != std::string_view::npos; p = Bloc.find('G', p + 1)) {
            const std::string_view mot = Mot_A(Bloc, p);
            if (p != der && (mot.empty() || !Debut_Nombre(mot[0]))) continue;
            const int code = p == der ? dernier : Lire_Entier16_Borne(Prefixe_Nombre_Iso(mot));
            if (Code_G_Concordant(code) || (p != der && code == dernier)) continue;
            const std::string g = "G" + std::to_string(code);
            if (p != der && Code_G_Execute(code))
                ajouter(g + " masqué par G" + std::to_string(dernier));
            else if (!Code_G_Execute(code))
                ajouter(g + " non pris en charge");
        }
    }
    // Rotary angles: only the components A3=, B3=, C3= of the tool axis are read.
    for (char lettre : std::string_view("ABC")) {
        if (!lettres(lettre)) continue;
        for (std::size_t p = Bloc.find(lettre); p != std::string_view::npos; p = Bloc.find(lettre, p + 1)) {
            if (Bloc.substr(p + 1, 2) == "3=") continue;
            if (Debut_Nombre(Suivant_Non_Blanc(Bloc, p)))
                ajouter(std::string("mot rotatif ") + lettre + " non pris en charge");
        }
    }
    // Coordinates that no move carries out.
    const bool coordonnees = lettres('X') || lettres('Y') || lettres('Z') || lettres('U') || lettres('V') ||
                             lettres('W') || (lettres('A') && Contient(Bloc, "A3=")) ||
                             (lettres('B') && Contient(Bloc, "B3=")) ||
                             (lettres('C') && Contient(Bloc, "C3="));
    const int g = Etat.Code_G;
    if (coordonnees && g != 0 && g != 1 && g != 55) {
        if (g == Code_G_Apres_M && a_g && (dernier == 0 || dernier == 1))
            ajouter("mouvement G" + std::to_string(dernier) + " annulé par M" + std::to_string(Etat.Code_M));
        else if (!Code_G_Execute(g) && !Code_G_Concordant(g) && g != Code_G_Depart && g != Code_G_Apres_M)
            ajouter("G" + std::to_string(g) +
                    (a_g && dernier == g ? " non pris en charge" : " en vigueur non pris en charge"));
        else
            ajouter("coordonnées sans G0 ni G1 en vigueur");
    }
    return r;
}

} // namespace halvex
