/*
 * Opens an SDL window with an OpenGL ES 3.0 context, draws the world into it and turns keyboard,
 * mouse, touch and game pad events into the world's input. pumpEvents drains SDL's queue through
 * Impl::handle, which sends pointer events to the touch router, keys to the keyboard controls and
 * pad state to the input axes. The present and capture methods share Impl::draw, which rebuilds
 * the screen layout before rendering, so drawing and hit tests work from the same layout object.
 * Settings changed by keys or by resizing gather in one PlayerControls value, which the owner
 * reads with controls and applies with setControls.
 */
#include "platform/sdl/game_window.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

#include <dlfcn.h>
#include <link.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "engine/scene/world.hpp"
#include "platform/gl/renderer.hpp"
#include "platform/view/frame_clock.hpp"
#include "platform/view/key_actions.hpp"
#include "platform/view/screen_layout.hpp"
#include "platform/view/touch_router.hpp"

#ifndef GATEFALL_FONT
// Used when the configuration names no font. The build can define its own path, which this leaves
// alone.
#define GATEFALL_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace platform {

namespace {

// The id under which the left mouse button is fed to the touch router, so that mouse and fingers
// go down the same path.
constexpr long kMouseFinger = -1;
constexpr float kStickDeadZone = 0.25f;

// Compares without regard to case. A null on either side matches nothing, not even another null.
bool sameName(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    // The loop ends when either string does; they are equal only if both ended here, so "dummy"
    // does not match "dummy2".
    return *a == *b;
}

// Maps a raw stick reading to -1..1 with the dead zone cut out of the middle. What is left is
// stretched so that motion starts from 0 rather than jumping to 0.25: raw 16384 is about 0.5,
// which gives (0.5 - 0.25) / 0.75, about 0.33. The clamp also takes in raw -32768, which divides
// to slightly below -1.
float stickValue(Sint16 raw) {
    float v = static_cast<float>(raw) / 32767.0f;
    if (std::fabs(v) < kStickDeadZone) return 0;
    return std::clamp((v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone), -1.0f, 1.0f);
}

// Every library loaded so far (the GL driver among them) stays loaded until the process
// ends. Unloading the driver when a window closes buys nothing, and a driver unloaded
// before exit leaves the few blocks it keeps for life unnamed in a leak checker's report,
// where they cannot be told from ours.
void keepLoadedLibraries() {
    // Visits every loaded object; returning 0 from the callback keeps the walk going.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // RTLD_NOLOAD loads nothing new and RTLD_NODELETE marks the library already there as
            // permanent. The handle is deliberately not closed. Entries with an empty name, such
            // as the main program, are passed over.
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace

// Takes tightly packed RGBA, four bytes a pixel, so `rgba` must hold width * height * 4 bytes.
// Missing parent folders are made first; a folder or a picture that cannot be written throws
// std::runtime_error.
void writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) throw std::runtime_error("cannot make the folder " + file.parent_path().string() + ": " + ec.message());
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4))
        throw std::runtime_error("cannot write the picture " + file.string());
}

