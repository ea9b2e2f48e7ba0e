#pragma once
// The game's random generator: each world owns one. Unseeded it starts from the system's
// entropy, so every run differs; seed() makes a run reproducible for tests and replays.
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

// The generator of the world running on this thread (World::current()), so worlds that run
// at once on threads of their own draw each from its own seed. Throws std::logic_error
// where no world runs: a draw there would come from a generator no seed reaches.
Random& random();

// Engine use: the world that becomes current on this thread names its generator (null when
// none runs any more).
void setThreadRandom(Random* generator);

}  // namespace engine
