// ISO block parser: each address letter looked up anywhere in the block, the number
// after its last occurrence read; no syntax check and no error.
#include "iso/analyse_bloc.h"

#include <algorithm>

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

// The text of word `lettre`: after its last occurrence, up to the first blank ("" when
// the block has no blank after it).
std::string Mot(std::string_view bloc, std::string_view lettre) {
    return Gauche_Premier(Droite_Dernier(bloc, lettre), " ");
}

double Valeur(std::string_view bloc, std::string_view lettre) {
    return Lire_Nombre_Iso(Mot(bloc, lettre));
}

// G, M, T, F: nearest whole number, halves to even, clamped to the 16-bit range. The
// prefix holds no exponent, so the files' rounding reads it the same way.
int16_t Code(std::string_view bloc, std::string_view lettre) {
    return Lire_Entier16_Borne(Prefixe_Nombre_Iso(Mot(bloc, lettre)));
}

// A3=, B3=, C3=: the number after the first "=" of the word of the letter.
double Composante(std::string_view bloc, std::string_view lettre) {
    return Lire_Nombre_Iso(Droite_Premier(Mot(bloc, lettre), "="));
}

bool Debut_Nombre(char c) {
    return Chiffre(c) || c == '.' || c == '+' || c == '-';
}

// The text of the word whose letter stands at `pos`, as the reading takes the word of a
// letter's last occurrence: up to the next blank, empty when no blank follows.
std::string_view Mot_A(std::string_view bloc, std::size_t pos) {
    const std::string_view reste = bloc.substr(pos + 1);
    const std::size_t blanc = reste.find(' ');
    return blanc == std::string_view::npos ? std::string_view{} : reste.substr(0, blanc);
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
    return Lire_Reel(Prefixe_Nombre_Iso(texte));
}

std::string Nettoie_Bloc(std::string_view ligne) {
    const std::string t = Remplacer("\t", " ", ligne);
    std::string r;
    r.reserve(t.size() + 8);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        r.push_back(c);
        if (Chiffre(c) || c == '.') {
            const bool fin = i + 1 == t.size();
            const char s = fin ? '\0' : t[i + 1];
            if (fin || !(Chiffre(s) || s == '.' || s == '=' || s == ',' || s == ')' || s == '(' || s == ' ' ||
                         s == '[' || s == ']'))
                r.push_back(' ');
        }
    }
    const std::size_t debut = r.find_first_not_of(' ');
    r.erase(0, debut == std::string::npos ? r.size() : debut);
    return Remplacer("\n", "", Remplacer("\r", "", r));
}

int32_t Analyse_Bloc(std::string_view Bloc, Etat_Modal& Etat) {
    if (Contient(Bloc, "(") || Contient(Bloc, ")")) return Couleur_Gris_Fonce;

    if (Contient(Bloc, "G")) Etat.Code_G = Code(Bloc, "G");

    int32_t couleur_m = Couleur_Noir;
    if (Contient(Bloc, "M")) {
        Etat.Code_M = Code(Bloc, "M");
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
    if (Contient(Bloc, "T")) Etat.Numero_Outil = Code(Bloc, "T");
    if (Contient(Bloc, "F")) Etat.Avance = Code(Bloc, "F");

    if (Contient(Bloc, "X")) Etat.Pose.X = Valeur(Bloc, "X");
    if (Contient(Bloc, "Y")) Etat.Pose.Y = Valeur(Bloc, "Y");
    if (Contient(Bloc, "Z")) Etat.Pose.Z = Valeur(Bloc, "Z");

    if (Contient(Bloc, "A3=")) Etat.Pose.I = Composante(Bloc, "A");
    if (Contient(Bloc, "B3=")) Etat.Pose.J = Composante(Bloc, "B");
    if (Contient(Bloc, "C3=")) Etat.Pose.K = Composante(Bloc, "C");

    if (Contient(Bloc, "U")) Etat.UVW.X = Valeur(Bloc, "U");
    if (Contient(Bloc, "V")) Etat.UVW.Y = Valeur(Bloc, "V");
    if (Contient(Bloc, "W")) Etat.UVW.Z = Valeur(Bloc, "W");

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
    auto ajouter = [&r](std::string t) {
        if (std::find(r.begin(), r.end(), t) == r.end()) r.push_back(std::move(t));
    };
    if (Contient(Bloc, "(") || Contient(Bloc, ")")) {
        if (Mots_Hors_Commentaire(Bloc)) ajouter("bloc lu comme commentaire : mots hors parenthèses ignorés");
        return r;
    }
    // Lower-case letters are not recognised; those of words that matter are reported.
    for (char c : Bloc)
        if (std::string_view("gmtxyzuvwabc").find(c) != std::string_view::npos)
            ajouter(std::string("minuscule ") + c + " ignorée");
    // A letter read as its word reads 0 when no number follows it at once.
    for (char lettre : std::string_view("GMTFXYZUVW")) {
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
    const bool a_g = Contient(Bloc, "G");
    const int dernier = a_g ? Code(Bloc, "G") : Etat.Code_G;
    if (a_g) {
        const std::size_t der = Bloc.rfind('G');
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
        for (std::size_t p = Bloc.find(lettre); p != std::string_view::npos; p = Bloc.find(lettre, p + 1)) {
            if (Bloc.substr(p + 1, 2) == "3=") continue;
            if (Debut_Nombre(Suivant_Non_Blanc(Bloc, p)))
                ajouter(std::string("mot rotatif ") + lettre + " non pris en charge");
        }
    }
    // Coordinates that no move carries out.
    const bool coordonnees = Contient(Bloc, "X") || Contient(Bloc, "Y") || Contient(Bloc, "Z") ||
                             Contient(Bloc, "U") || Contient(Bloc, "V") || Contient(Bloc, "W") ||
                             Contient(Bloc, "A3=") || Contient(Bloc, "B3=") || Contient(Bloc, "C3=");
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
