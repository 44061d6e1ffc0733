// INI files with the semantics of the Windows private-profile functions: read once into a
// document, case-insensitive sections and keys, first match wins; UTF-8 or Windows-1252 on
// disk (whichever the file holds), UTF-8 in memory; writes that keep every other byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace halvex {

// Longest value Lire_Ini returns, in characters.
inline constexpr std::size_t Longueur_Max_Valeur_Ini = 254;
// Longest value the whole-value reads return, in characters (beyond: cut).
inline constexpr std::size_t Longueur_Max_Valeur_Longue = 32767;

// How a file's bytes hold its text. A file that is valid UTF-8 (pure ASCII included) is
// UTF-8, with or without a byte-order mark; any other file is Windows-1252.
enum class Codage_Ini { Utf8, Utf8_Bom, Cp1252 };

// An INI file parsed once: its lines as bytes and as text, and an index of the first
// section of each name and of the first key of each name inside it.
class Document_Ini {
  public:
    Document_Ini() = default;
    // Reads and parses the file at `Fichier`. A missing, unreadable or non-regular file (a
    // folder) gives an empty document; Lu() tells them apart.
    static Document_Ini Lire(const std::string& Fichier);
    // Parses bytes as they would lie on disk.
    static Document_Ini Analyser(std::string_view octets);

    // True when the file was there and read whole.
    bool Lu() const { return lu_; }
    Codage_Ini Codage() const { return codage_; }

    // The value of `Cle` in `Section`: blanks trimmed, one pair of enclosing double or single
    // quotes removed, at most Longueur_Max_Valeur_Longue characters. Nothing when the
    // section or the key is missing.
    std::optional<std::string> Chercher(std::string_view Section, std::string_view Cle) const;
    // The same, "" when missing.
    std::string Valeur(std::string_view Section, std::string_view Cle) const;
    // The key names of the first section of that name, in file order (each name once).
    std::vector<std::string> Cles(std::string_view Section) const;
    // The section names, each name once (its first section), in file order.
    const std::vector<std::string>& Sections() const { return noms_sections_; }

  private:
    friend struct Ecriture_Ini;
    struct Ligne {
        std::string octets; // as on disk, line end excluded
        std::string texte;  // as UTF-8
        std::string fin;    // "\r\n", "\n", "\r" or "" (last line without line end)
    };
    struct Section_Indexee {
        std::size_t entete = 0;
        std::unordered_map<std::string, std::size_t> cles; // lower-case name -> line
        std::vector<std::size_t> ordre;                    // first line of each key
    };
    void Indexer();
    std::vector<Ligne> lignes_;
    std::unordered_map<std::string, Section_Indexee> sections_; // lower-case name
    std::vector<std::string> noms_sections_;
    Codage_Ini codage_ = Codage_Ini::Utf8;
    bool lu_ = false;
};

// The value of `Cle` in `Section` of the file at `Fichier` (full path): blanks trimmed,
// one pair of enclosing double or single quotes removed, cut to 254 characters.
// "" when the file, the section or the key is missing.
std::string Lire_Ini(const std::string& Section, const std::string& Cle, const std::string& Fichier);
// The same without the 254-character cut (up to Longueur_Max_Valeur_Longue characters):
// for paths and every value that must come back whole.
std::string Lire_Ini_Long(const std::string& Section, const std::string& Cle, const std::string& Fichier);
// The same value, or nothing when the file, the section or the key is missing: a key
// present with an empty value gives the empty text.
std::optional<std::string> Lire_Ini_Presente(const std::string& Section, const std::string& Cle,
                                             const std::string& Fichier);

// Stores `Valeur` under `Cle` in `Section`: replaced in place when the key exists,
// appended at the end of its section (and the section at the end of the file) when
// missing; every other line keeps its bytes and its place. The file keeps its encoding; a
// new file is UTF-8; a value that Windows-1252 cannot hold turns a Windows-1252 file into
// UTF-8. Written whole or not at all (Ecrire_Fichier_Atomique). Non-zero on success.
int16_t Ecrire_Ini(const std::string& Section, const std::string& Cle, const std::string& Valeur,
                   const std::string& Fichier);

