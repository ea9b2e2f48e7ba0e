/*
 * Bakes a font file into one alpha atlas and lays out lines of text from it. The constructor does
 * all the loading and packing and throws when a step fails, so a Font that exists has its atlas
 * and glyph table filled. layout then looks each code point up through glyph and scales the baked
 * measures to the size asked for.
 */
#include "platform/gl/font.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stb_truetype.h>

#include "engine/ui/text_fit.hpp"

namespace platform {

std::vector<std::uint32_t> decodeUtf8(std::string_view s) { return engine::decodeUtf8(s); }

namespace {

// Beyond Latin-1, the symbols the buttons draw and the ellipsis that ends a cut text:
// exactly those the headless measure knows, so a text measures as it is drawn.
std::vector<int> symbols() {
    std::vector<int> out;
    // Code points below 256 are left to the two fixed ranges the constructor packs.
    for (std::uint32_t cp : engine::glyphCodepoints())
        if (cp >= 256) out.push_back(static_cast<int>(cp));
    return out;
}

}  // namespace

Font::Font(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // In blocks: through a stream iterator the font went a byte at a time, a long part of
    // opening a browser page's canvas.
    std::vector<unsigned char> data;
    char block[1 << 14];
    // The last read comes up short and fails, yet gcount still holds its bytes: a file of 40000
    // arrives as 16384, 16384 and 7232.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        data.insert(data.end(), block, block + static_cast<std::size_t>(in.gcount()));
    stbtt_fontinfo info;
    // `info` points into `data`, which must therefore live until the metrics are read below.
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        throw std::runtime_error("cannot read the font " + path + " (Debian's fonts-dejavu-core installs it)");

    atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    const std::vector<int> codepoints = symbols();
    // 95 characters from 32 to 126 and 96 from 160 to 255; the control codes between them are left
    // out.
    std::vector<stbtt_packedchar> ascii(95), latin(96), symbolChars(codepoints.size());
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
    // A list of code points takes the place of a first one and a count; stb's field is not const,
    // hence the cast.
    ranges[2].array_of_unicode_codepoints = const_cast<int*>(codepoints.data());
    ranges[2].num_chars = static_cast<int>(codepoints.size());
    ranges[2].chardata_for_range = symbolChars.data();

    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas_.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr))
        throw std::runtime_error("cannot bake the font " + path);
    stbtt_PackSetOversampling(&pc, 1, 1);
    const int packed = stbtt_PackFontRanges(&pc, data.data(), 0, ranges, 3);
    stbtt_PackEnd(&pc);
    // Checked after PackEnd, so the packer's memory is freed before the throw.
    if (!packed) throw std::runtime_error("the font " + path + " does not fit its atlas");

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, kBakePixels);

    auto add = [this](std::uint32_t cp, const stbtt_packedchar& c) {
        const float inv = 1.0f / kAtlasSize;
        // Atlas corners become 0..1, so pixel 512 of 1024 is 0.5; offsets and advance stay at bake
        // size.
        glyphs_[cp] = {c.xoff, c.yoff, c.xoff2, c.yoff2, c.x0 * inv, c.y0 * inv, c.x1 * inv, c.y1 * inv, c.xadvance};
    };
    for (std::uint32_t i = 0; i < 95; ++i) add(32 + i, ascii[i]);
    for (std::uint32_t i = 0; i < 96; ++i) add(160 + i, latin[i]);
    for (std::size_t i = 0; i < codepoints.size(); ++i) add(static_cast<std::uint32_t>(codepoints[i]), symbolChars[i]);
}

const Font::Glyph* Font::glyph(std::uint32_t cp) const {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
    // '?' is in the first packed range, so it stands in for whatever the table lacks.
    auto it = glyphs_.find('?');
    return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::layout(std::string_view text, float pixels, float x, float y, std::vector<Quad>* out) const {
    // At 28 pixels k is 0.5, and a baked advance of 30 moves the pen by 15.
    const float k = pixels / kBakePixels;
    float pen = 0;
    // The line's box is `pixels` tall; glyphs hang from the ascent line.
    const float baseline = y + ascent_ * k * 0.92f;
    for (std::uint32_t cp : decodeUtf8(text)) {
        const Glyph* g = glyph(cp);
        if (!g) continue;
        // A glyph without width gives no quad but still moves the pen.
        if (out && g->x1 > g->x0)
            out->push_back({x + pen + g->x0 * k, baseline + g->y0 * k, x + pen + g->x1 * k, baseline + g->y1 * k, g->u0,
                            g->v0, g->u1, g->v1});
        pen += g->advance * k;
    }
    return pen;
}

}  // namespace platform
