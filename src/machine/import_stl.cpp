// STL reader (ASCII in one pass over the file read in blocks, large files in parts read at
// once on the processor's cores; binary) and the box partition of a mesh.
#include "machine/import_stl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "geometry/fonction.h"
#include "geometry/intersection.h"
#include "geometry/texte.h"

namespace halvex {

namespace {

// Largest facet count whose vertex count (three per facet) fits the 32-bit count.
constexpr int64_t Facettes_Maxi = std::numeric_limits<int32_t>::max() / 3;

// Files read in parts, and the size of a part, from which the cores share a text file.
constexpr uint64_t Taille_Min_Partie = 1u << 19;
constexpr int Parties_Maxi = 8;
// Bytes read at once by each part.
constexpr std::size_t Taille_Bloc = 1u << 18;

// The file, read by offset: several parts read it at the same time, each from its own
// offset. Reads that fail or come short are told to the caller, never signalled (a file
// cut while it is read ends early, as for a stream).
class Fichier_Lu {
  public:
    explicit Fichier_Lu(const std::string& chemin) : fd_(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Fichier_Lu() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fichier_Lu(const Fichier_Lu&) = delete;
    Fichier_Lu& operator=(const Fichier_Lu&) = delete;

    // The size of a regular file; false for anything else or when it cannot be known.
    bool Taille(uint64_t& taille) const {
        struct stat e {};
        if (fd_ < 0 || ::fstat(fd_, &e) != 0 || !S_ISREG(e.st_mode)) return false;
        taille = static_cast<uint64_t>(e.st_size);
        return true;
    }
    // Up to `n` bytes from `position` into `tampon`: the count read (less at the end of
    // the file), or -1 on a read error.
    int64_t Lire(uint64_t position, char* tampon, std::size_t n) const {
        std::size_t lu = 0;
        while (lu < n) {
            const ssize_t r = ::pread(fd_, tampon + lu, n - lu, static_cast<off_t>(position + lu));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return -1;
            if (r == 0) break;
            lu += static_cast<std::size_t>(r);
        }
        return static_cast<int64_t>(lu);
    }

  private:
    int fd_;
};

bool Fin_De_Ligne(char c) {
    return c == '\r' || c == '\n';
}

// The lines of a file from a byte offset, read in blocks. CR LF, LF and a lone CR each
// end a line; a last line without line end still counts. The current line starts at P
// and ends at its first CR or LF, or at Limite at the end of the file: every line that
// starts before Limite is whole in the block (a CR is never the last byte before Limite
// unless the file ends there, so a CR LF pair is never split).
class Lignes_Blocs {
  public:
    Lignes_Blocs(const Fichier_Lu& f, uint64_t debut, std::size_t bloc)
        : f_(f), position_(debut), tampon_(std::max<std::size_t>(bloc, 1)) {
        P = Limite = fin_ = tampon_.data();
    }

    // Whether a line starts at P, reading on when the block holds no more whole line.
    bool Disponible() { return P < Limite || Remplir(); }
    // The file offset of P.
    uint64_t Position() const { return position_ + static_cast<uint64_t>(P - tampon_.data()); }
    bool Erreur() const { return erreur_; }

    // The end of the line that starts at P (its CR or LF, or Limite).
    const char* Fin_Ligne() const {
        const char* e = P;
        while (e < Limite && !Fin_De_Ligne(*e))
            ++e;
        return e;
    }
    // Moves P past the line end at `e`.
    void Passer(const char* e) {
        if (e < Limite && *e == '\r' && e + 1 < Limite && e[1] == '\n')
            P = e + 2;
        else
            P = e < Limite ? e + 1 : Limite;
    }

    const char* P;
    const char* Limite;

  private:
    bool Remplir() {
        while (!fin_fichier_) {
            // What is left (the start of a line not whole yet) goes to the front.
            const std::size_t reste = static_cast<std::size_t>(fin_ - P);
            position_ += static_cast<uint64_t>(P - tampon_.data());
            std::memmove(tampon_.data(), P, reste);
            if (reste == tampon_.size()) tampon_.resize(tampon_.size() * 2); // a line longer than a block
            char* debut = tampon_.data();
            const int64_t lu = f_.Lire(position_ + reste, debut + reste, tampon_.size() - reste);
            P = debut;
            fin_ = debut + reste + std::max<int64_t>(lu, 0);
            if (lu <= 0) {
                fin_fichier_ = true;
                erreur_ = lu < 0;
                Limite = fin_;
                break;
            }
            // The end of the last line known to be whole: after a LF, or after a CR that
            // is not the last byte read (a LF may follow it in the next block).
            const char* l = fin_;
            while (l > P && !(l[-1] == '\n' || (l[-1] == '\r' && l != fin_)))
                --l;
            Limite = l;
            if (Limite > P) return true;
        }
        return P < Limite;
    }

