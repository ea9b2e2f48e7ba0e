/*
 * Lays out screen text without a window or a font file, from built-in tables of advance widths.
 * lineWidth() decodes a line and sums its advances, and the layout steps measure widths through
 * it. fitText() tries whole lines shrunk, then wrapped words, then cut lines, and finish() packs
 * the first layout accepted. The splitting helpers return views into the caller's text, while the
 * TextFit handed back owns its strings. The list of code points, built once, is the only thing
 * kept between calls.
 */
#include "engine/ui/text_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/ui.hpp"

namespace engine {

namespace {

// DejaVu Sans Bold's advance widths in font units, and its height (ascent less descent),
// which stb_truetype scales to the pixel size: printable ASCII from the space, then
// Latin-1 from the no-break space.
constexpr float kUnitsPerPixelHeight = 2384;
// The index is the code point less 32, so an entry added or dropped in the middle shifts the
// widths after it. 'A' is 65, entry 33: 1585.
constexpr std::array<std::uint16_t, 95> kAscii = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936,  748,  936,  1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362, 702,  2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716};
// The index is the code point less 160: U+00E9 is entry 73, 1389, as wide as the plain 'e'.
constexpr std::array<std::uint16_t, 96> kLatin1 = {
    713,  934,  1425, 1425, 1303, 1425, 748,  1024, 1024, 2048, 1155, 1323, 1716, 850,  2048, 1024,
    1024, 1716, 897,  897,  1024, 1507, 1303, 778,  1024, 897,  1155, 1323, 2120, 2120, 2120, 1188,
    1585, 1585, 1585, 1585, 1585, 1585, 2222, 1503, 1399, 1399, 1399, 1399, 762,  762,  762,  762,
    1716, 1714, 1741, 1741, 1741, 1741, 1741, 1716, 1741, 1663, 1663, 1663, 1663, 1483, 1511, 1473,
    1382, 1382, 1382, 1382, 1382, 1382, 2146, 1214, 1389, 1389, 1389, 1389, 702,  702,  702,  702,
    1407, 1458, 1407, 1407, 1407, 1407, 1407, 1716, 1407, 1458, 1458, 1458, 1458, 1335, 1466, 1335};
// The symbols the buttons draw as icons (swords, a dash, square, triangle, circle, heart,
// play, pause, star, lightning), the replacement character and the ellipsis.
struct Symbol {
    std::uint32_t codepoint;
    std::uint16_t advance;
};
constexpr std::array<Symbol, 12> kSymbols = {{{0x2694, 1836},
                                              {0x25A0, 1935},
                                              {0x25B2, 1575},
                                              {0x25CF, 1787},
                                              {0x2665, 1836},
                                              {0x25B6, 1575},
                                              {0x275A, 1716},
                                              {0x2605, 1836},
                                              {0x26A1, 1438},
                                              {0xFFFD, 2280},
                                              {0x2026, 2048},
                                              {0x00BB, 1323}}};

// Code points 127 to 159 and those below 32, a tab among them, fall through both ranges and the
// symbols, and so count as '?', 1188 units.
int advanceUnits(std::uint32_t cp) {
    if (cp >= 32 && cp < 127) return kAscii[cp - 32];
    if (cp >= 160 && cp < 256) return kLatin1[cp - 160];
    for (const Symbol& s : kSymbols)
        if (s.codepoint == cp) return s.advance;
    return kAscii['?' - 32];
}

// Gives at least one line, even for an empty text, and a '\n' at the end adds an empty one: "a\n"
// becomes "a" and "".
std::vector<std::string_view> splitLines(std::string_view s) {
    std::vector<std::string_view> lines;
    while (true) {
        const auto nl = s.find('\n');
        lines.push_back(s.substr(0, nl));
        if (nl == std::string_view::npos) return lines;
        s = s.substr(nl + 1);
    }
}

// Only the plain space separates words. Runs of spaces count as one and those at the ends vanish,
// so an all-space text has no words.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The first line takes the full size and each later one kLineSpacing of it: three lines at 34 are
// 34 * 3.2 = 108.8 tall. Zero lines are answered apart because lines - 1 is unsigned and would
// wrap round.
float blockHeight(std::size_t lines, float pixels) {
    return lines == 0 ? 0 : pixels * (1 + kLineSpacing * static_cast<float>(lines - 1));
}

// Rounding in the sums must not call a text that just fits too wide.
constexpr float kSlack = 0.01f;

// Greedy wrapping of every paragraph at `width`; a word wider than the box has a line of
// its own, too wide.
std::vector<std::string> wrap(const std::vector<std::string_view>& paragraphs, float pixels, float width) {
    std::vector<std::string> out;
    for (std::string_view p : paragraphs) {
        std::string line;
        for (std::string_view w : words(p)) {
            std::string longer = line.empty() ? std::string(w) : line + " " + std::string(w);
            // The first word of a line is taken whatever its width; without the empty test a word
            // too wide would push an empty line ahead of itself.
            if (!line.empty() && lineWidth(longer, pixels) > width + kSlack) {
                out.push_back(std::move(line));
                line = std::string(w);
            } else {
                line = std::move(longer);
            }
        }
        // Also reached with no words at all, so a blank paragraph keeps its line.
        out.push_back(std::move(line));
    }
    return out;
}

bool fits(const std::vector<std::string>& lines, float pixels, float width, float height) {
    if (blockHeight(lines.size(), pixels) > height + kSlack) return false;
    return std::all_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return lineWidth(l, pixels) <= width + kSlack; });
}

