#pragma once
// How a screen text sits in its box, worked out without a window: the screens' typeface
// measured from a table of its advances, so what a headless run calls too wide is what
// the window would draw too wide.
//
// A text is drawn at twice its fontSize in design pixels (sizes are of the design screen,
// and read small on a phone held at arm's length), never taller than 0.8 of its box, and
// never smaller than kTextFloor. A text that does not fit on one line at that size first
// shrinks, down to the floor; then it wraps between words, at the largest size whose
// lines fit; and as a last resort its last line is cut with an ellipsis, and the text is
// marked overflow.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Text;

// The smallest size a screen text is drawn at, in design pixels: 12 CSS pixels tall on a
// phone's 844 x 390 viewport, where a design pixel is 390 / 1080 of one.
inline constexpr float kTextFloor = 34;
// From one line's top to the next one's, in units of the size.
inline constexpr float kLineSpacing = 1.1f;
// Where a text is cut.
inline constexpr std::string_view kEllipsis = "\u2026";

// The code points of a UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

// The width of one line `pixels` tall in the screens' typeface (DejaVu Sans Bold), as
// the renderer lays it out: a character the typeface lacks is drawn, and measured, as '?'.
float lineWidth(std::string_view line, float pixels);

// Whether the typeface table knows a code point: the renderer bakes exactly these.
bool hasGlyph(std::uint32_t codepoint);
// Every code point of the table, for a renderer that bakes them and a test that holds
// the table to the font file.
const std::vector<std::uint32_t>& glyphCodepoints();

struct TextFit {
    float pixels = 0;                // the size every line is drawn at
    std::vector<std::string> lines;  // top to bottom
    bool overflow = false;           // cut with an ellipsis: the text does not fit its box
    // The block's size, the longest line by the lines' height.
    float width = 0, height = 0;
};

// Lays `text` (lines split at '\n') into a box `width` x `height` starting from `pixels`.
TextFit fitText(std::string_view text, float pixels, float width, float height);

// A widget's text in its own box: the rectangle of its object or, without one, of the
// nearest object above it that has one (the design screen's 1920 x 1080 when none has).
TextFit fitText(const Text& text);
// That box's size, in design pixels.
struct TextBox {
    float width = 0, height = 0;
};
TextBox textBox(const Text& text);

}  // namespace engine
