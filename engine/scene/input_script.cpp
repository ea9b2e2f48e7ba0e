/*
 * Turns the text of an input script into a time-ordered list of events and plays them into a
 * world. Loading reads the bytes and hands them to the parser, which takes each line through a
 * character check, comment removal, word splitting and the checks of its action. The first problem
 * throws, so a partly read script is never returned. The host then passes in the growing play
 * time, and a cursor kept in the script remembers how far it got, so each event is applied once.
 * Axis, button and key events go straight to the world's input; clicks, joystick and drags go to
 * the host's handlers.
 */
#include "engine/scene/input_script.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>

#include "engine/core/number_text.hpp"
#include "engine/scene/world.hpp"

namespace engine {

namespace {

// The views point into `line`, so they last only as long as the script's text. A '\r' counts as a
// space, which lets lines that end in "\r\n" read the same as plain ones.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Takes the whole word or fails: "1.5x" leaves a rest after the number and is refused, as are an
// empty word and a value that is not finite.
bool toNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    // One leading '+' is dropped before the digits are read, so "+1" means 1.
    if (s.front() == '+') s.remove_prefix(1);
    auto [p, ec] = readDecimal(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The length of the UTF-8 sequence at s[i], or 0 when the bytes there are not UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    // Two-byte forms start at 0xC2 because 0xC0 and 0xC1 could only begin overlong ASCII. The
    // masks keep the lead byte's payload: 5, 4 or 3 bits for a sequence of 2, 3 or 4 bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) n = 2, cp = b0 & 0x1F;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, cp = b0 & 0x0F;
        // Four lead bytes narrow the second byte's range: 0xE0 and 0xF0 raise the floor to shut
        // out overlong forms, 0xED lowers the ceiling to shut out surrogates, and 0xF4 lowers it
        // to end at U+10FFFF.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else return 0;
    // A sequence cut off by the end of the line is refused before its absent bytes would be read.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char b = byte(i + k);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
        // Each further byte adds six bits. For C2 A0 the lead leaves 0x02, which shifts to 0x80,
        // and 0x20 from the second byte makes 0xA0, the no-break space.
        cp = (cp << 6) | (b & 0x3F);
    }
    return n;
}

// Pads to at least four hex digits, so 0xA0 gives U+00A0. The longest result, U+10FFFF, takes 9
// bytes with its terminator and fits the buffer.
std::string codePoint(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// Characters an editor or a copy from a web page slips in that look like the ones meant.
struct LookAlike {
    char32_t cp;
    const char* name;
    const char* advice;
};
constexpr LookAlike kLookAlikes[] = {
    {0x0085, "NEXT LINE", "use a plain line break"},
    {0x00A0, "NO-BREAK SPACE", "use a plain space"},
    {0x00AD, "SOFT HYPHEN", "delete it"},
    {0x1680, "OGHAM SPACE MARK", "use a plain space"},
    {0x2000, "EN QUAD", "use a plain space"},
    {0x2001, "EM QUAD", "use a plain space"},
    {0x2002, "EN SPACE", "use a plain space"},
    {0x2003, "EM SPACE", "use a plain space"},
    {0x2004, "THREE-PER-EM SPACE", "use a plain space"},
    {0x2005, "FOUR-PER-EM SPACE", "use a plain space"},
    {0x2006, "SIX-PER-EM SPACE", "use a plain space"},
    {0x2007, "FIGURE SPACE", "use a plain space"},
    {0x2008, "PUNCTUATION SPACE", "use a plain space"},
    {0x2009, "THIN SPACE", "use a plain space"},
    {0x200A, "HAIR SPACE", "use a plain space"},
    {0x200B, "ZERO WIDTH SPACE", "delete it"},
    {0x200C, "ZERO WIDTH NON-JOINER", "delete it"},
    {0x200D, "ZERO WIDTH JOINER", "delete it"},
    {0x2010, "HYPHEN", "use a plain '-'"},
    {0x2011, "NON-BREAKING HYPHEN", "use a plain '-'"},
    {0x2012, "FIGURE DASH", "use a plain '-'"},
    {0x2013, "EN DASH", "use a plain '-'"},
    {0x2014, "EM DASH", "use a plain '-'"},
    {0x2028, "LINE SEPARATOR", "use a plain line break"},
    {0x2029, "PARAGRAPH SEPARATOR", "use a plain line break"},
    {0x202F, "NARROW NO-BREAK SPACE", "use a plain space"},
    {0x205F, "MEDIUM MATHEMATICAL SPACE", "use a plain space"},
    {0x2060, "WORD JOINER", "delete it"},
    {0x2212, "MINUS SIGN", "use a plain '-'"},
    {0x3000, "IDEOGRAPHIC SPACE", "use a plain space"},
    {0xFEFF, "ZERO WIDTH NO-BREAK SPACE", "delete it (a byte-order mark belongs only at the very start)"},
};

// Why a line cannot be read, or empty. Comments may hold any text; everything before the
// '#' is plain ASCII, so what a message echoes is what the parser saw.
std::string unreadable(std::string_view line) {
    bool comment = false;
    // Counts characters from 1, while `i` counts bytes, so one multi-byte character moves the
    // column by one.
    std::size_t column = 1;
    for (std::size_t i = 0; i < line.size(); ++column) {
        char32_t cp = 0;
        const std::size_t n = decodeUtf8(line, i, cp);
        auto at = [&] { return "column " + std::to_string(column) + ": "; };
        if (n == 0) {
            char buf[8];
            // The inner cast matters where char is signed: without it byte 0xFF would widen to
            // 0xFFFFFFFF and print as eight digits.
            std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(line[i])));
            return at() + "byte " + buf + " is not UTF-8; an input script is UTF-8 text";
        }
        i += n;
        if (cp == 0) return at() + "a NUL byte; an input script is text, not binary data";
        if (cp == '#') comment = true;
        // Control characters are refused inside comments too. U+0085 is left out here so that the
        // look-alike table can name it with its advice; within a comment it passes.
        if ((cp < 0x20 && cp != '\t' && cp != '\r') || (cp >= 0x7F && cp < 0xA0 && cp != 0x85))
            return at() + codePoint(cp) + " is a control character, not allowed in an input script";
        if (cp < 0x80 || comment) continue;
        for (const LookAlike& l : kLookAlikes)
            if (l.cp == cp) return at() + codePoint(cp) + " " + l.name + " is not allowed; " + l.advice;
        return at() + codePoint(cp) + " is not allowed outside a comment; times, actions and names are plain ASCII";
    }
    return {};
}

}  // namespace