    const Fichier_Lu& f_;
    uint64_t position_; // file offset of the first byte of the block
    std::vector<char> tampon_;
    const char* fin_;
    bool fin_fichier_ = false;
    bool erreur_ = false;
};

bool Contient(std::string_view ligne, std::string_view mot) {
    return ligne.find(mot) != std::string_view::npos;
}

bool Blanc(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Sans_Blancs_Devant(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && Blanc(t[i]))
        ++i;
    return t.substr(i);
}

// What may be wrong with the text of one coordinate.
enum class Defaut_Coordonnee { Aucun, Non_Numerique, Hors_Limites };

bool Mot_Sans_Casse(std::string_view t, std::size_t i, std::string_view mot) {
    if (i + mot.size() > t.size()) return false;
    for (std::size_t k = 0; k < mot.size(); ++k) {
        char c = t[i + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != mot[k]) return false;
    }
    return true;
}

Defaut_Coordonnee Defaut_De_Valeur(double v) {
    return std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())
               ? Defaut_Coordonnee::Hors_Limites
               : Defaut_Coordonnee::Aucun;
}

// The numeric reading rule reads "nan", "inf" and "1.#INF" as 0 or 1 without a word, and a
// number beyond the double range as the largest double: a mesh coordinate must not.
Defaut_Coordonnee Controler_Coordonnee(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && Blanc(t[i]))
        ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (Mot_Sans_Casse(t, i, "nan") || Mot_Sans_Casse(t, i, "inf")) return Defaut_Coordonnee::Non_Numerique;
    // The forms of old Windows C libraries: 1.#INF, -1.#IND, 1.#QNAN, 1.#SNAN.
    std::size_t j = i;
    while (j < t.size() && ((t[j] >= '0' && t[j] <= '9') || t[j] == '.'))
        ++j;
    if (j > i && j < t.size() && t[j] == '#') return Defaut_Coordonnee::Non_Numerique;
    return Defaut_De_Valeur(Lire_Reel(t));
}

void Noter(Defaut_Coordonnee& pire, Defaut_Coordonnee d) {
    if (pire == Defaut_Coordonnee::Aucun) pire = d;
}

// A coordinate's value and what is wrong with it. `Chiffres_Seuls`: the text holds
// nothing but blanks, digits, signs, points and the letters e and E, so it can name no
// nan, no inf nor an old Windows form, and one reading gives both.
template <bool Chiffres_Seuls> double Valeur_Controlee(std::string_view t, Defaut_Coordonnee& defaut) {
    const double v = Lire_Reel(t);
    Noter(defaut, Chiffres_Seuls ? Defaut_De_Valeur(v) : Controler_Coordonnee(t));
    return v;
}

// One coordinate of a vector line: the value of T up to its first blank (0 when T has no
// blank), and T becomes the text after that blank without leading blanks ("" without one).
template <bool Chiffres_Seuls> double Coordonnee_Suivante(std::string_view& t, Defaut_Coordonnee& defaut) {
    std::size_t i = 0;
    while (i < t.size() && !Blanc(t[i]))
        ++i;
    if (i == t.size()) {
        t = {};
        return 0.0;
    }
    const double v = Valeur_Controlee<Chiffres_Seuls>(t.substr(0, i), defaut);
    t = Sans_Blancs_Devant(t.substr(i + 1));
    return v;
}

// The three coordinates of T, the text after the keyword of a vector line.
template <bool Chiffres_Seuls>
void Lire_Coordonnees(std::string_view t, Vecteur& V, Defaut_Coordonnee& defaut) {
    t = Sans_Blancs_Devant(t);
    V.X = Coordonnee_Suivante<Chiffres_Seuls>(t, defaut);
    V.Y = Coordonnee_Suivante<Chiffres_Seuls>(t, defaut);
    V.Z = Valeur_Controlee<Chiffres_Seuls>(t, defaut);
}

// Lire_Vecteur_STL, telling also what is wrong with the coordinates read.
bool Lire_Vecteur(std::string_view Ligne, Vecteur& V, Defaut_Coordonnee& defaut) {
    std::string_view t;
    if (Contient(Ligne, "vertex")) {
        t = Ligne.substr(Ligne.rfind('x') + 1);
    } else if (Contient(Ligne, "normal")) {
        t = Ligne.substr(Ligne.rfind('l') + 1);
    } else {
        return false;
    }
    Lire_Coordonnees<false>(t, V, defaut);
    return true;
}

// ------------------------------------------------------------------ the usual line shapes
// Exporters write the lines "facet normal X Y Z", "outer loop", "vertex X Y Z", "endloop"
// and "endfacet", indented. A line of exactly that shape is read here without searching it
// for every keyword; it holds no other keyword, so the general rule would read it the
// same way. Any other line goes to the general rule.

constexpr std::array<bool, 256> Table_Chiffres = [] {
    std::array<bool, 256> t{};
    for (const char c : std::string_view("0123456789+-.eE \t"))
        t[static_cast<unsigned char>(c)] = true;
    return t;
}();

// The first non-blank character of the line at `p`.
const char* Apres_Blancs(const char* p, const char* limite) {
    while (p < limite && Blanc(*p))
        ++p;
    return p;
}

bool Commence(const char* p, const char* limite, std::string_view mot) {
    return static_cast<std::size_t>(limite - p) >= mot.size() && std::memcmp(p, mot.data(), mot.size()) == 0;
}

// Whether only blanks follow `p` up to the line end; `fin` that end.
bool Blancs_Seuls(const char* p, const char* limite, const char*& fin) {
    p = Apres_Blancs(p, limite);
    fin = p;
    return p == limite || Fin_De_Ligne(*p);
}

// The three coordinates after the keyword that ends at `t`, when the rest of the line
// holds only the characters of numbers and blanks; `fin` the line end. The rule of
// Lire_Coordonnees in terms of the words of that rest: X is the first word's value when a
// blank follows it (0 otherwise, and then Y and Z too), Y the second's on the same terms,
// Z the third word's (0 without one). A word whose value is taken is checked.
bool Coordonnees_Rapides(const char* t, const char* limite, Vecteur& V, Defaut_Coordonnee& defaut,
                         const char*& fin) {
    std::array<double, 3> valeurs{};
    std::array<bool, 3> blanc_apres{};
    int n = 0;
    const char* p = Apres_Blancs(t, limite);
    while (p < limite && !Fin_De_Ligne(*p)) {
        if (n < 3) {
            // The number at the start of the word: a blank ends it, so this is the word's value.
            std::size_t lus = 0;
            valeurs[static_cast<std::size_t>(n)] =
                Lire_Reel(std::string_view(p, static_cast<std::size_t>(limite - p)), &lus);
            p += lus;
        }
        while (p < limite && Table_Chiffres[static_cast<unsigned char>(*p)] && !Blanc(*p))
            ++p;
        if (p < limite && !Blanc(*p) && !Fin_De_Ligne(*p)) return false;
        if (n < 3) blanc_apres[static_cast<std::size_t>(n)] = p < limite && Blanc(*p);
        ++n;
        p = Apres_Blancs(p, limite);
    }
    fin = p;
    double c[3] = {0.0, 0.0, 0.0};
    for (std::size_t k = 0; k < 3 && static_cast<int>(k) < n; ++k) {
        if (k < 2 && !blanc_apres[k]) break; // this coordinate and those after it are 0
        c[k] = valeurs[k];
        Noter(defaut, Defaut_De_Valeur(c[k]));
    }
    V = {c[0], c[1], c[2]};
    return true;
}

// ------------------------------------------------------------------ reading a part

// How the reading of a part stopped.
enum class Arret_Partie {
    Aucun,             // at its bound, or at the end of the file
    Coupe,             // the file ends inside a facet
    Illisible,         // the system could not read the file
    Normale_Non_Finie, // a coordinate of a normal is not a finite number of the format
    Sommet_Non_Fini,   // the same for a vertex
    Trop_Grand,        // beyond the 32-bit counts
};

// What a part of an ASCII file gave: its facets in file order, and what the reading of
// the next part needs to know.
struct Partie_Lue {
    std::vector<Vecteur> Normales, Sommets; // unused by the part read into the mesh itself
    int64_t Facettes = 0;                   // "facet normal" lines
    int64_t Sommets_Comptes = 0;            // three per "outer loop" line read whole
    std::string Nom;
    bool Nom_Trouve = false;
    Vecteur V;             // the last vector read
    bool V_Lu = false;     // a vector was read in this part
    bool V_Herite = false; // a vertex line without keyword repeated the vector before the part
    Arret_Partie Arret = Arret_Partie::Aucun;
    Defaut_Coordonnee Defaut = Defaut_Coordonnee::Aucun;
    uint64_t Fin = 0;             // where the reading stopped: a line start outside any facet
    bool Fin_Fichier = false;     // the file has no line after Fin
    std::exception_ptr Exception; // thrown on a part's own thread, thrown again by the caller
};

// Reads the lines of `f` from `debut` (a line start outside any facet) until the first
// line start outside any facet at or past `borne`, appending normals and vertices to the
// two lists. `facettes_avant` and `sommets_avant` are the counts of the mesh before this
// part (0 for a part read ahead, whose size keeps it far from the limits). `v` is the last
// vector read before the part. `Rapide`: the usual line shapes are read directly. `point`,
// when given, is told the offset reached every Lignes_Par_Point lines read outside facets
// (about a thousand facets); false stops the reading there.
constexpr int Lignes_Par_Point = 1024;
class Lecteur_Partie {
  public:
    Lecteur_Partie(const Fichier_Lu& f, uint64_t debut, uint64_t borne, int64_t facettes_avant,
                   int64_t sommets_avant, const Vecteur& v, const Reglage_Lecture_STL& reglage,
                   const std::atomic<bool>* abandon, std::vector<Vecteur>& normales,
                   std::vector<Vecteur>& sommets, Partie_Lue& r,
                   const std::function<bool(uint64_t)>* point = nullptr)
        : lignes_(f, debut, reglage.Octets_Par_Lecture > 0 ? reglage.Octets_Par_Lecture : Taille_Bloc),
          borne_(borne), facettes_avant_(facettes_avant), sommets_avant_(sommets_avant),
          rapide_(reglage.Voie_Rapide), abandon_(abandon), point_(point), normales_(normales),
          sommets_(sommets), r_(r) {
        r_.V = v;
    }

