// INI reading and writing, Windows-1252 on disk and UTF-8 in memory, and the settings
// file's list of machines.
#include "machine/ini.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <unistd.h>

#include "geometry/texte.h"

namespace halvex {

namespace {

// Windows-1252 code points for the bytes 0x80..0x9F (0 where the code page has a hole).
constexpr char32_t Table_80_9F[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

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

// ASCII case folding: section and key names are compared without regard to case.
// Letters beyond ASCII are compared as they are.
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

// One line of an INI file with the line end that followed it ("" for the last line
// when the file does not end with a line end).
struct Ligne_Ini {
    std::string texte;
    std::string fin;
};

std::vector<Ligne_Ini> Decouper_Lignes(const std::string& contenu) {
    std::vector<Ligne_Ini> lignes;
    std::size_t debut = 0;
    const std::size_t n = contenu.size();
    while (debut < n) {
        std::size_t p = debut;
        while (p < n && contenu[p] != '\r' && contenu[p] != '\n')
            ++p;
        Ligne_Ini l{contenu.substr(debut, p - debut), {}};
        if (p < n) {
            if (contenu[p] == '\r' && p + 1 < n && contenu[p + 1] == '\n') {
                l.fin = "\r\n";
                p += 2;
            } else {
                l.fin = std::string(1, contenu[p]);
                p += 1;
            }
        }
        lignes.push_back(std::move(l));
        debut = p;
    }
    return lignes;
}

bool Lire_Fichier(const std::string& chemin, std::string& contenu) {
    std::ifstream f(std::filesystem::path(chemin), std::ios::binary);
    if (!f) return false;
    contenu.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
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
    const std::string t = Sans_Blancs(ligne.substr(0, egal));
    if (!t.empty() && t.front() == ';') return false;
    cle = t;
    return true;
}

} // namespace

std::string Cp1252_Vers_Utf8(std::string_view octets) {
    std::string s;
    s.reserve(octets.size());
    for (unsigned char b : octets) {
        char32_t c = b;
        if (b >= 0x80 && b <= 0x9F) c = Table_80_9F[b - 0x80] ? Table_80_9F[b - 0x80] : b;
        Ajouter_Utf8(s, c);
    }
    return s;
}

std::string Utf8_Vers_Cp1252(std::string_view texte) {
    std::string s;
    s.reserve(texte.size());
    std::size_t i = 0;
    while (i < texte.size()) {
        const unsigned char b = static_cast<unsigned char>(texte[i]);
        char32_t c = 0;
        std::size_t n = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            n = 3;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            n = 4;
        } else {
            s.push_back('?');
            ++i;
            continue;
        }
        if (i + n > texte.size()) {
            s.push_back('?');
            break;
        }
        bool valide = true;
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char suite = static_cast<unsigned char>(texte[i + k]);
            if ((suite & 0xC0) != 0x80) valide = false;
            c = (c << 6) | (suite & 0x3F);
        }
        i += valide ? n : 1;
        if (!valide) {
            s.push_back('?');
            continue;
        }
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            s.push_back(static_cast<char>(c));
            continue;
        }
        char octet = '?';
        for (int k = 0; k < 32; ++k)
            if (Table_80_9F[k] == c) octet = static_cast<char>(0x80 + k);
        s.push_back(octet);
    }
    return s;
}

std::string Lire_Ini(const std::string& Section, const std::string& Cle, const std::string& Fichier) {
    return Lire_Ini_Presente(Section, Cle, Fichier).value_or(std::string());
}

std::optional<std::string> Lire_Ini_Presente(const std::string& Section, const std::string& Cle,
                                             const std::string& Fichier) {
    std::string octets;
    if (!Lire_Fichier(Fichier, octets)) return std::nullopt;
    const std::string contenu = Cp1252_Vers_Utf8(octets);
    bool dans_section = false, section_vue = false;
    for (const auto& l : Decouper_Lignes(contenu)) {
        std::string nom;
        if (Nom_Section(l.texte, nom)) {
            if (section_vue) break; // only the first section of that name counts
            dans_section = Egal_Sans_Casse(nom, Section);
            section_vue = dans_section;
            continue;
        }
        if (!dans_section) continue;
        std::string cle;
        if (!Cle_De_Ligne(l.texte, cle) || !Egal_Sans_Casse(cle, Cle)) continue;
        std::string valeur = Sans_Blancs(std::string_view(l.texte).substr(l.texte.find('=') + 1));
        if (valeur.size() >= 2 && ((valeur.front() == '"' && valeur.back() == '"') ||
                                   (valeur.front() == '\'' && valeur.back() == '\'')))
            valeur = valeur.substr(1, valeur.size() - 2);
        if (Nombre_Caracteres(valeur) > Longueur_Max_Valeur_Ini)
            valeur = Debut_Caracteres(valeur, Longueur_Max_Valeur_Ini);
        return valeur;
    }
    return std::nullopt;
}

