#pragma once
// The game's one random generator. Unseeded it starts from the system's entropy, so
// every run differs; seed() makes a run reproducible for tests and replays.
#include <cstdint>

namespace engine {

class Random {
public:
    Random();
    void seed(std::uint64_t s);

    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform real in [min, max], both ends reachable.
    float range(float minInclusive, float maxInclusive);
    // Uniform real in [0, 1].
    float value();
    std::uint64_t nextU64();

private:
    std::uint64_t s_[4];
};

// The global generator.
Random& random();

}  // namespace engine
