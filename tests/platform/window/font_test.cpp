// The typeface the window draws with against the measure a headless run uses: a text
// called too wide without a window must be the text drawn too wide in one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/text_fit.hpp"
#include "platform/gl/font.hpp"

namespace fonttest {

std::string utf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

TEST(Typeface, EveryCharacterIsAsWideDrawnAsMeasuredHeadless) {
    const platform::Font font(GATEFALL_FONT);
    for (float px : {12.0f, 34.0f, 56.0f, 90.0f})
        for (std::uint32_t cp : engine::glyphCodepoints()) {
            const std::string s = utf8(cp);
            EXPECT_NEAR(font.layout(s, px, 0, 0, nullptr), engine::lineWidth(s, px), 0.01f * px)
                << "U+" << std::hex << cp << " at " << px;
        }
    for (const char* line : {"No tienes monedas suficientes", "Toca una casilla\u2026", "Campaña \u2694 ¿Sí?", "\u4e00"})
        EXPECT_NEAR(font.layout(line, 40, 0, 0, nullptr), engine::lineWidth(line, 40), 0.5f) << line;
}

}  // namespace fonttest
