#pragma once
// The command line's windows and sound on a desktop: SDL windows drawn by the OpenGL ES
// renderer, heard through OpenAL Soft. Linked into the executable and the window tests
// only; the command line library itself stays headless.
#include "app/frontend.hpp"

namespace gatefall::cli {

class SdlFrontend : public Frontend {
public:
    std::unique_ptr<GameView> open(const WindowRequest& request) override;
    // The system's default sound output (ALSOFT_DRIVERS chooses OpenAL Soft's backend).
    std::unique_ptr<engine::AudioDevice> openSound(const std::filesystem::path& contentDir) override;
};

}  // namespace gatefall::cli