// Drops whole UTF-8 characters from the end until the line and an ellipsis fit.
std::string cut(std::string line, float pixels, float width) {
    // The ellipsis is measured with the line on each round. If nothing of the line is left, the
    // ellipsis is returned alone, even where the box is narrower than that.
    while (!line.empty() && lineWidth(line + std::string(kEllipsis), pixels) > width + kSlack) {
        std::size_t i = line.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) --i;
        line.erase(i);
        while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    return line + std::string(kEllipsis);
}

TextFit finish(std::vector<std::string> lines, float pixels, bool overflow) {
    TextFit f;
    f.pixels = pixels;
    f.overflow = overflow;
    for (const std::string& l : lines) f.width = std::max(f.width, lineWidth(l, pixels));
    f.height = blockHeight(lines.size(), pixels);
    f.lines = std::move(lines);
    return f;
}

}  // namespace

std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length. A continuation byte in first place, or
        // 0xF8 and above, gives 0.
        const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the first byte. For E2 80 A6 that is 2, then 0x80 after the
        // second byte and 0x2026 after the third.
        std::uint32_t cp = len == 1 ? b : b & (0x7Fu >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c >> 6) != 2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // A broken sequence gives up only its first byte, so the text after it is still read: C3
        // 41 becomes U+FFFD and 'A'.
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

// Must accept the same ranges and symbols as advanceUnits(), or a character would be baked at one
// width and measured at another.
bool hasGlyph(std::uint32_t cp) {
    if ((cp >= 32 && cp < 127) || (cp >= 160 && cp < 256)) return true;
    return std::any_of(kSymbols.begin(), kSymbols.end(), [cp](const Symbol& s) { return s.codepoint == cp; });
}

const std::vector<std::uint32_t>& glyphCodepoints() {
    static const std::vector<std::uint32_t> all = [] {
        std::vector<std::uint32_t> v;
        for (std::uint32_t c = 32; c < 127; ++c) v.push_back(c);
        for (std::uint32_t c = 160; c < 256; ++c) v.push_back(c);
        // Symbols below 256 are in the list already from the Latin-1 loop, as U+00BB is; skipping
        // them keeps the code points unique.
        for (const Symbol& s : kSymbols)
            if (s.codepoint >= 256) v.push_back(s.codepoint);
        return v;
    }();
    return all;
}

// The sum is in whole font units and scaled once, so a width grows in proportion to the size;
// fitText() relies on that. "A" at 34 pixels is 1585 * 34 / 2384, about 22.6.
float lineWidth(std::string_view line, float pixels) {
    long units = 0;
    for (std::uint32_t cp : decodeUtf8(line)) units += advanceUnits(cp);
    return static_cast<float>(units) * pixels / kUnitsPerPixelHeight;
}

TextFit fitText(std::string_view text, float pixels, float width, float height) {
    // The floor is applied last and wins over the box: a height of 30 caps the size at 24, which
    // is raised to 34.
    const float nominal = std::max(std::min(pixels, 0.8f * height), kTextFloor);
    const std::vector<std::string_view> paragraphs = splitLines(text);
    // Copies keep the spacing as given, unlike wrapped lines, which are joined again with single
    // spaces.
    std::vector<std::string> asGiven(paragraphs.begin(), paragraphs.end());
    if (text.empty()) return finish({}, nominal, false);

    // Shrunk, each line whole: the size is a straight ratio of the widest line's width.
    float perPixel = 0;
    for (std::string_view p : paragraphs) perPixel = std::max(perPixel, lineWidth(p, 1));
    // Two lines in a height of 100 allow 100 / 2.1, about 47.6. The division is sound because
    // splitLines() gives at least one line.
    float shrunk = std::min(nominal, height / blockHeight(paragraphs.size(), 1));
    // perPixel is 0 when the lines are all empty, as in "\n"; then only the height limits the
    // size.
    if (perPixel > 0) shrunk = std::min(shrunk, width / perPixel);
    if (shrunk >= kTextFloor && fits(asGiven, shrunk, width, height)) return finish(std::move(asGiven), shrunk, false);

    // Wrapped, a pixel at a time down to the floor.
    for (float px = nominal;; px = std::max(kTextFloor, px - 1)) {
        std::vector<std::string> lines = wrap(paragraphs, px, width);
        if (fits(lines, px, width, height)) return finish(std::move(lines), px, false);
        // The step is clamped to the floor, so the floor itself is tried before giving up: 35.5,
        // 34.5, 34.
        if (px <= kTextFloor) break;
    }

    // Cut: the lines the box has room for, the last of them (and any too wide) ending in
    // an ellipsis.
    std::vector<std::string> lines = wrap(paragraphs, kTextFloor, width);
    // One line is kept even in a box too low for it. A height of 80 has room for two lines (71.4)
    // but not three (108.8).
    std::size_t room = 1;
    while (blockHeight(room + 1, kTextFloor) <= height + kSlack) ++room;
    if (lines.size() > room) {
        lines.resize(room);
        // This line gets an ellipsis even if it fits, since text after it was dropped.
        lines.back() = cut(lines.back(), kTextFloor, width);
    }
    for (std::string& l : lines)
        if (lineWidth(l, kTextFloor) > width + kSlack) l = cut(l, kTextFloor, width);
    return finish(std::move(lines), kTextFloor, true);
}

TextBox textBox(const Text& text) {
    for (const GameObject* o = &text.gameObject(); o; o = o->parent())
        if (const LayoutRect* r = o->getComponent<LayoutRect>()) return {r->width(), r->height()};
    return {1920, 1080};
}

TextFit fitText(const Text& text) {
    const TextBox box = textBox(text);
    return fitText(text.text(), static_cast<float>(text.fontSize()) * 2, box.width, box.height);
}

}  // namespace engine
