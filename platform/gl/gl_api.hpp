#pragma once
// The OpenGL ES 3.0 entry points the renderer draws with: a browser's WebGL2 context
// through emscripten's headers, a desktop's driver through libepoxy.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform {

// The context's version as major * 10 + minor (30 for ES 3.0). A WebGL2 context is ES 3.0
// by definition; a desktop driver says what it offers.
inline int glApiVersion() {
#ifdef __EMSCRIPTEN__
    return 30;
#else
    return epoxy_gl_version();
#endif
}

}  // namespace platform