    void Lire() {
        int avant_point = Lignes_Par_Point;
        while (lignes_.Disponible()) {
            if (lignes_.Position() >= borne_) break;
            if (abandon_ && abandon_->load(std::memory_order_relaxed)) break;
            if (point_ && --avant_point == 0) {
                avant_point = Lignes_Par_Point;
                if (!(*point_)(lignes_.Position())) break;
            }
            if (!Ligne_Libre()) {
                r_.Fin = lignes_.Position();
                return;
            }
        }
        r_.Fin = lignes_.Position();
        r_.Fin_Fichier = !lignes_.Disponible();
        if (r_.Fin_Fichier && lignes_.Erreur()) r_.Arret = Arret_Partie::Illisible;
    }

  private:
    // A line read outside any facet. False when the reading stops on an error.
    bool Ligne_Libre() {
        const char* const limite = lignes_.Limite;
        if (rapide_) {
            const char* q = Apres_Blancs(lignes_.P, limite);
            const char* fin = nullptr;
            if (Commence(q, limite, "facet normal")) {
                Vecteur n;
                Defaut_Coordonnee d = Defaut_Coordonnee::Aucun;
                if (Coordonnees_Rapides(q + 12, limite, n, d, fin)) {
                    lignes_.Passer(fin);
                    return Facette(n, d);
                }
            } else if (Commence(q, limite, "outer loop") && Blancs_Seuls(q + 10, limite, fin)) {
                lignes_.Passer(fin);
                return Boucle();
            } else if ((Commence(q, limite, "endloop") && Blancs_Seuls(q + 7, limite, fin)) ||
                       (Commence(q, limite, "endfacet") && Blancs_Seuls(q + 8, limite, fin))) {
                lignes_.Passer(fin);
                return true;
            }
        }
        // The general rule: keywords anywhere in the line, letter case respected.
        const char* fin = lignes_.Fin_Ligne();
        const std::string_view ligne(lignes_.P, static_cast<std::size_t>(fin - lignes_.P));
        lignes_.Passer(fin);
        if (Contient(ligne, "solid")) {
            r_.Nom = Nom_Solide_STL(ligne);
            r_.Nom_Trouve = true;
        }
        if (Contient(ligne, "facet normal")) {
            Vecteur n = r_.V;
            Defaut_Coordonnee d = Defaut_Coordonnee::Aucun;
            Lire_Vecteur(ligne, n, d);
            return Facette(n, d);
        }
        if (Contient(ligne, "outer loop")) return Boucle();
        return true;
    }

