// The window under SDL's offscreen driver: the test arena drawn at 640x360 and checked by
// its pixels (with tolerances, never a whole-image golden), and touches, the mouse and
// keys injected as SDL events, the way a player's fingers arrive.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/player/combo_manager.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "platform/gl/renderer.hpp"
#include "platform/sdl/game_window.hpp"
#include "platform/view/screen_layout.hpp"

namespace windowtest {

using engine::GameObject;
using engine::Vec3;

// finger() divides by these to get SDL's touch coordinates and Picture takes them as its size, so
// SetUp asserts that the window really came out this big before a test runs.
constexpr int kWidth = 640, kHeight = 360;
constexpr float kFrame = 1.0f / 60;

// One captured frame: four bytes per pixel, row after row from the top left. The size defaults to
// the window's, and shot() replaces the bytes alone.
struct Picture {
    std::vector<std::uint8_t> rgba;
    int w = kWidth, h = kHeight;
    struct Px {
        int r, g, b;
    };
    // Pixel (2, 1) of a 640-wide picture starts at byte (1 * 640 + 2) * 4 = 2568; the fourth byte,
    // alpha, is left out. There is no range check, so x and y must lie inside a filled picture;
    // count() clamps its rectangle before calling this.
    Px at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Pixels of the rectangle that pass `test`.
    template <class F>
    int count(platform::UiRect r, F test) const {
        int n = 0;
        // Edges are cut down to whole pixels and the far edge is excluded: y = 10.5 with h = 2
        // visits rows 10 and 11. Parts of the rectangle outside the picture are skipped, so a
        // rectangle wholly outside counts 0.
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(h, static_cast<int>(r.y + r.h)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(w, static_cast<int>(r.x + r.w)); ++x)
                if (test(at(x, y))) ++n;
        return n;
    }
    // Mean of the three colour channels over the picture, from 0 for black to 1 for white. A pure
    // red pixel adds 255 / 3 = 85, a third of a white one.
    double brightness() const {
        double sum = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) sum += (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3.0;
        return sum / (static_cast<double>(w) * h) / 255.0;
    }
};

// The window is made once for the suite and shared, while each test gets a world of its own.
// Anything a test changes on the window itself, such as the scene scale or the overlay, therefore
// has to be put back by that test.
class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            platform::WindowConfig config;
            config.width = kWidth;
            config.height = kHeight;
            // If the constructor throws, window_ stays null, and that is what SetUp looks at to
            // skip each test instead of failing it.
            window_ = new platform::GameWindow(config);
        } catch (const platform::WindowError& e) {
            skipReason_ = new std::string(std::string("no window under SDL_VIDEODRIVER=offscreen: ") + e.what());
        }
    }
    static void TearDownTestSuite() {
        // When no window could be made this deletes a null pointer, which does nothing; the same
        // goes for skipReason_ when there was no error.
        delete window_;
        window_ = nullptr;
        delete skipReason_;
        skipReason_ = nullptr;
    }

    void SetUp() override {
        // Skipping returns from SetUp, and gtest then leaves out the test's body but still calls
        // TearDown, which copes with a world that was never made.
        if (!window_) GTEST_SKIP() << (skipReason_ ? *skipReason_ : std::string("no window"));
        ASSERT_EQ(kWidth, window_->width());
        ASSERT_EQ(kHeight, window_->height());
        newWorld();
    }

    // The arena afresh, the warrior standing on the sand.
    void newWorld() {
        world.reset();  // first: the game's single instances belong to the world they were made in
        world = std::make_unique<engine::World>();
        // Seeded before the scene loads, so that random numbers drawn while loading repeat from
        // run to run as well.
        engine::random().seed(3);
        // A new store in memory for each world, in place before the scene loads: nothing saved by
        // an earlier test can be read back here.
        world->setStore(std::make_unique<engine::MemoryStore>());
        world->loadScene("arena");
        stepFor(1.0);  // the warrior lands on the sand
        drop();
    }

    // A failing test leaves its last picture for a person to look at.
    void TearDown() override {
        // Only shot() fills `last`; the capture inside rectOf() does not. A test that fails before
        // its first shot() leaves no file, and one that took several leaves the latest.
        if (HasFailure() && !last.rgba.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::filesystem::path file =
                std::filesystem::path(GATEFALL_FAILURE_DIR) / (std::string(info->name()) + ".png");
            platform::writePng(file, last.w, last.h, last.rgba);
            std::cerr << "the picture of this failure: " << file.string() << "\n";
        }
        drop();
        world.reset();
    }

    // Counts unscaled time, so the loop also ends in a paused world, where timeScale is 0. The
    // margin of 1e-9 keeps a rounding error in the summed time from costing one more frame, and
    // stepFor(kFrame) is meant as a single step.
    void stepFor(double seconds) {
        const double end = world->time().unscaledTime + seconds;
        while (world->time().unscaledTime + 1e-9 < end) {
            // Before the step, so that events pushed by the test are already in the world's input
            // when that frame runs.
            window_->pumpEvents(*world);
            world->step(kFrame);
        }
    }

    // Events left over from another test go before this one's.
    void drop() {
        // SDL_FlushEvents removes only what is in the queue already; pumping first brings in what
        // the driver still holds, so that it goes too.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Draws the world as it stands without stepping it. A change that the game makes in its update
    // needs a stepFor(kFrame) before it can show here.
    Picture shot() {
        last.rgba = window_->capture(*world);
        return last;
    }

    platform::UiRect rectOf(const std::string& path) {
        window_->capture(*world);  // lays the screen out for the world as it is now
        const platform::UiNode* n = window_->layout().nodeOf(world->find(path));
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // method has one to return. The test goes on with a default rectangle, the failure already
        // recorded.
        EXPECT_NE(nullptr, n) << path << " is not shown";
        return n ? n->rect : platform::UiRect{};
    }

    // Takes pixels and converts them to SDL's 0 to 1 range: px = 320 becomes 0.5. The event is
    // only queued; the world hears of it at the next pumpEvents(). `id` tells fingers apart, so
    // the motion and the lift must repeat the id of the press.
    void finger(Uint32 type, SDL_FingerID id, float px, float py) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = px / kWidth;
        e.tfinger.y = py / kHeight;
        e.tfinger.pressure = 1;
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error. A failed ASSERT leaves this helper, not the test that called
        // it.
        ASSERT_EQ(1, SDL_PushEvent(&e));
    }
    // Both halves are queued before any pump, so the window gets press and release in one go: a
    // tap shorter than a frame still has to count.
    void tap(SDL_FingerID id, const platform::UiRect& r) {
        finger(SDL_FINGERDOWN, id, r.centerX(), r.centerY());
        finger(SDL_FINGERUP, id, r.centerX(), r.centerY());
    }
    void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        // The scancode is looked up from the key symbol, so both fields of the event name the same
        // key.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(1, SDL_PushEvent(&e));
    }

    // The instance belongs to the present world. After newWorld() a reference or component pointer
    // obtained earlier is dangling and has to be fetched again.
    gatefall::ControlPersonaje& warrior() { return *gatefall::ControlPersonaje::Instance.get(); }
    // `path` must name an existing object that has a Button; neither pointer is checked before it
    // is followed.
    engine::Button& button(const std::string& path) { return *world->find(path)->getComponent<engine::Button>(); }

    static platform::GameWindow* window_;
    static std::string* skipReason_;
    std::unique_ptr<engine::World> world;
    Picture last;
};

