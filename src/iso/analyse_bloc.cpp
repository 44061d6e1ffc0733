// ISO block parser: each address letter looked up anywhere in the block, the number
// after its last occurrence read; no syntax check and no error.
#include "iso/analyse_bloc.h"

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

} // namespace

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

} // namespace halvex