    // A "facet normal" line read (its normal `n`), then the line after it, which is only
    // looked at for "outer loop".
    bool Facette(const Vecteur& n, Defaut_Coordonnee d) {
        if (facettes_avant_ + r_.Facettes >= Facettes_Maxi) return Arreter(Arret_Partie::Trop_Grand);
        if (d != Defaut_Coordonnee::Aucun) {
            r_.Defaut = d;
            return Arreter(Arret_Partie::Normale_Non_Finie);
        }
        r_.V = n;
        r_.V_Lu = true;
        normales_.push_back(n);
        ++r_.Facettes;
        if (!lignes_.Disponible()) return Arreter(Coupe());
        const char* const limite = lignes_.Limite;
        const char* fin = nullptr;
        if (rapide_) {
            const char* q = Apres_Blancs(lignes_.P, limite);
            if (Commence(q, limite, "outer loop") && Blancs_Seuls(q + 10, limite, fin)) {
                lignes_.Passer(fin);
                return Boucle();
            }
        }
        fin = lignes_.Fin_Ligne();
        const bool boucle =
            Contient(std::string_view(lignes_.P, static_cast<std::size_t>(fin - lignes_.P)), "outer loop");
        lignes_.Passer(fin);
        return boucle ? Boucle() : true;
    }

    // The three lines after an "outer loop" line, each a vertex.
    bool Boucle() {
        if (sommets_avant_ + r_.Sommets_Comptes > std::numeric_limits<int32_t>::max() - 3)
            return Arreter(Arret_Partie::Trop_Grand);
        for (int k = 0; k < 3; ++k) {
            if (!lignes_.Disponible()) return Arreter(Coupe());
            const char* const limite = lignes_.Limite;
            Defaut_Coordonnee d = Defaut_Coordonnee::Aucun;
            const char* fin = nullptr;
            const char* q = rapide_ ? Apres_Blancs(lignes_.P, limite) : limite;
            Vecteur v;
            if (rapide_ && Commence(q, limite, "vertex") && Coordonnees_Rapides(q + 6, limite, v, d, fin)) {
                r_.V = v;
                r_.V_Lu = true;
            } else {
                fin = lignes_.Fin_Ligne();
                if (Lire_Vecteur(std::string_view(lignes_.P, static_cast<std::size_t>(fin - lignes_.P)), r_.V,
                                 d))
                    r_.V_Lu = true;
                else if (!r_.V_Lu)
                    r_.V_Herite = true; // repeats the vector of an earlier part
            }
            lignes_.Passer(fin);
            if (d != Defaut_Coordonnee::Aucun) {
                r_.Defaut = d;
                return Arreter(Arret_Partie::Sommet_Non_Fini);
            }
            sommets_.push_back(r_.V);
        }
        r_.Sommets_Comptes += 3;
        return true;
    }

    Arret_Partie Coupe() const { return lignes_.Erreur() ? Arret_Partie::Illisible : Arret_Partie::Coupe; }

    bool Arreter(Arret_Partie a) {
        r_.Arret = a;
        return false;
    }