namespace {

// Where the first `maxChars` characters of `text` end, never inside a character.
std::size_t cutAt(std::string_view text, std::size_t maxChars) {
    std::size_t end = 0;
    for (std::size_t chars = 0; end < text.size() && chars < maxChars; ++chars) {
        ++end;  // then past the continuation bytes of the same character
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return end;
}

// The size is that of the whole text in bytes, although the cut itself is counted in characters.
std::string cutNote(std::string_view text) { return "... (" + std::to_string(text.size()) + " bytes)"; }

}  // namespace

// With maxChars = 3, "joystick" becomes "joy... (8 bytes)"; a text of three characters or fewer
// comes back unchanged.
std::string excerpt(std::string_view text, std::size_t maxChars) {
    const std::size_t end = cutAt(text, maxChars);
    if (end == text.size()) return std::string(text);
    return std::string(text.substr(0, end)) + cutNote(text);
}

// The size note stays outside the quotes, so it cannot be taken for part of the text: 'joy'... (8
// bytes).
std::string quoted(std::string_view text, std::size_t maxChars) {
    const std::size_t end = cutAt(text, maxChars);
    std::string shown;
    shown.reserve(end + 2);
    shown.append(1, '\'').append(text.substr(0, end)).append(1, '\'');
    if (end != text.size()) shown += cutNote(text);
    return shown;
}

InputScript InputScript::parse(std::string_view text, const std::string& fileName) {
    InputScript script;
    script.fileName_ = fileName;
    int lineNo = 0;
    double last = 0;
    std::size_t pos = 0;
    // Some editors start a UTF-8 file with a byte-order mark; it is no part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) pos = 3;
    // The `<=` gives an empty text, or the empty piece after a final newline, one pass as a blank
    // line. A file without events is therefore a valid script.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Builds the error and leaves the throw to its user. It captures lineNo by reference, so
        // it names the line being read.
        auto fail = [&](const std::string& msg) -> InputScriptError {
            return InputScriptError(fileName + ":" + std::to_string(lineNo) + ": " + msg);
        };
        // This must see the line before its comment is cut off, because comments have to be valid
        // UTF-8 as well.
        if (std::string problem = unreadable(line); !problem.empty()) throw fail(problem);
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        InputEvent ev;
        ev.line = lineNo;
        if (!toNumber(w[0], ev.time) || ev.time < 0) throw fail("expected a time in seconds, found " + quoted(w[0]));
        if (ev.time > kLongestTime)
            throw fail("time " + excerpt(w[0]) + " is past the longest a script may run, 86400 s (a day of play)");
        // Equal times are allowed and keep their order in the file. Sorted times are what let
        // applyDue stop at the first event that is not yet due, and endTime read just the last
        // one.
        if (ev.time < last) throw fail("time " + excerpt(w[0]) + " is before the previous event's");
        last = ev.time;
        if (w.size() < 2) throw fail("expected an action after the time");
        std::string_view action = w[1];
        // `n` counts the words after the action: "0.5 axis Horizontal 1" has four words and passes
        // with n = 2. Each action calls this before it touches w[2] or beyond, which keeps those
        // reads in range.
        auto expectArgs = [&](std::size_t n, const char* form) {
            if (w.size() != n + 2) throw fail(std::string("expected: ") + form);
        };
        auto number = [&](std::string_view s, const char* what) {
            double d;
            if (!toNumber(s, d)) throw fail(std::string("expected ") + what + ", found " + quoted(s));
            return d;
        };
        if (action == "axis") {
            expectArgs(2, "axis Horizontal|Vertical -1|0|1");
            if (w[2] != "Horizontal" && w[2] != "Vertical") throw fail("unknown axis " + quoted(w[2]));
            double v = number(w[3], "an axis value");
            // The comparison is exact, so 0.5 is refused while "1.0" and "+1" both count as 1.
            if (v != -1 && v != 0 && v != 1) throw fail("a raw axis is -1, 0 or 1");
            ev.kind = InputEvent::Kind::Axis;
            ev.name = std::string(w[2]);
            ev.x = static_cast<float>(v);
        } else if (action == "press") {
            expectArgs(1, "press Jump|Fire1");
            if (w[2] != "Jump" && w[2] != "Fire1") throw fail("unknown button " + quoted(w[2]));
            ev.kind = InputEvent::Kind::Press;
            ev.name = std::string(w[2]);
        } else if (action == "key") {
            expectArgs(1, "key space");
            if (w[2] != "space") throw fail("unknown key " + quoted(w[2]));
            ev.kind = InputEvent::Kind::Key;
            ev.name = std::string(w[2]);
        } else if (action == "click") {
            // A path is a single word, since blanks separate words. It is not looked up here,
            // because parsing has no world to search.
            expectArgs(1, "click PATH");
            ev.kind = InputEvent::Kind::Click;
            ev.name = std::string(w[2]);
        } else if (action == "joystick") {
            expectArgs(2, "joystick X Y");
            double x = number(w[2], "a joystick x"), y = number(w[3], "a joystick y");
            // toNumber has already refused NaN, so these comparisons catch every value out of
            // range; the ends -1 and 1 are allowed.
            if (x < -1 || x > 1 || y < -1 || y > 1) throw fail("joystick values are in -1..1");
            ev.kind = InputEvent::Kind::Joystick;
            ev.x = static_cast<float>(x);
            ev.y = static_cast<float>(y);
        } else if (action == "drag") {
            expectArgs(3, "drag PATH DX DY");
            double dx = number(w[3], "a distance across in design pixels"),
                   dy = number(w[4], "a distance down in design pixels");
            // The limit holds for each direction by itself, and exactly 100000 or -100000 still
            // passes.
            if (std::abs(dx) > kLongestDrag || std::abs(dy) > kLongestDrag)
                throw fail("a drag goes at most 100000 design pixels each way");
            ev.kind = InputEvent::Kind::Drag;
            ev.name = std::string(w[2]);
            ev.x = static_cast<float>(dx);
            ev.y = static_cast<float>(dy);
        } else {
            throw fail("unknown action " + quoted(action));
        }
        script.events_.push_back(std::move(ev));
        if (end == text.size()) break;
    }
    return script;
}