platform::GameWindow* Window::window_ = nullptr;
std::string* Window::skipReason_ = nullptr;

// Bright and almost grey: the widest gap between two channels must stay under 45. (230, 220, 200)
// passes with a gap of 30, while (255, 240, 190) fails with 65.
bool whitish(Picture::Px p) { return p.r > 190 && p.g > 185 && p.b > 170 && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 45; }
// The ranges of these five colour tests do not overlap, so a pixel counts for one of them at most.
// Red and orange are parted by green, under 80 against over 90; orange and pink by blue, under 110
// against over 150.
bool red(Picture::Px p) { return p.r > 160 && p.g < 80 && p.b < 80; }
bool cyan(Picture::Px p) { return p.b > 190 && p.g > 170 && p.r < 150; }
bool orange(Picture::Px p) { return p.r > 200 && p.g > 90 && p.g < 190 && p.b < 110; }
bool pink(Picture::Px p) { return p.r > 200 && p.g < 160 && p.b > 150; }

// ---- pictures ----

TEST_F(Window, TheWarriorsArmourColourFillsTheMiddleOfTheScreenAndGoesWithIt) {
    // The camera follows the warrior: its tier-one cotton armour is near the centre.
    const platform::UiRect middle{kWidth / 2.0f - 80, kHeight / 2.0f - 90, 160, 180};
    const int with = shot().count(middle, whitish);
    EXPECT_GT(with, 150) << "the warrior's near-white armour near the screen centre";

    // Hiding the model and counting again shows whose pixels they were: had the first count come
    // from pale sand or walls, it would hardly drop. With 400 before, fewer than 40 may remain.
    warrior().gameObject().find("Model")->setActive(false);
    const int without = shot().count(middle, whitish);
    EXPECT_LT(without, with / 10) << "what was counted was the warrior";
}

