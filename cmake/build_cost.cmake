# What makes the build cheaper.
#
# Precompiled headers: the standard library's headers that nearly every source reaches
# through the engine's world and object headers (and GoogleTest's, for a test), parsed
# once per build instead of once per source. Only the standard library's and
# GoogleTest's: the project's own headers stay out, so a source that forgets one of them
# still fails to build, and no layer sees a header above it.
#
# GCC only: it quietly falls back to the headers themselves where a precompiled one does
# not fit a source's flags, so sharing one between targets is never wrong, only slower;
# clang (the fuzz preset, emscripten) refuses such a source instead. -DGATEFALL_PCH=OFF
# builds without them, as the release preset does: at -O3 GCC 12 inlines differently
# through a precompiled header and warns falsely (a memmove "bound exceeds maximum object
# size" in char_traits), and a played build gains little from them.
option(GATEFALL_PCH "Precompile the standard and GoogleTest headers (GCC)" ON)

set(GF_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstdlib> <filesystem> <functional> <limits> <map>
  <memory> <optional> <set> <stdexcept> <string> <string_view> <typeindex> <unordered_map>
  <unordered_set> <utility> <vector>)
set(GF_PCH_TEST_HEADERS ${GF_PCH_HEADERS} <fstream> <sstream> <gtest/gtest.h>)

# gf_precompile(<target> [REUSE_FROM <other>]): gives a library the precompiled headers,
# its own or those `other` already made.
function(gf_precompile target)
  cmake_parse_arguments(P "" "REUSE_FROM" "" ${ARGN})
  if(NOT GATEFALL_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  if(P_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${P_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${GF_PCH_HEADERS})
  endif()
endfunction()

# gf_test_program(<target>): a test executable. Its own sources get the tests'
# precompiled headers. Under the sanitizers they are optimised only as far as debugging
# allows (-Og): what they check runs in the libraries, optimised as the build type says,
# while optimising the tests' long bodies of assertions fully took most of that build's
# time; their code stays instrumented all the same. And the program is linked at a fixed
# address: the sanitizers' descriptors of every checked place fill a data segment of
# some hundred megabytes, which a position-independent program has the loader relocate,
# page by page, in each of the thousand test processes.
function(gf_test_program target)
  if(GATEFALL_SANITIZE)
    target_compile_options(${target} PRIVATE -Og)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  if(NOT GATEFALL_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${GF_PCH_TEST_HEADERS})
endfunction()
