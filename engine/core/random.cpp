#include "engine/core/random.hpp"

#include <random>
#include <stdexcept>

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Which generator is current is a property of the thread, as the world running is: the
// generators themselves live in their worlds.
thread_local Random* t_generator = nullptr;
}  // namespace

Random::Random() {
    std::random_device rd;
    seed((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
}

void Random::seed(std::uint64_t s) {
    // splitmix advances s on each pass, so the four words differ and even seed 0 avoids the
    // all-zero state, which nextU64 could never leave.
    for (auto& word : s_) word = splitmix(s);
}

// xoshiro256**: fast, and the same sequence on every platform, unlike the standard
// library's distributions.
std::uint64_t Random::nextU64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since INT_MAX - INT_MIN overflows int. For a span of 6, limit becomes
    // UINT64_MAX - 3, a multiple of 6.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = nextU64();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // 24 bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(nextU64() >> 40) / 16777215.0f;
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Random& random() {
    if (!t_generator) throw std::logic_error("a random draw with no world running on this thread");
    return *t_generator;
}

void setThreadRandom(Random* generator) { t_generator = generator; }

}  // namespace engine
