// What a clip is heard as: its WAVE file, or a placeholder made for it while there is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/log.hpp"
#include "platform/openal/clip_sound.hpp"
#include "platform/openal/placeholder_sound.hpp"
#include "platform/openal/wav_file.hpp"
#include "tests/platform/openal/wav_bytes.hpp"
#include "tests/support/files.hpp"

namespace openaltest {

using gatefall::platform::ClipSound;
using gatefall::platform::PlaceholderSound;
using gatefall::platform::SoundData;
using gatefall::platform::WavError;
using gatefall::platform::WavFile;

// The widening to int lets -32768 count as 32768, which a 16-bit value could not hold. A sound
// with no samples gives 0.
int peak(const SoundData& s) {
    int p = 0;
    for (std::int16_t v : s.samples) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

// ---- placeholders ----

struct LengthCase {
    float seconds;
    // Counted at 22050 a second: 0.32 s is 7056 frames and 1.5 s is 33075.
    std::size_t frames;
    double loudest;  // of full scale
};

// GoogleTest finds this by the argument's type and prints the length in its messages instead of
// the raw bytes of the struct.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class PlaceholderLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(PlaceholderLength, LastsAsLongAsTheClipStartsAndEndsInSilenceAndStaysQuiet) {
    const LengthCase c = GetParam();
    const SoundData s = PlaceholderSound::Make("golpe_1", c.seconds);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.sampleRate, PlaceholderSound::kSampleRate);
    EXPECT_EQ(s.frames(), c.frames);
    // Only the first sample must be exactly 0; the last may be a little off, as a fade need not
    // land on 0.
    EXPECT_EQ(s.samples.front(), 0);
    EXPECT_LT(std::abs(s.samples.back()), 330) << "within 1% of full scale: no click at the end";
    // The 1 leaves room for rounding to whole samples. At 0.3 the peak may reach 9831 and must
    // pass 2457, so a sound that is silent or nearly so fails as well.
    EXPECT_LE(peak(s), c.loudest * 32767 + 1);
    EXPECT_GT(peak(s), c.loudest * 32767 / 4) << "heard";
}