TEST_F(Window, TheHealthBarIsFilledAsFarAsTheWarriorsHealthAfterAKnownHit) {
    auto* vida = warrior().getComponent<gatefall::LogicaVida>();
    ASSERT_NE(nullptr, vida);
    const platform::UiRect bar = rectOf("Canvas/BarraDeVida");
    // A strip two pixels high through the middle of the bar, so a full bar can count up to 2 *
    // bar.w red pixels.
    const platform::UiRect row{bar.x, bar.centerY() - 1, bar.w, 2};
    const int full = shot().count(row, red);
    EXPECT_GT(full, static_cast<int>(bar.w * 0.9f)) << "a full bar at the start";

    vida->onDamage(vida->vidaMax * 0.4f);
    stepFor(kFrame);
    const float fill = world->find("Canvas/BarraDeVida")->getComponent<engine::Image>()->fillAmount();
    // Compared with the health actually left and not with a fixed 0.6, so the test does not depend
    // on how much of the hit gets through. The next check only asks that the hit was large enough
    // to see.
    ASSERT_NEAR(vida->vida / vida->vidaMax, fill, 1e-4);
    ASSERT_LT(fill, 0.75f);
    const int hurt = shot().count(row, red);
    // Red inside the frame's inset, on both rows looked at.
    const float inset = std::max(2.0f, bar.h * 0.12f);
    // For a bar of 200 by 20 the inset is max(2, 2.4) = 2.4; at a fill of 0.6 the two rows should
    // hold 2 * 195.2 * 0.6, about 234 red pixels. The tolerance of 8 is four pixels a row.
    EXPECT_NEAR(2 * (bar.w - 2 * inset) * fill, hurt, 2 * 4.0) << "fill " << fill << " of a bar " << bar.w << " wide";
}

TEST_F(Window, AButtonOnCooldownIsDrawnGreyAndItsColourComesBackWhenItEnds) {
    const platform::UiRect dash = rectOf("Canvas/BtnDash");
    const platform::UiRect square = rectOf("Canvas/BtnCuadrado");
    EXPECT_GT(shot().count(dash, cyan), 40) << "the dash button's cyan ring";

    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(*world, "Canvas/BtnDash"));
    stepFor(kFrame);
    ASSERT_FALSE(button("Canvas/BtnDash").interactable());
    const Picture cooling = shot();
    EXPECT_EQ(0, cooling.count(dash, cyan)) << "greyed while the dash recharges";
    // Grey means red and blue less than 12 apart. A pixel that passes cyan() has them more than 40
    // apart, so the ring cannot satisfy both counts with the same pixels.
    EXPECT_GT(cooling.count(dash, [](Picture::Px p) { return std::abs(p.r - p.b) < 12 && p.r > 120; }), 40)
        << "its ring drawn in grey";
    // Guards against a picture that lost its colours altogether, which would pass the two checks
    // above.
    EXPECT_GT(cooling.count(square, pink), 40) << "the other buttons keep their colours";

    stepFor(5.5);  // the dash's cooldown is 5 s
    ASSERT_TRUE(button("Canvas/BtnDash").interactable());
    EXPECT_GT(shot().count(dash, cyan), 40);
}

