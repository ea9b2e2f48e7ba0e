/*
 * Runs the game's window on a canvas through Emscripten's HTML5 API. Browser callbacks only queue
 * events; pumpEvents() fits the canvas to its CSS size and applies the queue in order to the touch
 * router, the keyboard controls and the world. present() then times the frame, lets the governor
 * pick the scene's resolution, rebuilds the layout and renders. All of this shares one Impl, whose
 * address the browser holds as callback data, so the constructor registers the callbacks last and
 * the destructor removes them first.
 */
#include "platform/html5/page_window.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/scene/world.hpp"
#include "platform/gl/renderer.hpp"
#include "platform/view/frame_clock.hpp"
#include "platform/view/key_actions.hpp"
#include "platform/view/resolution_governor.hpp"
#include "platform/view/screen_layout.hpp"
#include "platform/view/touch_router.hpp"

#ifndef GATEFALL_PAGE_FONT
#define GATEFALL_PAGE_FONT "/fonts/DejaVuSans-Bold.ttf"
#endif

namespace platform {

namespace {

constexpr long kMouseFinger = -1;

// Whether the page's WebGL is drawn by a software renderer (Mesa's llvmpipe, or the
// browser's own SwiftShader where the GPU is refused), by the unmasked renderer's name.
EM_JS(int, gf_js_software_webgl, (const char* selector), {
    var canvas = document.querySelector(UTF8ToString(selector));
    var gl = canvas && canvas.getContext('webgl2');
    var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
    return /llvmpipe|softpipe|swiftshader|software/i.test(name) ? 1 : 0;
});

// std::tolower is undefined for negative values, which bytes of non-ASCII key names can be as
// plain char; hence the cast.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Keys the page keeps from the browser: those the game uses, which would otherwise
// scroll the page or open a search bar. Reload, full screen and the developer tools stay
// the browser's.
bool keptFromBrowser(const std::string& name) {
    // Spelled as gameKeyName() returns them. A key absent here still reaches the game; the browser
    // just acts on it too.
    static const char* const kept[] = {"left", "right", "up", "down", "space", "return", "keypad enter", "escape",
                                       "f2", "f3", "tab", "backspace", "'", "/"};
    for (const char* k : kept)
        if (name == k) return true;
    return false;
}

}  // namespace

// Tests the physical `code` before `key`, because `key` alone cannot separate pairs: both Enter
// keys report "Enter" and both Shifts "Shift". Digits and punctuation go by the character typed,
// so "/" is found wherever the layout has it.
std::string gameKeyName(const std::string& key, const std::string& code) {
    // Letters by where they sit, so W A S D steer on any layout.
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0) return lower(code.substr(3));
    if (code == "Space") return "space";
    if (code == "NumpadEnter") return "keypad enter";
    if (code == "NumpadAdd") return "keypad +";
    if (code == "NumpadSubtract") return "keypad -";
    if (code == "ControlLeft") return "left ctrl";
    if (code == "ControlRight") return "right ctrl";
    if (code == "ShiftLeft") return "left shift";
    if (code == "ShiftRight") return "right shift";
    if (code == "AltLeft") return "left alt";
    if (code == "AltRight") return "right alt";
    // "ArrowLeft" loses its first five letters and gives "left"; a bare "Arrow" would leave
    // nothing, so it is passed over.
    if (key.rfind("Arrow", 0) == 0 && key.size() > 5) return lower(key.substr(5));
    if (key == "Enter") return "return";
    if (key.size() == 1) return lower(key);
    if (key.empty() || key == "Unidentified" || key == "Dead") return "";
    // "Escape", "F5", "Tab", "Backspace", "Delete"...
    return lower(key);
}

struct PageWindow::Impl {
    std::string canvas;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<Renderer> renderer;
    ScreenLayout layout;
    TouchRouter touches;
    KeyboardControls keys;
    int width = 0, height = 0;   // drawing pixels
    double cssWidth = 0, cssHeight = 0;
    float volume = 1;
    bool showFps = false;
    bool debug = false;
    float sentH = 0, sentV = 0;
    FrameClock clock;
    double deviceRatio = 1;
    ResolutionGovernor governor{1};
    // A software renderer fills the screens' shapes and the stretch itself slower than the
    // scene (measured: the scene at two thirds costs a third more at x3 than the scene at
    // every pixel), so there the scene keeps every device pixel unless pinned.
    bool software = false;
    double pinned = 0;
    // Pixels per CSS pixel for the scene. On a device ratio of 3 with the governor at 2 this is 2,
    // and draw() passes 2 / 3 as the scene's share; a pin of 4 gives 3, the most the canvas holds.
    double sceneRatio() const {
        if (pinned > 0) return std::min(pinned, deviceRatio);
        return software ? deviceRatio : std::min(governor.ratio(), deviceRatio);
    }

