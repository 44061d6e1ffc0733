// The tool tree of the main window as a model: its nodes in the order they were added
// (the library's root first, then one node a magazine slot) and whether the root is open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halvex {

// Key and text of the root that the main window makes at start.
inline constexpr const char* Cle_Racine_Outils = "LIB";
inline constexpr const char* Texte_Racine_Outils = "Bibliothèque outil";

// One node of the tool tree. `Image` is also the image shown while the node is selected.
struct Noeud_Outil {
    std::string Cle;
    std::string Texte;
    int Image = 1;
    bool Gras = false;
    int32_t Couleur_Fond = -1; // &H00BBGGRR, -1 for the default background
};

// Node n of the window (counted from 1, the root being node 1) is entry n - 1 here, so
// entry i stands for magazine slot i.
struct Arbre_Outils {
    std::vector<Noeud_Outil> Noeuds;
    bool Deplie = false; // the root shows its children
};

// The tree as the main window makes it at start: the root alone, key "LIB", text
// "Bibliothèque outil", image 1.
inline void Init_Arbre_Outils(Arbre_Outils& Arbre) {
    Arbre.Noeuds.assign(1, Noeud_Outil{Cle_Racine_Outils, Texte_Racine_Outils, 1, false, -1});
    Arbre.Deplie = false;
}

} // namespace halvex