TEST_F(Window, TheSunSkillsButtonDrawsItsSunInsideItsRing) {
    const platform::UiRect sun = rectOf("Canvas/BtnCirculo");
    // The core is a square a fifth of the button's shorter side. On a 60 by 60 button r is 6 and
    // the core 12 by 12, of whose 144 pixels more than 115 must be yellow.
    const float r = std::min(sun.w, sun.h) * 0.1f;
    const platform::UiRect core{sun.centerX() - r, sun.centerY() - r, 2 * r, 2 * r};
    auto sunYellow = [](Picture::Px p) { return p.r > 230 && p.g > 150 && p.g < 200 && p.b < 100; };
    const Picture pic = shot();
    EXPECT_GT(pic.count(core, sunYellow), static_cast<int>(core.w * core.h * 0.8f)) << "its core, not a red dot";
}

TEST_F(Window, ThePausePanelCoversTheWholeScreen) {
    const platform::UiRect attack = rectOf("Canvas/BtnAtaque");
    const Picture before = shot();
    // Fatal on purpose: the later count of 0 orange pixels proves nothing unless there were some
    // to cover.
    ASSERT_GT(before.count(attack, orange), 30) << "the attack button's orange";

    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(*world, "Canvas/BtnPausa"));
    stepFor(kFrame);
    ASSERT_TRUE(world->find("Canvas/Pausa")->activeInHierarchy());
    const Picture paused = shot();
    EXPECT_LT(paused.brightness(), before.brightness() * 0.55) << "the panel darkens everything";
    EXPECT_EQ(0, paused.count(attack, orange)) << "the buttons behind it are under the panel";
    // The bottom left 20 by 20 pixels, where a panel that stopped short of the screen's edge would
    // let the bright scene through.
    const platform::UiRect corner{0, kHeight - 20.0f, 20, 20};
    EXPECT_EQ(0, paused.count(corner, [](Picture::Px p) { return p.r > 120; })) << "even the corners";
}

// As a browser page draws on a phone that falls behind: the scene in a buffer half the
// size each way, stretched over the frame, and the screens over it at full size.
TEST_F(Window, ASmallerSceneFillsTheFrameUnderScreensDrawnAtFullSize) {
    const platform::UiRect middle{kWidth / 2.0f - 80, kHeight / 2.0f - 90, 160, 180};
    const platform::UiRect attack = rectOf("Canvas/BtnAtaque");
    const Picture full = shot();
    // A guard whose destructor runs however the test is left, including the early return of the
    // ASSERT further down. Without it the shared window would draw the scenes of later tests at
    // half size.
    struct Restore {
        ~Restore() { window_->setSceneScale(1); }
    } restore;
    window_->setSceneScale(0.5f);
    // The world is not stepped between the two shots, so the differences counted below come from
    // the scale and not from anything moving.
    const Picture half = shot();

    EXPECT_GT(half.count(middle, whitish), 100) << "the warrior still in the middle: the scene spans the frame";
    int changed = 0, orangeFull = 0, orangeSame = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Picture::Px a = full.at(x, y), b = half.at(x, y);
            // Up to 6 levels of difference in each channel still count as the same: 200 against
            // 206 does, 200 against 207 does not.
            const bool same = std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
            if (middle.contains(static_cast<float>(x), static_cast<float>(y)) && !same) ++changed;
            // The ring's pixels are picked from the full-size picture; the half-scale one must
            // then match them at the very same places.
            if (attack.contains(static_cast<float>(x), static_cast<float>(y)) && orange(a)) {
                ++orangeFull;
                orangeSame += same;
            }
        }
    EXPECT_GT(changed, 50) << "the scene is drawn with fewer pixels";
    ASSERT_GT(orangeFull, 30);
    // Whole-number arithmetic: with 50 orange pixels, 50 * 9 / 10 is 45 and at least 46 must be
    // unchanged.
    EXPECT_GT(orangeSame, orangeFull * 9 / 10) << "the attack button's ring is as sharp as at full size";
}

// ---- input ----

