// The program's string table: the file filters and the texts of the about box, by number.
// A filter is a list of description and pattern pairs separated by "|".
#pragma once

namespace halvex {

inline constexpr const char* Texte_101 =
    "Programmes ISO (*.nc *.ngc *.num *.mpf *.iso *.tap *.txt)|*.nc;*.ngc;*.num;*.mpf;*.iso;*.tap;*.txt|"
    "ISO (*.nc)|*.nc|LinuxCNC (*.ngc)|*.ngc|NUM (*.num)|*.num|Siemens (*.mpf)|*.mpf|"
    "Tous les fichiers (*.*)|*.*";
// ASCII and binary meshes alike.
inline constexpr const char* Texte_102 = "STL (*.stl)|*.stl";
inline constexpr const char* Texte_103 = "Projet (*.prj)|*.prj";
inline constexpr const char* Texte_501 = "A propos";
inline constexpr const char* Texte_502 = "Version";

} // namespace halvex