    // What came from the page since the last frame, in order.
    struct Event {
        enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp, LetGo } kind = Kind::LetGo;
        long finger = 0;
        float x = 0, y = 0;  // CSS pixels from the canvas's top left
        std::string key;
        bool repeat = false;
    };
    std::vector<Event> queue;

    // Brings the drawing buffer in line with the canvas's CSS size: 390 x 844 at ratio 3 becomes
    // 1170 x 2532. The governor is told the ratio each time, since zooming the page can change it.
    void fitCanvas() {
        double w = 0, h = 0;
        emscripten_get_element_css_size(canvas.c_str(), &w, &h);
        const double ratio = emscripten_get_device_pixel_ratio();
        deviceRatio = ratio > 0 ? ratio : 1;
        governor.setDeviceRatio(deviceRatio);
        // A canvas collapsed to no size still gets one pixel a side.
        const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
        const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
        cssWidth = w;
        cssHeight = h;
        // Setting a canvas's size clears it, even to the same numbers, so it is done on a change
        // only.
        if (pw != width || ph != height) {
            emscripten_set_canvas_element_size(canvas.c_str(), pw, ph);
            width = pw;
            height = ph;
            // A finger held across a turn of the phone would steer from where the stick was.
            touches.cancelAll();
        }
    }

    void relayout(const engine::World& world) { layout.build(world, width, height); }

    // Scales by the real sizes rather than the device ratio, so the rounding in fitCanvas() is
    // accounted for: 100 CSS pixels on a canvas 390 wide drawn at 1170 become 300. Without a CSS
    // width the answer is 0, not a division by zero.
    float toPixelsX(float css) const { return cssWidth > 0 ? css * static_cast<float>(width / cssWidth) : 0; }
    float toPixelsY(float css) const { return cssHeight > 0 ? css * static_cast<float>(height / cssHeight) : 0; }

    // Writes an axis only when the keys' value has changed, so an idle keyboard does not keep
    // putting 0 over an axis set by other input.
    void sendAxes(engine::World& world) {
        const float h = static_cast<float>(keys.right() - keys.left());
        const float v = static_cast<float>(keys.up() - keys.down());
        if (h != sentH) world.input().setAxis("Horizontal", h);
        if (v != sentV) world.input().setAxis("Vertical", v);
        sentH = h;
        sentV = v;
    }

    // The layout is rebuilt before each event, not once a batch, because an earlier event may have
    // changed what is on screen and the next must be tested against that.
    void apply(engine::World& world, const Event& e) {
        relayout(world);
        const float x = toPixelsX(e.x), y = toPixelsY(e.y);
        switch (e.kind) {
            case Event::Kind::Down: touches.down(layout, e.finger, x, y); break;
            case Event::Kind::Move: touches.move(layout, e.finger, x, y); break;
            case Event::Kind::Up: touches.up(layout, e.finger, x, y); break;
            // Lifted nowhere: the stick goes back to rest and no button is clicked.
            case Event::Kind::Cancel: touches.up(layout, e.finger, -1, -1); break;
            case Event::Kind::LetGo:
                touches.cancelAll();
                keys.releaseAll();
                // After releaseAll(), or the world would keep the direction last held.
                sendAxes(world);
                break;
            case Event::Kind::KeyDown:
            case Event::Kind::KeyUp: {
                const WindowKey todo = keys.key(world, layout, e.key, e.kind == Event::Kind::KeyDown, e.repeat);
                sendAxes(world);
                switch (todo) {
                    case WindowKey::ShowFps: showFps = !showFps; break;
                    case WindowKey::DebugOverlay: debug = !debug; break;
                    case WindowKey::VolumeDown: volume = stepVolume(volume, -1); break;
                    case WindowKey::VolumeUp: volume = stepVolume(volume, 1); break;
                    case WindowKey::FullScreen:  // the browser's own key
                    case WindowKey::None: break;
                }
                break;
            }
        }
    }

    // The clock must be stamped first, since the governor judges by its frame time, and both come
    // before sceneRatio() is read, so a ratio picked now applies to this frame. capture() passes
    // through here as well and counts as a frame.
    void draw(const engine::World& world) {
        clock.drawn(emscripten_get_now());
        const int rate = world.time().targetFrameRate;
        // The budget is one frame's time: 1000 / 30 is 33.3 ms, so a game set to 30 is not
        // measured against a faster rate. With a rate of 0 or less, 60 is assumed, 16.7 ms.
        governor.setBudget(1000.0 / (rate > 0 ? rate : 60));
        governor.drawn(clock.frameMs());
        relayout(world);
        RenderOptions options;
        options.sceneScale = static_cast<float>(sceneRatio() / deviceRatio);
        options.debug = debug;
        options.frameMs = clock.frameMs();
        if (showFps && clock.fps() > 0) options.fps = clock.fps();
        renderer->render(world, width, height, layout, &touches, options);
    }

    static Event letGo() {
        Event e;
        e.kind = Event::Kind::LetGo;
        return e;
    }

    // ---- the page's callbacks: queued for the next frame ----
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        Impl& d = *static_cast<Impl*>(self);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list holds fingers that did not change too; without this test a second finger's
            // touchstart would press the first one down again.
            if (!t.isChanged) continue;
            Event ev;
            ev.kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Event::Kind::Down
                      : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Event::Kind::Move
                      : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Event::Kind::Up
                                                           : Event::Kind::Cancel;
            ev.finger = t.identifier;
            ev.x = static_cast<float>(t.targetX);
            ev.y = static_cast<float>(t.targetY);
            d.queue.push_back(std::move(ev));
        }
        // Taken: no scrolling, no zoom, and no mouse clicks made up from the touch.
        return EM_TRUE;
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        Impl& d = *static_cast<Impl*>(self);
        Event ev;
        ev.finger = kMouseFinger;
        ev.x = static_cast<float>(e->targetX);
        ev.y = static_cast<float>(e->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            if (e->button != 0) return EM_FALSE;
            ev.kind = Event::Kind::Down;
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
            if (e->button != 0) return EM_FALSE;
            ev.kind = Event::Kind::Up;
        } else {
            // Bit 0 of `buttons` is the left button: a pointer that merely hovers is no finger.
            if (!(e->buttons & 1)) return EM_FALSE;
            ev.kind = Event::Kind::Move;
        }
        d.queue.push_back(std::move(ev));
        return EM_TRUE;
    }

    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
        Impl& d = *static_cast<Impl*>(self);
        const std::string name = gameKeyName(e->key, e->code);
        if (name.empty()) return EM_FALSE;
        // A shortcut of the browser's (Ctrl+R, Alt+Left) is the browser's.
        if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
        Event ev;
        ev.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp;
        ev.key = name;
        ev.repeat = e->repeat != 0;
        d.queue.push_back(std::move(ev));
        return keptFromBrowser(name) ? EM_TRUE : EM_FALSE;
    }

    // A key released while another window has the focus sends no keyup here, so it would stay held
    // without this. It is queued like the rest because a callback has no world at hand.
    static EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* self) {
        static_cast<Impl*>(self)->queue.push_back(letGo());
        return EM_FALSE;
    }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        if (e->hidden) static_cast<Impl*>(self)->queue.push_back(letGo());
        return EM_FALSE;
    }
};