TEST_F(Window, TwoFingersOnTheJoystickAndTheAttackButtonReachTheGameInTheSameFrame) {
    const platform::UiRect stick = rectOf("Canvas/Joystick");
    const platform::UiRect attack = rectOf("Canvas/BtnAtaque");
    const Vec3 start = warrior().transform().position();

    finger(SDL_FINGERDOWN, 11, stick.centerX(), stick.centerY());
    finger(SDL_FINGERMOTION, 11, stick.centerX(), stick.y);  // pushed all the way up
    // A second id while finger 11 is still down. All four events wait in the queue and are handed
    // over by the single pump below.
    tap(22, attack);
    window_->pumpEvents(*world);
    auto* joystick = world->find("Canvas/Joystick")->getComponent<engine::Joystick>();
    EXPECT_NEAR(1.0f, joystick->vertical(), 0.02f) << "the first finger holds the stick";
    // Read between the pump and the first step, so it shows what the tap itself did, before the
    // game's update has run.
    EXPECT_TRUE(gatefall::ComboManager::instance->inputRecive) << "the second finger's tap latched the attack";

    auto* animator = warrior().getComponent<engine::Animator>();
    bool hit = false;
    // At most 60 steps, one second, looking after each so that a short-lived state is not missed.
    // Finger 11 has not lifted, so the stick stays pushed throughout.
    for (int i = 0; i < 60 && !hit; ++i) {
        world->step(kFrame);
        hit = animator->isInState("Atack1");
    }
    EXPECT_TRUE(hit) << "the first blow of the combo within a second";
    stepFor(1.5);
    EXPECT_GT(distance(start, warrior().transform().position()), 1.0f) << "and the warrior walks around the blow";
    EXPECT_TRUE(world->events().contains("warrior walks"));

    finger(SDL_FINGERUP, 11, stick.centerX(), stick.y);
    window_->pumpEvents(*world);
    EXPECT_EQ(0.0f, joystick->vertical()) << "the stick goes back to rest when its finger lifts";
}

TEST_F(Window, TheStickFollowsTheFingerThatStartedOnItEvenOverAButton) {
    const platform::UiRect stick = rectOf("Canvas/Joystick");
    const platform::UiRect dash = rectOf("Canvas/BtnDash");
    finger(SDL_FINGERDOWN, 5, stick.centerX(), stick.centerY());
    // The jump to the dash button is one motion event far outside the stick; the stick must keep
    // the finger and clamp its value instead of letting go.
    finger(SDL_FINGERMOTION, 5, dash.centerX(), dash.centerY());
    window_->pumpEvents(*world);
    auto* joystick = world->find("Canvas/Joystick")->getComponent<engine::Joystick>();
    EXPECT_GT(joystick->horizontal(), 0.9f) << "slid far to the right, the stick is held at its rim";
    // The release lands on the dash button, but the press did not, and a click needs both.
    finger(SDL_FINGERUP, 5, dash.centerX(), dash.centerY());
    window_->pumpEvents(*world);
    EXPECT_TRUE(button("Canvas/BtnDash").interactable()) << "lifting over the dash button does not dash";
    EXPECT_EQ(0.0f, joystick->horizontal());
}

TEST_F(Window, AFingerOnThePausedScreenReachesNoButtonUnderThePanel) {
    tap(1, rectOf("Canvas/BtnPausa"));
    window_->pumpEvents(*world);
    ASSERT_EQ(0.0f, world->time().timeScale) << "the pause button paused";
    ASSERT_TRUE(world->find("Canvas/Pausa")->activeInHierarchy());

    // The covered buttons still have their places in the layout while paused, so the taps land
    // exactly where they would have worked before.
    tap(2, rectOf("Canvas/BtnDash"));
    tap(3, rectOf("Canvas/BtnAtaque"));
    window_->pumpEvents(*world);
    EXPECT_TRUE(button("Canvas/BtnDash").interactable()) << "no dash started under the panel";
    EXPECT_FALSE(gatefall::ComboManager::instance->inputRecive) << "no attack under the panel";

    tap(4, rectOf("Canvas/Pausa/BtnReanudar"));
    // No world step is run anywhere in this test: pausing and resuming both have to take effect
    // while the events are being pumped.
    window_->pumpEvents(*world);
    EXPECT_EQ(1.0f, world->time().timeScale) << "the panel's own button resumes";
    EXPECT_FALSE(world->find("Canvas/Pausa")->activeInHierarchy());
}

