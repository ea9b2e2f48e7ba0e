#include "platform/gl/font.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stb_truetype.h>

namespace platform {

namespace {

// The symbols the buttons draw: swords, a dash, square, triangle, circle, heart, play, pause.
const int kSymbols[] = {0x2694, 0x00BB, 0x25A0, 0x25B2, 0x25CF, 0x2665, 0x25B6, 0x275A, 0x2605, 0x26A1, 0xFFFD};

}  // namespace

std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::uint32_t cp = len == 1 ? b : b & (0x7Fu >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c >> 6) != 2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

Font::Font(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // In blocks: through a stream iterator the font went a byte at a time, a long part of
    // opening a browser page's canvas.
    std::vector<unsigned char> data;
    char block[1 << 14];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        data.insert(data.end(), block, block + static_cast<std::size_t>(in.gcount()));
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        throw std::runtime_error("cannot read the font " + path + " (Debian's fonts-dejavu-core installs it)");

    atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    std::vector<stbtt_packedchar> ascii(95), latin(96), symbols(std::size(kSymbols));
    stbtt_pack_range ranges[3] = {};
    ranges[0].font_size = kBakePixels;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii.data();
    ranges[1].font_size = kBakePixels;
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin.data();
    ranges[2].font_size = kBakePixels;
    ranges[2].array_of_unicode_codepoints = const_cast<int*>(kSymbols);
    ranges[2].num_chars = static_cast<int>(std::size(kSymbols));
    ranges[2].chardata_for_range = symbols.data();

    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas_.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr))
        throw std::runtime_error("cannot bake the font " + path);
    stbtt_PackSetOversampling(&pc, 1, 1);
    const int packed = stbtt_PackFontRanges(&pc, data.data(), 0, ranges, 3);
    stbtt_PackEnd(&pc);
    if (!packed) throw std::runtime_error("the font " + path + " does not fit its atlas");

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, kBakePixels);

    auto add = [this](std::uint32_t cp, const stbtt_packedchar& c) {
        const float inv = 1.0f / kAtlasSize;
        glyphs_[cp] = {c.xoff, c.yoff, c.xoff2, c.yoff2, c.x0 * inv, c.y0 * inv, c.x1 * inv, c.y1 * inv, c.xadvance};
    };
    for (std::uint32_t i = 0; i < 95; ++i) add(32 + i, ascii[i]);
    for (std::uint32_t i = 0; i < 96; ++i) add(160 + i, latin[i]);
    for (std::size_t i = 0; i < std::size(kSymbols); ++i) add(static_cast<std::uint32_t>(kSymbols[i]), symbols[i]);
}

const Font::Glyph* Font::glyph(std::uint32_t cp) const {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
    auto it = glyphs_.find('?');
    return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::layout(std::string_view text, float pixels, float x, float y, std::vector<Quad>* out) const {
    const float k = pixels / kBakePixels;
    float pen = 0;
    // The line's box is `pixels` tall; glyphs hang from the ascent line.
    const float baseline = y + ascent_ * k * 0.92f;
    for (std::uint32_t cp : decodeUtf8(text)) {
        const Glyph* g = glyph(cp);
        if (!g) continue;
        if (out && g->x1 > g->x0)
            out->push_back({x + pen + g->x0 * k, baseline + g->y0 * k, x + pen + g->x1 * k, baseline + g->y1 * k, g->u0,
                            g->v0, g->u1, g->v1});
        pen += g->advance * k;
    }
    return pen;
}

}  // namespace platform
