/*
 * Draws one frame of the world with OpenGL ES: solid shapes, lines and blended shapes first, then
 * the minimap, then everything flat as a single batch of triangles. Renderer forwards to Impl,
 * which owns the GL objects, while Painter turns bars, labels and screens into vertices in
 * painting order. The programs are started in Impl's constructor and must pass checkPrograms
 * before a draw, which render sees to itself. Instances are uploaded once a frame, solid ones
 * first, and the minimap draws that solid part again, so the buffer must stay as it is until then.
 */
#include "platform/gl/renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/world.hpp"
#include "engine/ui/text_fit.hpp"
#include "engine/ui/ui.hpp"
#include "platform/gl/font.hpp"
#include "platform/gl/gl_api.hpp"
#include "platform/view/scene_view.hpp"
#include "platform/view/screen_layout.hpp"
#include "platform/view/touch_router.hpp"

namespace platform {

using engine::Color;

namespace {

// ---- shaders ----

// Lit per vertex from one face normal per facet: flat, cheap, and it reads on a phone.
const char* kSceneVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iGlow;
uniform mat4 uViewProj;
uniform vec3 uToLight;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 vColor;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 wp = m * vec4(aPos, 1.0);
    // The inverse transpose of rotation * scale, without inverting: divide by the squared scales.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    float sun = max(dot(n, uToLight), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = iColor.rgb * (0.30 + 0.28 * sky + 0.62 * sun);
    lit = mix(lit, iColor.rgb * 1.1, iGlow);
    float fog = clamp((distance(wp.xyz, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 0.8);
    vColor = vec4(mix(lit, uFogColor, fog), iColor.a);
    gl_Position = uViewProj * wp;
}
)";

// Shared by the scene and line programs: both vertex shaders hand over a finished colour, so
// nothing is left to work out per pixel.
const char* kColorFS = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Line ends arrive in world space with their own colour, so there is no model matrix, light or fog
// here.
const char* kLineVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

// One shader for every widget: text from the atlas, or a rounded rectangle or ring made
// from its distance field, so the whole screen is one draw in painting order.
const char* kUiVS = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec4 vShape;
void main() {
    vUV = aUV; vColor = aColor; vShape = aShape;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Shape coordinates run from -1 to 1, with x stretched by width / height: a 200 x 100 rectangle is
// 4 x 2 units, and a radius of 1 is half its height. A ring of thickness t folds the distance so
// that it is negative from the edge to 2t inside. As the height spans 2 units, that band is t
// times the height in pixels: 0.04 on a circle 200 high is 8 pixels.
const char* kUiFS = R"(#version 300 es
precision mediump float;
uniform sampler2D uAtlas;
in vec2 vUV;
in vec4 vColor;
in vec4 vShape;   // 0 for text, below 0 flat, else the shape's height in pixels; corner radius, width / height, ring thickness
out vec4 outColor;
void main() {
    float a;
    if (vShape.x < -0.5) {
        a = 1.0;
    } else if (vShape.x < 0.5) {
        a = texture(uAtlas, vUV).r;
    } else {
        // Half a pixel of the shape's own units: its height spans 2 of them. (Cheaper than
        // derivatives on a software renderer.)
        vec2 p = vec2(vUV.x * vShape.z, vUV.y);
        vec2 halfSize = vec2(vShape.z, 1.0);
        float r = min(vShape.y, min(vShape.z, 1.0));
        vec2 q = abs(p) - (halfSize - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        if (vShape.w > 0.0) d = abs(d + vShape.w) - vShape.w;
        float w = 1.0 / vShape.x;
        a = 1.0 - smoothstep(-w, w, d);
    }
    outColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// A program's shaders compiled and linked without waiting on any of it: in a browser each
// status asked for is a round trip to the GPU process that waits for its compiler, so the
// programs are all started first and checked together (checkProgram).
struct StartedProgram {
    // The shader names are kept beside the program because checkProgram needs them for the compile
    // logs and then deletes them.
    GLuint program, vertex, fragment;
};

StartedProgram startProgram(const char* vs, const char* fs) {
    StartedProgram started{glCreateProgram(), glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    for (auto [shader, src] : {std::pair{started.vertex, vs}, std::pair{started.fragment, fs}}) {
        glShaderSource(shader, 1, &src, nullptr);
        glCompileShader(shader);
        glAttachShader(started.program, shader);
    }
    // Linked without looking at the compile results: a shader that failed makes the link fail, and
    // checkProgram finds out which one it was.
    glLinkProgram(started.program);
    return started;
}

// Asks for the link status alone while all is well. After a failure the first shader that did not
// compile gives the message, and if both compiled the link log does. The shaders are deleted
// either way and the program too on failure, so a StartedProgram can be checked just once.
GLuint checkProgram(const StartedProgram& started) {
    GLint ok = 0;
    glGetProgramiv(started.program, GL_LINK_STATUS, &ok);
    std::string problem;
    if (!ok) {
        char log[2048];
        for (GLuint shader : {started.vertex, started.fragment}) {
            GLint compiled = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            if (!compiled && problem.empty()) {
                glGetShaderInfoLog(shader, sizeof log, nullptr, log);
                problem = std::string("a shader does not compile: ") + log;
            }
        }
        if (problem.empty()) {
            glGetProgramInfoLog(started.program, sizeof log, nullptr, log);
            problem = std::string("shaders do not link: ") + log;
        }
    }
    glDeleteShader(started.vertex);
    glDeleteShader(started.fragment);
    if (!ok) {
        glDeleteProgram(started.program);
        throw std::runtime_error(problem);
    }
    return started.program;
}

// Read by the GPU as four attributes, of 2, 2, 4 and 4 floats, at the offsets of x, u, r and mode.
// Each group must stay together and in this order, or the pointers set in Impl's constructor no
// longer fit.
struct UiVertex {
    float x, y, u, v;
    float r, g, b, a;
    float mode, radius, aspect, ring;
};

// Both the clear colour and the fog colour, so that far shapes fade into the background behind
// them.
constexpr Color kSky{0.58f, 0.72f, 0.85f, 1};

Color grey(Color c) {
    // Brightness squeezed into the middle of the range: black comes out at 0.25 and white at 0.75,
    // so a disabled button is neither lost in the dark nor as bright as a live one.
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const float g = 0.25f + 0.5f * l;
    return {g, g, g, c.a * 0.75f};
}

// ---- the screens, painted as quads ----

class Painter {
public:
    // Keeps a reference, so the font must outlive the painter.
    explicit Painter(const Font& font) : font_(font) {}
    // Three vertices a triangle, in the order painted; they are drawn without a depth test, so
    // what comes later covers what came before.
    std::vector<UiVertex> v;
    // Multiplies the alpha of everything painted: a widget the player made see-through.
    float opacity = 1;
    // While set, only the part of each quad inside it is painted (a scrolled list's window).
    bool clipped = false;
    UiRect clip;

    // A rounded rectangle (radius in units of half its height; 1 on a square is a circle),
    // or its outline when ring > 0.
    void shape(float x, float y, float w, float h, Color c, float radius, float ring = 0) {
        // An empty size leaves here, before the division by h.
        if (w <= 0 || h <= 0 || c.a <= 0) return;
        const float aspect = w / h;
        // The height tells the shader that this is a shape and how wide its soft edge is. It is
        // held at 1 or more because a value under 0.5 would be taken for text.
        quad(x, y, w, h, -1, -1, 1, 1, c, {std::max(h, 1.0f), radius, aspect, ring});
    }
    void rect(float x, float y, float w, float h, Color c) { shape(x, y, w, h, c, 0); }
    void circle(float cx, float cy, float r, Color c, float ring = 0) { shape(cx - r, cy - r, 2 * r, 2 * r, c, 1, ring); }

    // One line centred on (cx, cy), with a dark shadow under it.
    void text(std::string_view s, float cx, float cy, float px, Color c, bool shadow = true) {
        // Under 2 pixels a text would be unreadable specks, so it costs no quads at all.
        if (s.empty() || px < 2) return;
        const float w = font_.layout(s, px, 0, 0, nullptr);
        const float x = cx - w / 2, y = cy - px / 2;
        // The shadow's offset grows with the text but is never under a pixel: 2 pixels at size 36,
        // 1 pixel at size 18 and below.
        if (shadow) emitText(s, px, x + std::max(1.0f, px / 18), y + std::max(1.0f, px / 18), {0, 0, 0, c.a * 0.7f});
        emitText(s, px, x, y, c);
    }
    // A corner of a polygon and where it lies in its shape's own coordinates.
    struct Corner {
        float x, y, u, v;
    };
    // A convex polygon, flat (mode < 0) or cut from a shape's distance field by its corners'
    // coordinates, as a turned rectangle or stroke is.
    void polygon(std::vector<Corner> c, Color col, std::array<float, 4> mode) {
        if (c.size() < 3 || col.a <= 0) return;
        // The cut can leave no corners at all; the loop below then adds nothing.
        if (clipped) c = clipToWindow(std::move(c));
        // A fan from the first corner: four corners give triangles 0 1 2 and 0 2 3. It covers the
        // right area only for a convex polygon, and cutting one by a straight edge keeps it
        // convex.
        for (std::size_t i = 1; i + 1 < c.size(); ++i)
            for (const Corner& k : {c[0], c[i], c[i + 1]})
                v.push_back({k.x, k.y, k.u, k.v, col.r, col.g, col.b, col.a * opacity, mode[0], mode[1], mode[2], mode[3]});
    }
    // Mode -1 makes the shader fill the polygon evenly, so its edges are not softened and the
    // corners' u and v go unread.
    void flat(std::vector<Corner> c, Color col) { polygon(std::move(c), col, {-1, 0, 0, 0}); }
    // A rectangle of w x h turned by `degrees` clockwise about its centre.
    void turned(float cx, float cy, float w, float h, float degrees, Color c, float radius, float ring = 0) {
        if (w <= 0 || h <= 0) return;
        // With y running down, a positive angle turns clockwise: at 90 degrees the middle of the
        // right side, (w/2, 0), lands at (0, w/2), below the centre.
        const float a = degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
        std::vector<Corner> k;
        for (auto [u, vv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
            const float dx = u * w / 2, dy = vv * h / 2;
            k.push_back({cx + dx * cs - dy * sn, cy + dx * sn + dy * cs, u, vv});
        }
        // The corners keep their unturned -1..1 coordinates, so the rounded outline turns with the
        // rectangle and the shader needs no angle.
        polygon(std::move(k), c, {std::max(h, 1.0f), radius, w / h, ring});
    }
    void textLeft(std::string_view s, float x, float y, float px, Color c) {
        // Placed by its top left corner, so nothing is measured; the shadow is one pixel off
        // whatever the size.
        emitText(s, px, x + 1, y + 1, {0, 0, 0, c.a * 0.7f});
        emitText(s, px, x, y, c);
    }

private:
    // Sutherland and Hodgman: the polygon cut by each side of the window in turn, the
    // shape coordinates carried along the cut edges.
    std::vector<Corner> clipToWindow(std::vector<Corner> in) const {
        // Left, top, right, bottom: odd sides compare y and even ones x, and the first two keep
        // what is greater while the last two keep what is smaller.
        const float edge[4] = {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
        for (int side = 0; side < 4 && !in.empty(); ++side) {
            auto inside = [&](const Corner& k) {
                const float c = side % 2 ? k.y : k.x;
                return side < 2 ? c >= edge[side] : c <= edge[side];
            };
            std::vector<Corner> out;
            for (std::size_t i = 0; i < in.size(); ++i) {
                const Corner& a = in[i];
                const Corner& b = in[(i + 1) % in.size()];
                if (inside(a)) out.push_back(a);
                if (inside(a) != inside(b)) {
                    const float ca = side % 2 ? a.y : a.x, cb = side % 2 ? b.y : b.x;
                    // a and b lie on different sides of the edge here, so cb - ca is not zero.
                    // From 10 to 30 with the edge at 15, t is 0.25, and position and shape
                    // coordinates are both taken a quarter of the way along.
                    const float t = (edge[side] - ca) / (cb - ca);
                    out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t});
                }
            }
            in = std::move(out);
        }
        return in;
    }
    void emitText(std::string_view s, float px, float x, float y, Color c) {
        // layout appends, so the list must be emptied first; keeping it as a member spares an
        // allocation for each text.
        quads_.clear();
        font_.layout(s, px, x, y, &quads_);
        // A first shape value of 0 makes the shader read the atlas, and u and v are then atlas
        // coordinates.
        for (auto& q : quads_) quad(q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0, q.u0, q.v0, q.u1, q.v1, c, {0, 0, 0, 0});
    }
    void quad(float x, float y, float w, float h, float u0, float v0, float u1, float v1, Color c,
              std::array<float, 4> s) {
        if (clipped) {
            // Cut to the window, the texture (and the shape's own coordinates) cut alike.
            const float x0 = std::max(x, clip.x), y0 = std::max(y, clip.y);
            const float x1 = std::min(x + w, clip.x + clip.w), y1 = std::min(y + h, clip.y + clip.h);
            if (x1 <= x0 || y1 <= y0 || w <= 0 || h <= 0) return;
            const float du = (u1 - u0) / w, dv = (v1 - v0) / h;
            // The far corner is worked out first, as both lines count from the uncut u0 and v0 and
            // the next one overwrites them. A quad from x 0 to 100 with u 0 to 1, cut to 25..75,
            // ends with u 0.25 to 0.75.
            u1 = u0 + du * (x1 - x), v1 = v0 + dv * (y1 - y);
            u0 = u0 + du * (x0 - x), v0 = v0 + dv * (y0 - y);
            x = x0, y = y0, w = x1 - x0, h = y1 - y0;
        }
        // a is the top left corner, b the top right, d the bottom right and e the bottom left.
        const UiVertex a{x, y, u0, v0, c.r, c.g, c.b, c.a * opacity, s[0], s[1], s[2], s[3]};
        UiVertex b = a, d = a, e = a;
        b.x = x + w, b.u = u1;
        d.x = x + w, d.y = y + h, d.u = u1, d.v = v1;
        e.y = y + h, e.v = v1;
        // Two triangles that share the diagonal from a to d.
        v.insert(v.end(), {a, b, d, a, d, e});
    }
    const Font& font_;
    std::vector<Font::Quad> quads_;
};

// A picture's vector marks in the square box of side `side` at (x, y).
void paintMarks(Painter& p, const std::vector<engine::looks::Mark>& marks, float x, float y, float side,
                const std::function<Color(Color)>& g) {
    using Kind = engine::looks::Mark::Kind;
    for (const engine::looks::Mark& m : marks) {
        // The caller's filter is run on each mark's colour, which is how a disabled button greys
        // its picture as well.
        const Color c = g(m.color);
        const auto& a = m.at;
        switch (m.kind) {
            case Kind::Circle: {
                const float r = a[2] * side;
                // Mark sizes are shares of the box, but a ring is a share of the shape's height. A
                // width of 0.1 on a radius of 0.25 is 0.1 / 0.5, so 0.2.
                p.circle(x + a[0] * side, y + a[1] * side, r, c, m.width > 0 ? m.width / (2 * a[2]) : 0);
                break;
            }
            case Kind::Rect: {
                const float w = a[2] * side, h = a[3] * side;
                // Rounding is meant against the shorter side, while the shader counts in half
                // heights. With w 20, h 80 and round 1 this gives 0.25, which is 10 pixels or half
                // the narrow side.
                const float radius = m.round * std::min(w, h) / h;
                const float ring = m.width > 0 ? m.width * side / h : 0;
                // shape takes the top left corner and turned takes the centre, hence the two ways
                // of placing the same mark.
                if (m.turn == 0) p.shape(x + a[0] * side, y + a[1] * side, w, h, c, radius, ring);
                else p.turned(x + (a[0] + a[2] / 2) * side, y + (a[1] + a[3] / 2) * side, w, h, m.turn, c, radius, ring);
                break;
            }
            case Kind::Line: {
                // A stroke with round ends: a capsule as long as the line and its caps.
                const float x0 = x + a[0] * side, y0 = y + a[1] * side, x1 = x + a[2] * side, y1 = y + a[3] * side;
                const float width = m.width * side, len = std::hypot(x1 - x0, y1 - y0);
                p.turned((x0 + x1) / 2, (y0 + y1) / 2, len + width, width,
                         std::atan2(y1 - y0, x1 - x0) * 180 / 3.14159265f, c, 1);
                break;
            }
            default: {
                std::vector<Painter::Corner> k;
                // Coordinates come in x, y pairs and an odd one at the end is ignored. The corners
                // must describe a convex outline, since flat draws them as a fan.
                for (std::size_t i = 0; i + 1 < a.size(); i += 2) k.push_back({x + a[i] * side, y + a[i + 1] * side, 0, 0});
                p.flat(std::move(k), c);
                break;
            }
        }
    }
}

// What is left of a cooldown, as a dark sector swept clockwise from the top over a circle.
void paintCooldown(Painter& p, float cx, float cy, float rad, float left) {
    if (left <= 0) return;
    // A full circle is 48 thin triangles, and half of one 24 triangles of 7.5 degrees each. Small
    // remainders still get two.
    const int steps = std::max(2, static_cast<int>(std::ceil(left * 48)));
    const float sweep = left * 2 * 3.14159265f;
    for (int i = 0; i < steps; ++i) {
        // Angle 0 points up and grows clockwise, hence sine for x and minus cosine for y: a
        // quarter turn lands at (cx + rad, cy).
        const float a0 = sweep * static_cast<float>(i) / static_cast<float>(steps);
        const float a1 = sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
        p.flat({{cx, cy, 0, 0},
                {cx + rad * std::sin(a0), cy - rad * std::cos(a0), 0, 0},
                {cx + rad * std::sin(a1), cy - rad * std::cos(a1), 0, 0}},
               {0, 0, 0, 0.55f});
    }
}

// How a picture is painted is its sprite's look (content/looks.json).
void paintImage(Painter& p, const UiNode& n, const SpriteLook& look, bool greyed, bool held) {
    // The node must have an image; paintScreens calls this for no others. The first style that
    // matches paints and returns, so the order of the blocks below decides what a picture becomes.
    const engine::Image& img = *n.image;
    // The image's alpha fades every part of it once, its fixed backdrops included; its
    // colour tints the parts that take a tint.
    Color tintColor = img.color();
    if (n.modal) tintColor.a = 1;  // nothing behind a modal panel shows through it
    // Puts the painter's opacity back on each of the early returns below, so one faded picture
    // does not fade what is painted after it.
    struct Fade {
        Painter& p;
        float was;
        ~Fade() { p.opacity = was; }
    } fade{p, p.opacity};
    p.opacity *= std::clamp(tintColor.a, 0.0f, 1.0f);
    // The alpha now lives in the painter's opacity; left in the colour as well, it would count
    // twice in the parts that take the tint.
    tintColor.a = 1;
    const UiRect r = n.rect;
    const float fill = img.fillAmount();
    // Parts painted without this filter look the same on a disabled button.
    auto g = [&](Color c) { return greyed ? grey(c) : c; };

    if (look.style == SpriteStyle::Bar) {
        const Color fillColor = engine::Color{0.86f, 0.16f, 0.16f, 1};
        p.shape(r.x, r.y, r.w, r.h, {0.08f, 0.06f, 0.06f, 0.75f}, 0.5f);
        // The frame around the fill is 12% of the height but at least 2 pixels. A 100 x 20 bar has
        // 2.4 on each side, and half full its fill is 47.6 wide, growing from the left.
        const float inset = std::max(2.0f, r.h * 0.12f);
        if (fill > 0)
            p.shape(r.x + inset, r.y + inset, (r.w - 2 * inset) * fill, r.h - 2 * inset,
                    g(tintColor == Color::white() ? fillColor : tintColor), 0.4f);
        // A ring of 2 / h is two pixels at any height, and up to about 33 pixels high the 0.06
        // share is overtaken by it.
        p.shape(r.x, r.y, r.w, r.h, {1, 1, 1, 0.5f}, 0.5f, std::max(0.06f, 2.0f / r.h));
        return;
    }
    if (look.style == SpriteStyle::Joystick) {
        const float rad = std::min(r.w, r.h) / 2;
        p.circle(r.centerX(), r.centerY(), rad, {0.1f, 0.1f, 0.12f, 0.28f});
        p.circle(r.centerX(), r.centerY(), rad, {1, 1, 1, 0.55f}, 0.04f);
        float h = 0, v = 0;
        // Without a joystick on the node the knob rests in the centre.
        if (n.joystick) h = n.joystick->horizontal(), v = n.joystick->vertical();
        // Vertical is subtracted because the screen's y runs down. With a tilt of 1 the knob's
        // centre moves 0.6 of the radius and its edge reaches 0.98, just inside the ring.
        p.circle(r.centerX() + h * rad * 0.6f, r.centerY() - v * rad * 0.6f, rad * 0.38f, {1, 1, 1, 0.8f});
        return;
    }
    if (look.style == SpriteStyle::Backdrop) {
        p.rect(r.x, r.y, r.w, r.h, tint(look.color, tintColor));
        // The glyph stands in the upper part, centred 28% of the way down, and not in the middle
        // of the picture.
        if (!look.glyph.empty()) p.text(look.glyph, r.centerX(), r.y + r.h * 0.28f, r.h * 0.16f, {1, 1, 1, 0.85f});
        return;
    }
    if (look.style == SpriteStyle::PauseButton) {
        p.shape(r.x, r.y, r.w, r.h, g({0, 0, 0, 0.45f}), 0.35f);
        // The two bars span 30% to 44% and 56% to 70% of the width, so they mirror each other
        // about the centre.
        p.rect(r.x + r.w * 0.3f, r.y + r.h * 0.25f, r.w * 0.14f, r.h * 0.5f, g({1, 1, 1, 0.9f}));
        p.rect(r.x + r.w * 0.56f, r.y + r.h * 0.25f, r.w * 0.14f, r.h * 0.5f, g({1, 1, 1, 0.9f}));
        return;
    }
    if (look.style == SpriteStyle::PotionButton) {
        // Held down, the button shrinks to 92%. The flask's parts are all sized from this radius
        // and shrink with it.
        const float rad = std::min(r.w, r.h) / 2 * (held ? 0.92f : 1);
        p.circle(r.centerX(), r.centerY(), rad, g({0, 0, 0, 0.45f}));
        // The round body goes first and the neck and stopper after it, as later parts cover
        // earlier ones.
        p.circle(r.centerX(), r.centerY() + rad * 0.15f, rad * 0.5f, g({0.9f, 0.15f, 0.25f, 1}));
        p.rect(r.centerX() - rad * 0.14f, r.centerY() - rad * 0.62f, rad * 0.28f, rad * 0.4f, g({0.9f, 0.85f, 0.8f, 1}));
        p.rect(r.centerX() - rad * 0.18f, r.centerY() - rad * 0.72f, rad * 0.36f, rad * 0.14f, g({0.55f, 0.35f, 0.2f, 1}));
        return;
    }
    if (look.style == SpriteStyle::RoundButton) {
        const float rad = std::min(r.w, r.h) / 2 * (held ? 0.92f : 1);
        p.circle(r.centerX(), r.centerY(), rad, g(held ? Color{1, 1, 1, 0.35f} : Color{0, 0, 0, 0.45f}));
        p.circle(r.centerX(), r.centerY(), rad, g(tint(look.color, tintColor)), 0.07f);
        // A picture's marks win over its glyph, which is the fallback when there are none.
        if (look.shapes.empty()) {
            p.text(look.glyph, r.centerX(), r.centerY(), rad * 1.05f, g(tint(look.color, tintColor)), false);
        } else {
            const float side = rad * 1.3f;
            paintMarks(p, look.shapes, r.centerX() - side / 2, r.centerY() - side / 2, side, g);
        }
        // The fill amount is how much is ready, so 0.75 leaves a dark quarter. It is painted last
        // to darken the symbol too, and at 0.93 of the radius it leaves the ring clear.
        paintCooldown(p, r.centerX(), r.centerY(), rad * 0.93f, 1 - fill);
        return;
    }
    if (look.style == SpriteStyle::Card) {
        const Color edge = tint(look.color, tintColor);
        p.shape(r.x, r.y, r.w, r.h, {0.1f, 0.09f, 0.12f, 1}, 0.08f);
        // Both margins are 4% of the width, the vertical one too, so the border is equally wide on
        // all four sides of a tall card.
        p.shape(r.x + r.w * 0.04f, r.y + r.w * 0.04f, r.w * 0.92f, r.h - r.w * 0.08f, tint(edge, {1, 1, 1, 0.18f}), 0.06f);
        // Five pixels thick, until a card is over 1250 high and the 0.004 share takes over.
        p.shape(r.x, r.y, r.w, r.h, edge, 0.08f, std::max(0.004f, 5.0f / r.h));
        return;
    }
    if (look.style == SpriteStyle::Icon) {
        // A square tile, so a picture keeps its proportions in any slot.
        const float side = std::min(r.w, r.h);
        const float x = r.centerX() - side / 2, y = r.centerY() - side / 2;
        p.shape(x, y, side, side, g({0.09f, 0.08f, 0.11f, 0.95f}), 0.22f);
        p.shape(x + side * 0.06f, y + side * 0.06f, side * 0.88f, side * 0.88f, g(tint(tint(look.color, tintColor), {1, 1, 1, 0.16f})), 0.18f);
        // The marks get the middle 76% of the tile, which leaves 12% free on each side for the
        // border.
        const float inner = side * 0.76f;
        paintMarks(p, look.shapes, r.centerX() - inner / 2, r.centerY() - inner / 2, inner, g);
        p.shape(x, y, side, side, g(tint(look.color, tintColor)), 0.22f, 0.075f);
        if (!look.glyph.empty()) p.text(look.glyph, r.centerX(), r.centerY(), side * 0.5f, g(tint(look.color, tintColor)));
        // The sweep is a circle inside a square tile, so the tile's corners stay bright while it
        // runs.
        if (fill < 1) paintCooldown(p, r.centerX(), r.centerY(), side * 0.46f, 1 - fill);
        return;
    }
    if (look.style == SpriteStyle::WideButton) {  // the panels' wide buttons
        p.shape(r.x, r.y, r.w, r.h, g({0.12f, 0.1f, 0.1f, 0.85f}), 0.4f);
        p.shape(r.x, r.y, r.w, r.h, g(tint(look.color, tintColor)), 0.4f, 0.06f);
        if (look.shapes.empty()) {
            p.text(look.glyph, r.centerX(), r.centerY(), r.h * 0.6f, g(tint(look.color, tintColor)), false);
        } else {
            // The marks need a square box, so they are sized from the height and centred, however
            // wide the button is.
            const float side = r.h * 0.7f;
            paintMarks(p, look.shapes, r.centerX() - side / 2, r.centerY() - side / 2, side, g);
        }
        return;
    }
    if (n.modal) {
        // Reached when none of the styles above took the picture. Pure white counts as no colour
        // chosen and gives the dark default; another colour is used as it is.
        const Color c = tintColor == Color::white() ? Color{0.11f, 0.13f, 0.17f, 1} : tintColor;
        p.shape(r.x, r.y, r.w, r.h, c, 0.04f);
        p.shape(r.x, r.y, r.w, r.h, {0.85f, 0.72f, 0.4f, 1}, 0.04f, std::max(0.004f, 4.0f / r.h));
        return;
    }
    if (!look.shapes.empty()) {  // a picture of its own, on nothing
        // A wide one is a label's backing (the coin counter): its symbol heads it, clear of
        // the centred text.
        const float side = std::min(r.w, r.h);
        // A 200 x 50 picture is over one and a half times as wide as high, so its marks start at
        // the left edge; a 60 x 50 one has them centred.
        const float x = r.w > 1.5f * r.h ? r.x : r.centerX() - side / 2;
        paintMarks(p, look.shapes, x, r.centerY() - side / 2, side, g);
        if (fill < 1) paintCooldown(p, r.centerX(), r.centerY(), side * 0.5f, 1 - fill);
        return;
    }
    // A picture without a look of its own: a panel in its colour.
    Color c = tintColor == Color::white() ? Color{0.85f, 0.85f, 0.9f, 0.35f} : tintColor;
    // The fill amount cuts the panel from the right, and a fill of 0 paints nothing, as shape
    // drops an empty width.
    p.shape(r.x, r.y, r.w * fill, r.h, g(c), 0.15f);
}

void paintScreens(Painter& p, const ScreenLayout& layout, const LookBook& looks, const TouchRouter* touches) {
    // Nodes are painted in the layout's order, each over those before it.
    for (const UiNode& n : layout.nodes()) {
        p.clipped = n.clipped;
        p.clip = n.clip;
        const bool greyed = n.button && !n.button->interactable();
        // `touches` may be null, and then no button looks held.
        const bool held = n.button && touches && touches->held(n.button);
        if (n.modal) {
            // The dimming must cover the whole window, so the node's clip is lifted for that one
            // rectangle and put back for the panel itself.
            p.clipped = false;
            p.rect(0, 0, static_cast<float>(layout.width()), static_cast<float>(layout.height()),
                   {0, 0, 0, n.modal->dim()});
            p.clipped = n.clipped;
        }
        // A button without an image still gets a plain rounded box, so it can be seen; a node with
        // neither paints just its text.
        if (n.image) paintImage(p, n, looks.sprite(n.image->sprite()), greyed, held);
        else if (n.button)
            p.shape(n.rect.x, n.rect.y, n.rect.w, n.rect.h, greyed ? grey({0.3f, 0.3f, 0.35f, 0.8f}) : Color{0.3f, 0.3f, 0.35f, 0.8f}, 0.3f);
        if (n.text && !n.text->text().empty()) {
            // Laid out in design pixels, as a headless run measures it, then scaled to the window.
            const engine::TextFit fit = engine::fitText(*n.text);
            const float px = fit.pixels * n.scale;
            float y = n.rect.centerY() - px * engine::kLineSpacing * static_cast<float>(fit.lines.size() - 1) / 2;
            for (const std::string& line : fit.lines) {
                p.text(line, n.rect.centerX(), y, px, n.text->color());
                y += px * engine::kLineSpacing;
            }
        }
    }
}

// Where a world point lands on the screen, and how many pixels a world unit spans there.
bool toScreen(const Mat4& viewProj, engine::Vec3 p, int w, int h, float& sx, float& sy, float& perUnit, float focal) {
    const auto c = viewProj.project(p);
    // Points behind the camera or almost level with it are refused; the division below would
    // mirror them or throw them far off.
    if (c[3] <= 0.05f) return false;
    sx = (c[0] / c[3] * 0.5f + 0.5f) * static_cast<float>(w);
    // Clip space has y up and the screen has y down, so this is the mirrored form of the line
    // above.
    sy = (0.5f - c[1] / c[3] * 0.5f) * static_cast<float>(h);
    // With focal 2, a height of 600 and a depth of 10, one world unit spans 60 pixels. Bars,
    // labels and marks take their sizes from this.
    perUnit = focal * static_cast<float>(h) * 0.5f / c[3];
    return true;
}

}  // namespace

struct Renderer::Impl {
    // Must stay declared before `font`: members are initialised in this order, and the font's
    // packing is the time the GPU gets for compiling.
    std::array<StartedProgram, 3> started;
    Font font;
    SceneView sceneView;
    SceneFrame frame;
    RenderStats stats;

    GLuint sceneProgram = 0, lineProgram = 0, uiProgram = 0;
    // Filled in by checkPrograms; GL ignores a uniform set at location -1.
    GLint uViewProj = -1, uToLight = -1, uEye = -1, uFogColor = -1, uFog = -1, uLineViewProj = -1, uScreen = -1,
          uAtlas = -1;
    struct MeshGL {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    // Indexed by Shape, as are the instance lists drawShapes walks beside it.
    std::array<MeshGL, static_cast<std::size_t>(Shape::Count)> meshes;
    GLuint instanceVbo = 0;
    // In bytes, and it only grows, so most frames reuse the same storage.
    std::size_t instanceCapacity = 0;
    GLuint lineVao = 0, lineVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint atlas = 0;
    std::vector<float> instanceData;

    // The minimap is the solid scene drawn a second time, which would cost a third of a
    // frame under a software renderer; the maze under it hardly changes between frames,
    // so it is drawn into a buffer of its own every few frames and copied in between (the
    // warrior's and the enemies' dots are painted over it every frame).
    static constexpr std::uint64_t kMinimapEvery = 4;
    GLuint mapFbo = 0, mapColor = 0, mapDepth = 0;
    GLsizei mapSize = 0;
    // Counts the frames drawn in a window that has a size, and sets the minimap's rhythm.
    std::uint64_t frames = 0;

    // An offscreen frame to draw into: a colour and a depth buffer of w x h.
    static void colourAndDepthTarget(GLsizei w, GLsizei h, GLuint& fbo, GLuint& colour, GLuint& depth) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        // Renderbuffers can be drawn to and copied from but not sampled; a copy is all that is
        // done with them here.
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        // Leaves the window's own framebuffer bound, so whoever wants to draw into the new one
        // must bind it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // True when the buffer was (re)made, so it must be drawn now.
    bool minimapBuffer(GLsizei size) {
        if (mapFbo && size == mapSize) return false;
        // Does nothing the first time, as the names are still 0.
        releaseMinimap();
        colourAndDepthTarget(size, size, mapFbo, mapColor, mapDepth);
        mapSize = size;
        return true;
    }
    // The scene drawn smaller than the frame, then stretched over it.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLsizei sceneW = 0, sceneH = 0;
    void sceneBuffer(GLsizei w, GLsizei h) {
        // Kept from frame to frame while the size holds, since making the buffers anew costs more
        // than reusing them.
        if (sceneFbo && w == sceneW && h == sceneH) return;
        releaseScene();
        colourAndDepthTarget(w, h, sceneFbo, sceneColor, sceneDepth);
        sceneW = w;
        sceneH = h;
    }
    void releaseScene() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
        if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
        // Back to 0, so a second release or the destructor finds nothing to delete.
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneW = sceneH = 0;
    }

    void releaseMinimap() {
        if (mapFbo) glDeleteFramebuffers(1, &mapFbo);
        if (mapColor) glDeleteRenderbuffers(1, &mapColor);
        if (mapDepth) glDeleteRenderbuffers(1, &mapDepth);
        mapFbo = mapColor = mapDepth = 0;
        mapSize = 0;
    }

    // The programs are started before the font is packed and the meshes are built, and
    // checked after: the GPU compiles them meanwhile.
    Impl(const std::string& fontPath, ProgramCheck check)
        : started{startProgram(kSceneVS, kColorFS), startProgram(kLineVS, kColorFS), startProgram(kUiVS, kUiFS)},
          font(fontPath) {
        glGenBuffers(1, &instanceVbo);
        for (int s = 0; s < static_cast<int>(Shape::Count); ++s) {
            MeshData data = buildShape(static_cast<Shape>(s));
            MeshGL& m = meshes[static_cast<std::size_t>(s)];
            glGenVertexArrays(1, &m.vao);
            // The vertex array remembers the attributes and the index buffer bound while it is
            // current, so all of a mesh's setup must come after this.
            glBindVertexArray(m.vao);
            glGenBuffers(1, &m.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                         data.vertices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, normal)));
            glGenBuffers(1, &m.ibo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            m.count = static_cast<GLsizei>(data.indices.size());
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            // Attributes 2 to 7 are the matrix's four columns, the colour and the glow, and step
            // once per instance. Their pointers are left to drawShapes, because each draw starts
            // elsewhere in the buffer.
            for (GLuint a = 2; a <= 7; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
        }

        glGenVertexArrays(1, &lineVao);
        glBindVertexArray(lineVao);
        glGenBuffers(1, &lineVbo);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
        glEnableVertexAttribArray(0);
        // Seven floats a vertex, three of position and four of colour, as render packs them.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));

        glGenVertexArrays(1, &uiVao);
        glBindVertexArray(uiVao);
        glGenBuffers(1, &uiVbo);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        const GLsizei stride = sizeof(UiVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, r)));
        glEnableVertexAttribArray(3);
        // Four floats from `mode` on, so radius, aspect and ring come along with it.
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, mode)));
        glBindVertexArray(0);