TEST_F(Window, TheMouseIsOneMoreFinger) {
    const platform::UiRect dash = rectOf("Canvas/BtnDash");
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        // Mouse events carry whole window pixels, unlike the 0 to 1 range that finger() has to
        // produce.
        e.button.x = static_cast<Sint32>(dash.centerX());
        e.button.y = static_cast<Sint32>(dash.centerY());
        ASSERT_EQ(1, SDL_PushEvent(&e));
    }
    window_->pumpEvents(*world);
    EXPECT_FALSE(button("Canvas/BtnDash").interactable()) << "a click on the dash button dashed";
}

TEST_F(Window, KeysHoldTheAxesAndPressTheGamesButtons) {
    key(SDL_KEYDOWN, SDLK_d);
    key(SDL_KEYDOWN, SDLK_UP);
    window_->pumpEvents(*world);
    EXPECT_EQ(1.0f, world->input().axisRaw("Horizontal"));
    EXPECT_EQ(1.0f, world->input().axisRaw("Vertical"));
    key(SDL_KEYUP, SDLK_d);
    key(SDL_KEYDOWN, SDLK_SPACE);
    window_->pumpEvents(*world);
    // Only D was let go; the Up key stays down until further below, so the axes are released one
    // by one.
    EXPECT_EQ(0.0f, world->input().axisRaw("Horizontal"));
    EXPECT_TRUE(world->input().buttonDown("Jump"));
    // The space bar reaches the game as the button "Jump" and not as the key "space", which the
    // world is given for F5 instead, as checked below.
    EXPECT_FALSE(world->input().keyDown("space")) << "a dash must not rebuild a level's maze";
    key(SDL_KEYUP, SDLK_UP);
    key(SDL_KEYUP, SDLK_SPACE);
    // Ends the frame in which Jump went down, so that the buttonDown check after F5 cannot see the
    // earlier press.
    world->step(kFrame);
    key(SDL_KEYDOWN, SDLK_F5);  // the maze's development key
    window_->pumpEvents(*world);
    EXPECT_TRUE(world->input().keyDown("space"));
    EXPECT_FALSE(world->input().buttonDown("Jump"));
    key(SDL_KEYUP, SDLK_F5);

    key(SDL_KEYDOWN, SDLK_j);  // the spin skill's button, as a tap would
    window_->pumpEvents(*world);
    world->step(kFrame);
    EXPECT_FALSE(button("Canvas/BtnCuadrado").interactable()) << "its cooldown started";

    key(SDL_KEYDOWN, SDLK_ESCAPE);
    window_->pumpEvents(*world);
    EXPECT_EQ(0.0f, world->time().timeScale) << "Escape pauses";
    // The release goes in before the second press, in the same pump, so that Escape counts as
    // pressed anew and not as still held.
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    window_->pumpEvents(*world);
    EXPECT_EQ(1.0f, world->time().timeScale) << "and again resumes";
}

// ---- the gamepad ----

