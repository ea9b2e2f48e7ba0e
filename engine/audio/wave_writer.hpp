#pragma once
// Samples as 16-bit PCM and as the bytes of a RIFF WAVE file, so rendered sounds can be
// handed to a sound library or written out for listening.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Each sample clamped to -1..1 and rounded to the nearest step.
std::vector<std::int16_t> pcm16(const std::vector<float>& samples);

// A whole WAVE file of 16-bit PCM: `channels` 1 or 2 (interleaved), `rate` above 0.
// Throws std::invalid_argument otherwise.
std::string waveFileBytes(const std::vector<std::int16_t>& samples, int channels, int rate);

}  // namespace engine