        glGenTextures(1, &atlas);
        glBindTexture(GL_TEXTURE_2D, atlas);
        // The atlas has one byte a pixel and no padding after a row.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     font.atlas().data());
        // Text smaller than the bake size reads a reduced copy, which keeps it from breaking up
        // into dots.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

        // Otherwise the first checkPrograms call does it, at the latest the one in render.
        if (check == ProgramCheck::Now) checkPrograms();
    }

    // Stays false after a failed check too; programProblem tells that case from one not checked
    // yet.
    bool programsChecked = false;
    std::string programProblem;

    void checkPrograms() {
        // A failed check has already deleted shaders, so it must not run again. Later calls throw
        // the message that was kept.
        if (!programProblem.empty()) throw std::runtime_error(programProblem);
        if (programsChecked) return;
        try {
            sceneProgram = checkProgram(started[0]);
            lineProgram = checkProgram(started[1]);
            uiProgram = checkProgram(started[2]);
        } catch (const std::runtime_error& e) {
            programProblem = e.what();
            throw;
        }
        programsChecked = true;
        // Locations exist only in a linked program, so they are asked for after the check.
        uViewProj = glGetUniformLocation(sceneProgram, "uViewProj");
        uToLight = glGetUniformLocation(sceneProgram, "uToLight");
        uEye = glGetUniformLocation(sceneProgram, "uEye");
        uFogColor = glGetUniformLocation(sceneProgram, "uFogColor");
        uFog = glGetUniformLocation(sceneProgram, "uFog");
        uLineViewProj = glGetUniformLocation(lineProgram, "uViewProj");
        uScreen = glGetUniformLocation(uiProgram, "uScreen");
        uAtlas = glGetUniformLocation(uiProgram, "uAtlas");
    }

