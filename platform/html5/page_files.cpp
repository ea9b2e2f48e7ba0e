/*
 * Hands text to the browser as a download and reads back a file the user picks. Picking spans
 * several steps: pick() opens the file dialog and stores a callback, the page later passes the
 * file's text to chosen(), which only parks it, and deliver() runs the callback. The owner
 * therefore has to keep calling deliver(), since nothing else invokes the callback.
 */
#include "platform/html5/page_files.hpp"

#include <emscripten/emscripten.h>

#include <stdexcept>
#include <utility>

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
        // The click only starts the download, so the blob's URL stays valid for another 60 seconds
        // before its memory is released.
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
        if (window.gatefall) window.gatefall.lastOffered = {name: fileName, text: content};
        return 1;
    } catch (e) {
        console.error("gatefall: the file could not be offered: " + e);
        return 0;
    }
});

// 0 when the page has no file input to ask with.
EM_JS(int, gf_page_pick_file, (void* files), {
    var input = document.getElementById("import-file");
    if (!input) return 0;
    input.value = "";
    input.onchange = function() {
        var file = input.files && input.files[0];
        if (!file) return;
        file.text().then(function(text) {
            // This heap copy need only last for the call, because chosen() receives its own
            // std::string.
            var ptr = allocateUTF8(text);
            Module["_gf_page_file_chosen"](files, ptr);
            _free(ptr);
        }, function(e) { console.error("gatefall: the chosen file could not be read: " + e); });
    };
    input.click();
    return 1;
});

EM_JS(void, gf_page_forget_pick, (), {
    var input = document.getElementById("import-file");
    if (input) input.onchange = null;
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void gf_page_file_chosen(platform::PageFiles* files, const char* text) {
    files->chosen(text ? text : "");
}

namespace platform {

PageFiles::PageFiles() = default;

PageFiles::~PageFiles() { gf_page_forget_pick(); }

std::string PageFiles::offer(std::string_view name, std::string_view text) {
    // A string_view may lack a terminating zero, hence the copies. The size counts UTF-8 bytes,
    // not characters: "é" passes 2.
    const std::string n(name), t(text);
    if (!gf_page_offer_file(n.c_str(), t.c_str(), static_cast<int>(t.size())))
        throw std::runtime_error("the browser would not download " + n);
    return n + " is in your downloads";
}

bool PageFiles::pick(std::function<void(std::string text)> chosen) {
    if (!gf_page_pick_file(this)) return false;
    waiting_ = std::move(chosen);
    // Drops an undelivered earlier file so the new callback cannot receive it.
    arrived_.reset();
    return true;
}

void PageFiles::chosen(std::string text) { arrived_ = std::move(text); }

void PageFiles::deliver() {
    if (!arrived_ || !waiting_) return;
    auto callback = std::move(waiting_);
    // Both members are emptied before the call, so the callback can itself call pick() without
    // losing the new request.
    waiting_ = nullptr;
    std::string text = std::move(*arrived_);
    arrived_.reset();
    callback(std::move(text));
}

}  // namespace platform
