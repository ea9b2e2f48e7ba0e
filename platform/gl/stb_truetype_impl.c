/* stb_truetype's code for the browser build, which has no Debian library to link it from
   (the desktop links libstb). Built by platform/CMakeLists.txt on emscripten only. */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
