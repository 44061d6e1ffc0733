// Fuzz target: the STL reader (ASCII and binary) and the box partition. Oracle: the counts
// and lists agree, every coordinate kept is finite, and a read without error writes the
// "Maillage de" line.
#include <cmath>

#include "fuzz_commun.h"
#include "machine/import_stl.h"

using namespace halvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t taille) {
    const std::string chemin = fuzz::Ecrire("piece.stl", data, taille);
    fuzz::Interface_Muette ui;
    Journal log;
    Element_Machine e;
    const Lecture_STL r = Lire_STL_Detail(chemin, e.Maillage, true, log, ui);
    const Maillage& m = e.Maillage;
    fuzz::Exiger(m.NbFacettes >= 0 && m.NbSommets == 3 * m.NbFacettes, "trois sommets par facette");
    fuzz::Exiger(m.Sommets.size() == static_cast<std::size_t>(m.NbSommets), "liste des sommets");
    fuzz::Exiger(m.Normales.size() == static_cast<std::size_t>(m.NbFacettes), "liste des normales");
    for (const auto& v : m.Sommets)
        fuzz::Exiger(std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z), "sommets finis");
    for (const auto& v : m.Normales)
        fuzz::Exiger(std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z), "normales finies");
    fuzz::Exiger((r.Erreur == 0) == (log.Lignes().back().rfind("Maillage de ", 0) == 0), "ligne du maillage");
    if (m.NbFacettes <= 2000) Partitionner_Element(e, false, log);
    return 0;
}
