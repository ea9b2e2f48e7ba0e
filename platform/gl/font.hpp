#pragma once
// The screens' typeface, baked once into an alpha atlas with stb_truetype: printable
// ASCII, Latin-1 (the Spanish texts' accents, ñ, ¿ and ¡) and the few symbols the buttons
// use as icons. Laying out a text gives textured quads in pixels.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class Font {
public:
    static constexpr int kAtlasSize = 1024;
    static constexpr float kBakePixels = 56;

    // Throws std::runtime_error naming the file when it cannot be read or is no font.
    explicit Font(const std::string& path);

    const std::vector<std::uint8_t>& atlas() const { return atlas_; }

    struct Quad {
        float x0, y0, x1, y1;  // pixels, y down
        float u0, v0, u1, v1;
    };
    // Lays out one line of UTF-8 text `pixels` tall with its top at (x, y); returns its
    // width. Characters the atlas lacks show as '?'. `out` may be null to measure only.
    float layout(std::string_view text, float pixels, float x, float y, std::vector<Quad>* out) const;

private:
    struct Glyph {
        float x0, y0, x1, y1;  // offsets from the pen at bake size
        float u0, v0, u1, v1;
        float advance;
    };
    const Glyph* glyph(std::uint32_t codepoint) const;

    std::vector<std::uint8_t> atlas_;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    float ascent_ = 0;  // at bake size
};

// The code points of a UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

}  // namespace platform