InputScript InputScript::load(const std::filesystem::path& file) {
    auto refuse = [&](const std::string& why) { return InputScriptError(file.string() + ": " + why); };
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // The error_code form of status does not throw its own exception for a file system failure, so
    // the caller gets an InputScriptError that starts with the path.
    if (ec) throw refuse("cannot read the input script: " + ec.message());
    // A folder opens like a file and reads as empty, which would play as a script with no events.
    if (std::filesystem::is_directory(status)) throw refuse("is a folder, not an input script");
    // Binary mode keeps the bytes as they are on disk, so the character check judges the file's
    // real content on every platform.
    std::ifstream in(file, std::ios::binary);
    // The stream does not hold the reason for a failed open, so errno is read at once, before
    // another call can overwrite it.
    if (!in) throw refuse("cannot read the input script: " + std::error_code(errno, std::generic_category()).message());
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw refuse("cannot read the input script: a read failed");
    return parse(text, file.string());
}

void InputScript::applyDue(World& world, double playTime, const Handlers& handlers) {
    // A small tolerance so an event at 1.0 lands on the frame that starts at 60 × 1/60.
    while (next_ < events_.size() && events_[next_].time <= playTime + 1e-9) {
        // The cursor moves on before the event acts, so an event whose handler throws counts as
        // applied and is not repeated by the next call. A late call catches up by applying all due
        // events in file order.
        const InputEvent& ev = events_[next_++];
        switch (ev.kind) {
            case InputEvent::Kind::Axis: world.input().setAxis(ev.name, ev.x); break;
            case InputEvent::Kind::Press: world.input().pressButton(ev.name); break;
            case InputEvent::Kind::Key: world.input().pressKey(ev.name); break;
            case InputEvent::Kind::Click:
                // Without a handler the event does nothing but is still used up, so finished() can
                // become true; the same goes for joystick and drag.
                if (handlers.click) handlers.click(ev);
                break;
            case InputEvent::Kind::Joystick:
                if (handlers.joystick) handlers.joystick(ev);
                break;
            case InputEvent::Kind::Drag:
                if (handlers.drag) handlers.drag(ev);
                break;
        }
    }
}

}  // namespace engine
