// INI documents: parsed once, UTF-8 or Windows-1252 on disk, UTF-8 in memory; writes that
// keep every line they do not change byte for byte; atomic replacement of files.
#include "machine/ini.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "geometry/texte.h"

namespace halvex {

namespace {

// Windows-1252 code points for the bytes 0x80..0x9F (0 where the code page has a hole: the
// byte then stands for the control character of the same number).
constexpr char32_t Table_80_9F[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr std::string_view Bom_Utf8 = "\xEF\xBB\xBF";

void Ajouter_Utf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (c >> 6)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (c >> 12)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (c >> 18)));
        s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The well-formed UTF-8 sequence at `i`: its code point and length; nothing when the bytes
// there are not one (overlong forms, surrogates and values beyond U+10FFFF included).
bool Sequence_Utf8(std::string_view t, std::size_t i, char32_t& c, std::size_t& n) {
    const unsigned char b = static_cast<unsigned char>(t[i]);
    if (b < 0x80) {
        c = b;
        n = 1;
        return true;
    }
    char32_t mini;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        c = b & 0x1F;
        mini = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        c = b & 0x0F;
        mini = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        c = b & 0x07;
        mini = 0x10000;
    } else {
        return false;
    }
    if (i + n > t.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char suite = static_cast<unsigned char>(t[i + k]);
        if ((suite & 0xC0) != 0x80) return false;
        c = (c << 6) | (suite & 0x3F);
    }
    return c >= mini && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// The Windows-1252 byte of a code point; false when the code page has none.
bool Octet_Cp1252(char32_t c, char& octet) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        octet = static_cast<char>(c);
        return true;
    }
    for (int k = 0; k < 32; ++k) {
        const char32_t code = Table_80_9F[k] ? Table_80_9F[k] : static_cast<char32_t>(0x80 + k);
        if (code == c) {
            octet = static_cast<char>(0x80 + k);
            return true;
        }
    }
    return false;
}

