// Shortest number texts: the engine's writer beside the standard library's to_chars,
// which it replaces so the browser build writes the same bytes, on the same numbers.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/number_text.hpp"
#include "engine/core/portable.hpp"

namespace {

// Stat values as the designers write them (12.5, 3.25, 0.1 steps), or any bit pattern.
template <class T, class Bits>
std::vector<T> numbers(bool designed) {
    std::vector<T> out;
    std::uint64_t s = 0x9e3779b97f4a7c15ULL;
    while (out.size() < 4096) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        T v = designed ? static_cast<T>(static_cast<double>(s % 100000) / 20.0) : engine::bitCast<T>(static_cast<Bits>(s));
        if (std::isfinite(v)) out.push_back(v);
    }
    return out;
}

template <class T, class Bits, bool kOurs>
void BM_Shortest(benchmark::State& state) {
    const std::vector<T> values = numbers<T, Bits>(state.range(0) == 0);
    char buf[64];
    std::size_t i = 0;
    for (auto _ : state) {
        const T v = values[i++ % values.size()];
        char* end = kOurs ? engine::writeShortestOwn(buf, v) : std::to_chars(buf, buf + sizeof buf, v).ptr;
        benchmark::DoNotOptimize(end);
    }
}

void Args(benchmark::internal::Benchmark* b) { b->ArgName("arbitrary")->Arg(0)->Arg(1); }

BENCHMARK(BM_Shortest<float, std::uint32_t, true>)->Name("BM_WriteShortestFloat")->Apply(Args);
BENCHMARK(BM_Shortest<float, std::uint32_t, false>)->Name("BM_ToCharsFloat")->Apply(Args);
BENCHMARK(BM_Shortest<double, std::uint64_t, true>)->Name("BM_WriteShortestDouble")->Apply(Args);
BENCHMARK(BM_Shortest<double, std::uint64_t, false>)->Name("BM_ToCharsDouble")->Apply(Args);

}  // namespace