// Renderer wants a current context, and the software check wants an existing one, so the context
// comes first. Callbacks come last because a constructor that throws does not run the destructor,
// and the browser would be left with a pointer to a freed Impl.
PageWindow::PageWindow(const PageConfig& config) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.canvas = config.canvas;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // web/page.js makes the canvas's context early with these same attributes.
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    // As on the desktop: one sample a pixel (the minimap is copied into this buffer, which a
    // multisampled one refuses).
    attrs.antialias = EM_FALSE;
    // The buffer's contents may be gone once the browser has shown the frame, which is why
    // capture() draws again before reading.
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    // A slow software context is accepted; the `software` flag adapts the scene's resolution to
    // it.
    attrs.failIfMajorPerformanceCaveat = EM_FALSE;
    // The renderer keeps to what WebGL2 has by itself; turning on every extension the
    // browser offers was a long part of making the context.
    attrs.enableExtensionsByDefault = EM_FALSE;
    d.context = emscripten_webgl_create_context(d.canvas.c_str(), &attrs);
    if (d.context <= 0) throw PageError("this browser cannot draw the game: it offers no WebGL2 on " + d.canvas);
    emscripten_webgl_make_context_current(d.context);
    // getContext() returns the context made above; asked before any existed, it would create one
    // with default attributes. Where the browser hides the renderer's name the answer is no.
    d.software = gf_js_software_webgl(d.canvas.c_str()) != 0;
    d.fitCanvas();
    try {
        d.renderer = std::make_unique<Renderer>(config.fontPath.empty() ? std::string(GATEFALL_PAGE_FONT) : config.fontPath,
                                                Renderer::ProgramCheck::Later);
    } catch (const std::runtime_error& e) {
        throw PageError(e.what());
    }

    const char* c = d.canvas.c_str();
    // The browser sends a touch's moves and end to the element it began on, so the canvas alone is
    // enough here.
    emscripten_set_touchstart_callback(c, &d, EM_FALSE, &Impl::onTouch);
    emscripten_set_touchmove_callback(c, &d, EM_FALSE, &Impl::onTouch);
    emscripten_set_touchend_callback(c, &d, EM_FALSE, &Impl::onTouch);
    emscripten_set_touchcancel_callback(c, &d, EM_FALSE, &Impl::onTouch);
    emscripten_set_mousedown_callback(c, &d, EM_FALSE, &Impl::onMouse);
    // Up and moves from anywhere: a drag that leaves the canvas still ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &d, EM_FALSE, &Impl::onMouse);
    emscripten_set_mousemove_callback(c, &d, EM_FALSE, &Impl::onMouse);
    // On the window, as a canvas without focus gets no key events.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &d, EM_FALSE, &Impl::onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &d, EM_FALSE, &Impl::onKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &d, EM_FALSE, &Impl::onBlur);
    emscripten_set_visibilitychange_callback(&d, EM_FALSE, &Impl::onVisibility);
}

