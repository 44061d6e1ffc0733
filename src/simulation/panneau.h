// The panel of the main window as data: the texts of its boxes exactly as typed, the
// states of its options, the values of its sliders and scroll bars. The widgets are
// views of these fields; numbers are read from the texts by the numeric reading rule.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace halvex {

struct Panneau {
    // "Info Axes": V1, V2, V3, C, A (index 1..5) and their back colours (&H00BBGGRR).
    std::array<std::string, 6> AxeMachine{"", "0", "0", "0", "0", "0"};
    std::array<int32_t, 6> Couleur_AxeMachine{0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xE0E0E0, 0xC0C0FF};
    std::array<std::string, 6> LabelAxeMachine{"", "V1", "V2", "V3", "C", "A"};
    // "Position Destination": X, Y, Z, I, J, K (index 1..6).
    std::array<std::string, 7> AxeDestination{"", "0", "0", "0", "0", "0", "1"};
    // "Position Absolue": X, Y, Z (0..2), then Vx (3..5), Vy (6..8), Vz (9..11).
    std::array<std::string, 12> AxeAbsolu{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    // "Origine Programme": X, Y, Z, ED (index 1..4).
    std::array<std::string, 5> AxeOrigine{"", "0", "0", "0", "0"};
    std::string Zgrille = "0";
    std::string Magasin = "1";

    bool CheckBox = true;                     // "Box controle"
    bool Controle_Outil = true;               // Options, "Contrôle outil et porte-outil"
    bool Animation = true;                    // Options, "Animation": off, at most 25 frames a second
    bool CHK = true;                          // "Grille Z"
    bool OptionTracerParcours = false;        // "Parcours"
    bool Iso_Etendu = false;                  // "ISO étendu": programs read as standard G-code
    bool Calcul_Jeu = false;                  // "Calcul du jeu": the clearance of every block
    double Jeu_Min = 0.0;                     // a block's clearance under this warns (mm; 0: never)
    std::array<bool, 2> VueFix{false, false}; // 0 "Vue Machine", 1 "Vue Broche   X"
    int VueMachine = 0;                       // "Vue X", "Vue Y", "Vue -X", "Vue -Y"
    int OPT = 0;                              // "Trait caché", "Fil de fer", "Ombrée"

    int SliderIncrement = 10;            // 1..50
    int SliderMagasin = 1;               // 1..8
    int sldAlpha = 0;                    // 0..100
    std::array<int, 3> HScroll{0, 0, 0}; // -4000..4000
    std::array<std::string, 3> Light{"0", "0", "0"};

    // The editor and the tool list share one place: true when the editor shows.
    bool Programme_Visible = false;
};

} // namespace halvex
