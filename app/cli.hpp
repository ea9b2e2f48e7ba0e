#pragma once
// The `gatefall` command line. Exit status: 0 success, 1 a failure while running (the
// store cannot be opened or written, a data file is broken), 2 a bad command line or
// bad input file.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/play_command.hpp"

namespace gatefall::cli {

class Frontend;

// The options of `play` from its arguments (those after the word "play"), checked as the
// command line checks them; nothing when they are refused, the reason written on `err`.
std::optional<PlayOptions> parsePlayOptions(const std::vector<std::string>& args, std::ostream& err);

// `frontend` opens the windows of `play`; without one, play runs only with --headless.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Frontend* frontend = nullptr);

}  // namespace gatefall::cli
