#pragma once
// The joins between content files, checked before anything is built: a name written in
// one file that must match one written in another (an attack object and its record, an
// animation event and the operation it calls, a parameter and its animation set, a
// sound clip, an effect kind, a string key, an item's icon). Loading a scene stops at
// the first broken file and says nothing of a name that is merely never matched, so a
// misspelled attack loads and then does no damage; this says so, every case at once,
// with the nearest name that would have matched.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gatefall::cli {

struct ContentProblem {
    std::string file;       // "templates/guerrero_jaguar.json"
    std::string object;     // the object's path within that file; may be empty
    std::string component;  // may be empty
    std::string field;      // may be empty
    std::string name;       // the name that joins nothing
    std::string problem;    // what it should have named
    std::string nearest;    // the closest known name, or empty

    // "FILE: object 'O': component 'C': field 'F': 'NAME' PROBLEM; did you mean NEAREST?"
    std::string text() const;
};

// Reads content files on first use and keeps them, so checking scene after scene (as a
// play loads them) reads each template once.
class ContentCheck {
public:
    explicit ContentCheck(std::filesystem::path contentDir);
    ~ContentCheck();
    ContentCheck(const ContentCheck&) = delete;
    ContentCheck& operator=(const ContentCheck&) = delete;

    // Every scene of the scene list and every template of templates/.
    std::vector<ContentProblem> checkAll();
    // One scene and every template it reaches, as a play loads it: where the content came
    // without its README (as a site ships it), the effect kinds go unchecked against its table.
    std::vector<ContentProblem> checkScene(const std::string& scene);

    // How many files the last check looked at.
    int scenesChecked() const { return scenes_; }
    int templatesChecked() const { return templates_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int scenes_ = 0;
    int templates_ = 0;
};

// The name of `candidates` closest to `name` by edit distance; empty when there are none.
std::string nearestName(const std::string& name, const std::vector<std::string>& candidates);

}  // namespace gatefall::cli