    // Deletes GL objects, so the context they were made in must still be current.
    ~Impl() {
        for (auto& m : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteBuffers(1, &instanceVbo);
        glDeleteVertexArrays(1, &lineVao);
        glDeleteBuffers(1, &lineVbo);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteBuffers(1, &uiVbo);
        glDeleteTextures(1, &atlas);
        releaseMinimap();
        releaseScene();
        if (programsChecked) {
            glDeleteProgram(sceneProgram);
            glDeleteProgram(lineProgram);
            glDeleteProgram(uiProgram);
        } else if (programProblem.empty()) {
            // Not checked yet, so the names still lie in `started`, shaders included.
            for (const StartedProgram& p : started) {
                glDeleteShader(p.vertex);
                glDeleteShader(p.fragment);
                glDeleteProgram(p.program);
            }
        }
    }

    // Every instance of the frame in one buffer; each shape then draws its slice.
    void uploadInstances() {
        // An instance is 21 floats: 16 of matrix, 4 of colour and 1 of glow, the layout drawShapes
        // sets its pointers by. Solid lists go in before blended ones, each in Shape order, and
        // the draws count through them the same way.
        instanceData.clear();
        auto add = [this](const std::vector<Instance>& list) {
            for (const Instance& i : list) {
                instanceData.insert(instanceData.end(), i.model.m.begin(), i.model.m.end());
                instanceData.insert(instanceData.end(), {i.color.r, i.color.g, i.color.b, i.color.a, i.glow});
            }
        };
        for (auto& l : frame.solid) add(l);
        for (auto& l : frame.blended) add(l);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const std::size_t bytes = instanceData.size() * sizeof(float);
        if (bytes > instanceCapacity) {
            // Twice what is needed and at least 64 KiB: 100000 bytes make a buffer of 200000, so a
            // scene that grows little by little does not reallocate each frame.
            instanceCapacity = std::max<std::size_t>(bytes * 2, 64 * 1024);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData.data());
    }

    // `first` is the index of the next instance in the shared buffer, moved past each list drawn.
    // A call must start where its lists begin: 0 for the solid ones, and for the blended ones
    // where the solid ones ended.
    void drawShapes(const std::array<std::vector<Instance>, static_cast<std::size_t>(Shape::Count)>& lists,
                    std::size_t& first) {
        constexpr GLsizei stride = 21 * sizeof(float);
        for (std::size_t s = 0; s < lists.size(); ++s) {
            const std::size_t n = lists[s].size();
            if (n == 0) continue;
            MeshGL& m = meshes[s];
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            // ES 3.0 cannot start a draw at a later instance, so the pointers are moved instead.
            // An instance takes 84 bytes, so the list that begins at instance 10 starts at byte
            // 840.
            const std::size_t base = first * stride;
            for (GLuint a = 0; a < 4; ++a)
                glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
            glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 16 * sizeof(float)));
            glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 20 * sizeof(float)));
            glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(n));
            ++stats.drawCalls;
            stats.instances += n;
            stats.triangles += n * static_cast<std::size_t>(m.count / 3);
            // Empty lists are skipped above without a step here, as they put nothing in the
            // buffer.
            first += n;
        }
    }
};