// All the window's state, owning the SDL handles. The handles start null, so the destructor can
// clean up after a GameWindow constructor that threw halfway.
struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;
    ScreenLayout layout;
    TouchRouter touches;
    KeyboardControls keys;
    // Open pads by joystick instance id, which is what a removal event carries.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    std::string driver;
    bool visible = true;
    bool shown = false;  // a frame has been shown (before that it may be hidden)
    bool debug = false;
    float sceneScale = 1;
    PlayerControls controls;
    Uint32 windowFlags = 0;
    std::string title;
    // Performance counter value the next frame is timed from; 0 until pace is first called.
    std::uint64_t lastPace = 0;
    FrameClock clock;

    // Held directions, from the keyboard, the pad's buttons and its stick; the axes are
    // sent only when they change, so an input script's axes are left alone otherwise.
    bool padLeft = false, padRight = false, padUp = false, padDown = false;
    // Left stick after the dead zone, with up positive.
    float stickX = 0, stickY = 0;
    float sentH = 0, sentV = 0;

    // The order matters: the renderer goes while its context still exists, then the context, then
    // the window, and SDL itself last.
    ~Impl() {
        renderer.reset();
        for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }

    // Size in pixels of the surface drawn to, which can be larger than the window's size in
    // points.
    int drawableWidth() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return w;
    }
    int drawableHeight() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return h;
    }

    // Reveals a window made hidden, once. The callers draw first, so there is a frame ready when
    // it appears.
    void show() {
        if (shown) return;
        shown = true;
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) SDL_ShowWindow(window);
    }

    // Hit tests depend on what the world shows and on the current drawable size, so handlers call
    // this before looking a button or a position up.
    void relayout(const engine::World& world) { layout.build(world, drawableWidth(), drawableHeight()); }

    // Combines the devices into one value for each axis. Keyboard and pad buttons count once
    // between them, opposite directions cancel, and the stick is added before clamping: right held
    // on both with the stick at 0.33 gives 1.33, sent as 1. Call it after any change to a held
    // direction.
    void sendAxes(engine::World& world) {
        auto axis = [](bool neg, bool pos, bool pneg, bool ppos, float stick) {
            float v = static_cast<float>((pos || ppos) - (neg || pneg)) + stick;
            return std::clamp(v, -1.0f, 1.0f);
        };
        const float h = axis(keys.left(), keys.right(), padLeft, padRight, stickX);
        const float v = axis(keys.down(), keys.up(), padDown, padUp, stickY);
        if (h != sentH) world.input().setAxis("Horizontal", h);
        if (v != sentV) world.input().setAxis("Vertical", v);
        sentH = h;
        sentV = v;
    }

    // Presses the on-screen button for `operation` and returns the layout's answer, which lets the
    // caller fall back to a plain input button.
    bool press(engine::World& world, const char* operation) {
        relayout(world);
        return layout.pressButtonFor(operation);
    }
    void pauseOrResume(engine::World& world) {
        relayout(world);
        platform::pauseOrResume(layout);
    }

    // Gives the key, by lower-case name, to the keyboard controls, which return what is left for
    // the window itself to do. The axes are sent straight after, since the key may have been a
    // direction.
    void key(engine::World& world, const SDL_KeyboardEvent& e) {
        std::string name = SDL_GetKeyName(e.keysym.sym);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        relayout(world);
        const WindowKey todo = keys.key(world, layout, name, e.type == SDL_KEYDOWN, e.repeat != 0);
        sendAxes(world);
        switch (todo) {
            case WindowKey::ShowFps: controls.showFps = !controls.showFps; break;
            case WindowKey::DebugOverlay: debug = !debug; break;
            case WindowKey::VolumeDown: controls.volume = stepVolume(controls.volume, -1); break;
            case WindowKey::VolumeUp: controls.volume = stepVolume(controls.volume, 1); break;
            case WindowKey::FullScreen: setFullscreen(!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP)); break;
            case WindowKey::None: break;
        }
    }

    // The flag is read back from SDL because the switch can fail, and the settings must say what
    // really happened. Touches in progress are dropped, as their positions belong to the old size.
    void setFullscreen(bool full) {
        SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        controls.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        touches.cancelAll();
    }

    // The size kept for the next run is the window's own, never the screen it fills.
    void noteSize() {
        // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so either kind of
        // full screen returns here.
        if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) controls.width = w, controls.height = h;
    }

    // Shared by the constructor and setControls so that a replacement window matches the first.
    // windowFlags and title must be set before the call; the result is null on failure.
    SDL_Window* makeWindow(int w, int h, bool fullscreen) const {
        Uint32 flags = windowFlags;
        if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    }

    // Runs in two passes: the first records the D-pad on both press and release, and the second
    // acts on presses only.
    void padButton(engine::World& world, const SDL_ControllerButtonEvent& e) {
        const bool downNow = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: padLeft = downNow; break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: padRight = downNow; break;
            case SDL_CONTROLLER_BUTTON_DPAD_UP: padUp = downNow; break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: padDown = downNow; break;
            default: break;
        }
        sendAxes(world);
        if (!downNow) return;
        switch (e.button) {
            case SDL_CONTROLLER_BUTTON_A:
                // With no attack button to press on the screen, A acts as the world's own Fire1
                // button.
                if (!press(world, press::kAttack)) world.input().pressButton("Fire1");
                break;
            case SDL_CONTROLLER_BUTTON_B: world.input().pressButton("Jump"); break;
            case SDL_CONTROLLER_BUTTON_X: press(world, press::kSkillSquare); break;
            case SDL_CONTROLLER_BUTTON_Y: press(world, press::kSkillTriangle); break;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: press(world, press::kSkillCircle); break;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: press(world, press::kPotion); break;
            case SDL_CONTROLLER_BUTTON_START: pauseOrResume(world); break;
            default: break;
        }
    }

    // Window points to drawable pixels (they differ on high-density screens).
    void mousePixels(int x, int y, float& px, float& py) const {
        // A point at x 100 in a window 800 points wide with 1600 pixels to draw on becomes 200. A
        // zero-sized window gives 0 instead of dividing by zero.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        px = ww > 0 ? static_cast<float>(x) * static_cast<float>(drawableWidth()) / static_cast<float>(ww) : 0;
        py = wh > 0 ? static_cast<float>(y) * static_cast<float>(drawableHeight()) / static_cast<float>(wh) : 0;
    }

    // Clears `open` when the window should close and otherwise leaves it alone, so one flag can be
    // passed through a whole batch of events.
    void handle(engine::World& world, const SDL_Event& e, bool& open) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    touches.cancelAll();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) noteSize();
                // Releases that happen while another window has the focus may not be reported
                // here, so held keys are let go now; otherwise a direction could stay pressed.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    keys.releaseAll();
                    sendAxes(world);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: key(world, e.key); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                relayout(world);
                // SDL gives finger positions as fractions of the window, 0 to 1, so they are
                // scaled by the layout's size in pixels and not passed through mousePixels.
                const float x = e.tfinger.x * static_cast<float>(layout.width());
                const float y = e.tfinger.y * static_cast<float>(layout.height());
                const long id = static_cast<long>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) touches.down(layout, id, x, y);
                else if (e.type == SDL_FINGERMOTION) touches.move(layout, id, x, y);
                else touches.up(layout, id, x, y);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Mouse events that SDL made from a touch are ignored, as the finger events
                // already cover them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                {
                    relayout(world);
                    float x, y;
                    mousePixels(e.button.x, e.button.y, x, y);
                    if (e.type == SDL_MOUSEBUTTONDOWN) touches.down(layout, kMouseFinger, x, y);
                    else touches.up(layout, kMouseFinger, x, y);
                }
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                {
                    relayout(world);
                    int mx = 0, my = 0;
                    // The scroll goes to whatever lies under the pointer, so its position is asked
                    // for here.
                    SDL_GetMouseState(&mx, &my);
                    float x, y;
                    mousePixels(mx, my, x, y);
                    // A flipped wheel (natural scrolling) reports the opposite sign; negating it
                    // makes one direction mean the same on every system.
                    const float notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                    touches.wheel(layout, x, y, notches);
                }
                break;
            case SDL_MOUSEMOTION:
                // Only a drag with the left button held counts as a moving finger; plain hovering
                // is ignored.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
                {
                    float x, y;
                    mousePixels(e.motion.x, e.motion.y, x, y);
                    touches.move(layout, kMouseFinger, x, y);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // Here `which` is a device index, while in the removal event it is an instance id,
                // hence the lookup for the map's key.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = pads.find(e.cdevice.which); it != pads.end()) {
                    SDL_GameControllerClose(it->second);
                    pads.erase(it);
                    // The pads share one set of directions. Clearing it stops a direction held at
                    // the moment of unplugging from staying on.
                    stickX = stickY = 0;
                    padLeft = padRight = padUp = padDown = false;
                    sendAxes(world);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                // SDL's vertical axis grows downwards, so it is negated to agree with the up and
                // down keys. Other axes leave the switch without sending anything.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX = stickValue(e.caxis.value);
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY = -stickValue(e.caxis.value);
                else break;
                sendAxes(world);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: padButton(world, e.cbutton); break;
            default: break;
        }
    }

    // Renders one frame into the back buffer without showing it; swapping is left to the caller.
    // The frame clock is told the time in milliseconds first, so that the options below carry its
    // latest figures.
    void draw(const engine::World& world) {
        clock.drawn(static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
                    static_cast<double>(SDL_GetPerformanceFrequency()));
        relayout(world);
        RenderOptions options;
        options.debug = debug;
        options.frameMs = clock.frameMs();
        options.sceneScale = sceneScale;
        if (controls.showFps && clock.fps() > 0) options.fps = clock.fps();
        renderer->render(world, layout.width(), layout.height(), layout, &touches, options);
    }
};