// One value to store: section, key, value.
struct Valeur_Ini {
    std::string Section, Cle, Valeur;
};
// Stores several values in order as Ecrire_Ini does, in one write of the file: the file is
// replaced whole, or not at all. Non-zero on success; on failure `Raison`, when given,
// receives why in French.
int16_t Ecrire_Ini_Valeurs(const std::vector<Valeur_Ini>& Valeurs, const std::string& Fichier,
                           std::string* Raison = nullptr);
// The bytes Ecrire_Ini_Valeurs would write into a file that holds `octets`.
std::string Ini_Avec_Valeurs(std::string_view octets, bool existe, const std::vector<Valeur_Ini>& Valeurs);

// Code page conversions used for the files. The five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number, and
// come back as the same bytes.
std::string Cp1252_Vers_Utf8(std::string_view octets);
// Characters that Windows-1252 cannot hold become "?".
std::string Utf8_Vers_Cp1252(std::string_view texte);
// Whether every character of the UTF-8 text has a Windows-1252 byte.
bool Cp1252_Possible(std::string_view texte);
// Whether the bytes are well-formed UTF-8.
bool Utf8_Valide(std::string_view octets);

// A file written whole or not at all, as its text comes: a temporary file in the target's
// folder takes the text (in blocks), and Valider flushes it to disk and renames it over
// the target. A read-only target is refused when opening, before anything is written; a
// symbolic link is written through (its target is replaced, the link stays); a replaced
// file keeps its permissions and, for root, its owner. Dropped without Valider (or after a
// failure), the temporary file is removed and the target is untouched. Failures are told
// in French through `Raison`.
class Ecriture_Atomique {
  public:
    Ecriture_Atomique() = default;
    ~Ecriture_Atomique();
    Ecriture_Atomique(const Ecriture_Atomique&) = delete;
    Ecriture_Atomique& operator=(const Ecriture_Atomique&) = delete;

    bool Ouvrir(const std::string& chemin, std::string* Raison = nullptr);
    bool Ouvert() const { return fd_ >= 0; }
    // False once a write has failed (the reason is kept for Valider).
    bool Ecrire(std::string_view texte);
    bool Valider(std::string* Raison = nullptr);

  private:
    static constexpr std::size_t Tampon_Max = 1 << 16;
    bool Vider();
    bool Echec(int e);
    int fd_ = -1;
    std::string temporaire_, cible_, dossier_, erreur_, tampon_;
    bool existe_ = false;
    unsigned mode_ = 0, proprietaire_ = 0, groupe_ = 0;
};

// Writes `contenu` to `chemin` whole or not at all (Ecriture_Atomique).
bool Ecrire_Fichier_Atomique(const std::string& chemin, std::string_view contenu,
                             std::string* Raison = nullptr);

// The names of the machines listed in the settings file, line k-1 for section
// "Machine" + k, k = 1 to NB_Machine of section "MACHINE_SIMUL".
std::vector<std::string> Init_Liste_Machine(const std::string& Fichier);

// Path of the definition file of the machine of settings section `Section`:
// program folder / Machine_def / Repertoire / Fichier.
std::string Chemin_Machine(const std::string& Dossier_Programme, const std::string& Fichier_Ini,
                           const std::string& Section);
// Folder of the machine's meshes: program folder / Machine_def / Repertoire.
std::string Dossier_Machine(const std::string& Dossier_Programme, const std::string& Repertoire);
// The program folder of an executable in `Dossier_Executable`: that folder when it holds
// Halvex.ini (a build), else ../share/halvex beside it when that does (an installed
// program), else the executable's folder itself.
std::string Trouver_Dossier_Programme(const std::string& Dossier_Executable);
// Joins a folder and a name with the host separator.
std::string Joindre_Chemin(const std::string& dossier, const std::string& nom);

} // namespace halvex