    Lignes_Blocs lignes_;
    const uint64_t borne_;
    const int64_t facettes_avant_, sommets_avant_;
    const bool rapide_;
    const std::atomic<bool>* const abandon_;
    const std::function<bool(uint64_t)>* const point_;
    std::vector<Vecteur>& normales_;
    std::vector<Vecteur>& sommets_;
    Partie_Lue& r_;
};

// ------------------------------------------------------------------ the whole file

// Shows the read-error message box; returns the error number.
int Erreur_Lecture(Interface_Utilisateur& Ui, int numero, const std::string& description) {
    Ui.Boite_Message("Error #" + std::to_string(numero), description);
    return numero;
}

// Keeps the facets that have both their normal and their three vertices.
void Garder_Facettes_Completes(Maillage& M) {
    const int32_t n = std::min(M.NbFacettes, M.NbSommets / 3);
    M.NbFacettes = n;
    M.NbSommets = 3 * n;
    M.Normales.resize(static_cast<std::size_t>(n));
    M.Sommets.resize(static_cast<std::size_t>(3 * n));
}

// Lists hold exactly the counted entries before facets are appended.
void Ajuster_Listes(Maillage& M) {
    M.NbFacettes = std::max(M.NbFacettes, 0);
    M.NbSommets = std::max(M.NbSommets, 0);
    M.Normales.resize(static_cast<std::size_t>(M.NbFacettes));
    M.Sommets.resize(static_cast<std::size_t>(M.NbSommets));
}

uint32_t Entier_LE(const unsigned char* o) {
    return static_cast<uint32_t>(o[0]) | static_cast<uint32_t>(o[1]) << 8 |
           static_cast<uint32_t>(o[2]) << 16 | static_cast<uint32_t>(o[3]) << 24;
}

double Reel_LE(const unsigned char* o) {
    return static_cast<double>(std::bit_cast<float>(Entier_LE(o)));
}

// A read's outcome: 0 complete, else the number of the error already shown, or abandoned by
// its follower.
using Issue = int;
constexpr Issue Complete = 0;
constexpr Issue Abandonnee = -1;

// Whether the bytes are text, as an ASCII STL file is: no control byte other than tab,
// line ends, form feed and vertical tab. Binary files hold floats and counts with zero bytes.
bool Texte(const char* o, std::size_t n) {
    return std::none_of(o, o + n, [](char x) {
        const auto c = static_cast<unsigned char>(x);
        return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') || c == 0x7F;
    });
}

// Binary STL: 80-byte header, facet count, then 50 bytes per facet (normal, three
// vertices as little-endian floats, two attribute bytes).
Issue Lire_Binaire(const Fichier_Lu& f, const std::string& Fichier, uint32_t nombre,
                   const unsigned char* entete, Maillage& M, std::string& nom, Interface_Utilisateur& Ui,
                   const Suivi_Lecture_STL& suivi, uint64_t taille) {
    const std::size_t longueur =
        static_cast<std::size_t>(std::find(entete, entete + 80, static_cast<unsigned char>(0)) - entete);
    const std::string_view texte(reinterpret_cast<const char*>(entete), longueur);
    if (Contient(texte, "solid")) nom = Nom_Solide_STL(texte);
    if (static_cast<int64_t>(M.NbFacettes) + nombre > Facettes_Maxi ||
        static_cast<int64_t>(M.NbSommets) + 3 * static_cast<int64_t>(nombre) >
            std::numeric_limits<int32_t>::max()) {
        return Erreur_Lecture(Ui, Erreur_STL_Trop_Grand,
                              "Fichier STL trop grand : " + std::to_string(nombre) +
                                  " facettes dépassent la limite de " + std::to_string(Facettes_Maxi) + " (" +
                                  Fichier + ")");
    }
    M.Normales.reserve(M.Normales.size() + nombre);
    M.Sommets.reserve(M.Sommets.size() + 3 * static_cast<std::size_t>(nombre));
    constexpr std::size_t Bloc = 4096;
    std::vector<char> tampon(Bloc * 50);
    uint32_t lues = 0;
    while (lues < nombre) {
        if (suivi && !suivi(84 + 50 * static_cast<uint64_t>(lues), taille)) return Abandonnee;
        const std::size_t voulu = std::min<std::size_t>(Bloc, nombre - lues);
        const int64_t lu = f.Lire(84 + 50 * static_cast<uint64_t>(lues), tampon.data(), 50 * voulu);
        if (lu < 0)
            return Erreur_Lecture(Ui, Erreur_STL_Illisible, "Lecture impossible du fichier STL : " + Fichier);
        if (static_cast<std::size_t>(lu) != 50 * voulu)
            return Erreur_Lecture(Ui, Erreur_STL_Coupe,
                                  "Fin de fichier au milieu d'une facette du fichier STL : " + Fichier);
        for (std::size_t k = 0; k < voulu; ++k) {
            const auto* o = reinterpret_cast<const unsigned char*>(tampon.data()) + 50 * k;
            double v[12];
            for (int c = 0; c < 12; ++c)
                v[c] = Reel_LE(o + 4 * c);
            if (!std::all_of(v, v + 12, [](double x) { return std::isfinite(x); })) {
                return Erreur_Lecture(Ui, Erreur_STL_Non_Fini,
                                      "Coordonnée non numérique dans la facette " +
                                          std::to_string(lues + k + 1) + " du fichier STL : " + Fichier);
            }
            M.Normales.push_back({v[0], v[1], v[2]});
            M.Sommets.push_back({v[3], v[4], v[5]});
            M.Sommets.push_back({v[6], v[7], v[8]});
            M.Sommets.push_back({v[9], v[10], v[11]});
            ++M.NbFacettes;
            M.NbSommets += 3;
        }
        lues += static_cast<uint32_t>(voulu);
    }
    return Complete;
}

// The start of the first line at or after `position` that holds "facet normal", when such
// a line starts within a few blocks: a place where a part may start. 0 when none.
uint64_t Debut_Facette_Apres(const Fichier_Lu& f, uint64_t position) {
    std::vector<char> fenetre(Taille_Bloc);
    for (int essai = 0; essai < 4; ++essai, position += Taille_Bloc / 2) {
        // One byte before `position`: a line end there makes `position` a line start.
        const uint64_t debut = position > 0 ? position - 1 : 0;
        const int64_t lu = f.Lire(debut, fenetre.data(), fenetre.size());
        if (lu <= 0) return 0;
        const std::string_view t(fenetre.data(), static_cast<std::size_t>(lu));
        for (std::size_t k = t.find("facet normal"); k != std::string_view::npos;
             k = t.find("facet normal", k + 1)) {
            const std::size_t fin_ligne = t.find_last_of("\r\n", k);
            if (fin_ligne != std::string_view::npos) return debut + fin_ligne + 1;
        }
    }
    return 0;
}

// The parts an ASCII file of `taille` bytes is read in: their starts, from 0, each a line
// start before a "facet normal" line.
std::vector<uint64_t> Debuts_Parties(const Fichier_Lu& f, uint64_t taille, int parties) {
    std::vector<uint64_t> debuts{0};
    for (int i = 1; i < parties; ++i) {
        const uint64_t d =
            Debut_Facette_Apres(f, taille / static_cast<uint64_t>(parties) * static_cast<uint64_t>(i));
        if (d > debuts.back() && d < taille) debuts.push_back(d);
    }
    return debuts;
}

// Facets expected in `taille` bytes, from the facets of the file's first block.
std::size_t Facettes_Estimees(const Fichier_Lu& f, uint64_t taille) {
    std::vector<char> debut(static_cast<std::size_t>(std::min<uint64_t>(taille, Taille_Bloc)));
    const int64_t lu = f.Lire(0, debut.data(), debut.size());
    std::size_t facettes = 0;
    const std::string_view t(debut.data(), static_cast<std::size_t>(std::max<int64_t>(lu, 0)));
    for (std::size_t k = t.find("facet normal"); k != std::string_view::npos;
         k = t.find("facet normal", k + 1))
        ++facettes;
    // About 250 bytes per facet in usual files when the first block tells nothing; the
    // lists still grow geometrically beyond the estimate.
    const double par_facette =
        facettes > 0 ? static_cast<double>(t.size()) / static_cast<double>(facettes) : 256.0;
    return static_cast<std::size_t>(std::min(static_cast<double>(taille) / par_facette * 1.05 + 16.0,
                                             static_cast<double>(Facettes_Maxi)));
}

// ASCII STL: keywords matched with letter case respected, anywhere in a line. A large file
// is read in parts on as many threads, each part reading ahead from a line start before a
// "facet normal" line as if no facet were open there. The parts are taken in file order:
// a part counts when the reading before it stopped exactly at its start and it did not
// repeat a vector from before it (a vertex line without keyword); otherwise that stretch
// is read again after the part before it. The facets, their order, the name, the errors
// and the facet numbers in messages are therefore those of a reading from start to end.
Issue Lire_Ascii(const Fichier_Lu& f, const std::string& Fichier, uint64_t taille, Maillage& M,
                 std::string& nom, Interface_Utilisateur& Ui, const Reglage_Lecture_STL& reglage,
                 const Suivi_Lecture_STL& suivi) {
    const std::size_t estimation = Facettes_Estimees(f, taille);
    int parties = reglage.Morceaux;
    if (parties <= 0) {
        const auto coeurs = static_cast<uint64_t>(std::max(1u, std::thread::hardware_concurrency()));
        parties =
            static_cast<int>(std::min<uint64_t>({coeurs, taille / Taille_Min_Partie + 1, Parties_Maxi}));
    }
    // Parts read ahead do not know the counts before them: only a file too small to reach
    // the 32-bit limits is shared (a "facet normal" line takes 13 bytes at least, an
    // "outer loop" line 11).
    const uint64_t sommets_possibles = 3 * (taille / 11 + 1);
    if (static_cast<int64_t>(M.NbFacettes) + static_cast<int64_t>(taille / 13 + 1) >= Facettes_Maxi ||
        static_cast<int64_t>(M.NbSommets) + static_cast<int64_t>(sommets_possibles) >
            std::numeric_limits<int32_t>::max() - 3)
        parties = 1;
    const std::vector<uint64_t> debuts =
        parties > 1 ? Debuts_Parties(f, taille, parties) : std::vector<uint64_t>{0};
    const std::size_t n = debuts.size();
    auto borne = [&](std::size_t i) {
        return i + 1 < n ? debuts[i + 1] : std::numeric_limits<uint64_t>::max();
    };

    M.Normales.reserve(M.Normales.size() + estimation);
    M.Sommets.reserve(M.Sommets.size() + 3 * estimation);
    std::vector<Partie_Lue> lues(n);
    // For the follower: the bytes each part read ahead has read so far, and whether it is over.
    std::vector<std::atomic<uint64_t>> avances(n);
    std::vector<std::atomic<bool>> finies(n);
    std::vector<std::thread> fils(n);
    std::vector<char> lancee(n, 0); // read ahead on its own thread
    std::atomic<bool> abandon{false};
    struct Attente {
        std::vector<std::thread>& fils;
        std::atomic<bool>& abandon;
        ~Attente() {
            abandon = true;
            for (auto& t : fils)
                if (t.joinable()) t.join();
        }
    } attente{fils, abandon};
    for (std::size_t i = 1; i < n; ++i) {
        auto lire = [&, i] {
            Partie_Lue& p = lues[i];
            const std::function<bool(uint64_t)> noter = [&, i](uint64_t position) {
                avances[i].store(position - debuts[i], std::memory_order_relaxed);
                return true;
            };
            try {
                const double part = static_cast<double>(std::min(borne(i), taille) - debuts[i]) /
                                    static_cast<double>(std::max<uint64_t>(taille, 1));
                const auto attendues =
                    static_cast<std::size_t>(static_cast<double>(estimation) * part * 1.1) + 16;
                p.Normales.reserve(attendues);
                p.Sommets.reserve(3 * attendues);
                Lecteur_Partie(f, debuts[i], borne(i), 0, 0, Vecteur{}, reglage, &abandon, p.Normales,
                               p.Sommets, p, suivi ? &noter : nullptr)
                    .Lire();
            } catch (...) {
                p.Exception = std::current_exception();
            }
            finies[i].store(true, std::memory_order_release);
        };
        try {
            fils[i] = std::thread(lire);
            lancee[i] = 1;
        } catch (const std::system_error&) {
            // No thread to spare: that stretch is read after the part before it.
        }
    }

    // The reading from start to end: the first part, then each part read ahead when it
    // counts, or the same stretch read again here.
    Partie_Lue courant;
    // The follower, told the bytes read: those read here up to `position`, and those of the
    // parts read ahead from `prochaine` on (a stretch read again counts once).
    std::size_t prochaine = 1;
    uint64_t deja_lus = 0;
    bool abandonnee = false;
    const std::function<bool(uint64_t)> suivre = [&](uint64_t position) {
        uint64_t lus = position;
        for (std::size_t j = prochaine; j < n; ++j)
            lus += avances[j].load(std::memory_order_relaxed);
        deja_lus = std::max(deja_lus, std::min(lus, taille));
        if (!abandonnee && !suivi(deja_lus, taille)) abandonnee = true;
        if (abandonnee) abandon = true;
        return !abandonnee;
    };
    auto lire_ici = [&](uint64_t debut, uint64_t jusque) {
        const Vecteur v = courant.V;
        Partie_Lue suite;
        Lecteur_Partie(f, debut, jusque, M.NbFacettes, M.NbSommets, v, reglage, nullptr, M.Normales,
                       M.Sommets, suite, suivi ? &suivre : nullptr)
            .Lire();
        return suite;
    };
    auto ajouter = [&](Partie_Lue& p) {
        M.NbFacettes += static_cast<int32_t>(p.Facettes);
        M.NbSommets += static_cast<int32_t>(p.Sommets_Comptes);
        if (p.Nom_Trouve) nom = std::move(p.Nom);
        if (p.V_Lu) courant.V = p.V;
        courant.Fin = p.Fin;
        courant.Fin_Fichier = p.Fin_Fichier;
        courant.Arret = p.Arret;
        courant.Defaut = p.Defaut;
    };
    // Facet numbers of the message, counted from 1 in the whole file: that of the normal
    // or of the vertices being read when the part stopped.
    int64_t facette_erreur = 0;
    auto numeroter = [&](const Partie_Lue& p) {
        facette_erreur = p.Arret == Arret_Partie::Normale_Non_Finie
                             ? static_cast<int64_t>(M.NbFacettes) + p.Facettes + 1
                             : (static_cast<int64_t>(M.NbSommets) + p.Sommets_Comptes) / 3 + 1;
    };
    {
        Partie_Lue p = lire_ici(0, borne(0));
        if (abandonnee) return Abandonnee;
        numeroter(p);
        ajouter(p);
    }
    for (std::size_t i = 1; i < n && courant.Arret == Arret_Partie::Aucun && !courant.Fin_Fichier; ++i) {
        prochaine = i;
        // Followed, the wait for a part read ahead goes on telling the bytes read.
        while (suivi && fils[i].joinable() && !finies[i].load(std::memory_order_acquire)) {
            if (!suivre(courant.Fin)) return Abandonnee;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fils[i].joinable()) fils[i].join();
        Partie_Lue& p = lues[i];
        if (p.Exception) std::rethrow_exception(p.Exception);
        if (lancee[i] && courant.Fin == debuts[i] && !p.V_Herite) {
            numeroter(p);
            M.Normales.insert(M.Normales.end(), p.Normales.begin(), p.Normales.end());
            M.Sommets.insert(M.Sommets.end(), p.Sommets.begin(), p.Sommets.end());
            ajouter(p);
        } else {
            prochaine = i + 1;
            Partie_Lue suite = lire_ici(courant.Fin, borne(i));
            if (abandonnee) return Abandonnee;
            numeroter(suite);
            ajouter(suite);
        }
        p.Normales = {};
        p.Sommets = {};
    }

    switch (courant.Arret) {
    case Arret_Partie::Aucun:
        break;
    case Arret_Partie::Coupe:
        return Erreur_Lecture(Ui, Erreur_STL_Coupe,
                              "Fin de fichier au milieu d'une facette du fichier STL : " + Fichier);
    case Arret_Partie::Illisible:
        return Erreur_Lecture(Ui, Erreur_STL_Illisible, "Lecture impossible du fichier STL : " + Fichier);
    case Arret_Partie::Trop_Grand:
        return Erreur_Lecture(Ui, Erreur_STL_Trop_Grand,
                              "Fichier STL trop grand : plus de " + std::to_string(Facettes_Maxi) +
                                  " facettes (" + Fichier + ")");
    case Arret_Partie::Normale_Non_Finie:
    case Arret_Partie::Sommet_Non_Fini:
        return Erreur_Lecture(
            Ui, Erreur_STL_Non_Fini,
            std::string(courant.Defaut == Defaut_Coordonnee::Hors_Limites ? "Coordonnée hors limites"
                                                                          : "Coordonnée non numérique") +
                " dans la facette " + std::to_string(facette_erreur) + " du fichier STL : " + Fichier);
    }
    if (M.NbSommets != 3 * M.NbFacettes)
        return Erreur_Lecture(
            Ui, Erreur_STL_Comptes,
            "Fichier STL incohérent : les lignes facet normal et outer loop ne vont pas par paires (" +
                Fichier + ")");
    return Complete;
}

} // namespace

