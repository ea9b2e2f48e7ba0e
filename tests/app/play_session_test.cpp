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

namespace playsessiontest {

using gatefall::cli::PlaySession;

class QuietView : public gatefall::cli::GameView {
public:
    bool pumpEvents(engine::World&) override { return true; }
    void present(const engine::World&) override {}
    void presentAndSave(const engine::World&, const std::filesystem::path&) override {}
    void pace(double) override {}
    bool watched() const override { return true; }  // like a page: unbounded unless asked
    gatefall::cli::Settings settings() const override { return s_; }
    void useSettings(const gatefall::cli::Settings& s) override { s_ = s; }

private:
    gatefall::cli::Settings s_;
};

class KeptFiles : public engine::FileExchange {
public:
    std::string offer(std::string_view, std::string_view) override { return "kept"; }
    bool pick(std::size_t, std::function<void(std::string)>, std::function<void(std::string)>) override {
        return false;
    }
};

class QuietFrontend : public gatefall::cli::Frontend {
public:
    std::unique_ptr<gatefall::cli::GameView> open(const gatefall::cli::WindowRequest&) override {
        return std::make_unique<QuietView>();
    }
    std::unique_ptr<engine::AudioDevice> openSound(const std::filesystem::path&) override { return nullptr; }
    std::unique_ptr<engine::FileExchange> openFiles() override {
        auto f = std::make_unique<KeptFiles>();
        files = f.get();
        return f;
    }
    KeptFiles* files = nullptr;
};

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
