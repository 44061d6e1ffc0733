// Work split into parts run at once on the processor's cores (the calling thread takes the
// first part); used where a large mesh is sorted or indexed and the order of the result
// does not depend on the split.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace halvex {

// How many parts to split `n` items into: one per processor (at most 8), each of at least
// `minimum` items; 1 for small work.
inline std::size_t Parties_Paralleles(std::size_t n, std::size_t minimum) {
    const std::size_t coeurs = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    return std::clamp<std::size_t>(n / std::max<std::size_t>(minimum, 1), 1, coeurs);
}

// Calls f(p) for p = 0 to parties - 1, each on its own thread, and waits for all.
template <class Fonction> void Executer_Parties(std::size_t parties, Fonction&& f) {
    std::vector<std::thread> fils;
    fils.reserve(parties > 0 ? parties - 1 : 0);
    for (std::size_t p = 1; p < parties; ++p)
        fils.emplace_back([&f, p] { f(p); });
    if (parties > 0) f(std::size_t{0});
    for (std::thread& t : fils)
        t.join();
}

// Where part p starts when n items are split into `parties` nearly equal consecutive parts
// (part p: from Debut_Partie(n, parties, p) to Debut_Partie(n, parties, p + 1)).
inline std::size_t Debut_Partie(std::size_t n, std::size_t parties, std::size_t p) {
    return n / parties * p + std::min(p, n % parties);
}

} // namespace halvex