Renderer::Renderer(const std::string& fontPath, ProgramCheck check) {
    // Asked before Impl makes any GL object; a context must already be current.
    if (glApiVersion() < 30) throw std::runtime_error("the renderer needs OpenGL ES 3.0");
    impl_ = std::make_unique<Impl>(fontPath, check);
}

Renderer::~Renderer() = default;

void Renderer::checkPrograms() { impl_->checkPrograms(); }

const RenderStats& Renderer::stats() const { return impl_->stats; }

std::string Renderer::description() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        // glGetString may give null, from which a string must not be built.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + "; " + str(GL_VERSION);
}

std::vector<std::uint8_t> Renderer::readPixels(int width, int height) const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads whatever framebuffer is bound; render leaves the window's own one bound when it used
    // others.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL reads bottom row first.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Swaps rows from the outside in. With a height of 5 that is 0 with 4 and 1 with 3, and the
    // middle row stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
                         px.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
                         px.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
    return px;
}

void Renderer::render(const engine::World& world, int width, int height, const ScreenLayout& layout,
                      const TouchRouter* touches, const RenderOptions& options) {
    Impl& d = *impl_;
    // Comes first, since a frame cannot be drawn with unlinked programs; it returns at once when
    // the check is already done, and throws if it failed.
    d.checkPrograms();
    // Reset before the size test, so a window without a size reports zeros and not the last
    // frame's numbers.
    d.stats = RenderStats{};
    if (width <= 0 || height <= 0) return;
    ++d.frames;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    d.sceneView.build(world, aspect, options.debug, d.frame);
    const Mat4 viewProj = d.frame.camera.projection * d.frame.camera.view;

    const float scale = std::clamp(options.sceneScale, 0.25f, 1.0f);
    // Rounded, and never under one pixel: a width of 1001 at half scale gives 501.
    const GLsizei sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const GLsizei sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    // Decided by the rounded sizes and not by the scale, because a scale just under 1 can round
    // back to the full size and then needs no buffer or copy.
    const bool smaller = sceneW < width || sceneH < height;
    if (smaller) {
        d.sceneBuffer(sceneW, sceneH);
        glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFbo);
    }
    glViewport(0, 0, sceneW, sceneH);
    glClearColor(kSky.r, kSky.g, kSky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // ---- the scene ----
    d.uploadInstances();
    glUseProgram(d.sceneProgram);
    glUniformMatrix4fv(d.uViewProj, 1, GL_FALSE, viewProj.m.data());
    const engine::Vec3 toLight = engine::Vec3{-0.45f, 0.8f, -0.35f}.normalized();
    glUniform3f(d.uToLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(d.uEye, d.frame.camera.eye.x, d.frame.camera.eye.y, d.frame.camera.eye.z);
    glUniform3f(d.uFogColor, kSky.r, kSky.g, kSky.b);
    // Fog starts 25 units from the eye and would be full at 90; at 57.5 it is half. The shader
    // stops it at 0.8, so far shapes never vanish entirely.
    glUniform2f(d.uFog, 25, 90);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Our frame is mirrored into GL's, which turns the facets' winding round.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // Carried from the solid draw into the blended one, which begins where the solid instances
    // end.
    std::size_t first = 0;
    d.drawShapes(d.frame.solid, first);

    if (!d.frame.lines.empty()) {
        std::vector<float> lines;
        // Two ends of seven floats each for a line.
        lines.reserve(d.frame.lines.size() * 14);
        for (const Line& l : d.frame.lines)
            for (engine::Vec3 p : {l.a, l.b}) lines.insert(lines.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, 1});
        glUseProgram(d.lineProgram);
        glUniformMatrix4fv(d.uLineViewProj, 1, GL_FALSE, viewProj.m.data());
        glBindVertexArray(d.lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, d.lineVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * sizeof(float)), lines.data(), GL_STREAM_DRAW);
        // Lines show through the shapes in front of them.
        glDisable(GL_DEPTH_TEST);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(d.frame.lines.size() * 2));
        glEnable(GL_DEPTH_TEST);
        ++d.stats.drawCalls;
        // The blended shapes need the scene program back; its uniforms belong to the program and
        // are still set.
        glUseProgram(d.sceneProgram);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended shapes are still hidden by solid ones nearer the camera, but write no depth, so they
    // do not cut holes in one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    d.drawShapes(d.frame.blended, first);
    // glClear obeys this mask too: left off, the minimap's depth buffer and the next frame's would
    // not be cleared.
    glDepthMask(GL_TRUE);
    if (smaller) {
        // Nearest, not linear: a software renderer (Mesa's, or a browser's own where the
        // GPU is refused) takes longer to filter the stretch than to draw the whole scene
        // at full size, which would make each step down slower; at two or three device
        // pixels to the CSS pixel the doubled rows are not seen.
        const GLenum depth = GL_DEPTH_ATTACHMENT;
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);  // a tiled GPU need not write it out
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The viewport was the small buffer's; all that follows is laid out in window pixels.
        glViewport(0, 0, width, height);
        ++d.stats.drawCalls;
    }

    // ---- the minimap: the solid scene again, from the camera above the warrior, on a
    // square at the top right, under the pause button and above the skill buttons ----
    UiRect mapRect{};
    Mat4 mapViewProj;
    // In a tiny window the map would cover too much, so it is left out and mapRect keeps its width
    // of 0, which later skips the marks.
    if (d.frame.minimap && width >= 160 && height >= 120) {
        const float s = layout.scale() > 0 ? layout.scale() : 1.0f;
        // 300 design pixels, but at most 40% of the window's height: at scale 1 and 600 high it is
        // 240. Whole pixels let the copy below run one to one.
        const float size = std::round(std::min(300 * s, static_cast<float>(height) * 0.4f));
        mapRect = {std::round(static_cast<float>(width) - size - 20 * s), std::round(170 * s), size, size};
        mapViewProj = d.frame.minimap->projection * d.frame.minimap->view;
        // GL counts rows from the bottom: in a window 600 high, a map of 240 with its top at 170
        // has its lower edge at 190.
        const GLint gx = static_cast<GLint>(mapRect.x), gy = static_cast<GLint>(static_cast<float>(height) - mapRect.y - size);
        const GLsizei side = static_cast<GLsizei>(size);
        const bool made = d.minimapBuffer(side);
        // A buffer just made holds nothing defined, so it is drawn at once; otherwise the picture
        // is renewed on one frame in four and copied on the rest.
        if (made || d.frames % Impl::kMinimapEvery == 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, d.mapFbo);
            glViewport(0, 0, side, side);
            glClearColor(0.1f, 0.12f, 0.14f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // Undoes the state the blended shapes left behind, as the solid ones are drawn again
            // here.
            glDisable(GL_BLEND);
            glEnable(GL_CULL_FACE);
            glUseProgram(d.sceneProgram);
            glUniformMatrix4fv(d.uViewProj, 1, GL_FALSE, mapViewProj.m.data());
            const engine::Vec3 eye = d.frame.minimap->eye;
            glUniform3f(d.uEye, eye.x, eye.y, eye.z);
            // The camera looks down from above, so the fog is pushed out to 400 units; the scene's
            // own range could grey over the map.
            glUniform2f(d.uFog, 400, 800);
            // The same instances as the scene: only the draws are counted again.
            const std::size_t instances = d.stats.instances, triangles = d.stats.triangles;
            // The solid instances lie at the front of the buffer uploaded for the scene, so they
            // are drawn again without a new upload.
            std::size_t mapFirst = 0;
            d.drawShapes(d.frame.solid, mapFirst);
            d.stats.instances = instances;
            d.stats.triangles = triangles;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.mapFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, side, side, gx, gy, gx + side, gy + side, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ++d.stats.drawCalls;
        glViewport(0, 0, width, height);
        // The map may have switched blending off, and the painted screens need it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Painted quads must show whatever their winding and cover each other by order alone, so
    // culling and the depth test both go.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    // ---- over the scene: bars and labels of units, then the screens ----
    Painter p(d.font);
    const float focal = d.frame.camera.projection.at(1, 1);
    for (const Bar& b : d.frame.bars) {
        float sx, sy, ppu;
        if (!toScreen(viewProj, b.position, width, height, sx, sy, ppu, focal)) continue;
        // Width and offset are in world units and shrink with distance, while the height stops at
        // 3 pixels so that a far unit's bar can still be seen.
        const float x = sx + b.offsetX * ppu, w = b.width * ppu, h = std::max(3.0f, b.height * ppu);
        p.rect(x - 1, sy - h / 2 - 1, w + 2, h + 2, {0.05f, 0.05f, 0.05f, 0.8f});
        // The fill grows from the left over the dark backing, which stands one pixel out all
        // round.
        p.rect(x, sy - h / 2, w * b.fill, h, b.color);
    }
    for (const Label& l : d.frame.labels) {
        float sx, sy, ppu;
        if (!toScreen(viewProj, l.position, width, height, sx, sy, ppu, focal)) continue;
        p.text(l.text, sx, sy, std::clamp(l.height * ppu, 6.0f, static_cast<float>(height) / 6), l.color);
    }
    if (d.frame.hurt > 0.01f) {
        // The warrior's hurt: red closing in from the edges, strongest at the rim, under
        // the screens so the buttons stay readable.
        const float fw = static_cast<float>(width), fh = static_cast<float>(height);
        const float depth = std::min(fw, fh) * 0.2f;
        constexpr int kBands = 6;
        // Six nested frames, each a sixth of the depth further in. At full hurt the outer one has
        // an alpha of 0.45, falling by 0.075 a step to 0.075.
        for (int i = 0; i < kBands; ++i) {
            const float k = static_cast<float>(kBands - i) / kBands;
            const float inset = depth * static_cast<float>(i) / kBands, band = depth / kBands;
            const engine::Color c{0.85f, 0.05f, 0.03f, 0.45f * k * d.frame.hurt};
            p.rect(inset, inset, fw - 2 * inset, band, c);
            p.rect(inset, fh - inset - band, fw - 2 * inset, band, c);
            // The side strips start below the top one and end above the bottom one, so no corner
            // is painted twice and comes out darker.
            p.rect(inset, inset + band, band, fh - 2 * inset - 2 * band, c);
            p.rect(fw - inset - band, inset + band, band, fh - 2 * inset - 2 * band, c);
        }
    }
    if (mapRect.w > 0) {
        const float s = layout.scale() > 0 ? layout.scale() : 1.0f;
        p.shape(mapRect.x - 3, mapRect.y - 3, mapRect.w + 6, mapRect.h + 6, {1, 1, 1, 0.75f}, 0.06f, 0.03f);
        // Marks are projected within the map's own square and then moved by its corner, using the
        // same camera the picture is drawn with.
        const int side = static_cast<int>(mapRect.w);
        const float mapFocal = d.frame.minimap->projection.at(1, 1);
        for (const MapMark& m : d.frame.marks) {
            float sx, sy, ppu;
            if (!toScreen(mapViewProj, m.position, side, side, sx, sy, ppu, mapFocal)) continue;
            // A mark within 4 pixels of the edge, or outside it, is dropped and not pinned to the
            // border.
            if (sx < 4 || sy < 4 || sx > mapRect.w - 4 || sy > mapRect.h - 4) continue;
            const float r = std::max(3.0f, 7 * s);
            const float x = mapRect.x + sx, y = mapRect.y + sy;
            if (m.forward.length() > 0.01f) {  // the warrior: a ring and where it faces
                // A point two units ahead, levelled to the ground, is projected like the mark
                // itself, so the small dot shows the facing at the map's own scale.
                const engine::Vec3 ahead = m.position + engine::Vec3{m.forward.x, 0, m.forward.z}.normalized() * 2.0f;
                float ax, ay, ap;
                if (toScreen(mapViewProj, ahead, side, side, ax, ay, ap, mapFocal))
                    p.circle(mapRect.x + ax, mapRect.y + ay, r * 0.55f, {0.4f, 0.9f, 1.0f, 1});
                // A dark disc a fifth larger than the dot painted over it next, which leaves a rim
                // around it.
                p.circle(x, y, r * 1.2f, {0, 0, 0, 0.6f});
            }
            p.circle(x, y, r, m.color);
        }
    }
    paintScreens(p, layout, d.sceneView.looks(), touches);
    // The last node's clip would otherwise cut the overlays below.
    p.clipped = false;
    if (options.debug) {
        char line[160];
        // The one added is the draw of the screens themselves, which is still to come and will
        // hold this very text.
        std::snprintf(line, sizeof line, "%.2f ms  %d draws  %zu shapes  %zu tris", options.frameMs,
                      d.stats.drawCalls + 1, d.stats.instances, d.stats.triangles);
        d.stats.overlay = line;
        const float px = std::max(12.0f, static_cast<float>(height) / 40);
        // Twelve pixels more than the text, six on each side: the backing starts at 4 and the text
        // at 10.
        p.rect(4, 4, d.font.layout(line, px, 0, 0, nullptr) + 12, px + 8, {0, 0, 0, 0.6f});
        p.textLeft(line, 10, 8, px, {0.7f, 1, 0.7f, 1});
    }
    if (options.fps > 0) {
        // As the game's own frame-rate display writes it: rounded up, a whole rate.
        char line[32];
        // The small step down keeps a rate a hair over a whole number from being rounded up:
        // 60.0004 shows 60, and 59.2 shows 60 as well. The cap bounds the digits.
        std::snprintf(line, sizeof line, "FPS: %.0f", std::ceil(std::min(options.fps, 100000.0f) - 0.001f));
        // At the bottom in the middle, between the joystick and the buttons, where no
        // screen of the game puts anything.
        const float px = std::max(14.0f, static_cast<float>(height) / 32);
        const float w = d.font.layout(line, px, 0, 0, nullptr) + 12;
        const float x = (static_cast<float>(width) - w) / 2, y = static_cast<float>(height) - px - 14;
        p.rect(x, y, w, px + 8, {0, 0, 0, 0.55f});
        p.textLeft(line, x + 6, y + 4, px, {1, 1, 0.75f, 1});
    }
    // With nothing painted there is no draw at all.
    if (!p.v.empty()) {
        glUseProgram(d.uiProgram);
        // The shader turns window pixels into clip space by this size, so it must be the full
        // window and not the reduced scene.
        glUniform2f(d.uScreen, static_cast<float>(width), static_cast<float>(height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.atlas);
        glUniform1i(d.uAtlas, 0);
        glBindVertexArray(d.uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
        // All the frame's vertices replace the buffer's contents at once, so the glyphs and shapes
        // go out in one draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.v.size() * sizeof(UiVertex)), p.v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(p.v.size()));
        ++d.stats.drawCalls;
        // Six vertices count as a quad, so a cooldown's single triangles count as half of one
        // each.
        d.stats.uiQuads = p.v.size() / 6;
    }
    glBindVertexArray(0);
}

}  // namespace platform