// ASCII case folding: section and key names are compared without regard to case.
// Letters beyond ASCII are compared as they are.
std::string Minuscules(std::string_view t) {
    std::string s(t);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool Egal_Sans_Casse(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// "[name]" with blanks around: the section name, trimmed; false for any other line.
bool Nom_Section(std::string_view ligne, std::string& nom) {
    const std::string t = Sans_Blancs(ligne);
    if (t.size() < 2 || t.front() != '[') return false;
    const auto fin = t.find(']');
    if (fin == std::string::npos) return false;
    nom = Sans_Blancs(std::string_view(t).substr(1, fin - 1));
    return true;
}

// "key = value": the trimmed key; false for lines without "=" and comment lines.
bool Cle_De_Ligne(std::string_view ligne, std::string& cle) {
    const auto egal = ligne.find('=');
    if (egal == std::string_view::npos) return false;
    std::string t = Sans_Blancs(ligne.substr(0, egal));
    if (!t.empty() && t.front() == ';') return false;
    cle = std::move(t);
    return true;
}

// The value of a key line: after the first "=", trimmed, one pair of enclosing quotes
// removed, at most `maxi` characters.
std::string Valeur_De_Ligne(std::string_view ligne, std::size_t maxi) {
    std::string valeur = Sans_Blancs(ligne.substr(ligne.find('=') + 1));
    if (valeur.size() >= 2 && ((valeur.front() == '"' && valeur.back() == '"') ||
                               (valeur.front() == '\'' && valeur.back() == '\'')))
        valeur = valeur.substr(1, valeur.size() - 2);
    if (valeur.size() > maxi && Nombre_Caracteres(valeur) > maxi) valeur = Debut_Caracteres(valeur, maxi);
    return valeur;
}

std::string Texte_Errno(int e) {
    switch (e) {
    case EACCES:
    case EPERM:
        return "accès en écriture refusé";
    case EROFS:
        return "système de fichiers en lecture seule";
    case ENOSPC:
    case EDQUOT:
        return "plus de place sur le disque";
    case EFBIG:
        return "fichier trop grand pour le système";
    case ENOENT:
    case ENOTDIR:
        return "dossier inexistant";
    case EISDIR:
        return "c'est un dossier";
    case ENAMETOOLONG:
        return "chemin trop long";
    case ELOOP:
        return "trop de liens symboliques";
    case EIO:
        return "erreur d'entrée-sortie";
    default:
        return "erreur système " + std::to_string(e) + " (" + std::strerror(e) + ")";
    }
}

bool Lire_Octets(const std::string& chemin, std::string& octets) {
    std::error_code ec;
    const std::filesystem::path p(chemin);
    if (chemin.empty() || !std::filesystem::is_regular_file(p, ec) || ec) return false;
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    octets.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

} // namespace

// ------------------------------------------------------------------ code pages

std::string Cp1252_Vers_Utf8(std::string_view octets) {
    std::string s;
    s.reserve(octets.size());
    for (unsigned char b : octets) {
        char32_t c = b;
        if (b >= 0x80 && b <= 0x9F && Table_80_9F[b - 0x80]) c = Table_80_9F[b - 0x80];
        Ajouter_Utf8(s, c);
    }
    return s;
}

std::string Utf8_Vers_Cp1252(std::string_view texte) {
    std::string s;
    s.reserve(texte.size());
    std::size_t i = 0;
    while (i < texte.size()) {
        char32_t c;
        std::size_t n;
        if (!Sequence_Utf8(texte, i, c, n)) {
            s.push_back('?');
            ++i;
            continue;
        }
        i += n;
        char octet;
        s.push_back(Octet_Cp1252(c, octet) ? octet : '?');
    }
    return s;
}

bool Cp1252_Possible(std::string_view texte) {
    std::size_t i = 0;
    while (i < texte.size()) {
        char32_t c;
        std::size_t n;
        char octet;
        if (!Sequence_Utf8(texte, i, c, n) || !Octet_Cp1252(c, octet)) return false;
        i += n;
    }
    return true;
}

bool Utf8_Valide(std::string_view octets) {
    std::size_t i = 0;
    while (i < octets.size()) {
        // Runs of ASCII are the common case.
        if (static_cast<unsigned char>(octets[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c;
        std::size_t n;
        if (!Sequence_Utf8(octets, i, c, n)) return false;
        i += n;
    }
    return true;
}

// ------------------------------------------------------------------ documents

Document_Ini Document_Ini::Analyser(std::string_view octets) {
    Document_Ini d;
    d.lu_ = true;
    const bool bom = octets.substr(0, Bom_Utf8.size()) == Bom_Utf8;
    if (bom) octets.remove_prefix(Bom_Utf8.size());
    d.codage_ = bom ? Codage_Ini::Utf8_Bom : (Utf8_Valide(octets) ? Codage_Ini::Utf8 : Codage_Ini::Cp1252);
    std::size_t debut = 0;
    const std::size_t n = octets.size();
    while (debut < n) {
        std::size_t p = debut;
        while (p < n && octets[p] != '\r' && octets[p] != '\n')
            ++p;
        Ligne l;
        l.octets = std::string(octets.substr(debut, p - debut));
        if (p < n) {
            const std::size_t f = (octets[p] == '\r' && p + 1 < n && octets[p + 1] == '\n') ? 2 : 1;
            l.fin = std::string(octets.substr(p, f));
            p += f;
        }
        // A UTF-8 file holds its text as it is; a line that is not UTF-8 in a file marked so
        // by its byte-order mark is read as Windows-1252 rather than dropped.
        if (d.codage_ == Codage_Ini::Cp1252 || (bom && !Utf8_Valide(l.octets)))
            l.texte = Cp1252_Vers_Utf8(l.octets);
        else
            l.texte = l.octets;
        d.lignes_.push_back(std::move(l));
        debut = p;
    }
    d.Indexer();
    return d;
}

void Document_Ini::Indexer() {
    sections_.clear();
    noms_sections_.clear();
    Section_Indexee* courante = nullptr;
    std::string nom;
    for (std::size_t i = 0; i < lignes_.size(); ++i) {
        const std::string& t = lignes_[i].texte;
        if (Nom_Section(t, nom)) {
            // Only the first section of a name counts; a later one is ignored whole.
            auto [it, nouvelle] = sections_.try_emplace(Minuscules(nom));
            courante = nouvelle ? &it->second : nullptr;
            if (courante) {
                courante->entete = i;
                noms_sections_.push_back(nom);
            }
            continue;
        }
        if (courante == nullptr || !Cle_De_Ligne(t, nom)) continue;
        if (courante->cles.try_emplace(Minuscules(nom), i).second) courante->ordre.push_back(i);
    }
}

Document_Ini Document_Ini::Lire(const std::string& Fichier) {
    try {
        std::string octets;
        if (!Lire_Octets(Fichier, octets)) return {};
        return Analyser(octets);
    } catch (const std::exception&) {
        // Out of memory or a file system error: the file reads as missing.
        return {};
    }
}

std::optional<std::string> Document_Ini::Chercher(std::string_view Section, std::string_view Cle) const {
    const auto s = sections_.find(Minuscules(Section));
    if (s == sections_.end()) return std::nullopt;
    const auto c = s->second.cles.find(Minuscules(Cle));
    if (c == s->second.cles.end()) return std::nullopt;
    return Valeur_De_Ligne(lignes_[c->second].texte, Longueur_Max_Valeur_Longue);
}

std::string Document_Ini::Valeur(std::string_view Section, std::string_view Cle) const {
    return Chercher(Section, Cle).value_or(std::string());
}

std::vector<std::string> Document_Ini::Cles(std::string_view Section) const {
    std::vector<std::string> cles;
    const auto s = sections_.find(Minuscules(Section));
    if (s == sections_.end()) return cles;
    std::string cle;
    for (std::size_t i : s->second.ordre)
        if (Cle_De_Ligne(lignes_[i].texte, cle)) cles.push_back(cle);
    return cles;
}

std::string Lire_Ini(const std::string& Section, const std::string& Cle, const std::string& Fichier) {
    return Lire_Ini_Presente(Section, Cle, Fichier).value_or(std::string());
}

std::optional<std::string> Lire_Ini_Presente(const std::string& Section, const std::string& Cle,
                                             const std::string& Fichier) {
    auto v = Document_Ini::Lire(Fichier).Chercher(Section, Cle);
    if (v && Nombre_Caracteres(*v) > Longueur_Max_Valeur_Ini)
        v = Debut_Caracteres(*v, Longueur_Max_Valeur_Ini);
    return v;
}

std::string Lire_Ini_Long(const std::string& Section, const std::string& Cle, const std::string& Fichier) {
    return Document_Ini::Lire(Fichier).Valeur(Section, Cle);
}

// ------------------------------------------------------------------ writing

Ecriture_Atomique::~Ecriture_Atomique() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporaire_.c_str());
    }
}

bool Ecriture_Atomique::Echec(int e) {
    if (erreur_.empty()) erreur_ = Texte_Errno(e);
    return false;
}

bool Ecriture_Atomique::Ouvrir(const std::string& chemin, std::string* Raison) {
    namespace fs = std::filesystem;
    const auto echec = [this, Raison](const std::string& r) {
        erreur_ = r;
        if (Raison) *Raison = r;
        return false;
    };
    try {
        if (fd_ >= 0) return echec("fichier déjà ouvert");
        erreur_.clear();
        tampon_.clear();
        if (chemin.empty()) return echec("chemin vide");
        // A symbolic link is written through: the file it names is replaced, the link stays.
        fs::path cible(chemin);
        std::error_code ec;
        for (int k = 0; fs::is_symlink(fs::symlink_status(cible, ec)); ++k) {
            if (k == 40) return echec(Texte_Errno(ELOOP));
            const fs::path lien = fs::read_symlink(cible, ec);
            if (ec) return echec(Texte_Errno(ec.value()));
            cible = lien.is_absolute() ? lien : cible.parent_path() / lien;
        }
        struct stat avant {};
        existe_ = ::stat(cible.c_str(), &avant) == 0;
        if (!existe_ && errno != ENOENT) return echec(Texte_Errno(errno));
        if (existe_) {
            if (S_ISDIR(avant.st_mode)) return echec(Texte_Errno(EISDIR));
            if (!S_ISREG(avant.st_mode)) return echec("ce n'est pas un fichier ordinaire");
            // Read-only means read-only, also for root, who could replace it anyway.
            if ((avant.st_mode & 0222) == 0 || ::access(cible.c_str(), W_OK) != 0)
                return echec("fichier en lecture seule");
            mode_ = avant.st_mode & 07777;
            proprietaire_ = avant.st_uid;
            groupe_ = avant.st_gid;
        }
        fs::path dossier = cible.parent_path();
        if (dossier.empty()) dossier = ".";
        static thread_local std::mt19937_64 alea{std::random_device{}()};
        for (int essai = 0; essai < 16 && fd_ < 0; ++essai) {
            temporaire_ = (dossier / (".~" + cible.filename().string() + "." +
                                      std::to_string(alea() % 1000000000ULL) + ".tmp"))
                              .string();
            fd_ = ::open(temporaire_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) return echec(Texte_Errno(errno));
        cible_ = cible.string();
        dossier_ = dossier.string();
        return true;
    } catch (const std::exception& e) {
        return echec(e.what());
    }
}

bool Ecriture_Atomique::Ecrire(std::string_view texte) {
    if (fd_ < 0 || !erreur_.empty()) return false;
    tampon_.append(texte);
    return tampon_.size() < Tampon_Max || Vider();
}

bool Ecriture_Atomique::Vider() {
    std::size_t ecrits = 0;
    while (ecrits < tampon_.size()) {
        const ssize_t n = ::write(fd_, tampon_.data() + ecrits, tampon_.size() - ecrits);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Echec(n < 0 ? errno : ENOSPC);
        ecrits += static_cast<std::size_t>(n);
    }
    tampon_.clear();
    return true;
}

bool Ecriture_Atomique::Valider(std::string* Raison) {
    const auto echec = [this, Raison](int e) {
        if (e != 0) Echec(e);
        if (fd_ >= 0) {
            ::close(fd_);
            ::unlink(temporaire_.c_str());
            fd_ = -1;
        }
        if (Raison) *Raison = erreur_.empty() ? "fichier non ouvert" : erreur_;
        return false;
    };
    if (fd_ < 0 || !erreur_.empty() || !Vider()) return echec(0);
    if (existe_) {
        // The new file takes the place, the permissions and (when we may) the owner of the old.
        ::fchmod(fd_, mode_);
        if (::geteuid() == 0) (void)::fchown(fd_, proprietaire_, groupe_);
    }
    if (::fsync(fd_) != 0) return echec(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(temporaire_.c_str());
        return echec(e);
    }
    if (::rename(temporaire_.c_str(), cible_.c_str()) != 0) {
        const int e = errno;
        ::unlink(temporaire_.c_str());
        return echec(e);
    }
    // The rename itself reaches the disk with its folder.
    const int d = ::open(dossier_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

bool Ecrire_Fichier_Atomique(const std::string& chemin, std::string_view contenu, std::string* Raison) {
    Ecriture_Atomique f;
    if (!f.Ouvrir(chemin, Raison)) return false;
    f.Ecrire(contenu);
    return f.Valider(Raison);
}

// Placement of values into the lines of a document, as Ecrire_Ini describes.
struct Ecriture_Ini {
    // The text written after "=" so that the reads give the value back: line ends cannot
    // be held by a line and become blanks; a value that trimming or quote removal would
    // change is written between double quotes.
    static std::string Valeur_Ecrite(std::string valeur) {
        for (char& c : valeur)
            if (c == '\r' || c == '\n') c = ' ';
        const bool entouree = valeur.size() >= 2 && ((valeur.front() == '"' && valeur.back() == '"') ||
                                                     (valeur.front() == '\'' && valeur.back() == '\''));
        if (Sans_Blancs(valeur) != valeur || entouree) return "\"" + valeur + "\"";
        return valeur;
    }

    using Ligne = Document_Ini::Ligne;

    // A changed or new line: its bytes are made when the file is put together.
    static Ligne Nouvelle(std::string texte, const std::string& fin) {
        return Ligne{{}, std::move(texte), fin};
    }

    static void Placer(std::vector<Ligne>& lignes, std::vector<bool>& changee, const Valeur_Ini& v,
                       const std::string& fin_ligne) {
        const std::string ligne_cle = v.Cle + "=" + Valeur_Ecrite(v.Valeur);
        // The first section of that name, the key inside it, and the last non-blank line of
        // the section (after which a new key goes).
        std::ptrdiff_t section = -1, cle = -1, derniere = -1;
        std::string nom;
        for (std::size_t i = 0; i < lignes.size(); ++i) {
            if (Nom_Section(lignes[i].texte, nom)) {
                if (section >= 0) break;
                if (Egal_Sans_Casse(nom, v.Section)) {
                    section = static_cast<std::ptrdiff_t>(i);
                    derniere = section;
                }
                continue;
            }
            if (section < 0) continue;
            if (Cle_De_Ligne(lignes[i].texte, nom) && Egal_Sans_Casse(nom, v.Cle)) {
                cle = static_cast<std::ptrdiff_t>(i);
                break;
            }
            if (!Sans_Blancs(lignes[i].texte).empty()) derniere = static_cast<std::ptrdiff_t>(i);
        }
        if (cle >= 0) {
            lignes[static_cast<std::size_t>(cle)].texte = ligne_cle;
            changee[static_cast<std::size_t>(cle)] = true;
        } else if (section >= 0) {
            auto& precedente = lignes[static_cast<std::size_t>(derniere)];
            if (precedente.fin.empty()) precedente.fin = fin_ligne;
            lignes.insert(lignes.begin() + derniere + 1, Nouvelle(ligne_cle, fin_ligne));
            changee.insert(changee.begin() + derniere + 1, true);
        } else {
            if (!lignes.empty() && lignes.back().fin.empty()) lignes.back().fin = fin_ligne;
            lignes.push_back(Nouvelle("[" + v.Section + "]", fin_ligne));
            lignes.push_back(Nouvelle(ligne_cle, fin_ligne));
            changee.push_back(true);
            changee.push_back(true);
        }
    }

    static std::string Assembler(std::string_view octets, bool existe,
                                 const std::vector<Valeur_Ini>& Valeurs) {
        Document_Ini d = existe ? Document_Ini::Analyser(octets) : Document_Ini{};
        auto& lignes = d.lignes_;
        std::vector<bool> changee(lignes.size(), false);
        // New lines take the line end the file already uses (CR LF for a new file).
        std::string fin_ligne = "\r\n";
        for (const auto& l : lignes)
            if (!l.fin.empty()) {
                fin_ligne = l.fin;
                break;
            }
        for (const auto& v : Valeurs)
            Placer(lignes, changee, v, fin_ligne);
        Codage_Ini codage = existe ? d.codage_ : Codage_Ini::Utf8;
        if (codage == Codage_Ini::Cp1252) {
            bool possible = true;
            for (std::size_t i = 0; i < lignes.size() && possible; ++i)
                if (changee[i]) possible = Cp1252_Possible(lignes[i].texte);
            // A character Windows-1252 lacks turns the whole file into UTF-8 rather than "?".
            if (!possible) {
                codage = Codage_Ini::Utf8;
                std::fill(changee.begin(), changee.end(), true);
            }
        }
        std::string sortie = Octets_Du_Fichier(lignes, changee, codage);
        // A Windows-1252 file whose last byte that is not UTF-8 was just replaced would read
        // back as UTF-8, and its other letters beyond ASCII would change meaning: it is
        // written in UTF-8 instead, which reads back as it means.
        if (codage == Codage_Ini::Cp1252 && Utf8_Valide(sortie) &&
            std::any_of(sortie.begin(), sortie.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
            std::fill(changee.begin(), changee.end(), true);
            sortie = Octets_Du_Fichier(lignes, changee, Codage_Ini::Utf8);
        }
        return sortie;
    }

    static std::string Octets_Du_Fichier(const std::vector<Ligne>& lignes, const std::vector<bool>& changee,
                                         Codage_Ini codage) {
        std::string sortie;
        if (codage == Codage_Ini::Utf8_Bom) sortie += Bom_Utf8;
        for (std::size_t i = 0; i < lignes.size(); ++i) {
            if (!changee[i])
                sortie += lignes[i].octets;
            else if (codage == Codage_Ini::Cp1252)
                sortie += Utf8_Vers_Cp1252(lignes[i].texte);
            else
                sortie += lignes[i].texte;
            sortie += lignes[i].fin;
        }
        return sortie;
    }
};

std::string Ini_Avec_Valeurs(std::string_view octets, bool existe, const std::vector<Valeur_Ini>& Valeurs) {
    return Ecriture_Ini::Assembler(octets, existe, Valeurs);
}

int16_t Ecrire_Ini_Valeurs(const std::vector<Valeur_Ini>& Valeurs, const std::string& Fichier,
                           std::string* Raison) {
    try {
        std::error_code ec;
        const std::filesystem::path p(Fichier);
        std::string octets;
        const bool existe = std::filesystem::exists(p, ec);
        if (existe && !Lire_Octets(Fichier, octets)) {
            // There but unreadable (or a folder): leave it alone.
            if (Raison)
                *Raison = std::filesystem::is_directory(p, ec) ? "c'est un dossier" : "lecture impossible";
            return 0;
        }
        return Ecrire_Fichier_Atomique(Fichier, Ini_Avec_Valeurs(octets, existe, Valeurs), Raison) ? 1 : 0;
    } catch (const std::exception& e) {
        if (Raison) *Raison = e.what();
        return 0;
    }
}

int16_t Ecrire_Ini(const std::string& Section, const std::string& Cle, const std::string& Valeur,
                   const std::string& Fichier) {
    return Ecrire_Ini_Valeurs({Valeur_Ini{Section, Cle, Valeur}}, Fichier);
}

// ------------------------------------------------------------------ settings file

std::vector<std::string> Init_Liste_Machine(const std::string& Fichier) {
    const Document_Ini d = Document_Ini::Lire(Fichier);
    const auto valeur = [&d](const std::string& s, const char* c) {
        std::string v = d.Valeur(s, c);
        if (Nombre_Caracteres(v) > Longueur_Max_Valeur_Ini) v = Debut_Caracteres(v, Longueur_Max_Valeur_Ini);
        return v;
    };
    std::vector<std::string> liste;
    // A count outside the 16-bit range is a broken file: no machine is listed.
    const int n = Lire_Entier16(valeur("MACHINE_SIMUL", "NB_Machine")).value_or(0);
    for (int k = 1; k <= n; ++k)
        liste.push_back(valeur("Machine" + std::to_string(k), "Nom"));
    return liste;
}

std::string Trouver_Dossier_Programme(const std::string& Dossier_Executable) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path ici = fs::absolute(Dossier_Executable, ec).lexically_normal();
    if (Fichier_Existe((ici / "Halvex.ini").string())) return ici.string();
    const fs::path installe = (ici.parent_path() / "share" / "halvex").lexically_normal();
    if (Fichier_Existe((installe / "Halvex.ini").string())) return installe.string();
    return ici.string();
}

std::string Joindre_Chemin(const std::string& dossier, const std::string& nom) {
    return (std::filesystem::path(dossier) / std::filesystem::path(nom)).string();
}

std::string Dossier_Machine(const std::string& Dossier_Programme, const std::string& Repertoire) {
    return Joindre_Chemin(Joindre_Chemin(Dossier_Programme, "Machine_def"), Repertoire);
}

std::string Chemin_Machine(const std::string& Dossier_Programme, const std::string& Fichier_Ini,
                           const std::string& Section) {
    // Paths come back whole, whatever their length.
    const Document_Ini d = Document_Ini::Lire(Fichier_Ini);
    return Joindre_Chemin(Dossier_Machine(Dossier_Programme, d.Valeur(Section, "Repertoire")),
                          d.Valeur(Section, "Fichier"));
}

} // namespace halvex