// May be left out, but then a program that fails surfaces from the first present() as a plain
// std::runtime_error, since draw() does not translate it.
void PageWindow::finishOpening() {
    try {
        impl_->renderer->checkPrograms();
    } catch (const std::runtime_error& e) {
        throw PageError(e.what());
    }
}

// Removes each callback from the same target it was set on, while Impl still exists; a null
// function unregisters.
PageWindow::~PageWindow() {
    Impl& d = *impl_;
    const char* c = d.canvas.c_str();
    emscripten_set_touchstart_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    // Before the context goes: deleting GL objects needs it, and left to Impl's own destruction
    // the renderer would go after it.
    d.renderer.reset();
    if (d.context > 0) emscripten_webgl_destroy_context(d.context);
}

void PageWindow::pumpEvents(engine::World& world) {
    Impl& d = *impl_;
    d.fitCanvas();
    std::vector<Impl::Event> events;
    // Swapping empties the queue and lets an event added meanwhile wait for the next call without
    // upsetting the loop.
    events.swap(d.queue);
    for (const Impl::Event& e : events) d.apply(world, e);
}

void PageWindow::present(const engine::World& world) { impl_->draw(world); }

// Draws and reads in one call, before the browser can discard the buffer; the size is that of the
// last fitCanvas().
std::vector<std::uint8_t> PageWindow::capture(const engine::World& world) {
    impl_->draw(world);
    return impl_->renderer->readPixels(impl_->width, impl_->height);
}

int PageWindow::width() const { return impl_->width; }
int PageWindow::height() const { return impl_->height; }
double PageWindow::sceneRatio() const { return impl_->sceneRatio(); }
// Zero or a negative ratio unpins.
void PageWindow::pinSceneRatio(double ratio) { impl_->pinned = std::max(0.0, ratio); }
double PageWindow::pixelRatio() const { return impl_->cssWidth > 0 ? impl_->width / impl_->cssWidth : 1; }
const ScreenLayout& PageWindow::layout() const { return impl_->layout; }
const RenderStats& PageWindow::stats() const { return impl_->renderer->stats(); }
std::string PageWindow::rendererDescription() const { return impl_->renderer->description(); }
float PageWindow::volume() const { return impl_->volume; }
// Only kept here, within 0 to 1; playing at that volume is up to whoever reads volume().
void PageWindow::setVolume(float v) { impl_->volume = std::clamp(v, 0.0f, 1.0f); }
bool PageWindow::showFps() const { return impl_->showFps; }
void PageWindow::setShowFps(bool on) { impl_->showFps = on; }

}  // namespace platform