bool Ecrire_Fichier_Atomique(const std::string& chemin, std::string_view contenu) {
    namespace fs = std::filesystem;
    const fs::path cible(chemin);
    fs::path dossier = cible.parent_path();
    if (dossier.empty()) dossier = ".";
    static thread_local std::mt19937_64 alea{std::random_device{}()};
    const fs::path temporaire =
        dossier / (".~" + cible.filename().string() + "." + std::to_string(alea() % 1000000000ULL) + ".tmp");
    {
        std::ofstream f(temporaire, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(contenu.data(), static_cast<std::streamsize>(contenu.size()));
        f.flush();
        if (!f) {
            f.close();
            std::error_code ec;
            fs::remove(temporaire, ec);
            return false;
        }
    }
    std::error_code ec;
    // Keep the permissions of the file being replaced.
    if (fs::exists(cible, ec)) fs::permissions(temporaire, fs::status(cible, ec).permissions(), ec);
    fs::rename(temporaire, cible, ec);
    if (ec) {
        std::error_code ec2;
        fs::remove(temporaire, ec2);
        return false;
    }
    return true;
}

namespace {

// Stores one value into the lines of a file, as Ecrire_Ini describes.
// The text written after "=" so that Lire_Ini gives the value back: line ends cannot be
// held by a line and become blanks; a value that trimming or quote removal would change
// is written between double quotes.
std::string Valeur_Ecrite(std::string valeur) {
    for (char& c : valeur)
        if (c == '\r' || c == '\n') c = ' ';
    const bool entouree = valeur.size() >= 2 && ((valeur.front() == '"' && valeur.back() == '"') ||
                                                 (valeur.front() == '\'' && valeur.back() == '\''));
    if (Sans_Blancs(valeur) != valeur || entouree) return "\"" + valeur + "\"";
    return valeur;
}

void Placer_Valeur(std::vector<Ligne_Ini>& lignes, const Valeur_Ini& v, const std::string& fin_ligne) {
    const std::string ligne_cle = v.Cle + "=" + Valeur_Ecrite(v.Valeur);
    // Locate the first section of that name, the key inside it, and the last non-blank
    // line of the section (after which a new key goes).
    std::ptrdiff_t section = -1, cle = -1, derniere = -1;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        std::string nom;
        if (Nom_Section(lignes[i].texte, nom)) {
            if (section >= 0) break;
            if (Egal_Sans_Casse(nom, v.Section)) {
                section = static_cast<std::ptrdiff_t>(i);
                derniere = section;
            }
            continue;
        }
        if (section < 0) continue;
        std::string c;
        if (Cle_De_Ligne(lignes[i].texte, c) && Egal_Sans_Casse(c, v.Cle)) {
            cle = static_cast<std::ptrdiff_t>(i);
            break;
        }
        if (!Sans_Blancs(lignes[i].texte).empty()) derniere = static_cast<std::ptrdiff_t>(i);
    }
    if (cle >= 0) {
        lignes[static_cast<std::size_t>(cle)].texte = ligne_cle;
    } else if (section >= 0) {
        auto& precedente = lignes[static_cast<std::size_t>(derniere)];
        if (precedente.fin.empty()) precedente.fin = fin_ligne;
        lignes.insert(lignes.begin() + derniere + 1, Ligne_Ini{ligne_cle, fin_ligne});
    } else {
        if (!lignes.empty() && lignes.back().fin.empty()) lignes.back().fin = fin_ligne;
        lignes.push_back({"[" + v.Section + "]", fin_ligne});
        lignes.push_back({ligne_cle, fin_ligne});
    }
}

} // namespace

int16_t Ecrire_Ini_Valeurs(const std::vector<Valeur_Ini>& Valeurs, const std::string& Fichier) {
    std::string octets;
    const bool existe = Lire_Fichier(Fichier, octets);
    if (!existe && Fichier_Existe(Fichier)) return 0; // there but unreadable: leave it alone
    auto lignes = Decouper_Lignes(Cp1252_Vers_Utf8(octets));
    // New lines take the line end the file already uses (CR LF for a new file).
    std::string fin_ligne = "\r\n";
    for (const auto& l : lignes)
        if (!l.fin.empty()) {
            fin_ligne = l.fin;
            break;
        }
    for (const auto& v : Valeurs)
        Placer_Valeur(lignes, v, fin_ligne);
    std::string sortie;
    for (const auto& l : lignes) {
        sortie += l.texte;
        sortie += l.fin;
    }
    return Ecrire_Fichier_Atomique(Fichier, Utf8_Vers_Cp1252(sortie)) ? 1 : 0;
}

int16_t Ecrire_Ini(const std::string& Section, const std::string& Cle, const std::string& Valeur,
                   const std::string& Fichier) {
    return Ecrire_Ini_Valeurs({Valeur_Ini{Section, Cle, Valeur}}, Fichier);
}

std::vector<std::string> Init_Liste_Machine(const std::string& Fichier) {
    std::vector<std::string> liste;
    // A count outside the 16-bit range is a broken file: no machine is listed.
    const int n = Lire_Entier16(Lire_Ini("MACHINE_SIMUL", "NB_Machine", Fichier)).value_or(0);
    for (int k = 1; k <= n; ++k)
        liste.push_back(Lire_Ini("Machine" + std::to_string(k), "Nom", Fichier));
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
    return Joindre_Chemin(Dossier_Machine(Dossier_Programme, Lire_Ini(Section, "Repertoire", Fichier_Ini)),
                          Lire_Ini(Section, "Fichier", Fichier_Ini));
}

} // namespace halvex