// The last case asks for a thousand million seconds and expects kLongest seconds of frames, so the
// length has to be cut before the samples are made. Cases are named by their index because a test
// name may not hold the point of a length such as 0.32.
INSTANTIATE_TEST_SUITE_P(Clips, PlaceholderLength,
                         ::testing::Values(LengthCase{0.32f, 7056, 0.3}, LengthCase{1.5f, 33075, 0.3},
                                           LengthCase{96, 96 * 22050, 0.15},
                                           LengthCase{1e9f, static_cast<std::size_t>(PlaceholderSound::kLongest) * 22050, 0.15}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The samples must follow from the name and length alone, with nothing random between calls. The
// 96 s pair checks that long sounds also differ by name, since the length cases hold them to
// another loudness.
TEST(Placeholder, EachClipHasItsOwnSoundAndTheSameClipAlwaysTheSame) {
    const SoundData a = PlaceholderSound::Make("golpe_1", 0.5f);
    EXPECT_EQ(PlaceholderSound::Make("golpe_1", 0.5f).samples, a.samples);
    EXPECT_NE(PlaceholderSound::Make("golpe_2", 0.5f).samples, a.samples);
    EXPECT_NE(PlaceholderSound::Make("musica_pelea", 96).samples, PlaceholderSound::Make("musica_jefe", 96).samples);
}

// ---- WAVE files ----

TEST(Wav, ReadsSixteenAndEightBitMonoAndStereoSkippingOtherChunks) {
    const SoundData mono = WavFile::Read(wav16(8000, 4));
    EXPECT_EQ(mono.channels, 1);
    EXPECT_EQ(mono.sampleRate, 8000);
    // wav16 counts its samples up from 0, so a wrong byte order or a start one byte off would show
    // in the values.
    EXPECT_EQ(mono.samples, (std::vector<std::int16_t>{0, 1, 2, 3}));

    const SoundData stereo = WavFile::Read(wav16(44100, 3, 2));
    EXPECT_EQ(stereo.channels, 2);
    // A frame is one sample for each channel: the file holds 6 samples, yet its length is 3
    // frames.
    EXPECT_EQ(stereo.frames(), 3u);
    EXPECT_DOUBLE_EQ(stereo.seconds(), 3.0 / 44100);

    // An odd-sized chunk before the samples is padded to an even size.
    const std::string eight = riff(chunk("LIST", "abc") + fmtChunk(1, 1, 11025, 8) + chunk("data", std::string("\x00\x80\xff", 3)));
    // Eight-bit samples are unsigned around 128, so each becomes (v - 128) * 256: 0 gives -32768,
    // 128 gives 0 and 255 gives 32512. The data was built with an explicit length of 3, as its
    // first byte is a zero that would otherwise end the string.
    EXPECT_EQ(WavFile::Read(eight).samples, (std::vector<std::int16_t>{-32768, 0, 32512}));
}

struct BadWav {
    // Also the last part of the test's name, so it must be unique and made of letters and digits
    // only.
    const char* name;
    std::string bytes;
    // A fragment that the error's message must contain, not the whole message.
    const char* says;
};

void PrintTo(const BadWav& c, std::ostream* os) { *os << c.name; }

class BadWavFile : public ::testing::TestWithParam<BadWav> {};

TEST_P(BadWavFile, IsRefusedSayingWhy) {
    try {
        WavFile::Read(GetParam().bytes);
        // Reached only if Read returns. An exception of another type is not caught here and fails
        // the test too.
        ADD_FAILURE() << "accepted";
    } catch (const WavError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

std::vector<BadWav> badWavs() {
    // Well-formed samples, so that in the cases that add them to a format chunk the format is the
    // only thing wrong.
    const std::string data = chunk("data", std::string(8, '\0'));
    std::string cut = wav16(8000, 100);
    // 100 samples are 200 bytes. The data chunk still states 200 after the cut, but only 190
    // follow it.
    cut.resize(cut.size() - 10);
    // Replacing 4 bytes at offset 8 changes the form type that follows "RIFF" and the size. In the
    // last case the 2 bytes of data are half of a 4-byte stereo frame, so no whole frame is there.
    return {
        {"Empty", "", "not a RIFF WAVE"},
        {"OtherRiff", riff("").replace(8, 4, "AVI "), "not a RIFF WAVE"},
        {"NoFormat", riff(data), "no format chunk"},
        {"NoData", riff(fmtChunk(1, 1, 8000, 16)), "no data chunk"},
        {"CutShort", cut, "runs past the end"},
        {"Float", riff(fmtChunk(3, 1, 8000, 32) + data), "not uncompressed PCM"},
        {"TwentyFourBit", riff(fmtChunk(1, 1, 8000, 24) + data), "24-bit"},
        {"Surround", riff(fmtChunk(1, 6, 8000, 16) + data), "6 channels"},
        {"NoRate", riff(fmtChunk(1, 1, 0, 16) + data), "a rate of 0"},
        {"NoSamples", riff(fmtChunk(1, 2, 8000, 16) + chunk("data", "ab")), "no samples"},
    };
}

INSTANTIATE_TEST_SUITE_P(Files, BadWavFile, ::testing::ValuesIn(badWavs()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what a clip is heard as ----

class ClipFiles : public ::testing::Test {
protected:
    testsupport::TempDir content{"gatefall-openal"};
    // GoogleTest builds the fixture anew for each test, so the lines seen are that test's own.
    engine::LogCapture log;
};

// 4000 frames at 8000 a second last 0.5 s while the clip states 0.32 s: the file's own length
// stands, neither cut nor filled up, and nothing is logged.
TEST_F(ClipFiles, AWaveFileIsPlayedAsItIsWhateverTheClipsLength) {
    testsupport::writeFile(content / "audio/golpe_1.wav", wav16(8000, 4000));
    const SoundData s = ClipSound::Load(content.path(), engine::AudioClip("golpe_1", 0.32f, "audio/golpe_1.wav"));
    EXPECT_EQ(s.sampleRate, 8000);
    EXPECT_DOUBLE_EQ(s.seconds(), 0.5);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ClipFiles, AFileNotThereYetGetsAPlaceholderAndSaysSoQuietly) {
    // The path ends in .ogg, yet the message is about the missing file: absence is reported at
    // Info, before the kind of file can matter.
    const SoundData s = ClipSound::Load(content.path(), engine::AudioClip("golpe_1", 0.32f, "audio/golpe_1.ogg"));
    EXPECT_EQ(s.samples, PlaceholderSound::Make("golpe_1", 0.32f).samples);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.lines()[0].text,
              "sound clip 'golpe_1': audio/golpe_1.ogg is not there yet; a placeholder tone plays instead");
}

// Both files exist, which makes these warnings rather than the quiet line for a missing file. The
// frame counts show that placeholders of the clip's length came back: 0.5 s is 11025 frames and 1
// s is 22050.
TEST_F(ClipFiles, AFileThatCannotBePlayedGetsAPlaceholderAndAWarning) {
    testsupport::writeFile(content / "audio/dash.wav", "RIFF");
    testsupport::writeFile(content / "audio/musica.ogg", "OggS");
    EXPECT_EQ(ClipSound::Load(content.path(), engine::AudioClip("dash", 0.5f, "audio/dash.wav")).frames(), 11025u);
    EXPECT_EQ(ClipSound::Load(content.path(), engine::AudioClip("musica", 1, "audio/musica.ogg")).frames(), 22050u);
    ASSERT_EQ(log.count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(log.contains("sound clip 'dash': audio/dash.wav: not a RIFF WAVE file"));
    EXPECT_TRUE(log.contains("sound clip 'musica': audio/musica.ogg is not a WAVE file"));
}

TEST_F(ClipFiles, AClipMadeInCodeGetsAPlaceholderWithoutAWord) {
    // 0.25 * 22050 is 5512.5, and the half frame is rounded up. With no path given there is no
    // file to miss, hence no log line.
    EXPECT_EQ(ClipSound::Load(content.path(), engine::AudioClip("tono", 0.25f)).frames(), 5513u);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace openaltest
