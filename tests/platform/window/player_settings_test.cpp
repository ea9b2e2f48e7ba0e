// The desktop frontend under SDL's offscreen driver and OpenAL's silent output: the
// player's settings as the window takes them and as its keys and frame change them, the
// frame-rate display, and the sound device a windowed run gets.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/sdl_frontend.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "platform/openal/openal_device.hpp"
#include "platform/sdl/game_window.hpp"

namespace playersettingstest {

using gatefall::cli::Settings;

// Members are destroyed in reverse order of declaration: the world first, then the view, then the
// frontend that opened it. A new member that refers to one of these belongs below it.
class PlayerSettings : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            // Where no window can be opened, the skip leaves SetUp at once and the test body does
            // not run, so the tests may use the view without a null check.
            view = frontend.open({640, 360, false});
        } catch (const gatefall::cli::FrontendError& e) {
            GTEST_SKIP() << "no window under SDL_VIDEODRIVER=offscreen: " << e.what();
        }
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.loadScene("arena");
        // SDL's queue is shared by the whole process. Pumping first brings in what opening the
        // window produced, so that the flush removes it too and a test meets just the events it
        // pushes itself.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Press and release are both queued before the one pumpEvents, so a call is a whole keystroke.
    // A failed ASSERT here leaves this helper but not the test that called it.
    void key(SDL_Keycode sym) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = sym;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            ASSERT_EQ(1, SDL_PushEvent(&e));
        }
        view->pumpEvents(world);
    }

    gatefall::cli::SdlFrontend frontend;
    std::unique_ptr<gatefall::cli::GameView> view;
    engine::World world;
};

TEST_F(PlayerSettings, SettingsGivenBeforeTheFirstFrameSizeWhatIsDrawn) {
    Settings s;
    s.width = 800;
    s.height = 450;
    s.volume = 0.4f;
    s.showFps = true;
    view->useSettings(s);
    EXPECT_EQ(s, view->settings());
    const std::filesystem::path png = std::filesystem::temp_directory_path() / "gatefall-settings-shot.png";
    view->presentAndSave(world, png);
    int w = 0, h = 0;
    // The view does not hand out its window, so the test reaches it as the window of the current
    // GL context. The drawable size is in pixels, which is what the saved picture is made of.
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &w, &h);
    EXPECT_EQ(800, w);
    EXPECT_EQ(450, h);
    std::filesystem::remove(png);
}

TEST_F(PlayerSettings, TheKeysTurnTheVolumeInTenthsAndTheFrameRateDisplayOnAndOff) {
    Settings s;
    // The volume starts off the tenths on purpose: 0.95 + 0.1 would be 1.05 and is cut to 1. Two
    // steps down from there give 0.8, compared with a float tolerance because 0.1 has no exact
    // binary form.
    s.volume = 0.95f;
    view->useSettings(s);
    key(SDLK_EQUALS);
    EXPECT_EQ(1.0f, view->settings().volume) << "never above 1";
    key(SDLK_KP_PLUS);
    EXPECT_EQ(1.0f, view->settings().volume);
    key(SDLK_MINUS);
    key(SDLK_KP_MINUS);
    EXPECT_FLOAT_EQ(0.8f, view->settings().volume);
    // Eight presses bring 0.8 down to about 0. The other four push against the floor, and the
    // exact comparison after them shows that no rounding remainder or negative value is left.
    for (int i = 0; i < 12; ++i) key(SDLK_MINUS);
    EXPECT_EQ(0.0f, view->settings().volume) << "never below 0";

    EXPECT_FALSE(view->settings().showFps);
    key(SDLK_F2);
    EXPECT_TRUE(view->settings().showFps);
    key(SDLK_F2);
    EXPECT_FALSE(view->settings().showFps);
}

TEST_F(PlayerSettings, AResizedWindowIsTheSizeKeptAndFullScreenKeepsTheWindowsOwnSize) {
    view->present(world);
    // The size is changed through SDL and not through useSettings, as when a player drags the
    // frame; pumpEvents runs before the settings are read back.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 700, 400);
    view->pumpEvents(world);
    EXPECT_EQ(700, view->settings().width);
    EXPECT_EQ(400, view->settings().height);

    key(SDLK_F11);
    EXPECT_TRUE(view->settings().fullScreen);
    EXPECT_EQ(700, view->settings().width) << "the screen's size is not the window's";
    key(SDLK_F11);
    EXPECT_FALSE(view->settings().fullScreen);
}

TEST(FrameRateDisplay, IsDrawnAtTheBottomInTheMiddleOnlyWhenAskedFor) {
    std::unique_ptr<platform::GameWindow> window;
    try {
        platform::WindowConfig config;
        config.width = 640;
        config.height = 360;
        window = std::make_unique<platform::GameWindow>(config);
    } catch (const platform::WindowError& e) {
        GTEST_SKIP() << "no window under SDL_VIDEODRIVER=offscreen: " << e.what();
    }
    engine::World world;
    world.setStore(std::make_unique<engine::MemoryStore>());
    world.loadScene("arena");
    // Its pale yellow letters, in the strip between the joystick and the buttons.
    auto letters = [&](bool on) {
        // The controls are copied, changed in one field and set again, so the window's other
        // control settings stay as they were.
        platform::PlayerControls c = window->controls();
        c.showFps = on;
        window->setControls(c);
        window->capture(world);  // the display needs a frame time
        const std::vector<std::uint8_t> px = window->capture(world);
        int n = 0;
        for (int y = 300; y < 360; ++y)
            for (int x = 240; x < 400; ++x) {
                // Four bytes to a pixel, rows of 640: the strip's first pixel (240, 300) starts at
                // (300 * 640 + 240) * 4 = 768960.
                const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 4;
                // The upper limit on blue keeps plain white out of the count: (240, 240, 180) is a
                // letter, (240, 240, 240) is not.
                if (px[i] > 220 && px[i + 1] > 220 && px[i + 2] > 150 && px[i + 2] < 215) ++n;
            }
        return n;
    };
    // The count with the display off comes first and must be zero: it shows that nothing else in
    // the strip has this colour, so what is counted next is the text.
    EXPECT_EQ(0, letters(false));
    EXPECT_GT(letters(true), 20) << "\"FPS: ...\" is written";
    EXPECT_TRUE(window->controls().showFps);
}

TEST(DesktopSound, AWindowedRunIsHeardThroughOpenAl) {
    gatefall::cli::SdlFrontend frontend;
    std::unique_ptr<engine::AudioDevice> device = frontend.openSound(GATEFALL_TEST_DIR "/../content");
    ASSERT_NE(nullptr, device);
    // A non-null device could be of another kind behind the same interface; the cast gives null
    // for anything but an OpenAlDevice.
    auto* openal = dynamic_cast<gatefall::platform::OpenAlDevice*>(device.get());
    EXPECT_NE(nullptr, openal) << "the real backend, not the silent one";
}

}  // namespace playersettingstest
