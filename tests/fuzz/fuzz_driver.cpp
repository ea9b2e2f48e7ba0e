/*
 * Runs a fuzz campaign inside the current gtest test: the mutator's seed texts go first,
 * unchanged, then generated variants, and each goes through the caller's check. Before a case
 * runs, its replay line and input are copied into a static buffer, which a signal handler or the
 * sanitizer's death callback prints if the process dies. Cases that match a known fault are
 * counted apart; other failures are written to a file and reported through gtest. Environment
 * variables override the seed and case count or pick one case.
 */
#include "tests/fuzz/fuzz_driver.hpp"

#include "tests/fuzz/known_faults.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#define GF_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
// The feature test is nested because a compiler without __has_feature could not parse it on the
// same line as the defined() check.
#define GF_SANITIZED 1
#endif
#endif
#ifdef GF_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace gatefall::fuzz {

namespace {

// What the running case is, ready to print from a signal handler or a sanitizer's
// last words, where nothing may be allocated.
char g_note[16384];
std::atomic<std::size_t> g_noteSize{0};
std::atomic<bool> g_notePrinted{false};

// The empty check comes before the exchange, so a call with no note does not use up the single
// print. The flag keeps a second fatal event from repeating the text.
void printNote() {
    const std::size_t n = g_noteSize.load();
    if (n == 0 || g_notePrinted.exchange(true)) return;
    std::size_t done = 0;
    while (done < n) {
        // write may take only part of the buffer, hence the loop; an error ends it.
        const ssize_t w = ::write(2, g_note + done, n - done);
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
}

void setNote(const std::string& s) {
    // The size drops to zero before the copy and is set after it, so a handler that interrupts the
    // copy prints nothing rather than a mix of two notes.
    g_noteSize = 0;
    const std::size_t n = std::min(s.size(), sizeof g_note);
    std::memcpy(g_note, s.data(), n);
    g_noteSize = n;
}

#ifndef GF_SANITIZED
void onFatalSignal(int sig) {
    printNote();
    // With the default action restored, raising the signal again ends the process with that
    // signal's own status.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
#endif

void installCrashNote() {
    static const bool installed = [] {
#ifdef GF_SANITIZED
        // The sanitizers keep their own signal handlers; they call this before they exit.
        __sanitizer_set_death_callback(printNote);
#else
        for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(sig, onFatalSignal);
#endif
        return true;
    }();
    (void)installed;
}

// Unset and empty both give nullopt. Base 0 reads 0x10 as 16 and 010 as 8.
std::optional<std::uint64_t> envNumber(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::strtoull(v, nullptr, 0);
}

// Where a variant differs from the seed text it was made from, with a little context:
// in a long data file the change is easier to see than the whole text.
std::string changedPart(std::string_view text, std::string_view seed) {
    if (text == seed) return {};
    std::size_t head = 0;
    while (head < text.size() && head < seed.size() && text[head] == seed[head]) ++head;
    std::size_t tail = 0;
    // Stopping at head keeps a byte from counting in both ends: for seed "aa" and text "aaa", head
    // is 2 and tail stays 0.
    while (tail < text.size() - head && tail < seed.size() - head &&
           text[text.size() - 1 - tail] == seed[seed.size() - 1 - tail])
        ++tail;
    const std::size_t from = head > 60 ? head - 60 : 0;
    const std::size_t to = std::min(text.size(), text.size() - tail + 60);
    return "\n  changed from byte " + std::to_string(head) + " of the seed text (" + std::to_string(seed.size()) +
           " bytes), with context:\n" + printable(text.substr(from, to - from), 400);
}

std::string testName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : "?";
}

}  // namespace

RunStats runCampaign(const Mutator& mutator, std::uint64_t seed, std::size_t cases, const CaseCheck& check) {
    installCrashNote();
    seed = envNumber("GATEFALL_FUZZ_SEED").value_or(seed);
    cases = envNumber("GATEFALL_FUZZ_CASES").value_or(cases);
    const std::optional<std::uint64_t> only = envNumber("GATEFALL_FUZZ_CASE");
    const std::string name = testName();
    const std::string seedText = "GATEFALL_FUZZ_SEED=" + std::to_string(seed);

    RunStats stats;
    std::string knownSeen;
    const std::size_t first = only ? static_cast<std::size_t>(*only) : 0;
    const std::size_t end = only ? first + 1 : cases;
    for (std::size_t i = first; i < end; ++i) {
        // Depends only on the campaign seed and the index, so one case can be replayed without the
        // ones before it.
        const std::uint64_t caseSeed = mixSeed(seed, i);
        std::string how = "seed text " + std::to_string(i) + " as it is";
        const std::string text = i < mutator.seeds().size() ? mutator.seeds()[i] : mutator.variant(caseSeed, &how);
        const std::string replay = seedText + " GATEFALL_FUZZ_CASE=" + std::to_string(i) +
                                   " gatefall_tests --gtest_filter=" + name;
        setNote("\n*** the fuzz case running: " + replay + "\n*** made from " + how + "\n*** input (" +
                std::to_string(text.size()) + " bytes):\n" + printable(text, 1500) + "\n");

        const Case c{caseSeed, i < mutator.seeds().size() ? i : mutator.seedOf(caseSeed)};
        auto known = [&](const KnownFault& k) {
            ++stats.known;
            if (knownSeen.find(std::string(k.test)) == std::string::npos) knownSeen += " " + std::string(k.test);
        };
        ++stats.cases;
        // Looked up before the check runs, since such an input could end the process. It counts in
        // cases but as neither accepted nor refused.
        if (const KnownFault* k = knownFaultOfInput(text)) {
            known(*k);
            continue;
        }
        const Outcome o = check(text, c);
        if (o.accepted) ++stats.accepted;
        else ++stats.refused;
        if (o.ok()) continue;
        if (const KnownFault* k = knownFaultOfProblem(o.problem)) {
            known(*k);
            continue;
        }

        ++stats.problems;
        std::string file = "fuzz-failure-" + name + "-case" + std::to_string(i) + ".txt";
        // Parameterized test names contain slashes, which would be taken as directories.
        std::replace(file.begin(), file.end(), '/', '_');
        std::ofstream(file, std::ios::binary) << text;
        ADD_FAILURE() << o.problem << "\n  replay: " << replay << "\n  made from " << how << "\n  whole input in "
                      << file << changedPart(text, mutator.seeds()[c.seedText]) << "\n  input (" << text.size()
                      << " bytes):\n"
                      << printable(text, 600);
        if (stats.problems >= 5) {
            ADD_FAILURE() << "stopping after " << stats.problems << " failing cases";
            break;
        }
    }
    // A death after the campaign must not be blamed on its last case.
    setNote("");
    std::cout << "[   FUZZ   ] " << name << ": " << stats.cases << " cases (" << seedText << "), " << stats.accepted
              << " accepted, " << stats.refused << " refused";
    if (stats.known) std::cout << ", " << stats.known << " met a known fault:" << knownSeen;
    std::cout << '\n';
    return stats;
}

}  // namespace gatefall::fuzz
