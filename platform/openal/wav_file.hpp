#pragma once
// Reads a RIFF WAVE sound file of uncompressed PCM: 8 or 16 bits, one or two channels,
// any rate from 1000 to 192000 frames a second. Other chunks are skipped. Everything else
// (compressed data, more channels, 24 bits, a file cut short) is refused.
#include <stdexcept>
#include <string_view>

#include "platform/openal/sound_data.hpp"

namespace gatefall::platform {

class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WavFile {
public:
    // The bytes of a whole file. Throws WavError saying what is wrong.
    static SoundData Read(std::string_view bytes);
};

}  // namespace gatefall::platform