SDL_Event padButton(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 0;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// `value` is SDL's raw reading, from -32768 to 32767 with 0 at rest; for the vertical axes
// negative is up.
SDL_Event padAxis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 0;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

std::vector<SDL_Event> padPress(SDL_GameControllerButton button) { return {padButton(button, true), padButton(button, false)}; }

// What the game made of a pad's events a frame later, in a few words: "axes 1 0",
// "attack", "cooling BtnDash", "healed", "paused"; empty when nothing changed.
TEST_F(Window, TheGamepadsStickDPadAndButtonsPlayAsTheKeysDo) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        const char* response;
    };
    const auto full = static_cast<Sint16>(32767), fullBack = static_cast<Sint16>(-32768);
    // Half way out at 0.625 puts the edge of the dead zone at a quarter, since (0.625 - 0.25) /
    // 0.75 = 0.5. That is a raw value of about 8192, so 6000 lies inside it. The d-pad and the
    // stick add up: right and left together give 1 - 1 = 0, hence an empty response.
    const Case cases[] = {
        {"the left stick held right", {padAxis(SDL_CONTROLLER_AXIS_LEFTX, full)}, "axes 1 0"},
        {"the left stick pushed up (its y grows downwards)", {padAxis(SDL_CONTROLLER_AXIS_LEFTY, fullBack)}, "axes 0 1"},
        // 0.625 of the way out is half way between the dead zone's edge and the rim.
        {"the left stick half way to the left", {padAxis(SDL_CONTROLLER_AXIS_LEFTX, -20479)}, "axes -0.5 0"},
        {"the left stick back inside its dead zone",
         {padAxis(SDL_CONTROLLER_AXIS_LEFTX, full), padAxis(SDL_CONTROLLER_AXIS_LEFTX, 6000)}, ""},
        {"the right stick", {padAxis(SDL_CONTROLLER_AXIS_RIGHTX, full), padAxis(SDL_CONTROLLER_AXIS_RIGHTY, full)}, ""},
        {"the d-pad held left", {padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)}, "axes -1 0"},
        {"the d-pad held down", {padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true)}, "axes 0 -1"},
        {"the d-pad's up pressed and let go", padPress(SDL_CONTROLLER_BUTTON_DPAD_UP), ""},
        {"the d-pad's right against the stick's left",
         {padButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), padAxis(SDL_CONTROLLER_AXIS_LEFTX, fullBack)}, ""},
        {"A attacks", padPress(SDL_CONTROLLER_BUTTON_A), "attack"},
        {"A let go without a press", {padButton(SDL_CONTROLLER_BUTTON_A, false)}, ""},
        {"B dashes", padPress(SDL_CONTROLLER_BUTTON_B), "cooling BtnDash"},
        {"X spins", padPress(SDL_CONTROLLER_BUTTON_X), "cooling BtnCuadrado"},
        {"Y throws the slash", padPress(SDL_CONTROLLER_BUTTON_Y), "cooling BtnTriangulo"},
        {"the right shoulder calls the sun", padPress(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), "cooling BtnCirculo"},
        {"the left shoulder drinks a potion", padPress(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), "healed"},
        {"Start pauses", padPress(SDL_CONTROLLER_BUTTON_START), "paused"},
        {"Start again resumes",
         {padButton(SDL_CONTROLLER_BUTTON_START, true), padButton(SDL_CONTROLLER_BUTTON_START, false),
          padButton(SDL_CONTROLLER_BUTTON_START, true), padButton(SDL_CONTROLLER_BUTTON_START, false)},
         ""},
        {"Back and the guide button", {padButton(SDL_CONTROLLER_BUTTON_BACK, true), padButton(SDL_CONTROLLER_BUTTON_GUIDE, true)}, ""},
    };
    const char* const buttons[] = {"BtnDash", "BtnCuadrado", "BtnTriangulo", "BtnCirculo"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window holds what the pad holds: the last case's directions let go of first.
        for (SDL_Event e : {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0),
                            padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), padButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false),
                            padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false), padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false)})
            ASSERT_EQ(1, SDL_PushEvent(&e));
        // Pumped into the old world, before it is replaced, so that the new one starts with the
        // pad at rest.
        window_->pumpEvents(*world);
        // Each case needs a world of its own: a cooldown, a pause or a healed warrior left by the
        // case before would change the answer.
        newWorld();
        auto* vida = warrior().getComponent<gatefall::LogicaVida>();
        ASSERT_NE(nullptr, vida);
        vida->onDamage(vida->vidaMax * 0.4f);  // so that a potion has something to heal
        stepFor(kFrame);
        std::vector<bool> ready;
        // Noted before the case's events, so that a button counts as cooling only if it went from
        // ready to not ready because of them.
        for (const char* b : buttons) ready.push_back(button(std::string("Canvas/") + b).interactable());
        const float health = vida->vida;

        for (SDL_Event e : c.events) ASSERT_EQ(1, SDL_PushEvent(&e));
        window_->pumpEvents(*world);
        const bool attack = gatefall::ComboManager::instance->inputRecive;
        world->step(kFrame);

        std::vector<std::string> said;
        // Rounded to hundredths, so that -0.49998 prints as -0.5. Going through a whole number
        // also turns a tiny negative value into plain 0, so "-0" cannot appear in the text.
        auto axis = [&](const char* name) { return std::lround(world->input().axisRaw(name) * 100) / 100.0; };
        if (axis("Horizontal") != 0 || axis("Vertical") != 0) {
            std::ostringstream a;
            a << "axes " << axis("Horizontal") << " " << axis("Vertical");
            said.push_back(a.str());
        }
        if (attack) said.push_back("attack");
        for (std::size_t i = 0; i < std::size(buttons); ++i)
            if (ready[i] && !button(std::string("Canvas/") + buttons[i]).interactable())
                said.push_back(std::string("cooling ") + buttons[i]);
        if (vida->vida > health) said.push_back("healed");
        if (world->time().timeScale == 0.0f) said.push_back("paused");
        std::string response;
        // Every reaction seen is joined with ", ", so a button that also did something else, say
        // "attack, paused", fails the comparison instead of passing on its expected half.
        for (const std::string& w : said) response += (response.empty() ? "" : ", ") + w;
        EXPECT_EQ(c.response, response);
    }
}

