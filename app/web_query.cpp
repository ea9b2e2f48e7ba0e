/*
 * Translates between a page's query parameters and the command line, in both directions.
 * Parameters are split into name and value, then checked and turned into flags; a message that
 * comes back speaking of those flags is reworded with the same pairs. Both directions share one
 * table of names, where each flag is "--" plus the parameter's name.
 */
#include "app/web_query.hpp"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/scene/input_script.hpp"

namespace gatefall::cli {

std::pair<std::string, std::string> splitParameter(const std::string& text) {
    // Only the first '=' splits: "scene=a=b" gives "scene" and "a=b".
    const auto eq = text.find('=');
    if (eq == std::string::npos) return {text, ""};
    return {text.substr(0, eq), text.substr(eq + 1)};
}

namespace {

// A name added here also needs adding to the text of the unknown-name error below, which spells
// the list out.
constexpr const char* kKnown[] = {"map", "seed", "bot", "scene", "narrate"};

bool partOfAWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

}  // namespace

std::string inQueryTerms(std::string line, const std::vector<std::pair<std::string, std::string>>& parameters) {
    for (const char* name : kKnown) {
        const std::string flag = std::string("--") + name;
        std::string value;
        for (const auto& [n, v] : parameters)
            if (n == name) value = v;
        for (std::size_t at = line.find(flag); at != std::string::npos; at = line.find(flag, at)) {
            const std::size_t end = at + flag.size();
            // A flag inside a longer word, such as "--map" in "--mapper", is left alone.
            if ((at > 0 && partOfAWord(line[at - 1])) || (end < line.size() && partOfAWord(line[end]))) {
                at = end;
                continue;
            }
            // "--map 5" is "map=5"; "--map expects" is "map= expects".
            const bool withValue = !value.empty() && line.compare(end, value.size() + 1, " " + value) == 0;
            const std::string said = std::string(name) + "=";
            // With map=5, "--map 5" loses its flag and the space, six characters, and "map=" goes
            // in before the 5.
            line.replace(at, flag.size() + (withValue ? 1 : 0), said);
            at += said.size();
        }
    }
    return line;
}

std::vector<std::string> playArgumentsFromQuery(const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::vector<std::string> args;
    std::set<std::string> seen;
    for (const auto& [name, value] : parameters) {
        if (std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown))
            throw QueryError("the address asks for " + engine::quoted(name) +
                             ", which the game does not know (it knows map, seed, bot, scene and narrate)");
        if (!seen.insert(name).second) throw QueryError("the address gives " + name + " twice");
        // "bot" becomes a flag without a value, so bot=0 adds nothing, and a bare "bot" is refused
        // here because its value is empty.
        if (name == "bot") {
            if (value == "1") args.push_back("--bot");
            else if (value != "0") throw QueryError("bot= is 1 (the autopilot plays) or 0, not " + engine::quoted(value));
            continue;
        }
        if (value.empty()) throw QueryError("the address gives " + name + " without a value (" + name + "=...)");
        args.push_back("--" + name);
        args.push_back(value);
    }
    return args;
}

}  // namespace gatefall::cli
