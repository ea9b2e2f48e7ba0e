// A level is never silent: its land's ambience sounds all along, and its music (the
// exploration layer between fights, the fight layer during one) never stops for more
// than a second, through fights started and won.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/play_command.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/world.hpp"
#include "tests/support/files.hpp"
#include "tests/support/quiet_frontend.hpp"

namespace levelmusictest {

using gatefall::cli::PlaySession;

// Plays each listed level through a PlaySession stepped one frame at a time and, after every
// frame, reads what the world's mixer is playing. Audible voices on the music bus are sorted by
// clip name into ambience or music, and each kind has a counter of silence that grows by a frame
// or falls back to zero. The longest silences are judged once the frames are over. The log is then
// searched for a fight, which only the bot's level has to show.
struct LevelCase {
    const char* name;
    std::vector<std::string> args;  // besides the seed, the data folder and the frames
    long frames;
};

class LevelMusic : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelMusic, MusicAndAmbienceAreNeverSilentForMoreThanASecond) {
    const LevelCase& c = GetParam();
    testsupport::TempDir dir;
    std::vector<std::string> args = c.args;
    // "--frames" has to come last in this list, since its value is the next argument pushed.
    for (const std::string a : {"--seed", "7", "--frames"}) args.push_back(a);
    args.push_back(std::to_string(c.frames));
    args.push_back("--data-dir");
    args.push_back(dir.path().string());
    std::ostringstream out, err;
    std::optional<gatefall::cli::PlayOptions> o = gatefall::cli::parsePlayOptions(args, err);
    ASSERT_TRUE(o) << err.str();
    testsupport::QuietFrontend frontend;
    PlaySession play(*o, out, err, &frontend);
    // A value from start() is the exit status of a refused play; an empty one means frames may be
    // stepped.
    ASSERT_FALSE(play.start()) << err.str();
    ASSERT_TRUE(play.windowed());

    const double frame = 1.0 / 60;
    double musicQuiet = 0, ambienceQuiet = 0, longestMusic = 0, longestAmbience = 0;
    for (long f = 0; f < c.frames; ++f) {
        ASSERT_EQ(PlaySession::Frame::Going, play.frame()) << "frame " << f;
        bool music = false, ambience = false;
        for (const auto& v : play.world().system<engine::AudioMixer>().playing()) {
            // A voice that is paused, at zero volume, without an owner or off the music bus
            // doesn't count, so a sound effect can't hide a gap in the music.
            if (v.paused || !(v.volume > 0) || !v.owner || !v.owner->musicBus()) continue;
            (v.clip.rfind("ambiente_", 0) == 0 ? ambience : music) = true;
        }
        // One audible frame resets the count, so only unbroken silence adds up: 61 quiet frames in
        // a row make about 1.017 s and fail the limit of 1.0.
        musicQuiet = music ? 0 : musicQuiet + frame;
        ambienceQuiet = ambience ? 0 : ambienceQuiet + frame;
        longestMusic = std::max(longestMusic, musicQuiet);
        longestAmbience = std::max(longestAmbience, ambienceQuiet);
    }
    const std::string log = out.str();
    const bool fought = log.find(" fight starts") != std::string::npos;
    const bool won = log.find(" cleared") != std::string::npos;
    EXPECT_LE(longestMusic, 1.0) << "the longest stretch without music";
    EXPECT_LE(longestAmbience, 1.0) << "the longest stretch without the land's air";
    // This name must match the first row below, or the check for a fight is skipped.
    if (std::string(c.name) == "FirstMapThroughAFightWon") {
        EXPECT_TRUE(fought && won) << "the run got through a fight to its end:\n" << log;
    }
    EXPECT_EQ(0, play.finish());
}

// The bot's row lasts 1800 frames, 30 s of play; the others last 120, or 2 s. Names become test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelMusic,
    ::testing::Values(LevelCase{"FirstMapThroughAFightWon", {"--map", "1", "--bot"}, 30 * 60},
                      LevelCase{"Canon", {"--scene", "canon"}, 2 * 60}, LevelCase{"Pantano", {"--scene", "pantano"}, 2 * 60},
                      LevelCase{"Obsidiana", {"--scene", "obsidiana"}, 2 * 60},
                      LevelCase{"Volcan", {"--scene", "volcan"}, 2 * 60},
                      LevelCase{"Tormenta", {"--scene", "tormenta"}, 2 * 60},
                      LevelCase{"Cumbres", {"--scene", "cumbres"}, 2 * 60},
                      LevelCase{"Ciudad", {"--scene", "ciudad"}, 2 * 60},
                      LevelCase{"Mictlan", {"--scene", "mictlan"}, 2 * 60}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace levelmusictest
