#pragma once
// Samples ready for the sound library: 16-bit signed PCM, interleaved when there are two
// channels. Knows nothing of OpenAL, so it can be made and checked without a device.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gatefall::platform {

struct SoundData {
    std::vector<std::int16_t> samples;
    int channels = 1;      // 1 or 2
    int sampleRate = 0;    // frames a second

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

}  // namespace gatefall::platform
