/*
 * Splits raw query texts into pairs, then rewrites the pairs as command-line options; the first
 * bad pair throws, so no partial list comes back.
 */
#include "app/web_query.hpp"

#include <algorithm>
#include <set>

#include "engine/scene/input_script.hpp"

namespace gatefall::cli {

std::pair<std::string, std::string> splitParameter(const std::string& text) {
    const auto eq = text.find('=');
    if (eq == std::string::npos) return {text, ""};
    return {text.substr(0, eq), text.substr(eq + 1)};
}

std::vector<std::string> playArgumentsFromQuery(const std::vector<std::pair<std::string, std::string>>& parameters) {
    static const char* const kKnown[] = {"map", "seed", "bot", "scene", "narrate"};
    std::vector<std::string> args;
    std::set<std::string> seen;
    for (const auto& [name, value] : parameters) {
        // Names become options unchanged below, so this list keeps others, such as data-dir, from
        // reaching the command line.
        if (std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown))
            throw QueryError("the address asks for " + engine::quoted(name) +
                             ", which the game does not know (it knows map, seed, bot, scene and narrate)");
        // A bot=0 counts as given too, so bot=0 followed by bot=1 is refused.
        if (!seen.insert(name).second) throw QueryError("the address gives " + name + " twice");
        if (name == "bot") {
            if (value == "1") args.push_back("--bot");
            else if (value != "0") throw QueryError("bot= is 1 (the autopilot plays) or 0, not " + engine::quoted(value));
            continue;
        }
        // Both "map" and "map=" arrive here with an empty value; a bare "bot" has already thrown
        // above.
        if (value.empty()) throw QueryError("the address gives " + name + " without a value (" + name + "=...)");
        args.push_back("--" + name);
        args.push_back(value);
    }
    return args;
}

}  // namespace gatefall::cli
