/*
 * Bridges the game's file requests to the page's JavaScript and back. A pick only opens the
 * browser's chooser and returns; the page's handler later calls one of the exported C functions
 * with the PageFiles pointer it was given. Those store the outcome in arrived_, and deliver()
 * passes it on from the game's own frame, so the game's callbacks do not run inside a browser
 * callback. Offers go the other way and finish within the call.
 */
#include "platform/html5/page_files.hpp"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engine/core/number_text.hpp"

namespace {

// 0 when the download could not be started (no document to hold the link).
EM_JS(int, gf_page_offer_file, (const char* name, const char* text, int textBytes), {
    try {
        var fileName = UTF8ToString(name);
        var content = UTF8ToString(text, textBytes);
        var blob = new Blob([content], {type: "application/json"});
        var url = URL.createObjectURL(blob);
        var link = document.createElement("a");
        link.href = url;
        link.download = fileName;
        link.style.display = "none";
        document.body.appendChild(link);
        link.click();
        link.remove();
        // The URL must outlive click(), as the browser may still be fetching the blob; after 60000
        // ms, one minute, it is released.
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
        if (window.gatefall) window.gatefall.lastOffered = {name: fileName, text: content};
        return 1;
    } catch (e) {
        console.error("gatefall: the file could not be offered: " + e);
        return 0;
    }
});

// 0 when the page has no file input to ask with. The file goes to the game as its bytes
// and their length, undecoded, so the game checks what the desktop would: a NUL or bytes
// that are not UTF-8 are the game's to refuse. One larger than `largest` is not read.
EM_JS(int, gf_page_pick_file, (void* files, double largest), {
    var input = document.getElementById("import-file");
    if (!input) return 0;
    input.value = "";
    input.onchange = function() {
        var file = input.files && input.files[0];
        if (!file) return;
        if (file.size > largest) {
            Module["_gf_page_file_too_large"](files, file.size);
            return;
        }
        file.arrayBuffer().then(function(buffer) {
            var bytes = new Uint8Array(buffer);
            // An empty file still gets one byte, because malloc(0) may return null.
            var ptr = _malloc(Math.max(1, bytes.length));
            // HEAPU8 is looked up after _malloc, which can grow the memory and replace the view.
            HEAPU8.set(bytes, ptr);
            Module["_gf_page_file_chosen"](files, ptr, bytes.length);
            // Freed at once: gf_page_file_chosen has copied the bytes into a string.
            _free(ptr);
        }, function(e) {
            var why = allocateUTF8(String(e));
            Module["_gf_page_file_unreadable"](files, why);
            _free(why);
        });
    };
    input.click();
    return 1;
});

// Drops the handler that holds the PageFiles pointer, so a file chosen after its destruction is
// not reported to it.
EM_JS(void, gf_page_forget_pick, (), {
    var input = document.getElementById("import-file");
    if (input) input.onchange = null;
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void gf_page_file_chosen(platform::PageFiles* files, const char* bytes, int size) {
    files->chosen(std::string(bytes, static_cast<std::size_t>(size)));
}

extern "C" EMSCRIPTEN_KEEPALIVE void gf_page_file_too_large(platform::PageFiles* files, double size) {
    files->refused("the file is " + engine::sizeText(size) + ", larger than a saved game can be (at most " +
                   engine::sizeText(static_cast<double>(files->largest())) + "); nothing was read");
}

extern "C" EMSCRIPTEN_KEEPALIVE void gf_page_file_unreadable(platform::PageFiles* files, const char* why) {
    files->refused(std::string("the browser could not read the file: ") + (why ? why : ""));
}

namespace platform {

PageFiles::PageFiles() = default;

PageFiles::~PageFiles() { gf_page_forget_pick(); }

std::string PageFiles::offer(std::string_view name, std::string_view text) {
    const std::string n(name), t(text);
    if (!gf_page_offer_file(n.c_str(), t.c_str(), static_cast<int>(t.size())))
        throw std::runtime_error("the browser would not download " + n);
    return n + " is in your downloads";
}

bool PageFiles::pick(std::size_t largest, std::function<void(std::string text)> chosen,
                     std::function<void(std::string why)> refused) {
    // The page is asked first: if it has no input, an earlier pick keeps its callbacks.
    if (!gf_page_pick_file(this, static_cast<double>(largest))) return false;
    largest_ = largest;
    waiting_ = std::move(chosen);
    refusing_ = std::move(refused);
    // A result of an earlier pick not yet delivered must not reach the new callbacks.
    arrived_.reset();
    return true;
}

void PageFiles::chosen(std::string text) { arrived_ = Arrival{std::move(text), false}; }

void PageFiles::refused(std::string why) { arrived_ = Arrival{std::move(why), true}; }

void PageFiles::deliver() {
    if (!arrived_ || !waiting_) return;
    // Both callbacks leave the members before either runs, so the one called may pick() again
    // without its new request being wiped.
    auto chosen = std::move(waiting_);
    auto refused = std::move(refusing_);
    // A moved-from std::function has no specified value; null makes the test above reliable.
    waiting_ = nullptr;
    refusing_ = nullptr;
    Arrival came = std::move(*arrived_);
    arrived_.reset();
    if (came.refused) refused(std::move(came.text));
    else chosen(std::move(came.text));
}


}  // namespace platform
