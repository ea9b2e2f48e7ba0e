#pragma once
// Running the gatefall executable the way a player or a script does, and reading back
// what it printed and how it ended.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/files.hpp"

#ifndef GATEFALL_EXE
#error "GATEFALL_EXE names the executable the tests run; the test build defines it"
#endif

namespace testsupport {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// One word for the shell, whatever characters it holds.
inline std::string quote(std::string_view s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct RunOptions {
    std::filesystem::path cwd;                                // empty: the test's own
    std::vector<std::pair<std::string, std::string>> env;  // set for this run only
    int timeoutSeconds = 300;
};

// Runs gatefall with `args` (shell words, quoted by the caller) and no input. What it
// prints passes through files in `scratch`. A run that hangs is stopped and fails with
// status 124 rather than holding up the suite.
inline Outcome runGatefall(const std::string& args, const std::filesystem::path& scratch, const RunOptions& options = {}) {
    const std::filesystem::path out = scratch / "stdout", err = scratch / "stderr";
    std::string cmd = options.cwd.empty() ? "" : "cd " + quote(options.cwd.string()) + " && ";
    for (const auto& [name, value] : options.env) cmd += name + "=" + quote(value) + " ";
    cmd += "timeout -k 5 " + std::to_string(options.timeoutSeconds) + " " + GATEFALL_EXE + " " + args + " >" +
           quote(out.string()) + " 2>" + quote(err.string()) + " </dev/null";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}

}  // namespace testsupport
