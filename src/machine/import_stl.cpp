// STL reader (one streaming pass, no allocation per line) and the box partition of a mesh.
#include "machine/import_stl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "geometry/fonction.h"
#include "geometry/intersection.h"
#include "geometry/texte.h"

namespace halvex {

namespace {

// Largest facet count whose vertex count (three per facet) fits the 32-bit count.
constexpr int64_t Facettes_Maxi = std::numeric_limits<int32_t>::max() / 3;

struct Fermeture_Fichier {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using Fichier_Ouvert = std::unique_ptr<std::FILE, Fermeture_Fichier>;

Fichier_Ouvert Ouvrir(const std::string& chemin) {
    return Fichier_Ouvert(std::fopen(std::filesystem::path(chemin).c_str(), "rb"));
}

// Lines of a file read in large blocks. CR LF, LF and a lone CR each end a line; a last
// line without line end still counts. Lines are views into the block, valid until the
// next call.
class Lecteur_Lignes {
  public:
    explicit Lecteur_Lignes(std::FILE* f) : f_(f), tampon_(1 << 20) {}

    bool Ligne(std::string_view& ligne) {
        for (;;) {
            if (cr_avant_ && debut_ < fin_) {
                // The previous line ended with CR: a LF right after it belongs to that end.
                if (tampon_[debut_] == '\n') ++debut_;
                cr_avant_ = false;
            }
            const char* d = tampon_.data() + debut_;
            const std::size_t n = fin_ - debut_;
            const char* lf = static_cast<const char*>(std::memchr(d, '\n', n));
            const std::size_t avant_lf = lf ? static_cast<std::size_t>(lf - d) : n;
            const char* cr = static_cast<const char*>(std::memchr(d, '\r', avant_lf));
            if (cr || lf) {
                // A CR at the very end of the block may be followed by a LF not read yet:
                // that is handled by cr_avant_ on the next call.
                const std::size_t longueur = cr ? static_cast<std::size_t>(cr - d) : avant_lf;
                ligne = std::string_view(d, longueur);
                if (cr) {
                    if (longueur + 1 < n && d[longueur + 1] == '\n') {
                        debut_ += longueur + 2;
                    } else {
                        debut_ += longueur + 1;
                        cr_avant_ = true;
                    }
                } else {
                    debut_ += longueur + 1;
                }
                return true;
            }
            if (fin_fichier_) {
                if (debut_ == fin_) return false;
                ligne = std::string_view(d, n);
                debut_ = fin_;
                return true;
            }
            Remplir();
        }
    }

    bool Erreur() const { return erreur_; }

  private:
    void Remplir() {
        if (debut_ > 0) {
            std::memmove(tampon_.data(), tampon_.data() + debut_, fin_ - debut_);
            fin_ -= debut_;
            debut_ = 0;
        }
        if (fin_ == tampon_.size()) tampon_.resize(tampon_.size() * 2); // a line longer than the block
        const std::size_t lu = std::fread(tampon_.data() + fin_, 1, tampon_.size() - fin_, f_);
        fin_ += lu;
        if (lu == 0) {
            fin_fichier_ = true;
            erreur_ = std::ferror(f_) != 0;
        }
    }