std::string Nom_Solide_STL(std::string_view Ligne) {
    std::string t(Ligne);
    std::replace(t.begin(), t.end(), '\t', ' ');
    t.erase(0, std::min(t.find_first_not_of(' '), t.size()));
    std::erase_if(t, [](char c) { return c == '\r' || c == '\n'; });
    t.erase(t.find_last_not_of(' ') + 1); // npos + 1 == 0: an all-blank text becomes empty
    const auto blanc = t.find(' ');
    if (blanc == std::string::npos) return {};
    return t.substr(t.find_first_not_of(' ', blanc)); // the text does not end with a blank
}

bool Lire_Vecteur_STL(std::string_view Ligne, Vecteur& V) {
    Defaut_Coordonnee defaut = Defaut_Coordonnee::Aucun;
    return Lire_Vecteur(Ligne, V, defaut);
}

std::string Lire_STL(const std::string& Fichier, Maillage& M, bool Trace, Journal& Log,
                     Interface_Utilisateur& Ui) {
    return Lire_STL_Detail(Fichier, M, Trace, Log, Ui).Nom;
}

Lecture_STL Lire_STL_Detail(const std::string& Fichier, Maillage& M, bool Trace, Journal& Log,
                            Interface_Utilisateur& Ui, const Reglage_Lecture_STL& Reglage,
                            const Suivi_Lecture_STL& Suivi) {
    Lecture_STL r;
    if (Trace) Log.Ecrit_Log("CHARGEMENT DE " + Fichier, Journal::Voyant_Neutre);
    if (!Fichier_Existe(Fichier)) {
        Log.Ecrit_Log("ATTENTION FICHIER STL INEXISTANT !!!", Journal::Voyant_Neutre);
        Log.Ecrit_Log(Fichier, Journal::Voyant_Neutre);
        r.Absent = true;
        return r;
    }
    const Fichier_Lu f(Fichier);
    uint64_t taille = 0;
    if (!f.Taille(taille)) {
        r.Erreur = Erreur_Lecture(Ui, Erreur_STL_Illisible, "Lecture impossible du fichier STL : " + Fichier);
        return r;
    }
    // An abandoned read leaves the mesh as it was.
    const int32_t facettes_avant = M.NbFacettes, sommets_avant = M.NbSommets;
    const std::size_t normales_avant = M.Normales.size(), listes_sommets_avant = M.Sommets.size();
    const auto version_avant = M.Version;
    auto abandonner = [&] {
        M.NbFacettes = facettes_avant;
        M.NbSommets = sommets_avant;
        M.Normales.resize(normales_avant);
        M.Sommets.resize(listes_sommets_avant);
        M.Version = version_avant;
        r.Annulee = true;
        return r;
    };
    if (Suivi && !Suivi(0, taille)) return abandonner();
    M.Version = Nouvelle_Version_Maillage();
    Ajuster_Listes(M);

    std::array<unsigned char, 84> entete{};
    bool binaire = false;
    if (taille >= 84) {
        std::vector<char> debut(65536);
        const int64_t lu = f.Lire(0, debut.data(), debut.size());
        if (lu < 84) {
            r.Erreur =
                Erreur_Lecture(Ui, Erreur_STL_Illisible, "Lecture impossible du fichier STL : " + Fichier);
            return r;
        }
        std::memcpy(entete.data(), debut.data(), 84);
        const uint64_t attendu = 84 + 50 * static_cast<uint64_t>(Entier_LE(entete.data() + 80));
        binaire = taille == attendu;
        if (!binaire && !Texte(debut.data(), static_cast<std::size_t>(lu))) {
            r.Erreur = Erreur_Lecture(
                Ui, Erreur_STL_Binaire_Taille,
                "Fichier STL binaire incohérent : " + std::to_string(Entier_LE(entete.data() + 80)) +
                    " facettes annoncées demandent " + std::to_string(attendu) + " octets, le fichier en a " +
                    std::to_string(taille) + " : " + Fichier);
            return r;
        }
    }
    r.Erreur = binaire ? Lire_Binaire(f, Fichier, Entier_LE(entete.data() + 80), entete.data(), M, r.Nom, Ui,
                                      Suivi, taille)
                       : Lire_Ascii(f, Fichier, taille, M, r.Nom, Ui, Reglage, Suivi);
    if (r.Erreur == Abandonnee || (r.Erreur == Complete && Suivi && !Suivi(taille, taille))) {
        r.Erreur = Complete;
        r.Nom.clear();
        return abandonner();
    }
    if (r.Erreur != Complete) {
        Garder_Facettes_Completes(M);
        M.Version = Nouvelle_Version_Maillage();
        return r;
    }
    if (Trace)
        Log.Ecrit_Log("Maillage de " + std::to_string(M.NbFacettes) + " Facettes", Journal::Voyant_Neutre);
    return r;
}

