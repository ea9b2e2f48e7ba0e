#pragma once
// Numbers as text, with the same bytes on every build: the saved game, the data files
// and the widget dumps must read and write identically on the desktop and in the
// browser, whose standard libraries differ in what they offer for floating point.
#include <charconv>
#include <cstddef>
#include <string>

namespace engine {

// Reads the longest decimal number at the start of [first, last): an optional '-',
// digits with an optional decimal point (at least one digit), an optional exponent
// ('e' or 'E', an optional sign, digits). No '+', spaces, hexadecimal, "inf" or "nan".
// The value is correctly rounded whatever the process locale. Like std::from_chars:
// on success ptr is past the number and ec is empty; with no number ec is
// invalid_argument and ptr is first; a number whose magnitude is beyond the double
// range, or is not zero but rounds to zero, gives result_out_of_range with ptr past
// it. value is only changed on success.
std::from_chars_result readDecimal(const char* first, const char* last, double& value);

// Room for any text writeShortest writes.
inline constexpr std::size_t kShortestChars = 32;

// Writes the shortest text that reads back as the same number (as a float for the
// float overload), the closest to it when several are as short, in fixed or
// scientific form, whichever is shorter (fixed on a tie): "0.1", "-0", "1e+30",
// "1.5e-07", "123456792". Returns the end of the text. value must be finite; out
// needs kShortestChars bytes.
//
// Where the standard library has floating-point std::to_chars (the desktop) this is that,
// for speed; elsewhere (the browser) it is writeShortestOwn, which writes the same bytes.
char* writeShortest(char* out, float value);
char* writeShortest(char* out, double value);

// The library-free algorithm behind writeShortest where to_chars is missing; public so
// the tests hold it to to_chars' bytes on the desktop.
char* writeShortestOwn(char* out, float value);
char* writeShortestOwn(char* out, double value);

// A size in bytes as a person reads it: "300 bytes", "64 MiB", "1.5 GiB".
std::string sizeText(double bytes);

}  // namespace engine
