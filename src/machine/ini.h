// INI files with the semantics of the Windows private-profile functions: Windows-1252
// on disk, UTF-8 in memory, case-insensitive sections and keys, first match wins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

// Longest value Lire_Ini returns, in characters.
inline constexpr std::size_t Longueur_Max_Valeur_Ini = 254;

// The value of `Cle` in `Section` of the file at `Fichier` (full path): blanks trimmed,
// one pair of enclosing double or single quotes removed, cut to 254 characters.
// "" when the file, the section or the key is missing.
std::string Lire_Ini(const std::string& Section, const std::string& Cle, const std::string& Fichier);
// The same value, or nothing when the file, the section or the key is missing: a key
// present with an empty value gives the empty text.
std::optional<std::string> Lire_Ini_Presente(const std::string& Section, const std::string& Cle,
                                             const std::string& Fichier);

// Stores `Valeur` under `Cle` in `Section`: replaced in place when the key exists,
// appended at the end of its section (and the section at the end of the file) when
// missing; every other line keeps its text and its place. The file is written to a
// temporary file in the same folder and renamed over the original. Non-zero on success.
int16_t Ecrire_Ini(const std::string& Section, const std::string& Cle, const std::string& Valeur,
                   const std::string& Fichier);

// One value to store: section, key, value.
struct Valeur_Ini {
    std::string Section, Cle, Valeur;
};
// Stores several values in order as Ecrire_Ini does, in one write of the file: the file is
// replaced whole, or not at all. Non-zero on success.
int16_t Ecrire_Ini_Valeurs(const std::vector<Valeur_Ini>& Valeurs, const std::string& Fichier);

// Code page conversions used for the files.
std::string Cp1252_Vers_Utf8(std::string_view octets);
// Characters that Windows-1252 cannot hold become "?".
std::string Utf8_Vers_Cp1252(std::string_view texte);

// Writes `contenu` to `chemin` whole or not at all (temporary file, then rename).
bool Ecrire_Fichier_Atomique(const std::string& chemin, std::string_view contenu);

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
