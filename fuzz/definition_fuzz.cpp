// Fuzz target: the machine definition loader (definition, kinematic limits, tool holders,
// tools and macro) on any file. Oracle: no crash, and an accepted machine is one the model
// can hold.
#include "fuzz_commun.h"
#include "kinematics/calcul_position.h"
#include "machine/definition_machine.h"
#include "machine/outils.h"
#include "base/journal.h"

using namespace halvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t taille) {
    // Every input overwrites the same machine.ini, whose path is given to each loader below.
    const std::string chemin = fuzz::Ecrire("machine.ini", data, taille);
    Definition_Machine m;
    Etat_Vue vue;
    Grille grille;
    Couleur_RGB couleur;
    Journal log;
    // Rejected files end the run; the invariants apply only to accepted machines.
    if (!Charger_Definition_Machine(chemin, m, vue, grille, couleur, log)) return 0;
    // E is the last valid element index, and -1 for an empty list, which the next check rejects.
    const int E = static_cast<int>(m.Elements.size()) - 1;
    fuzz::Exiger(E >= 0 && m.NB_axe >= 0 && m.NB_axe + 1 <= E, "NB_axe dans la machine");
    for (int16_t v : {m.Element_Fixe, m.Element_Collision, m.Element_Tripode, m.Element_Principaux})
        fuzz::Exiger(v >= 0 && v <= E, "numéro d'élément dans la machine");
    for (const auto& e : m.Elements) {
        // Element_V must hold exactly Element_Associe + 1 entries, each naming an element of the
        // machine.
        fuzz::Exiger(static_cast<int>(e.Element_V.size()) == e.Element_Associe + 1, "enfants dimensionnés");
        for (int16_t v : e.Element_V)
            fuzz::Exiger(v >= 0 && v <= E, "enfant dans la machine");
    }
    Verifier_Cinematique(m, chemin, log);
    const auto slots = static_cast<std::size_t>(m.Magasin.Maxi_axe);
    // Maxi_axe + 1 entries, so slots 0 to Maxi_axe can be indexed.
    std::vector<Porte_Outil> portes(slots + 1);
    std::vector<Outil> outils(slots + 1);
    Arbre_Outils arbre;
    Charger_Portes_Outils(chemin, portes, log);
    Charger_Outils(chemin, outils, arbre, log);
    if (const auto macro = Lire_Comptes_Macro(chemin, log)) {
        Valeurs_Axes dest{}, depart{};
        // Runs every line of lists A to D, numbered from 1, passing the same dest and depart to
        // each call.
        for (char p = 'A'; p <= 'D'; ++p)
            for (int j = 1; j <= static_cast<int>(macro->Lignes[static_cast<std::size_t>(p - 'A')].size());
                 ++j)
                Appliquer_Mouvement_Macro(*macro, p, j, dest, depart, log);
    }
    return 0;
}
