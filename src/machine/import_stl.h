// STL meshes: the reader (ASCII, and binary files recognised by their exact size) and the
// bounding box of a mesh (its box partition is in machine/partition.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "geometry/types.h"
#include "machine/machine.h"
#include "machine/partition.h"
#include "base/journal.h"
#include "base/ports.h"

namespace halvex {

// Numbers shown after "Error #" in the title of the read-error message box.
inline constexpr int Erreur_STL_Coupe = 1;          // the file ends inside a facet
inline constexpr int Erreur_STL_Illisible = 2;      // the system could not read the file
inline constexpr int Erreur_STL_Comptes = 3;        // "facet normal" and "outer loop" counts differ
inline constexpr int Erreur_STL_Non_Fini = 4;       // a coordinate is not a finite number (nan, inf) or
                                                    // lies beyond the range of the format's floats
inline constexpr int Erreur_STL_Trop_Grand = 5;     // more facets than the 32-bit counts hold
inline constexpr int Erreur_STL_Binaire_Taille = 6; // binary file whose facet count does not match its size

// How a read is carried out; the result never depends on it (tests and benchmarks set it).
struct Reglage_Lecture_STL {
    // Parts an ASCII file is read in, each on its own thread, taken in file order: 0 lets
    // the reader choose (one per processor, up to 8, for files from 512 KiB).
    int Morceaux = 0;
    // False reads every line by the general rule (keywords anywhere in the line), without
    // the direct reading of the usual line shapes.
    bool Voie_Rapide = true;
    // Bytes each part reads from the file at once (0: 256 KiB); a line longer than that
    // is still read whole.
    std::size_t Octets_Par_Lecture = 0;
};

// Follows a read on the calling thread, now and then (every thousand facets or so that the
// calling thread reads, and while it waits for parts read on other threads): the bytes read
// so far and the file's size. Answering false abandons the read.
using Suivi_Lecture_STL = std::function<bool(uint64_t lus, uint64_t taille)>;

// The outcome of a read: the solid name, the number of the read error shown in the message
// box (0 when the file was read to its end), whether the file was missing, and whether the
// follower abandoned the read.
struct Lecture_STL {
    std::string Nom;
    int Erreur = 0;
    bool Absent = false;
    bool Annulee = false;
};

// Reads the STL file `Fichier` (full path) and appends its facets to `M` (callers empty it
// first with Vider_Maillage); returns the solid name found ("" when none). Log lines go to
// `Log`: "CHARGEMENT DE " + path and "Maillage de " + n + " Facettes" when `Trace` is set,
// and the two warning lines for a missing file whatever `Trace`. A read error shows a
// message box through `Ui` titled "Error #" + number, keeps the facets completely read,
// returns the name found so far and writes no "Maillage de" line. Every read gives the
// mesh a new Version.
// A file whose size is exactly 84 + 50 n, n the little-endian 32-bit count at byte 80, is
// read as binary STL (even when its header starts with "solid"); its name comes from the
// header text (up to the first NUL) by the rule of the ASCII "solid" line. A file of at
// least 84 bytes of another size whose bytes after the header are not text (a control byte
// other than tab, CR, LF, form feed or vertical tab in its first 64 KiB) is a binary file
// whose count does not match its size: Error #6, nothing read.
// A coordinate (normal or vertex) written nan or inf (any case, signed or not, also the
// "1.#INF" and "1.#QNAN" forms), or whose magnitude exceeds the largest float, is Error #4
// naming the facet (counted from 1), in ASCII as in binary files.
// An ASCII file is read in one pass; a large one in parts at once on the processor's
// cores, merged in file order: the mesh, the name, the error and its message are those
// of a reading from start to end.
std::string Lire_STL(const std::string& Fichier, Maillage& M, bool Trace, Journal& Log,
                     Interface_Utilisateur& Ui);
// The same, telling also whether the read ended on an error (and which) or found no file.
// `Suivi`, when given, follows the read and may abandon it: every part stops, `M` is left as
// it was before the call, no message box and no "Maillage de" line.
Lecture_STL Lire_STL_Detail(const std::string& Fichier, Maillage& M, bool Trace, Journal& Log,
                            Interface_Utilisateur& Ui, const Reglage_Lecture_STL& Reglage = {},
                            const Suivi_Lecture_STL& Suivi = {});

// Reads a normal (text after the last "l" of a line holding "normal") or a vertex (text
// after the last "x" of a line holding "vertex"; this wins when both occur) into `V`;
// false, `V` unchanged, when the line holds neither word. Tabs count as blanks.
bool Lire_Vecteur_STL(std::string_view Ligne, Vecteur& V);

// The solid name of a line holding "solid": the text after the first blank once tabs
// became blanks, leading blanks, CR and LF and trailing blanks were removed; "" without
// a blank.
std::string Nom_Solide_STL(std::string_view Ligne);

// The axis-aligned bounding box of the mesh's vertices (element coordinates); a zero box
// at the origin for an empty mesh. Logs "INIT BOX " + NbSommets + " Vertex".
Boite_Orientee Boite_Maillage(const Maillage& M, Journal& Log);

} // namespace halvex
