/*
 * Puts together WAVE files in memory from the inside out: little-endian numbers make up chunk
 * bodies, each chunk gets its id and size, and the RIFF header goes round them all. Tests join the
 * pieces in other ways to get files with parts absent or wrong, since no value is checked here.
 */
#pragma once
// Builds the bytes of small WAVE files for the tests, right or broken on purpose.
#include <cstdint>
#include <string>
#include <string_view>

namespace openaltest {

inline void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

inline void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}

inline std::string chunk(std::string_view id, std::string_view body) {
    std::string s(id);
    put32(s, static_cast<std::uint32_t>(body.size()));
    s += body;
    // The pad byte is not counted in the size written above: a 3-byte body states 3 and takes up
    // 4.
    if (body.size() % 2) s += '\0';
    return s;
}

inline std::string fmtChunk(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    std::string b;
    put16(b, format);
    put16(b, channels);
    put32(b, rate);
    // Bytes per second, then bytes per frame: 8000 Hz mono at 16 bits gives 16000 and 2.
    put32(b, rate * channels * bits / 8);
    put16(b, static_cast<std::uint16_t>(channels * bits / 8));
    put16(b, bits);
    return chunk("fmt ", b);
}

inline std::string riff(std::string_view chunks) {
    std::string s = "RIFF";
    // The 4 counts the "WAVE" that follows the size.
    put32(s, static_cast<std::uint32_t>(4 + chunks.size()));
    s += "WAVE";
    s += chunks;
    return s;
}

// A mono 16-bit file of `frames` samples counting up from 0.
inline std::string wav16(std::uint32_t rate, std::uint32_t frames, std::uint16_t channels = 1) {
    std::string data;
    for (std::uint32_t i = 0; i < frames * channels; ++i) put16(data, static_cast<std::uint16_t>(i));
    return riff(fmtChunk(1, channels, rate, 16) + chunk("data", data));
}

}  // namespace openaltest
