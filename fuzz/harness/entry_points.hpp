#pragma once
// One check per input the game reads from outside. Each feeds a text to the real entry
// point and judges what came back: a clean refusal, or an accepted input that behaves.
// The deterministic fuzz tests (tests/fuzz/) and the coverage-guided targets (fuzz/targets/)
// both call these, so the judgement is written once.
//
// A check never throws. Anything else than a clean refusal or a correct acceptance (an
// exception of another type, a refusal that changed the store, a reader and writer that
// disagree) comes back as `problem`. Crashes and sanitizer reports are left to the
// process: the callers print the input being run when that happens.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gatefall::fuzz {

struct Outcome {
    bool accepted = false;
    std::string refusal;  // the error a refused input got
    std::string problem;  // empty when the entry point behaved
    bool ok() const { return problem.empty(); }
};

// The stored saved-game text under "datos", loaded by the game's store object on a memory
// store that also holds an older backup, then the new-game step. A text that is refused
// is left in place until the new-game step, which keeps it under the next free backup
// key; an accepted one is loaded field by field and written back unchanged.
Outcome checkStoredRecord(std::string_view text);

// One inventory entry, read by SlotInfo::FromJson; an accepted item writes back to a
// text that reads as the same item, and the saved-game check agrees with the item reader.
Outcome checkItemText(std::string_view text);

// `gatefall save import FILE` with FILE holding `text`, on a memory store holding a saved
// game and a backup: exit 2 with one line on standard error and the store unchanged, or
// exit 0 with the text stored as it is, the old one backed up, and a text the game loads,
// shows and exports back byte for byte. `scratch` is a folder for the file.
Outcome checkSaveImport(std::string_view text, const std::filesystem::path& scratch);

// An input script, read by engine::InputScript::parse: an InputScriptError naming the file
// and a line of it, or a script whose every event is well formed and can be played.
Outcome checkInputScript(std::string_view text);

// A copy of content/ in a folder of its own, where one data file at a time is replaced.
class ContentSandbox {
public:
    // Copies `content` into a new folder under the system's temporary folder.
    explicit ContentSandbox(const std::filesystem::path& content);
    ~ContentSandbox();
    ContentSandbox(const ContentSandbox&) = delete;
    ContentSandbox& operator=(const ContentSandbox&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // Relative paths ("templates/warrior.json") of every data file, sorted.
    const std::vector<std::string>& files() const { return files_; }
    std::string original(const std::string& relative) const;

    // Replaces `relative` with `text` and loads what the game would: the scene list, the
    // scene (the file itself, or "arena", which uses every template and animation set, or
    // for a template that the arena only refers to, a scene of the arena's objects that
    // refer to it), the animation set named by the file, then two frames. Expects an engine::LoadError or a
    // scene that loads and plays; puts the file back afterwards.
    Outcome check(const std::string& relative, std::string_view text, std::uint64_t randomSeed = 1);
    // The scene check() loads for a file.
    std::string sceneFor(const std::string& relative) const;

private:
    void writeUseScenes();

    std::filesystem::path dir_;
    std::vector<std::string> files_;
    std::map<std::string, std::string> useScene_;  // template file -> scene of its users
};

// The content folder of the source tree.
std::filesystem::path sourceContentDir();

// Where the checks write their files: a memory file system when there is one, since a
// disk file system may flush a file that is rewritten in place on every close, which
// would make each case wait for the disk.
std::filesystem::path scratchRoot();

// A data-file input of the coverage-guided target: the relative path on the first line,
// then the file's text. A first line that names no data file picks one by its bytes.
struct DataFileInput {
    std::string relative;
    std::string_view text;
};
DataFileInput splitDataFileInput(std::string_view input, const std::vector<std::string>& files);

}  // namespace gatefall::fuzz