    std::FILE* f_;
    std::vector<char> tampon_;
    std::size_t debut_ = 0, fin_ = 0;
    bool fin_fichier_ = false;
    bool erreur_ = false;
    bool cr_avant_ = false;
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
    if (std::fabs(Lire_Reel(t)) > static_cast<double>(std::numeric_limits<float>::max()))
        return Defaut_Coordonnee::Hors_Limites;
    return Defaut_Coordonnee::Aucun;
}

void Noter(Defaut_Coordonnee& pire, Defaut_Coordonnee d) {
    if (pire == Defaut_Coordonnee::Aucun) pire = d;
}

// One coordinate of a vector line: the value of T up to its first blank (0 when T has no
// blank), and T becomes the text after that blank without leading blanks ("" without one).
double Coordonnee_Suivante(std::string_view& t, Defaut_Coordonnee& defaut) {
    std::size_t i = 0;
    while (i < t.size() && !Blanc(t[i]))
        ++i;
    if (i == t.size()) {
        t = {};
        return 0.0;
    }
    const std::string_view mot = t.substr(0, i);
    Noter(defaut, Controler_Coordonnee(mot));
    const double v = Lire_Reel(mot);
    t = Sans_Blancs_Devant(t.substr(i + 1));
    return v;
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
    t = Sans_Blancs_Devant(t);
    V.X = Coordonnee_Suivante(t, defaut);
    V.Y = Coordonnee_Suivante(t, defaut);
    Noter(defaut, Controler_Coordonnee(t));
    V.Z = Lire_Reel(t);
    return true;
}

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

// A read's outcome: 0 complete, else the number of the error already shown.
using Issue = int;
constexpr Issue Complete = 0;

// Whether the first 64 KiB of the file are text, as an ASCII STL file is: no control byte
// other than tab, line ends, form feed and vertical tab. Binary files hold floats and counts
// with zero bytes. Reads from the current position.
bool Debut_Texte(std::FILE* f) {
    std::array<unsigned char, 65536> tampon;
    const std::size_t lu = std::fread(tampon.data(), 1, tampon.size(), f);
    return std::none_of(
        tampon.begin(), tampon.begin() + static_cast<std::ptrdiff_t>(lu), [](unsigned char c) {
            return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') || c == 0x7F;
        });
}

// Binary STL: 80-byte header, facet count, then 50 bytes per facet (normal, three
// vertices as little-endian floats, two attribute bytes).
Issue Lire_Binaire(std::FILE* f, const std::string& Fichier, uint32_t nombre, const unsigned char* entete,
                   Maillage& M, std::string& nom, Interface_Utilisateur& Ui) {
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
    std::vector<unsigned char> tampon(Bloc * 50);
    uint32_t lues = 0;
    while (lues < nombre) {
        const std::size_t voulu = std::min<std::size_t>(Bloc, nombre - lues);
        if (std::fread(tampon.data(), 50, voulu, f) != voulu) {
            if (std::ferror(f))
                return Erreur_Lecture(Ui, Erreur_STL_Illisible,
                                      "Lecture impossible du fichier STL : " + Fichier);
            return Erreur_Lecture(Ui, Erreur_STL_Coupe,
                                  "Fin de fichier au milieu d'une facette du fichier STL : " + Fichier);
        }
        for (std::size_t k = 0; k < voulu; ++k) {
            const unsigned char* o = tampon.data() + 50 * k;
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

// ASCII STL, line by line as the format's keywords come (letter case respected).
Issue Lire_Ascii(std::FILE* f, const std::string& Fichier, uint64_t taille, Maillage& M, std::string& nom,
                 Interface_Utilisateur& Ui) {
    // About 250 bytes per facet in usual files; the lists still grow geometrically beyond.
    const std::size_t estimation = static_cast<std::size_t>(std::min<uint64_t>(taille / 256, 1u << 24));
    M.Normales.reserve(M.Normales.size() + estimation);
    M.Sommets.reserve(M.Sommets.size() + 3 * estimation);
    Lecteur_Lignes lecteur(f);
    auto coupe = [&]() {
        if (lecteur.Erreur())
            return Erreur_Lecture(Ui, Erreur_STL_Illisible, "Lecture impossible du fichier STL : " + Fichier);
        return Erreur_Lecture(Ui, Erreur_STL_Coupe,
                              "Fin de fichier au milieu d'une facette du fichier STL : " + Fichier);
    };
    // A coordinate that is not a finite number of the format's range stops the read.
    Defaut_Coordonnee defaut = Defaut_Coordonnee::Aucun;
    auto non_fini = [&](int64_t facette) {
        return Erreur_Lecture(
            Ui, Erreur_STL_Non_Fini,
            std::string(defaut == Defaut_Coordonnee::Hors_Limites ? "Coordonnée hors limites"
                                                                  : "Coordonnée non numérique") +
                " dans la facette " + std::to_string(facette) + " du fichier STL : " + Fichier);
    };
    // The last vector read: a vertex line without the word "vertex" repeats it.
    Vecteur v;
    std::string_view ligne;
    while (lecteur.Ligne(ligne)) {
        if (Contient(ligne, "solid")) nom = Nom_Solide_STL(ligne);
        if (Contient(ligne, "facet normal")) {
            if (M.NbFacettes >= Facettes_Maxi) {
                return Erreur_Lecture(Ui, Erreur_STL_Trop_Grand,
                                      "Fichier STL trop grand : plus de " + std::to_string(Facettes_Maxi) +
                                          " facettes (" + Fichier + ")");
            }
            Lire_Vecteur(ligne, v, defaut);
            if (defaut != Defaut_Coordonnee::Aucun) return non_fini(static_cast<int64_t>(M.NbFacettes) + 1);
            M.Normales.push_back(v);
            ++M.NbFacettes;
            if (!lecteur.Ligne(ligne)) return coupe();
        }
        if (Contient(ligne, "outer loop")) {
            if (M.NbSommets > std::numeric_limits<int32_t>::max() - 3) {
                return Erreur_Lecture(Ui, Erreur_STL_Trop_Grand,
                                      "Fichier STL trop grand : plus de " + std::to_string(Facettes_Maxi) +
                                          " facettes (" + Fichier + ")");
            }
            for (int k = 0; k < 3; ++k) {
                if (!lecteur.Ligne(ligne)) return coupe();
                Lire_Vecteur(ligne, v, defaut);
                if (defaut != Defaut_Coordonnee::Aucun)
                    return non_fini(static_cast<int64_t>(M.NbSommets) / 3 + 1);
                M.Sommets.push_back(v);
            }
            M.NbSommets += 3;
        }
    }
    if (lecteur.Erreur()) {
        return Erreur_Lecture(Ui, Erreur_STL_Illisible, "Lecture impossible du fichier STL : " + Fichier);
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
                            Interface_Utilisateur& Ui) {
    Lecture_STL r;
    if (Trace) Log.Ecrit_Log("CHARGEMENT DE " + Fichier, Journal::Voyant_Neutre);
    if (!Fichier_Existe(Fichier)) {
        Log.Ecrit_Log("ATTENTION FICHIER STL INEXISTANT !!!", Journal::Voyant_Neutre);
        Log.Ecrit_Log(Fichier, Journal::Voyant_Neutre);
        r.Absent = true;
        return r;
    }
    Fichier_Ouvert f = Ouvrir(Fichier);
    std::error_code ec;
    const uint64_t taille = std::filesystem::file_size(std::filesystem::path(Fichier), ec);
    if (!f || ec) {
        r.Erreur = Erreur_Lecture(Ui, Erreur_STL_Illisible, "Lecture impossible du fichier STL : " + Fichier);
        return r;
    }
    M.Version = Nouvelle_Version_Maillage();
    Ajuster_Listes(M);

    std::array<unsigned char, 84> entete{};
    bool binaire = false;
    if (taille >= 84) {
        if (std::fread(entete.data(), 1, 84, f.get()) != 84) {
            r.Erreur =
                Erreur_Lecture(Ui, Erreur_STL_Illisible, "Lecture impossible du fichier STL : " + Fichier);
            return r;
        }
        const uint64_t attendu = 84 + 50 * static_cast<uint64_t>(Entier_LE(entete.data() + 80));
        binaire = taille == attendu;
        std::rewind(f.get());
        if (!binaire && !Debut_Texte(f.get())) {
            r.Erreur = Erreur_Lecture(
                Ui, Erreur_STL_Binaire_Taille,
                "Fichier STL binaire incohérent : " + std::to_string(Entier_LE(entete.data() + 80)) +
                    " facettes annoncées demandent " + std::to_string(attendu) + " octets, le fichier en a " +
                    std::to_string(taille) + " : " + Fichier);
            return r;
        }
        if (binaire)
            std::fseek(f.get(), 84, SEEK_SET);
        else
            std::rewind(f.get());
    }
    r.Erreur =
        binaire ? Lire_Binaire(f.get(), Fichier, Entier_LE(entete.data() + 80), entete.data(), M, r.Nom, Ui)
                : Lire_Ascii(f.get(), Fichier, taille, M, r.Nom, Ui);
    f.reset();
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

void Diviser_Boite(Boite& B, Element_Machine& Element, bool Repartir, int16_t Parent, Journal& Log) {
    auto& boites = Element.Boites;
    if (boites.empty()) boites.emplace_back();
    const std::size_t f = boites.size() - 1;
    Boite zero;
    zero.Parent = 0.0f;
    boites.resize(boites.size() + 8, zero);
    B.NbEnfants = 8;
    for (int k = 0; k < 8; ++k)
        B.Enfants[static_cast<std::size_t>(k)] = static_cast<float>(f + k);

    // Signs (sx, sy, sz) of child k: sx changes slowest.
    const Vecteur& C = B.Volume.Centre;
    const auto& A = B.Volume.Axes;
    const auto& h = B.Volume.Demi_Longueurs;
    for (int k = 0; k < 8; ++k) {
        const double sx = (k & 4) ? 1.0 : -1.0, sy = (k & 2) ? 1.0 : -1.0, sz = (k & 1) ? 1.0 : -1.0;
        Boite& e = boites[f + static_cast<std::size_t>(k)];
        e.Volume.Axes = A;
        e.Volume.Demi_Longueurs = {h[0] / 2, h[1] / 2, h[2] / 2};
        e.Volume.Centre = Translater(Translater(Translater(C, A[0], sx * (h[0] / 2)), A[1], sy * (h[1] / 2)),
                                     A[2], sz * (h[2] / 2));
        e.Parent = static_cast<float>(Parent);
        e.NbEnfants = 0;
        e.NbFacettes = 0;
        e.Facettes.clear();
    }
    if (!Repartir) return;

    Log.Ecrit_Log("Répartition des facettes", Journal::Voyant_Neutre);
    const Maillage& m = Element.Maillage;
    const std::size_t nb = std::min(static_cast<std::size_t>(std::max(m.NbSommets, 0)), m.Sommets.size()) / 3;
    // The children share their parent's axes, so a facet's projections on the three box
    // axes serve all eight. A child that one of them separates is rejected exactly as the
    // face step of Intersection_Triangle_Boite would reject it; the others get the full test.
    std::array<double, 8 * 3> centres{};
    for (int k = 0; k < 8; ++k)
        for (int a = 0; a < 3; ++a)
            centres[static_cast<std::size_t>(3 * k + a)] = Produit_Scalaire(
                A[static_cast<std::size_t>(a)], boites[f + static_cast<std::size_t>(k)].Volume.Centre);
    const std::array<double, 3> demi = boites[f].Volume.Demi_Longueurs;
    for (std::size_t t = 0; t < nb; ++t) {
        const Facette tri{m.Sommets[3 * t], m.Sommets[3 * t + 1], m.Sommets[3 * t + 2]};
        std::array<std::pair<double, double>, 3> proj;
        for (int a = 0; a < 3; ++a)
            proj[static_cast<std::size_t>(a)] = Projection_Triangle(A[static_cast<std::size_t>(a)], tri);
        for (int k = 0; k < 8; ++k) {
            bool separe = false;
            for (std::size_t a = 0; a < 3 && !separe; ++a) {
                const double c = centres[static_cast<std::size_t>(3 * k) + a];
                separe = c + demi[a] < proj[a].first || proj[a].second < c - demi[a];
            }
            if (separe) continue;
            Boite& e = boites[f + static_cast<std::size_t>(k)];
            if (Intersection_Triangle_Boite(tri, e.Volume)) {
                e.Facettes.push_back(tri);
                ++e.NbFacettes;
            }
        }
    }
    for (int k = 0; k < 8; ++k)
        Log.Ecrit_Log("Boite fille " + std::to_string(k) + " contenance" +
                          std::to_string(boites[f + static_cast<std::size_t>(k)].NbFacettes) + " facettes",
                      Journal::Voyant_Neutre);
}

void Partitionner_Element(Element_Machine& Element, bool Effacer_Log, Journal& Log) {
    Boite zero;
    zero.Parent = 0.0f;
    Element.Boites.assign(2, zero);
    Element.Boites[0].Parent = -1.0f;
    const Boite_Orientee v = Boite_Maillage(Element.Maillage, Log);
    Element.Boites[0].Volume = v;
    Element.Boite_Englobante = v;
    if (Effacer_Log) Log.Efface_Log();
    Boite racine = Element.Boites[0];
    Diviser_Boite(racine, Element, false, 0, Log);
    Element.Boites[0] = std::move(racine);
    for (int16_t k = 1; k <= 8; ++k) {
        Boite b = Element.Boites[static_cast<std::size_t>(k)];
        Diviser_Boite(b, Element, true, k, Log);
        Element.Boites[static_cast<std::size_t>(k)] = std::move(b);
    }
    // Each division leaves one spare entry at the end for the next one: drop the last.
    Element.Boites.pop_back();
}

} // namespace halvex
