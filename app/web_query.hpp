#pragma once
// A page's address as the game's command line: the query parameters a browser run is
// started with (?map=1&seed=7&bot=1) turned into the arguments of `play`, which are then
// checked as the command line checks them.
//
//   map=N            --map N      start map N (it must be unlocked)
//   seed=S           --seed S     a reproducible run
//   bot=1            --bot        the autopilot plays (bot=0 or no bot: the player)
//   scene=NAME       --scene NAME start from that scene
//   narrate=A,B      --narrate    the narration's categories on the console
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gatefall::cli {

class QueryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One parameter as the page reads it ("name=value", already percent-decoded), split at
// its first '='; a parameter with no '=' has an empty value.
std::pair<std::string, std::string> splitParameter(const std::string& text);

// The arguments of `play` the parameters ask for, in their order. Throws QueryError for a
// parameter the game does not know, one given twice, one without its value, or a bot=
// that is neither 1 nor 0.
std::vector<std::string> playArgumentsFromQuery(const std::vector<std::pair<std::string, std::string>>& parameters);

// A line of the command line's about those arguments, in the address's words: the page's
// player never typed "--map 5", but "map=5".
std::string inQueryTerms(std::string line, const std::vector<std::pair<std::string, std::string>>& parameters);

}  // namespace gatefall::cli
