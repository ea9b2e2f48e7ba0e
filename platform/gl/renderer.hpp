#pragma once
// Draws the world into the current OpenGL ES 3.0 context: the scene through its main
// camera (one instanced draw per basic shape, then what blends: shadows, effects,
// markers), the health bars and labels over units, the game's screens on top, and on
// request the debug overlay (frame time, draw calls, the colliders as lines).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace platform {

class ScreenLayout;
class TouchRouter;

struct RenderOptions {
    bool debug = false;      // the overlay and the collider lines
    float frameMs = 0;       // shown by the overlay
    float fps = 0;           // above 0: the frame-rate display shows it
    // The scene's share of the drawing pixels along each side, 0.25 to 1: below 1 it is
    // drawn into a smaller buffer and stretched over the frame, while the minimap, the
    // labels and the screens are drawn at full size over it.
    float sceneScale = 1;
};

struct RenderStats {
    int drawCalls = 0;
    std::size_t instances = 0;
    std::size_t triangles = 0;
    std::size_t uiQuads = 0;
    std::string overlay;  // the debug overlay's line as drawn; empty while it is off
};

class Renderer {
public:
    // Whether the constructor waits for its shader programs to be compiled and linked, or
    // leaves that to checkPrograms() (a page whose GPU process compiles them meanwhile).
    enum class ProgramCheck { Now, Later };
    // Needs a current context; throws std::runtime_error saying what is missing.
    explicit Renderer(const std::string& fontPath, ProgramCheck check = ProgramCheck::Now);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // `layout` must have been built for this world at this size; `touches` marks held
    // buttons (may be null).
    void render(const engine::World& world, int width, int height, const ScreenLayout& layout,
                const TouchRouter* touches, const RenderOptions& options);

    // Waits for the programs and throws std::runtime_error if one does not compile or link
    // (again on every later call); render() does it first where nobody has.
    void checkPrograms();

    const RenderStats& stats() const;
    // GL_RENDERER and GL_VERSION, "llvmpipe (LLVM 15.0.6, 256 bits); OpenGL ES 3.2 Mesa 22.3.6".
    std::string description() const;
    // The frame just drawn, RGBA, top row first.
    std::vector<std::uint8_t> readPixels(int width, int height) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
