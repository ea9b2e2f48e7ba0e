#pragma once
// The few standard names whose home differs between the standard libraries the game
// builds with (libstdc++ on the desktop, an older libc++ in the browser build). Code
// takes them from here; everything else stays inside what both libraries have, so the
// browser build sees the same program.
#include <cstring>
#include <type_traits>
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif
#if __has_include(<bit>)
#include <bit>
#endif

namespace engine {

// Coroutine machinery: the standard header where there is one, the library's
// pre-standard one (same names, same compiler support) where there is not.
namespace coro {
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
#else
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif
}  // namespace coro

// The bits of one trivially copyable value read as another of the same size.
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To bitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

}  // namespace engine
