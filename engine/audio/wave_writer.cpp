/*
 * Converts float samples to 16-bit integers and wraps such integers in a 44-byte header, building
 * the file in memory as a string.
 */
#include "engine/audio/wave_writer.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

std::vector<std::int16_t> pcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out;
    out.reserve(samples.size());
    for (float s : samples) {
        // A sample that is not a number is silence rather than whatever the cast makes of it.
        const float v = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
        // Scaling by 32767 keeps both signs alike: -1 becomes -32767, and -32768 is not produced.
        out.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0f)));
    }
    return out;
}

std::string waveFileBytes(const std::vector<std::int16_t>& samples, int channels, int rate) {
    if (channels < 1 || channels > 2 || rate <= 0)
        throw std::invalid_argument("a WAVE file holds 1 or 2 channels at a rate above 0");
    std::string out;
    // Shifting out the low byte first gives the little-endian order WAVE needs on any host: 44100
    // becomes 44 AC 00 00 in hex.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto ch = static_cast<std::uint16_t>(channels);
    const auto r = static_cast<std::uint32_t>(rate);
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts what follows this field: the 44 header bytes less the 8 written by then, plus the
    // samples.
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(ch);
    put32(r);
    // Bytes a second: 176400 for stereo at 44100.
    put32(r * ch * 2);
    put16(static_cast<std::uint16_t>(ch * 2));
    put16(16);
    out += "data";
    put32(dataBytes);
    for (std::int16_t s : samples) put16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace engine
