#pragma once
// A host for a play stepped a frame at a time, as a page steps it, that draws nothing,
// hears nothing and keeps every file offered to it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/frontend.hpp"
#include "app/play_command.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/scene/world.hpp"

namespace testsupport {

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

}  // namespace testsupport
