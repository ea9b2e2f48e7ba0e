# The browser build's groundwork (the `web` preset, emscripten): the engine, the game and
# their unit tests as WebAssembly, run under node. No window, no sound device, no
# command line: the desktop backends and the executable stay out.
#
# SQLite comes from its amalgamation source as an npm package ships it (pinned by
# version in scripts/install-deps.sh --web and by the file's SHA-256 here), GoogleTest
# from the sources Debian ships. Both are built before the project's warning flags.

enable_language(C)

# The engine's libraries reach the link whole (components register themselves from
# static initialisers); CMake knows how to ask for that on Linux, not on emscripten.
foreach(lang IN ITEMS C CXX)
  set(CMAKE_${lang}_LINK_LIBRARY_USING_WHOLE_ARCHIVE
      "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_${lang}_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endforeach()

# No threads: a page with threads must be served cross-origin isolated, and the save
# store, the only user of one, commits inline where there are none.
# Tail calls: a routine resumes the one it awaited with a tail call the language demands.
# Only those: clang 14 also turns ordinary calls in tail position into wasm tail calls,
# and one whose arguments are structures passed by value (a Quat) then reads them from
# the caller's frame after it is gone.
# Exceptions: emscripten leaves catching off unless asked.
set(GF_WEB_FLAGS -fexceptions -mtail-call)
add_compile_options(${GF_WEB_FLAGS} -fno-optimize-sibling-calls)
add_link_options(${GF_WEB_FLAGS})

set(GATEFALL_SQLITE_DIR "${CMAKE_SOURCE_DIR}/build/web-deps/sqlite" CACHE PATH
    "Folder holding sqlite3.c and sqlite3.h (scripts/install-deps.sh --web puts them there)")
set(GF_SQLITE_SHA256 "60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422")
if(NOT EXISTS "${GATEFALL_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "${GATEFALL_SQLITE_DIR}/sqlite3.c is missing: run scripts/install-deps.sh --web")
endif()
file(SHA256 "${GATEFALL_SQLITE_DIR}/sqlite3.c" gf_sqlite_sum)
if(NOT gf_sqlite_sum STREQUAL GF_SQLITE_SHA256)
  message(FATAL_ERROR "${GATEFALL_SQLITE_DIR}/sqlite3.c is not the pinned SQLite source (SHA-256 ${gf_sqlite_sum})")
endif()
add_library(gf_sqlite3 STATIC "${GATEFALL_SQLITE_DIR}/sqlite3.c")
target_include_directories(gf_sqlite3 SYSTEM PUBLIC "${GATEFALL_SQLITE_DIR}")
# Threading and the page statistics table (the repair tests read it) as Debian builds them;
# no extensions to load in a browser.
target_compile_definitions(gf_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_ENABLE_DBSTAT_VTAB SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(gf_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS gf_sqlite3)

if(GATEFALL_TESTS)
  set(GATEFALL_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources (Debian's googletest package)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${GATEFALL_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()

# The unit tests of the engine and the game, one executable, each test run by ctest in a
# node of its own as on the desktop. The file system is the host's (NODERAWFS), so the
# tests find the content and their data where the desktop tests do.
function(gf_web_tests)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/engine/*.cpp ${CMAKE_SOURCE_DIR}/tests/game/*.cpp ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  # The campaign script's test runs python, a program a WebAssembly test cannot start; the
  # content it holds to the script is the same for the desktop and the browser.
  list(FILTER sources EXCLUDE REGEX "/tests/game/map/campaign_script_test\\.cpp$")
  add_executable(gatefall_web_tests ${sources} ${CMAKE_SOURCE_DIR}/app/data_dir.cpp)
  target_include_directories(gatefall_web_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(gatefall_web_tests PRIVATE gf_all SQLite::SQLite3 GTest::gtest GTest::gmock)
  target_compile_definitions(gatefall_web_tests PRIVATE
    GATEFALL_TEST_DIR="${CMAKE_SOURCE_DIR}/tests" GATEFALL_CONTENT_DIR="${GATEFALL_CONTENT_DIR}")
  target_link_options(gatefall_web_tests PRIVATE
    -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=16MB -sMAXIMUM_MEMORY=2GB)
  set_target_properties(gatefall_web_tests PROPERTIES SUFFIX ".js")
  find_program(GF_NODE NAMES node nodejs REQUIRED)
  set_target_properties(gatefall_web_tests PROPERTIES CROSSCOMPILING_EMULATOR "${GF_NODE};--no-experimental-fetch")
  include(GoogleTest)
  gtest_discover_tests(gatefall_web_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
endfunction()

# The game for a browser page: gatefall.js, gatefall.wasm and gatefall.data (the content
# and the font, preloaded into the page's file system before main runs), in the build's
# game/ folder; then the site around it in site/ (scripts/build-site.py: the page with its
# script and stylesheet inlined, the game's files under hashed names, the web app
# manifest, the service worker named after this build, the icons, and a brotli and a gzip
# copy beside each), which `make web` copies to build/web.
#
# Optimised for size at link time, without debug information: the download is the size
# that matters. Our own page, not emscripten's shell (whose HTML minifier fails at -O2).
function(gf_web_game)
  set(src ${CMAKE_SOURCE_DIR})
  add_executable(gatefall_web ${ARGN})
  target_include_directories(gatefall_web PRIVATE ${src})
  target_link_libraries(gatefall_web PRIVATE gf_cli gf_html5 gf_openal)
  set_target_properties(gatefall_web PROPERTIES OUTPUT_NAME gatefall SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/game)
  set(pre_js ${src}/web/pre.js)
  target_link_options(gatefall_web PRIVATE
    -O2 --closure 0 -g0
    -sENVIRONMENT=web -sEXIT_RUNTIME=0
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=1GB -sTOTAL_STACK=8MB
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
    "-sEXPORTED_RUNTIME_METHODS=allocateUTF8,UTF8ToString"
    --pre-js ${pre_js}
    "SHELL:--preload-file ${src}/content@/content"
    "SHELL:--exclude-file *.md"
    "SHELL:--preload-file ${GATEFALL_FONT}@${GATEFALL_PAGE_FONT}")
  # The data is packed at link time: a changed content file or page hook relinks.
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${src}/content/*)
  set_property(TARGET gatefall_web APPEND PROPERTY LINK_DEPENDS ${pre_js} ${content_files})

  file(GLOB site_sources CONFIGURE_DEPENDS ${src}/web/*)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(GF_NODE NAMES node nodejs REQUIRED)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/site/index.html
    COMMAND ${Python3_EXECUTABLE} ${src}/scripts/build-site.py
            --page ${src}/web --game ${CMAKE_BINARY_DIR}/game --out ${CMAKE_BINARY_DIR}/site --node ${GF_NODE}
    DEPENDS gatefall_web ${src}/scripts/build-site.py ${src}/scripts/compress-site.mjs ${site_sources}
    COMMENT "The site: build/wasm/site"
    VERBATIM)
  add_custom_target(gatefall_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site/index.html)
endfunction()