Boite_Orientee Boite_Maillage(const Maillage& M, Journal& Log) {
    Log.Ecrit_Log("INIT BOX " + std::to_string(M.NbSommets) + " Vertex", Journal::Voyant_Neutre);
    Boite_Orientee b;
    b.Axes = {Vecteur{1, 0, 0}, Vecteur{0, 1, 0}, Vecteur{0, 0, 1}};
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(M.NbSommets, 0)), M.Sommets.size());
    if (n == 0) return b; // zero box at the origin
    Vecteur mini{9E+99, 9E+99, 9E+99}, maxi{-9E+99, -9E+99, -9E+99};
    for (std::size_t i = 0; i < n; ++i) {
        const Vecteur& p = M.Sommets[i];
        mini = {std::min(mini.X, p.X), std::min(mini.Y, p.Y), std::min(mini.Z, p.Z)};
        maxi = {std::max(maxi.X, p.X), std::max(maxi.Y, p.Y), std::max(maxi.Z, p.Z)};
    }
    b.Demi_Longueurs = {std::fabs(maxi.X - mini.X) / 2, std::fabs(maxi.Y - mini.Y) / 2,
                        std::fabs(maxi.Z - mini.Z) / 2};
    b.Centre = {(maxi.X + mini.X) / 2, (maxi.Y + mini.Y) / 2, (maxi.Z + mini.Z) / 2};
    return b;
}

} // namespace halvex