// Each step needs the one before: hints, video, GL attributes, window, context, renderer. Failures
// throw WindowError, whose flag is true where there is no display to use and false where a later
// step failed.
GameWindow::GameWindow(const WindowConfig& config) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    // A touch is a touch: no mouse clicks made up from it, and no touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Kept to tell, once SDL has chosen a driver, whether an offscreen one was asked for by name.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
#ifdef __linux__
    // With neither an X nor a Wayland display named, SDL would only fall back to its
    // offscreen driver (after the Wayland library has complained on standard error).
    if ((!asked || !*asked) && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        throw WindowError("no display to open a window on", true);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(std::string("no display to open a window on (") + SDL_GetError() + ")", true);
    d.driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool offscreen = d.driver == "offscreen" || d.driver == "dummy";
    // An offscreen driver is accepted only on request. Reached as SDL's fallback, it would leave a
    // player with a running game and nothing to see.
    if (offscreen && !sameName(asked, d.driver.c_str()))
        throw WindowError("no display to open a window on", true);
    d.visible = !offscreen;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no pads is fine

    // SDL reads these when the window and its context are created, so they must be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    d.windowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.hiddenUntilShown) d.windowFlags |= SDL_WINDOW_HIDDEN;
    d.title = config.title;
    d.window = d.makeWindow(config.width, config.height, config.fullscreen);
    if (!d.window) throw WindowError(std::string("cannot open a window: ") + SDL_GetError(), false);
    d.controls.width = config.width;
    d.controls.height = config.height;
    d.controls.fullscreen = config.fullscreen;
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context) throw WindowError(std::string("no OpenGL ES 3.0 context: ") + SDL_GetError(), false);
    SDL_GL_MakeCurrent(d.window, d.context);
    // Comes after the context is made, because by then the GL driver has been loaded and is among
    // the libraries to keep.
    keepLoadedLibraries();
    // Waits for the screen's refresh only when there is a screen.
    SDL_GL_SetSwapInterval(d.visible ? 1 : 0);
    // The renderer needs the context made current above. Its runtime errors are turned into
    // WindowError, so callers have one type to catch.
    try {
        d.renderer = std::make_unique<Renderer>(config.fontPath.empty() ? std::string(GATEFALL_FONT) : config.fontPath);
    } catch (const std::runtime_error& e) {
        throw WindowError(e.what(), false);
    }
}

