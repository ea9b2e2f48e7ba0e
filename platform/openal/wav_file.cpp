/*
 * Turns the bytes of a RIFF WAVE file into SoundData in two stages. A walk over the chunks notes
 * the format and where the sample data lies; then channels, bit depth and rate are checked and the
 * data becomes 16-bit samples. As conversion waits for the walk to end, the two chunks may come in
 * either order, and a later one replaces an earlier one of its kind.
 */
#include "platform/openal/wav_file.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace gatefall::platform {

namespace {

// Little-endian; the caller must know that four bytes lie at `at`. The unsigned char casts keep a
// byte of 0x80 or more from being sign-extended over the higher bits.
std::uint32_t u32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

[[noreturn]] void refuse(const std::string& what) { throw WavError(what); }

struct Format {
    int channels;
    int rate;
    int bits;
};

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;

}  // namespace

SoundData WavFile::Read(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") refuse("not a RIFF WAVE file");
    std::optional<Format> format;
    std::optional<std::string_view> data;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const std::uint64_t size = u32(b, at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap.
        if (size > b.size() - body) refuse("the \"" + std::string(id) + "\" chunk runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16) refuse("the format chunk is too short");
            std::uint16_t tag = u16(b, body);
            if (tag == kExtensible && size >= 40) tag = u16(b, body + 24);  // the sub-format's first two bytes
            if (tag != kPcm) refuse("not uncompressed PCM (format " + std::to_string(tag) + ")");
            format = Format{u16(b, body + 2), static_cast<int>(u32(b, body + 4)), u16(b, body + 14)};
        } else if (id == "data") {
            data = b.substr(body, static_cast<std::size_t>(size));
        }
        // A 5-byte chunk whose body starts at 20 is followed by one at 26.
        at = body + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to an even size
    }
    if (!format) refuse("no format chunk");
    if (!data) refuse("no data chunk");
    if (format->channels != 1 && format->channels != 2)
        refuse(std::to_string(format->channels) + " channels (only 1 or 2 are played)");
    if (format->bits != 8 && format->bits != 16) refuse(std::to_string(format->bits) + "-bit samples (only 8 or 16)");
    // A rate too big for int has turned negative by now and falls to the first test.
    if (format->rate < 1000 || format->rate > 192000) refuse("a rate of " + std::to_string(format->rate) + " frames a second");

    SoundData out;
    out.channels = format->channels;
    out.sampleRate = format->rate;
    const std::size_t width = static_cast<std::size_t>(format->bits / 8);
    const std::size_t frameBytes = width * static_cast<std::size_t>(format->channels);
    // Whole frames only: 10 bytes of 16-bit stereo give 2 frames, so 4 samples, and the last 2
    // bytes are dropped.
    const std::size_t count = data->size() / frameBytes * static_cast<std::size_t>(format->channels);
    if (count == 0) refuse("no samples");
    out.samples.resize(count);
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    for (std::size_t i = 0; i < count; ++i)
        out.samples[i] = width == 2 ? static_cast<std::int16_t>(u16(*data, i * 2))
                                    : static_cast<std::int16_t>((static_cast<unsigned char>((*data)[i]) - 128) * 256);
    return out;
}

}  // namespace gatefall::platform
