// The program's string table: the file filters and the texts of the about box, by number.
// A filter is a list of description and pattern pairs separated by "|".
#pragma once

namespace halvex {

inline constexpr const char* Texte_101 =
    "ISO (*.nc)|*.nc|NUM (*.num)|*.num|Siemens (*.mpf)|*.mpf|Tous les fichiers (*.*)|*.*";
inline constexpr const char* Texte_102 = "STL Ascii  (*.stl)|*.stl";
inline constexpr const char* Texte_103 = "Projet (*.prj)|*.prj";
inline constexpr const char* Texte_501 = "A propos";
inline constexpr const char* Texte_502 = "Version";

} // namespace halvex