GameWindow::~GameWindow() = default;

// Returns false once a close was asked for, but still handles the rest of the queue first.
bool GameWindow::pumpEvents(engine::World& world) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) impl_->handle(world, e, open);
    return open;
}

// Draws before showing, then swaps, so a window that was hidden does not appear ahead of its first
// rendered frame.
void GameWindow::present(const engine::World& world) {
    impl_->draw(world);
    impl_->show();
    SDL_GL_SwapWindow(impl_->window);
}

void GameWindow::presentAndSave(const engine::World& world, const std::filesystem::path& png) {
    impl_->draw(world);
    const int w = impl_->layout.width(), h = impl_->layout.height();
    // The pixels are read before the swap, after which the back buffer's contents are undefined.
    // The file is written last, so a failed write throws with the frame already shown.
    std::vector<std::uint8_t> px = impl_->renderer->readPixels(w, h);
    impl_->show();
    SDL_GL_SwapWindow(impl_->window);
    writePng(png, w, h, px);
}

PlayerControls GameWindow::controls() const { return impl_->controls; }

// Applies saved or chosen settings. Before the first frame is shown, a wrong size or mode is
// mended by replacing the window; afterwards, or if that fails, the existing window is changed in
// place.
void GameWindow::setControls(const PlayerControls& c) {
    Impl& d = *impl_;
    d.controls.volume = std::clamp(c.volume, 0.0f, 1.0f);
    d.controls.showFps = c.showFps;
    int w = 0, h = 0;
    SDL_GetWindowSize(d.window, &w, &h);
    const bool full = (SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // In full screen the size is not compared, since the window then has the screen's size and not
    // the one kept for windowed use.
    if (!d.shown && (c.fullscreen != full || (!c.fullscreen && (w != c.width || h != c.height)))) {
        // Not shown yet: a new window of the right size, under the same context. Some
        // drivers (the offscreen one) draw into a surface sized once, when the window is made.
        if (SDL_Window* fresh = d.makeWindow(c.width, c.height, c.fullscreen)) {
            // The old window is destroyed only once the context works on the new one. Otherwise
            // the context is bound back to the old window and the new one is dropped.
            if (SDL_GL_MakeCurrent(fresh, d.context) == 0) {
                SDL_DestroyWindow(d.window);
                d.window = fresh;
                // Set again because the interval may belong to the surface that was current
                // before.
                SDL_GL_SetSwapInterval(d.visible ? 1 : 0);
                d.controls.width = c.width;
                d.controls.height = c.height;
                d.controls.fullscreen = c.fullscreen;
                return;
            }
            SDL_GL_MakeCurrent(d.window, d.context);
            SDL_DestroyWindow(fresh);
        }
    }
    // Leaving full screen comes first, so that the size set next applies to an ordinary window.
    if (c.fullscreen != full) d.setFullscreen(c.fullscreen);
    if (!c.fullscreen && (w != c.width || h != c.height)) SDL_SetWindowSize(d.window, c.width, c.height);
    // Stored even in full screen, where the window is not resized, so the windowed size is not
    // lost.
    d.controls.width = c.width;
    d.controls.height = c.height;
}

// Renders and reads back a frame without swapping or showing the window.
std::vector<std::uint8_t> GameWindow::capture(const engine::World& world) {
    impl_->draw(world);
    return impl_->renderer->readPixels(impl_->layout.width(), impl_->layout.height());
}

// Blocks until the GL commands issued so far are complete.
void GameWindow::finish() { glFinish(); }

// Holds a visible window to one frame every `seconds`; the first call only notes the time, and an
// offscreen run never waits. With a million ticks a second and 1/60 s, a frame is due 16666 ticks
// after the last; at 10000 ticks it sleeps 6 ms. The next frame is timed from the due tick, not
// the waking time, so rounding does not add up. Being up to a quarter of a second late is made
// good by later frames; beyond that the timing restarts from now.
void GameWindow::pace(double seconds) {
    Impl& d = *impl_;
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (d.visible && d.lastPace) {
        const auto due = d.lastPace + static_cast<std::uint64_t>(seconds * static_cast<double>(freq));
        if (now < due) {
            SDL_Delay(static_cast<Uint32>((due - now) * 1000 / freq));
            now = SDL_GetPerformanceCounter();
        }
        // A frame that ran long starts the clock afresh rather than racing to catch up.
        d.lastPace = now > due + freq / 4 ? now : std::max(due, d.lastPace);
    } else {
        d.lastPace = now;
    }
}

// Drawable pixels asked of SDL at the time of the call, whereas controls holds the size in window
// points.
int GameWindow::width() const { return impl_->drawableWidth(); }
int GameWindow::height() const { return impl_->drawableHeight(); }
bool GameWindow::visible() const { return impl_->visible; }
std::string GameWindow::videoDriver() const { return impl_->driver; }
std::string GameWindow::rendererDescription() const { return impl_->renderer->description(); }
// The references returned here and by layout point into this window's own objects, so they must
// not outlive it.
const RenderStats& GameWindow::stats() const { return impl_->renderer->stats(); }
const ScreenLayout& GameWindow::layout() const { return impl_->layout; }
bool GameWindow::debugOverlay() const { return impl_->debug; }
void GameWindow::setDebugOverlay(bool on) { impl_->debug = on; }
// Takes effect at the next draw, which passes it to the renderer.
void GameWindow::setSceneScale(float scale) { impl_->sceneScale = scale; }

}  // namespace platform
