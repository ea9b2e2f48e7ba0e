// A play stepped a frame at a time by a host's callback (the browser's frame loop) is the
// same play as the one the command line runs: the same narration, the same save, the
// files the frontend offers on the world.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/frontend.hpp"
#include "app/play_command.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "tests/support/files.hpp"
#include "tests/support/quiet_frontend.hpp"

namespace playsessiontest {

using gatefall::cli::PlaySession;
using testsupport::QuietFrontend;

std::string narrationOnly(const std::string& out) {
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '[') kept += line + "\n";
    return kept;
}

// The bot on map 1 for 20 s of play: a block's fight, coins and a save on the way.
TEST(PlaySession, FramesFromAHostNarrateAndSaveAsTheHeadlessRunDoes) {
    constexpr long kFrames = 20 * 60;
    testsupport::TempDir headlessDir, hostedDir;
    std::ostringstream headlessOut, headlessErr;
    ASSERT_EQ(0, gatefall::cli::run({"play", "--headless", "--map", "1", "--bot", "--seed", "7", "--frames",
                                     std::to_string(kFrames), "--data-dir", headlessDir.path().string()},
                                    headlessOut, headlessErr))
        << headlessErr.str();

    std::ostringstream out, err;
    std::optional<gatefall::cli::PlayOptions> o = gatefall::cli::parsePlayOptions(
        {"--map", "1", "--bot", "--seed", "7", "--data-dir", hostedDir.path().string()}, err);
    ASSERT_TRUE(o) << err.str();
    QuietFrontend frontend;
    {
        PlaySession play(*o, out, err, &frontend);
        ASSERT_FALSE(play.start()) << err.str();
        ASSERT_TRUE(play.windowed());
        EXPECT_EQ(frontend.files, play.world().files()) << "the frontend's files are the world's";
        for (long f = 0; f < kFrames; ++f) ASSERT_EQ(PlaySession::Frame::Going, play.frame()) << "frame " << f;
        EXPECT_EQ(kFrames, play.frames());
        EXPECT_EQ(0, play.finish());
    }

    const std::string narration = narrationOnly(out.str());
    EXPECT_NE(narration.find("coins"), std::string::npos) << "the run got as far as a cleared block:\n" << narration;
    EXPECT_EQ(narrationOnly(headlessOut.str()), narration);
    engine::SqliteStore headlessSave(headlessDir / "save.db"), hostedSave(hostedDir / "save.db");
    EXPECT_EQ(headlessSave.get("datos"), hostedSave.get("datos"));
}

// A play the command line would refuse is refused before its first frame, with its reason.
TEST(PlaySession, ARefusedStartGivesTheStatusAndTheReason) {
    testsupport::TempDir dir;
    std::ostringstream out, err;
    std::optional<gatefall::cli::PlayOptions> o =
        gatefall::cli::parsePlayOptions({"--map", "2", "--data-dir", dir.path().string()}, err);
    ASSERT_TRUE(o);
    QuietFrontend frontend;
    PlaySession play(*o, out, err, &frontend);
    EXPECT_EQ(2, play.start());
    EXPECT_EQ("gatefall: --map 2: the saved game has not unlocked it (maps unlocked: 1 to 1)\n", err.str());
}

}  // namespace playsessiontest