TEST_F(Window, F3ShowsTheDebugOverlayWhoseLineCountsItsDrawCalls) {
    // The minimap's maze is redrawn every fourth frame only, so the counts are compared
    // over four frames each, whichever frame of that cycle the window is at. Each frame's
    // line must tell that frame's own figures.
    auto drawCallsOverFourFrames = [&] {
        int calls = 0;
        for (int i = 0; i < 4; ++i) {
            shot();
            // The figures of the frame just captured by shot(), read before the next one is drawn.
            const platform::RenderStats& stats = window_->stats();
            calls += stats.drawCalls;
            if (!window_->debugOverlay()) {
                EXPECT_EQ("", stats.overlay);
                continue;
            }
            // "0.42 ms  9 draws  120 shapes  3400 tris"
            const std::size_t cut = stats.overlay.find(" ms  ");
            // Recorded without leaving the loop, so the remaining frames are still drawn and the
            // total still covers all four.
            if (cut == std::string::npos) {
                ADD_FAILURE() << "the overlay says \"" << stats.overlay << "\"";
                continue;
            }
            char* end = nullptr;
            std::strtod(stats.overlay.c_str(), &end);
            // strtod stops at the first character that is not part of the number. In the example
            // both `end` and `cut` are at 4, so nothing but the time stands before " ms  ". Its
            // value is not checked, as it differs from run to run.
            EXPECT_EQ(cut, static_cast<std::size_t>(end - stats.overlay.c_str())) << "a frame time, then: " << stats.overlay;
            EXPECT_EQ(" ms  " + std::to_string(stats.drawCalls) + " draws  " + std::to_string(stats.instances) +
                          " shapes  " + std::to_string(stats.triangles) + " tris",
                      stats.overlay.substr(cut));
        }
        return calls;
    };
    auto pressF3 = [&] {
        key(SDL_KEYDOWN, SDLK_F3);
        key(SDL_KEYUP, SDLK_F3);
        window_->pumpEvents(*world);
    };
    // The line's pale green letters at the top left, over the red health bar.
    const platform::UiRect corner{0, 0, kWidth / 2.0f, 30};
    // Pale green such as (170, 230, 170): green high, red and blue close together. The upper limit
    // on red keeps white out, and the red of the bar fails on green.
    auto lineGreen = [](Picture::Px p) { return p.g > 200 && p.r > 120 && p.r < 215 && std::abs(p.r - p.b) < 30; };

    ASSERT_FALSE(window_->debugOverlay());
    // Called for its checks with the overlay off and for the picture it leaves in `last`; the
    // total is not needed here.
    drawCallsOverFourFrames();
    const int greenBefore = last.count(corner, lineGreen);
    pressF3();
    ASSERT_TRUE(window_->debugOverlay()) << "F3 shows the overlay";
    const int with = drawCallsOverFourFrames();
    EXPECT_GT(last.count(corner, lineGreen), greenBefore + 40) << "its line is drawn at the top left";
    // Besides being checked, this puts the shared window back to how the next test expects it.
    pressF3();
    EXPECT_FALSE(window_->debugOverlay()) << "and F3 again hides it";
    const int withoutOverlay = drawCallsOverFourFrames();
    // A copy of the figures of the last of the four frames, so the limits below are for one frame
    // and not for the sum.
    const platform::RenderStats without = window_->stats();
    EXPECT_GT(with, withoutOverlay) << "the collider lines are one more draw";
    EXPECT_LT(without.drawCalls, 16) << "one instanced draw per shape, one for the screen";
    EXPECT_GT(without.instances, 50u);
}

}  // namespace windowtest
