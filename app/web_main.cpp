// The game in a browser: the same play as the desktop's windowed run, driven by the
// browser's frame callback instead of a loop of its own. The page's script hands over the
// address's query parameters as arguments ("map=1", "seed=7"); the save lives in /save,
// which the page keeps in IndexedDB (web/pre.js), the content and the font in the
// preloaded data. The hooks on window.gatefall (web/pre.js) call the exports below.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/browser_frontend.hpp"
#include "app/cli.hpp"
#include "app/play_command.hpp"
#include "app/save_lock.hpp"
#include "app/web_query.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "platform/html5/page_files.hpp"
#include "platform/html5/page_window.hpp"
#include "platform/view/screen_layout.hpp"

namespace {

EM_JS(void, gf_js_narrate, (const char* line), {
    var text = UTF8ToString(line);
    console.log(text);
    var g = window.gatefall;
    g.log.push(text);
    if (g.log.length > 5000) g.log.splice(0, g.log.length - 5000);
});

EM_JS(void, gf_js_warn, (const char* line), { console.warn(UTF8ToString(line)); });

EM_JS(void, gf_js_fail, (const char* message), {
    var text = UTF8ToString(message);
    console.error(text);
    window.gatefall.error = text;
    if (window.gatefallPage) window.gatefallPage.showError(text);
});

EM_JS(void, gf_js_attach, (void* app), { gatefallAttach(app); });

EM_JS(void, gf_js_frame_drawn, (), {
    var g = window.gatefall;
    g.frames++;
    if (!g.ready) {
        g.ready = true;
        if (window.gatefallPage) window.gatefallPage.started();
    }
});

EM_JS(int, gf_js_paused, (), { return gatefallPaused() ? 1 : 0; });

EM_JS(void, gf_js_request_sync, (), { gatefallRequestSync(); });

// Lines written to a stream, each handed whole to a function.
class LineBuffer : public std::streambuf {
public:
    explicit LineBuffer(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return 0;
        if (c == '\n') {
            sink_(line_);
            line_.clear();
        } else {
            line_.push_back(static_cast<char>(c));
        }
        return c;
    }

private:
    std::function<void(const std::string&)> sink_;
    std::string line_;
};

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The one running game of the page (the page's hooks reach it through the pointer the
// page is given when it starts).
class WebApp {
public:
    WebApp()
        : narration_([](const std::string& line) { gf_js_narrate(line.c_str()); }),
          warnings_([this](const std::string& line) {
              gf_js_warn(line.c_str());
              if (!started_) startError_ += line + "\n";
          }),
          out_(&narration_),
          err_(&warnings_) {}

    void start(const std::vector<std::string>& parameters) {
        using namespace gatefall::cli;
        std::vector<std::string> args;
        auto& query = query_;
        try {
            for (const std::string& p : parameters) query.push_back(splitParameter(p));
            args = playArgumentsFromQuery(query);
        } catch (const QueryError& e) {
            fail(std::string("gatefall: ") + e.what());
            return;
        }
        args.push_back("--data-dir");
        args.push_back("/save");
        std::ostringstream refused;
        std::optional<PlayOptions> options = parsePlayOptions(args, refused);
        if (!options) {
            fail(inQueryTerms(trimmed(refused.str()), query));
            return;
        }
        session_ = std::make_unique<PlaySession>(*options, out_, err_, &frontend_);
        // The start goes in three tasks, the page free to paint and take input between
        // them: this one, the canvas made ready, then the save opened and the first scene
        // loaded. One task of all of it held the page for the longest stretch of its start.
        emscripten_async_call(&WebApp::prepareStep, this, 0);
    }

    // The page's first touch, click or key: the play's sound starts (sounds begun before
    // it go on from where they are by now).
    void openSound() {
        if (!started_ || failed_ || !session_) return;
        guarded([&] {
            try {
                if (std::unique_ptr<engine::AudioDevice> sound = frontend_.openSoundNow())
                    session_->world().system<engine::AudioMixer>().setDevice(std::move(sound));
            } catch (const gatefall::cli::FrontendError& e) {
                err_ << "gatefall: " << e.what() << "; playing without sound\n";
            }
        });
    }

    // ---- the hooks ----
    const char* storedText(const std::string& key) {
        if (!session_) return nullptr;
        std::optional<std::string> v;
        guarded([&] { v = session_->world().store().get(key); });
        if (!v) return nullptr;
        text_ = std::move(*v);
        return text_.c_str();
    }
    bool flushStore() {
        if (!session_) return true;
        return guarded([&] { session_->world().store().flush(); });
    }
    // Before the page copies the save's files: the log emptied into the database, so
    // the copy is the database file alone and the log starts over small.
    bool checkpointStore() {
        if (!store_) return true;
        // A store that failed has stopped the game already; what it committed is copied as it is.
        if (failed_) return false;
        return guarded([&] { store_->checkpoint(); });
    }
    bool uiRect(const std::string& path, double* out) {
        if (!session_ || !frontend_.page()) return false;
        const engine::GameObject* object = session_->world().find(path);
        if (!object) return false;
        const ::platform::ScreenLayout& layout = frontend_.page()->layout();
        const ::platform::UiNode* node = layout.nodeOf(object);
        if (!node) return false;
        const double ratio = frontend_.page()->pixelRatio();
        out[0] = node->rect.x / ratio;
        out[1] = node->rect.y / ratio;
        out[2] = node->rect.w / ratio;
        out[3] = node->rect.h / ratio;
        return true;
    }
    double sceneRatio() const { return frontend_.page() ? frontend_.page()->sceneRatio() : 0; }
    void pinSceneRatio(double ratio) {
        if (frontend_.page()) frontend_.page()->pinSceneRatio(ratio);
    }
    // For measuring only: a write made drops, so nothing is committed or copied.
    void discardSaves(bool on) {
        if (store_) store_->discardWrites(on);
    }
    // For measuring only: each drawing is one game step whatever the clock says, so two
    // runs from one seed are the same game frame by frame, however slow the page.
    void stepPerDrawing(bool on) { stepPerDrawing_ = on; }
    const double* frameTimes() const { return frameTimes_.data(); }
    // Beside each frame time: 1 where that frame saved (made a write), else 0.
    const double* frameSaves() const { return frameSaves_.data(); }
    int frameTimeCount() const { return static_cast<int>(frameTimes_.size()); }

private:
    static constexpr std::size_t kFrameTimes = 3600;
    // Game steps one drawing may catch up on.
    static constexpr int kMostStepsADrawing = 4;

    static std::string trimmed(std::string s) {
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }

    void fail(const std::string& message) {
        failed_ = true;
        gf_js_fail(message.c_str());
        emscripten_cancel_main_loop();
        // What was committed before the game stopped is kept.
        if (store_) gf_js_request_sync();
    }

    // Runs a piece of the game; what it throws stops the game with the command line's
    // message for it. False when it threw.
    template <class F>
    bool guarded(F&& f) {
        try {
            f();
            return true;
        } catch (const gatefall::cli::SaveInUse& e) {
            fail(std::string("gatefall: ") + e.what());
        } catch (const engine::StoreError& e) {
            fail(std::string("gatefall: saved game store: ") + e.what());
        } catch (const engine::LoadError& e) {
            fail(std::string("gatefall: content: ") + e.what());
        } catch (const std::exception& e) {
            fail(std::string("gatefall: stopped by an internal error: ") + e.what());
        }
        return false;
    }

    static void prepareStep(void* self) {
        WebApp& app = *static_cast<WebApp*>(self);
        if (app.failed_ || !app.guarded([&] { app.frontend_.prepareWindow(); })) return;
        emscripten_async_call(&WebApp::startStep, self, 0);
    }

    static void startStep(void* self) { static_cast<WebApp*>(self)->startSession(); }

    void startSession() {
        if (failed_ || !session_) return;
        startError_.clear();
        const auto status = guarded([&] {
            if (std::optional<int> s = session_->start()) {
                session_.reset();
                fail(startError_.empty() ? "gatefall: the game could not start"
                                         : gatefall::cli::inQueryTerms(trimmed(startError_), query_));
            }
        });
        if (!status || !session_) return;
        engine::KeyValueStore& store = session_->world().store();
        // Writes made while the game set itself up (a new game's first save) are synced
        // after the first frame, like every later one.
        store_ = dynamic_cast<engine::SqliteStore*>(&store);
        started_ = true;
        startError_.clear();
        gf_js_attach(this);
        emscripten_set_main_loop_arg(&WebApp::tick, this, 0, 0);
    }

    static void tick(void* self) { static_cast<WebApp*>(self)->frame(); }

    void frame() {
        if (failed_ || over_ || !session_) return;
        // The canvas's shaders were left compiling while the game started; a browser that
        // cannot build them stops here, as it would have on opening the canvas.
        if (!canvasChecked_) {
            canvasChecked_ = true;
            if (::platform::PageWindow* page = frontend_.page()) {
                try {
                    page->finishOpening();
                } catch (const ::platform::PageError& e) {
                    fail(std::string("gatefall: ") + e.what());
                    return;
                }
            }
        }
        if (gf_js_paused()) {
            due_ = 0;
            return;
        }
        // The game keeps to real time at its own rate: a 120 Hz screen calls twice as
        // often as a 60 Hz game needs, and a screen that falls behind (a slow phone, a
        // background tab's throttling) gets the steps it missed before the next drawing,
        // up to a few: after a longer stall the game resumes rather than racing.
        const int rate = session_->world().time().targetFrameRate;
        const double frameMs = 1000.0 / (rate > 0 ? rate : 60);
        const double now = nowMs();
        if (due_ > 0 && now < due_ - frameMs / 4) return;
        int steps = 1;
        if (stepPerDrawing_) {
            due_ = 0;
        } else if (due_ == 0) {
            due_ = now + frameMs;
        } else {
            steps += static_cast<int>((now - due_) / frameMs);
            if (steps > kMostStepsADrawing) {
                steps = kMostStepsADrawing;
                due_ = now + frameMs;
            } else {
                due_ += steps * frameMs;
            }
        }

        if (::platform::PageFiles* files = frontend_.files()) guarded([&] { files->deliver(); });
        if (failed_) return;
        gatefall::cli::PlaySession::Frame result = gatefall::cli::PlaySession::Frame::Going;
        const double began = nowMs();
        if (!guarded([&] { result = session_->frame(steps); })) return;
        frameTimes_.push_back(nowMs() - began);
        const bool saved = store_ && store_->writes() != writes_;
        if (store_) writes_ = store_->writes();
        frameSaves_.push_back(saved ? 1.0 : 0.0);
        if (frameTimes_.size() > kFrameTimes) {
            frameTimes_.erase(frameTimes_.begin());
            frameSaves_.erase(frameSaves_.begin());
        }
        gf_js_frame_drawn();

        if (result == gatefall::cli::PlaySession::Frame::Failed) {
            fail("gatefall: the game stopped");
            return;
        }
        if (result == gatefall::cli::PlaySession::Frame::Over) {
            over_ = true;
            guarded([&] { session_->finish(); });
            emscripten_cancel_main_loop();
        }
        // Every write goes on to IndexedDB: the page commits and copies it between frames.
        if (store_) {
            const std::uint64_t now = store_->commits();
            if (saved || store_->pending() || now != commits_ || over_) {
                commits_ = now;
                gf_js_request_sync();
            }
        }
    }

    gatefall::cli::BrowserFrontend frontend_;
    LineBuffer narration_;
    LineBuffer warnings_;
    std::ostream out_;
    std::ostream err_;
    std::unique_ptr<gatefall::cli::PlaySession> session_;
    engine::SqliteStore* store_ = nullptr;
    std::uint64_t commits_ = 0;
    std::uint64_t writes_ = 0;
    std::vector<double> frameTimes_;
    std::vector<double> frameSaves_;
    std::string text_;
    std::string startError_;
    double due_ = 0;
    std::vector<std::pair<std::string, std::string>> query_;
    bool stepPerDrawing_ = false;
    bool canvasChecked_ = false;
    bool started_ = false;  // set up and playing: warnings no longer tell why it could not start
    bool failed_ = false;
    bool over_ = false;
};

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* gf_stored_text(WebApp* app, const char* key) { return app->storedText(key); }
EMSCRIPTEN_KEEPALIVE int gf_flush_store(WebApp* app) { return app->flushStore() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int gf_checkpoint_store(WebApp* app) { return app->checkpointStore() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int gf_ui_rect(WebApp* app, const char* path, double* out) { return app->uiRect(path, out) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const double* gf_frame_times(WebApp* app) { return app->frameTimes(); }
EMSCRIPTEN_KEEPALIVE const double* gf_frame_saves(WebApp* app) { return app->frameSaves(); }
EMSCRIPTEN_KEEPALIVE int gf_frame_time_count(WebApp* app) { return app->frameTimeCount(); }
EMSCRIPTEN_KEEPALIVE void gf_discard_saves(WebApp* app, int on) { app->discardSaves(on != 0); }
EMSCRIPTEN_KEEPALIVE void gf_step_per_drawing(WebApp* app, int on) { app->stepPerDrawing(on != 0); }
EMSCRIPTEN_KEEPALIVE double gf_scene_ratio(WebApp* app) { return app->sceneRatio(); }
EMSCRIPTEN_KEEPALIVE void gf_open_sound(WebApp* app) { app->openSound(); }
EMSCRIPTEN_KEEPALIVE void gf_pin_scene_ratio(WebApp* app, double ratio) { app->pinSceneRatio(ratio); }

}  // extern "C"

int main(int argc, char** argv) {
    std::vector<std::string> parameters(argv + 1, argv + argc);
    // Lives as long as the page: the browser's frame callback drives it after main returns.
    auto* app = new WebApp;
    app->start(parameters);
    return 0;
}
