// The extended reading of one block, as CAM post-processors write standard ISO (RS274)
// G-code: comments in parentheses anywhere and after ";", "%" lines, block numbers,
// lower-case letters, blanks between a letter and its number, several G and M words in
// one block. It gives the words of the block; applying them to the modal state is
// Appliquer_Bloc's part (lecture_etendue.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

struct Bloc_Iso {
    // G codes in tenths, in the order written (G61.1 is 611, G1 is 10).
    std::vector<int> G;
    // M codes in the order written.
    std::vector<int> M;
    // The value of every other letter ('A' at index 0), as written (program units); the
    // last one when a letter is repeated. A, B, C are rotary angles here.
    std::array<std::optional<double>, 26> Mots;
    // The tool axis components A3=, B3=, C3= (I, J, K of the pose).
    std::array<std::optional<double>, 3> Axe;
    // The line held a comment, in parentheses or after ";".
    bool Commentaire = false;
    // What the reading could not take (text it cannot read, a repeated letter, a
    // subprogram or parameter statement).
    std::vector<std::string> Raisons;

    const std::optional<double>& Mot(char lettre) const {
        return Mots[static_cast<std::size_t>(lettre - 'A')];
    }
    // No word but a block number (an empty line, a comment, a "%" line).
    bool Vide() const;
};

// Reads one program line in the extended reading.
Bloc_Iso Lire_Bloc(std::string_view ligne);

} // namespace halvex
