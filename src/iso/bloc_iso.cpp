// The extended reading of one block: comments and blanks set aside, then letter and
// number pairs, with the house's tool-axis words A3=, B3=, C3=.
#include "iso/bloc_iso.h"

#include <algorithm>
#include <cmath>

#include "geometry/fonction.h"
#include "geometry/texte.h"

namespace halvex {

namespace {

bool Chiffre(char c) {
    return c >= '0' && c <= '9';
}

bool Blanc(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char Majuscule(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

class Lecteur {
  public:
    explicit Lecteur(std::string_view t) : t_(t) {}

    bool Fin() const { return p_ >= t_.size(); }
    char Courant() const { return Fin() ? '\0' : t_[p_]; }
    void Avancer(std::size_t n = 1) { p_ = std::min(t_.size(), p_ + n); }
    void Sauter_Blancs() {
        while (!Fin() && Blanc(t_[p_]))
            ++p_;
    }
    std::string_view Reste() const { return t_.substr(p_); }

    // A number: sign, digits with at most one point, blanks allowed between them (the
    // way RS274 reads "X - 1 .5"). Nothing when no digit is found.
    std::optional<double> Nombre() {
        const std::size_t depart = p_;
        Sauter_Blancs();
        std::string texte;
        if (Courant() == '+' || Courant() == '-') {
            texte.push_back(Courant());
            Avancer();
            Sauter_Blancs();
        }
        bool chiffre = false, point = false;
        while (!Fin()) {
            const char c = Courant();
            if (Chiffre(c)) {
                chiffre = true;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                break;
            }
            texte.push_back(c);
            Avancer();
        }
        if (!chiffre) {
            p_ = depart;
            return std::nullopt;
        }
        return Lire_Reel(texte);
    }

  private:
    std::string_view t_;
    std::size_t p_ = 0;
};

void Ajouter_Raison(Bloc_Iso& b, std::string raison) {
    for (const auto& r : b.Raisons)
        if (r == raison) return;
    b.Raisons.push_back(std::move(raison));
}

// G and M codes in tenths and whole numbers; a value beyond any code is kept out of range.
int Code_Dixiemes(double v) {
    return static_cast<int>(std::clamp(Arrondi_Pair(v * 10.0), -1e6, 1e6));
}

} // namespace

bool Bloc_Iso::Vide() const {
    if (!G.empty() || !M.empty()) return false;
    for (std::size_t i = 0; i < Mots.size(); ++i)
        if (Mots[i] && i != static_cast<std::size_t>('N' - 'A')) return false;
    for (const auto& a : Axe)
        if (a) return false;
    return true;
}

Bloc_Iso Lire_Bloc(std::string_view ligne) {
    Bloc_Iso b;
    Lecteur l(ligne);
    l.Sauter_Blancs();
    // A "%" line marks the start or the end of a program file.
    if (l.Courant() == '%') return b;
    // The block-delete mark: the block is read (the switch is off).
    if (l.Courant() == '/') l.Avancer();
    while (true) {
        l.Sauter_Blancs();
        if (l.Fin()) break;
        const char c = l.Courant();
        if (c == '(') {
            b.Commentaire = true;
            const std::size_t fin = l.Reste().find(')');
            l.Avancer(fin == std::string_view::npos ? l.Reste().size() : fin + 1);
            continue;
        }
        if (c == ';') {
            b.Commentaire = true;
            break;
        }
        const char lettre = Majuscule(c);
        if (lettre < 'A' || lettre > 'Z') {
            if (c == '#' || c == '[') {
                Ajouter_Raison(b, "paramètres et expressions non pris en charge");
                break;
            }
            // Text that is no word, up to the next blank, letter or comment.
            std::string texte;
            while (!l.Fin()) {
                const char d = l.Courant();
                const char m = Majuscule(d);
                if (Blanc(d) || (m >= 'A' && m <= 'Z') || d == '(' || d == ';') break;
                texte.push_back(d);
                l.Avancer();
            }
            Ajouter_Raison(b, "texte « " + texte + " » non lu");
            continue;
        }
        l.Avancer();
        if (lettre == 'O') {
            Ajouter_Raison(b, "sous-programme (mot O) non pris en charge");
            break;
        }
        // The tool axis words of the house: A3=, B3=, C3=.
        if (lettre >= 'A' && lettre <= 'C') {
            Lecteur essai = l;
            essai.Sauter_Blancs();
            if (essai.Courant() == '3') {
                essai.Avancer();
                essai.Sauter_Blancs();
                if (essai.Courant() == '=') {
                    essai.Avancer();
                    l = essai;
                    const auto v = l.Nombre();
                    if (!v) Ajouter_Raison(b, std::string(1, lettre) + "3= sans valeur");
                    auto& a = b.Axe[static_cast<std::size_t>(lettre - 'A')];
                    if (a && v) Ajouter_Raison(b, std::string(1, lettre) + "3= répété");
                    if (v) a = *v;
                    continue;
                }
            }
        }
        const auto v = l.Nombre();
        if (!v) {
            if (l.Courant() == '#' || l.Courant() == '[') {
                Ajouter_Raison(b, "paramètres et expressions non pris en charge");
                break;
            }
            Ajouter_Raison(b, std::string(1, lettre) + " sans valeur");
            continue;
        }
        if (lettre == 'G') {
            b.G.push_back(Code_Dixiemes(*v));
        } else if (lettre == 'M') {
            b.M.push_back(static_cast<int>(std::clamp(Arrondi_Pair(*v), -1e6, 1e6)));
        } else {
            auto& m = b.Mots[static_cast<std::size_t>(lettre - 'A')];
            if (m && lettre != 'N') Ajouter_Raison(b, std::string(1, lettre) + " répété");
            m = *v;
        }
    }
    return b;
}

} // namespace halvex
