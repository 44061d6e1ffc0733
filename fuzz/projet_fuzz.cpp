// Fuzz target: opening a project file. "@DATA@" in the input stands for the demonstration
// program folder, so that seeds can name its machine, piece and programs.
#include "fuzz_commun.h"
#include "geometry/texte.h"
#include "iso/editeur_texte.h"
#include "simulation/projet.h"
#include "simulation/simulateur.h"

using namespace halvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t taille) {
    if (taille > 4096) return 0;
    const std::string texte = Remplacer("@DATA@", fuzz::Dossier_Demo(),
                                        std::string_view(reinterpret_cast<const char*>(data), taille));
    const std::string chemin = fuzz::Ecrire("projet.prj", texte);
    fuzz::Interface_Muette ui;
    Simulateur s(ui);
    s.Dossier_Programme = fuzz::Dossier_Demo();
    Editeur_Texte ed("");
    const bool ouvert = Ouvrir_Projet(s, chemin, ed);
    if (!ouvert) fuzz::Exiger(!s.Machine_Chargee && !s.Piece_Chargee, "un projet refusé ne change rien");
    return 0;
}
