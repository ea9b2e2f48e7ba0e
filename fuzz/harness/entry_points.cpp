/*
 * Feeds arbitrary text to the game's readers (stored records, item texts, save imports, input
 * scripts and content data files) and checks that each one either takes it consistently or refuses
 * it cleanly. Each check runs inside guarded and returns an Outcome: accepted, a refusal with its
 * reason, or a problem when a rule was broken or an unexpected exception escaped. checkSaveImport
 * passes what it imported on to checkStoredRecord, so the command line and the game must agree.
 * ContentSandbox works on a private copy of the content directory, where check swaps one file,
 * loads it and puts the old text back, so calls on one sandbox must not overlap.
 */
#include "fuzz/harness/entry_points.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include <cxxabi.h>

#include "app/save_command.hpp"
#include "engine/animation/animator.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/effects/particles.hpp"
#include "engine/render/looks.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/input_script.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "tests/support/files.hpp"
#include "fuzz/harness/mutator.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/record_text.hpp"
#include "game/saved/slot_info.hpp"

namespace gatefall::fuzz {

namespace fs = std::filesystem;
namespace json = engine::json;

namespace {

// Takes the first backup slot in advance, so a correct backup has to skip it and land in
// "datos.backup.2". The snapshots then show whether this entry was overwritten.
constexpr std::string_view kOlderBackupKey = "datos.backup.1";
constexpr std::string_view kOlderBackup = "an older backup, never to be touched";

std::string typeName(const std::type_info& t) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc that the caller must free, or null on failure,
    // in which case the raw type name is used. Freeing null does nothing.
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : t.name();
    std::free(name);
    return out;
}

// Runs `body`, turning any exception it lets out into the outcome's problem.
Outcome guarded(const std::function<void(Outcome&)>& body) {
    // Declared outside the try block, so what the body recorded before an exception is kept. The
    // exception's own message replaces an earlier problem.
    Outcome out;
    try {
        body(out);
    } catch (const std::exception& e) {
        // typeid on a reference to a polymorphic type gives the thrown type, not std::exception,
        // so the report names the real class.
        out.problem = "threw " + typeName(typeid(e)) + ": " + e.what();
    } catch (...) {
        out.problem = "threw something that is not a std::exception";
    }
    return out;
}

// The first problem is kept, since later ones are often just its consequences.
void fail(Outcome& out, const std::string& what) {
    if (out.problem.empty()) out.problem = what;
}

// Development log lines of thousands of bad inputs would bury the test output.
engine::LogSink quietSink() {
    return [](engine::LogLevel, std::string_view) {};
}

using Snapshot = std::vector<std::pair<std::string, std::string>>;
Snapshot snapshot(engine::KeyValueStore& store) {
    Snapshot s;
    // Pairs stand in the order keys() lists them, so comparing two snapshots compares the order as
    // well. A key that is listed but has no value shows up as "<vanished>".
    for (const std::string& k : store.keys()) s.emplace_back(k, store.get(k).value_or("<vanished>"));
    return s;
}

std::string describe(const Snapshot& s) {
    std::string out;
    for (auto& [k, v] : s) out += "\n  " + k + " = " + printable(v, 200);
    return out;
}

// Where two records differ, as the first differing field's stored text.
std::string differences(const DatosGuardados& want, const DatosGuardados& got) {
    // An empty result means the records are equal; callers test for that.
    if (want == got) return {};
    std::string a, b;
    TextoDatos(want, a);
    TextoDatos(got, b);
    std::size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    // Shows 80 characters starting at most 40 before the first difference: a difference at 100
    // shows 60 to 139, one at 10 starts at 0. The start never passes the end of the shorter text,
    // so substr cannot throw.
    const std::size_t from = k > 40 ? k - 40 : 0;
    return "...'" + a.substr(from, 80) + "' against '" + b.substr(from, 80) + "'";
}

// The record of a store object that loaded nothing.
const std::string& blankRecord() {
    // Built once and reused, since the result does not depend on the text being checked and making
    // a world for each case would be wasted work.
    static const std::string text = [] {
        engine::LogSinkScope quiet(quietSink());
        engine::World world;
        return world.createObject("GuardarYCargar").addComponent<GuardarYCargar>().TextoDatos();
    }();
    return text;
}

std::string newGameRecord() {
    engine::LogSinkScope quiet(quietSink());
    engine::World world;
    world.createObject("GuardarYCargar").addComponent<GuardarYCargar>();
    // The record is stored by the new-game step, which runs at the first frame, so without this
    // step there would be nothing to read back.
    world.step(1 / 60.f);
    return world.store().get(kClaveDatos).value_or("");
}

using testsupport::readFile;
using testsupport::writeFile;

}  // namespace

namespace {

// A scene start on a store holding `text` and an older backup: the store object loads,
// then the new-game step runs at the first frame. Returns the record as it then stands.
std::string loadAtSceneStart(std::string_view text, Outcome& out) {
    const std::string blank = blankRecord();
    auto owned = std::make_unique<engine::MemoryStore>();
    // Ownership moves to the world below; this reference stays usable because the store itself
    // does not move and the world outlives its last use here.
    engine::MemoryStore& store = *owned;
    store.set(kClaveDatos, text);
    store.set(kOlderBackupKey, kOlderBackup);
    // Taken after both entries are set and before the component exists, so a later difference can
    // only come from the game's code.
    const Snapshot before = snapshot(store);
    engine::World world;
    world.setStore(std::move(owned));

    // Reading the text separately gives the expected verdict and values, against which the store
    // object's own loading is compared.
    const LecturaDatos lectura = LeerDatos(text);
    GuardarYCargar& g = world.createObject("GuardarYCargar").addComponent<GuardarYCargar>();
    // Adding the component has already loaded the record, and loading must not write: the store
    // may change at the first frame at the earliest.
    if (snapshot(store) != before) {
        fail(out, "loading the record wrote to the store:" + describe(snapshot(store)));
        return {};
    }
    if (!lectura.ok()) {
        out.refusal = lectura.error;
        // A refused text must leave the record exactly as if nothing had been loaded, with no
        // half-read fields.
        if (g.TextoDatos() != blank) fail(out, "a refused text changed the record: " + g.TextoDatos());
    } else {
        out.accepted = true;
        // The loaded record is compared through its own text: written out, read again and set
        // against the direct reading. That catches a field lost in loading as well as one lost in
        // writing.
        const LecturaDatos now = LeerDatos(g.TextoDatos());
        if (!now.ok()) fail(out, "the loaded record writes a text it cannot read: " + now.error);
        else if (std::string d = differences(lectura.datos, now.datos); !d.empty())
            fail(out, "the loaded record differs from the text in: " + d);
    }
    // Once loading has gone wrong the first frame would only add follow-on failures, so the caller
    // gets an empty text and must look at the outcome first.
    if (!out.ok()) return {};

    world.step(1 / 60.f);
    // Only a record that was never stored (or cannot be read) is a new game; a stored one
    // whose every item was sold keeps its progress and gets the starting sword back.
    const bool stored = lectura.ok() && !text.empty();
    const Snapshot after = snapshot(store);
    // Three cases follow: a record with items must stay untouched, a readable one without items
    // gets its sword back, and an empty or unreadable text starts a new game.
    if (stored && !lectura.datos.listInventario.empty()) {
        if (after != before) fail(out, "a record with items was written at the first frame:" + describe(after));
    } else if (stored) {
        // Listed in the order the snapshot is expected to have, with the record first; after[0]
        // below relies on the same order.
        const Snapshot want = {{std::string(kClaveDatos), g.TextoDatos()},
                               {std::string(kOlderBackupKey), std::string(kOlderBackup)}};
        const LecturaDatos kept = LeerDatos(after[0].second);
        const DatosGuardados& was = lectura.datos;
        std::optional<SlotInfo> sword;
        // The sword is read only when it is the sole entry, so an inventory with extra items
        // leaves it empty and fails the test below.
        if (kept.ok() && kept.datos.listInventario.size() == 1) sword = SlotInfo::FromJson(kept.datos.listInventario[0]);
        if (after != want)
            fail(out, "a record left with no item should only get its sword back; the store holds:" + describe(after));
        else if (!sword || sword->nombre != "Macuahuitl" || kept.datos.idArma != sword->id ||
                 kept.datos.monedas != was.monedas || kept.datos.vidas != was.vidas ||
                 kept.datos.pocionHP != was.pocionHP || kept.datos.lenguaje != was.lenguaje ||
                 kept.datos.lenguajeDefault != was.lenguajeDefault || kept.datos.mapas != std::max(was.mapas, 1))
            fail(out, "a record left with no item lost its progress or got no sword: " + after[0].second);
    } else {
        Snapshot want = {{std::string(kClaveDatos), g.TextoDatos()}, {std::string(kOlderBackupKey), std::string(kOlderBackup)}};
        // An unreadable text is preserved under the second backup key, as the first is taken. An
        // empty text holds nothing worth keeping and gets no backup.
        if (!text.empty()) want.emplace_back("datos.backup.2", std::string(text));
        // Within this branch the name means the parsed record and hides the bool above.
        const LecturaDatos stored = LeerDatos(after[0].second);
        if (after != want)
            fail(out, "the new-game step should keep the old text under the next free backup key; the store holds:" +
                          describe(after));
        else if (!stored.ok() || stored.datos.listInventario.size() != 1 ||
                 stored.datos.monedas != 100.0f || stored.datos.vidas != 2 || stored.datos.pocionHP != 2 ||
                 stored.datos.mapas != 1)
            fail(out, "the new-game step stored something else than a new game: " + after[0].second);
    }
    // The walks over the inventory take whatever entries it holds.
    g.ItemsInventario();
    // The result is dropped: the call is here to show that the walk copes with the loaded entries,
    // and an exception from it becomes the outcome's problem.
    g.BuscarItem(g.idArma);
    return g.TextoDatos();
}

}  // namespace

Outcome checkStoredRecord(std::string_view text) {
    return guarded([&](Outcome& out) {
        engine::LogSinkScope quiet(quietSink());
        const std::string saved = loadAtSceneStart(text, out);
        // On failure the returned text is empty, and checking it again would report a misleading
        // second problem.
        if (!out.ok()) return;
        // What the record writes back reads back as the very same record. (In a world of
        // its own: a second store object in a scene removes itself.)
        auto again = std::make_unique<engine::MemoryStore>();
        again->set(kClaveDatos, saved);
        engine::World world;
        world.setStore(std::move(again));
        GuardarYCargar& g = world.createObject("GuardarYCargar").addComponent<GuardarYCargar>();
        // Compared before any frame has run, so the new-game step cannot alter the record first.
        if (g.TextoDatos() != saved)
            fail(out, "the written record does not read back as itself:\n  wrote " + printable(saved, 300) +
                          "\n  read  " + printable(g.TextoDatos(), 300));
    });
}

Outcome checkItemText(std::string_view text) {
    return guarded([&](Outcome& out) {
        std::string why;
        const std::optional<SlotInfo> item = SlotInfo::FromJson(text, &why);
        if (!item) {
            out.refusal = why;
            if (why.empty()) return fail(out, "an item text was refused without a reason");
        } else {
            out.accepted = true;
            const std::string written = item->ToJson();
            const std::optional<SlotInfo> back = SlotInfo::FromJson(written);
            // Items are compared first, not texts, because the input may be laid out differently
            // from what ToJson writes and still mean the same item.
            if (!back || !(*back == *item)) return fail(out, "the item writes a text that reads as another item: " + written);
            // The written form must be stable: reading and writing it once more may not change a
            // character.
            if (back->ToJson() != written) return fail(out, "the item's text changes when read and written again: " + written);
        }
        // An import checks its inventory entries with the same reader.
        std::string entry;
        try {
            // An inventory entry is a JSON string that itself holds JSON, so the text is quoted
            // and escaped: {"a":1} becomes "{\"a\":1}" inside the list.
            json::writeString(entry, text);
        } catch (const std::invalid_argument&) {
            return;  // not UTF-8: no saved-game text can hold it
        }
        const std::string record = "{\"listInventario\":[" + entry + "]}";
        // ValidarDatos returns the reason for a refusal and nothing when the record is good, so an
        // empty result means the import would take it.
        const bool imported = !ValidarDatos(record).has_value();
        if (imported != item.has_value())
            fail(out, std::string("the import check ") + (imported ? "takes" : "refuses") + " an entry the item reader " +
                          (item ? "takes" : "refuses"));
    });
}

Outcome checkSaveImport(std::string_view text, const fs::path& scratch) {
    return guarded([&](Outcome& out) {
        // The file name is fixed, so checks that run at the same time need scratch directories of
        // their own.
        const fs::path file = scratch / "import.json";
        writeFile(file, text);
        // Made once and shared by later calls. It gives the import a real earlier record to back
        // up.
        static const std::string previous = newGameRecord();
        engine::MemoryStore store;
        store.set(kClaveDatos, previous);
        store.set(kOlderBackupKey, kOlderBackup);
        const Snapshot before = snapshot(store);

        std::ostringstream sout, serr;
        const int status = cli::runSaveCommand({"import", file.string()}, store, sout, serr);
        const std::string err = serr.str();
        // Status 2 is an ordinary refusal, which must leave the store alone, print nothing on
        // standard output and give its reason on the error stream. Any other nonzero status is a
        // problem.
        if (status == 2) {
            out.refusal = err;
            if (snapshot(store) != before) return fail(out, "a refused import changed the store:" + describe(snapshot(store)));
            // The prefix is tested first, so an empty message fails there and back() is never
            // called on an empty string.
            if (err.rfind("save import: ", 0) != 0 || err.back() != '\n' || std::count(err.begin(), err.end(), '\n') != 1)
                return fail(out, "a refused import should say why in one line starting \"save import: \", got: " + printable(err));
            if (!sout.str().empty()) return fail(out, "a refused import printed on standard output: " + printable(sout.str()));
            return;
        }
        if (status != 0) return fail(out, "save import exited with " + std::to_string(status) + ": " + printable(err));
        out.accepted = true;
        const Snapshot want = {{std::string(kClaveDatos), std::string(text)},
                               {"datos.backup.2", previous},
                               {std::string(kOlderBackupKey), std::string(kOlderBackup)}};
        Snapshot got = snapshot(store);
        // Here the order of keys does not matter, so both sides are sorted before they are
        // compared.
        std::sort(got.begin(), got.end());
        Snapshot sortedWant = want;
        std::sort(sortedWant.begin(), sortedWant.end());
        if (got != sortedWant) return fail(out, "an import should store the text as it is and back up the old one; the store holds:" + describe(got));
        if (auto why = ValidarDatos(text)) return fail(out, "an import took a text its own check refuses: " + *why);

        std::ostringstream eout, eerr;
        // Export must return the imported text byte for byte; even an added line break at the end
        // would fail.
        if (cli::runSaveCommand({"export"}, store, eout, eerr) != 0 || eout.str() != text)
            return fail(out, "save export does not give back the imported text: " + printable(eout.str() + eerr.str(), 300));
        std::ostringstream shout, sherr;
        if (cli::runSaveCommand({"show"}, store, shout, sherr) != 0)
            return fail(out, "save show cannot show the imported text: " + printable(sherr.str()));

        // The game itself must take what the import took.
        Outcome game = checkStoredRecord(text);
        // The nested check has an outcome of its own, so its problem or refusal has to be carried
        // over, or the import would pass while the game cannot load the text.
        if (!game.ok()) return fail(out, "the game loading the imported text: " + game.problem);
        if (!game.accepted) return fail(out, "the game refuses the imported text: " + game.refusal);
    });
}

Outcome checkInputScript(std::string_view text) {
    return guarded([&](Outcome& out) {
        const std::string name = "fuzz-script.txt";
        // Counts a last line without a line break, and also the empty one after a final break: "a"
        // has 1 line, "a\n" has 2. Reported line numbers may go up to this.
        const long lineCount = 1 + std::count(text.begin(), text.end(), '\n');
        engine::InputScript script;
        try {
            script = engine::InputScript::parse(text, name);
        } catch (const engine::InputScriptError& e) {
            out.refusal = e.what();
            const std::string& m = out.refusal;
            // Starts just past the name and its colon, at 16. For "fuzz-script.txt:12: ..." the
            // loop reads 12 and stops at 18, where ": " must follow.
            std::size_t p = name.size() + 1;
            long line = 0;
            while (p < m.size() && std::isdigit(static_cast<unsigned char>(m[p]))) line = line * 10 + (m[p++] - '0');
            // The order of the tests matters: once the prefix is known to match, p lies within the
            // message and compare cannot throw. A p that has not moved means the line number is
            // missing.
            if (m.rfind(name + ":", 0) != 0 || p == name.size() + 1 || m.compare(p, 2, ": ") != 0)
                return fail(out, "a refusal should start \"" + name + ":LINE: \", got: " + printable(m, 300));
            if (line < 1 || line > lineCount)
                return fail(out, "a refusal names line " + std::to_string(line) + " of a text with " + std::to_string(lineCount));
            return;
        }
        out.accepted = true;
        double last = 0;
        int lastLine = 0;
        for (const engine::InputEvent& ev : script.events()) {
            const std::string at = "the event of line " + std::to_string(ev.line);
            // Times start at 0 or later and never go back; equal times are allowed. The finite
            // test comes first because a NaN would slip through the comparison.
            if (!std::isfinite(ev.time) || ev.time < last) return fail(out, at + " has time " + std::to_string(ev.time));
            // Lines must strictly rise, so one line of the script can give at most one event.
            if (ev.line <= lastLine || ev.line > lineCount) return fail(out, at + " is out of order or past the end");
            last = ev.time;
            lastLine = ev.line;
            using K = engine::InputEvent::Kind;
            switch (ev.kind) {
                case K::Axis:
                    // An axis is fully one way, fully the other or released, so the values are
                    // compared exactly; a NaN differs from all three and fails.
                    if ((ev.name != "Horizontal" && ev.name != "Vertical") || (ev.x != -1 && ev.x != 0 && ev.x != 1))
                        return fail(out, at + " holds axis '" + ev.name + "' at " + std::to_string(ev.x));
                    break;
                case K::Press:
                    if (ev.name != "Jump" && ev.name != "Fire1") return fail(out, at + " presses '" + ev.name + "'");
                    break;
                case K::Key:
                    if (ev.name != "space") return fail(out, at + " presses key '" + ev.name + "'");
                    break;
                case K::Click:
                    // A path must be one unbroken word: blanks, line breaks and # are not allowed
                    // in it.
                    if (ev.name.empty() || ev.name.find_first_of(" \t\r\n#") != std::string::npos)
                        return fail(out, at + " clicks '" + ev.name + "'");
                    break;
                case K::Joystick:
                    // Written as the negation of being in range so that a NaN, for which each
                    // comparison is false, fails too.
                    if (!(ev.x >= -1 && ev.x <= 1 && ev.y >= -1 && ev.y <= 1))
                        return fail(out, at + " holds the joystick at " + std::to_string(ev.x) + ", " + std::to_string(ev.y));
                    break;
                case K::Drag:
                    if (ev.name.empty() || ev.name.find_first_of(" \t\r\n#") != std::string::npos ||
                        !std::isfinite(ev.x) || !std::isfinite(ev.y))
                        return fail(out, at + " drags '" + ev.name + "' by " + std::to_string(ev.x) + ", " + std::to_string(ev.y));
                    break;
            }
        }
        engine::World world;
        std::size_t handled = 0;
        engine::InputScript::Handlers handlers{[&](const engine::InputEvent&) { ++handled; },
                                               [&](const engine::InputEvent&) { ++handled; },
                                               [&](const engine::InputEvent&) { ++handled; }};
        // Plays the whole script in one call against an empty world, with handlers that just
        // count, to show that an event due exactly at the end time is not left behind.
        script.applyDue(world, script.endTime(), handlers);
        if (!script.finished()) fail(out, "events due by the script's end time were left unplayed");
    });
}

fs::path sourceContentDir() { return fs::path(GATEFALL_SOURCE_DIR) / "content"; }

fs::path scratchRoot() {
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    // /dev/shm is held in memory on Linux, which suits files that are rewritten for each case. The
    // error-code form makes a missing directory read as false instead of throwing.
    if (fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0) return shm;
    return fs::temp_directory_path();
}

ContentSandbox::ContentSandbox(const fs::path& content) {
    static std::atomic<int> counter{0};
    // The process id separates parallel runs and the counter separates sandboxes within one
    // process. A directory left by an earlier process with the same id is removed before copying.
    dir_ = scratchRoot() / ("gatefall-fuzz-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(content, dir_, fs::copy_options::recursive);
    // The list is collected before writeUseScenes adds its own scenes, so those helper files are
    // not offered as inputs. Paths use forward slashes, the form of the keys in useScene_.
    for (const auto& e : fs::recursive_directory_iterator(dir_))
        if (e.is_regular_file() && e.path().extension() == ".json")
            files_.push_back(fs::relative(e.path(), dir_).generic_string());
    // Directory iteration has no fixed order, while splitDataFileInput picks by position, so an
    // unsorted list could send the same input to different files.
    std::sort(files_.begin(), files_.end());
    writeUseScenes();
}

namespace {

void collectUse(const json::Value& v, std::vector<std::string>& templates, std::vector<std::string>& strings) {
    if (v.isString()) strings.push_back(v.asString());
    if (v.isArray())
        for (const auto& e : v.asArray()) collectUse(e, templates, strings);
    if (!v.isObject()) return;
    // An object whose sole member is a "template" string is a reference to that template. One with
    // further members is not recorded as such, but its members are still searched.
    if (v.size() == 1 && v.find("template") && v.find("template")->isString())
        templates.push_back(v.find("template")->asString());
    for (const auto& [k, m] : v.asObject()) collectUse(m, templates, strings);
}

}  // namespace

// Most templates are only referred to by one object of the arena (the effect pool takes
// them by reference). A scene of that object alone uses the template just as the arena
// does, at a fraction of the arena's load, so a campaign gets through many more cases.
void ContentSandbox::writeUseScenes() {
    json::Value arena;
    try {
        arena = json::parse(readFile(dir_ / "scenes" / "arena.json"));
    } catch (const json::ParseError&) {
        // Without a readable arena no helper scenes are made, and check then builds each template
        // directly.
        return;
    }
    const json::Value* objects = arena.find("objects");
    if (!objects || !objects->isArray()) return;
    std::vector<std::string> roots;
    for (const auto& o : objects->asArray())
        if (const json::Value* n = o.find("name"); n && n->isString()) roots.push_back(n->asString());
    std::vector<std::string> copied;  // templates the arena copies somewhere
    std::map<std::string, std::vector<const json::Value*>> users;
    for (const auto& o : objects->asArray()) {
        if (const json::Value* t = o.find("template"); t && t->isString()) copied.push_back(t->asString());
        std::vector<std::string> templates, strings;
        collectUse(o, templates, strings);
        const json::Value* own = o.find("name");
        // An object can stand alone if no string in it names another root or a path below one. The
        // slash in the prefix keeps a root "Canvas" from matching "Canvas2/x". A string that
        // merely happens to equal a root's name also rules the object out, which costs speed but
        // not correctness.
        const bool standalone = std::none_of(strings.begin(), strings.end(), [&](const std::string& str) {
            return std::any_of(roots.begin(), roots.end(), [&](const std::string& r) {
                return (!own || r != own->asString()) && (str == r || str.rfind(r + "/", 0) == 0);
            });
        });
        if (!standalone || o.find("template")) continue;
        // The pointers refer into arena, which must stay unchanged until the scenes below are
        // written.
        for (const std::string& t : templates) users[t].push_back(&o);
    }
    for (auto& [name, objs] : users) {
        // A template that the arena copies gets no helper scene, so check builds it with
        // templateObject.
        if (std::find(copied.begin(), copied.end(), name) != copied.end()) continue;
        json::Value scene = json::Value::object();
        json::Value& list = scene["objects"];
        list = json::Value::array();
        for (const json::Value* o : objs) list.push_back(*o);
        const std::string sceneName = "fuzz-uses-" + name;
        writeFile(dir_ / "scenes" / (sceneName + ".json"), json::writePretty(scene));
        useScene_["templates/" + name + ".json"] = sceneName;
    }
    // The advertising settings are read by the first scene's interstitial placement.
    useScene_["ads.json"] = "boot";
}

ContentSandbox::~ContentSandbox() {
    std::error_code ec;
    // The error-code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(dir_, ec);
}

std::string ContentSandbox::original(const std::string& relative) const {
    // Reads from the source tree, not the sandbox copy, so the result does not depend on a case
    // being checked at the moment.
    return readFile(sourceContentDir() / relative);
}

namespace {

// A loaded field whose value no data file could state (a number that became infinite
// on the way in) means the loader took a value it should have refused. Reflection
// writes each field back as JSON, which has no such numbers.
std::string unwritableField(const engine::GameObject& o) {
    const engine::Vec3 p = o.transform().localPosition(), sc = o.transform().localScale();
    // Position and scale are tested here by hand; the loop below covers the reflected fields of
    // the components.
    for (float f : {p.x, p.y, p.z, sc.x, sc.y, sc.z})
        if (!std::isfinite(f)) return "object '" + o.path() + "' has a position or scale that is not finite";
    for (const auto& c : o.components()) {
        const engine::TypeInfo& info = c->typeInfo();
        for (const engine::FieldInfo& f : info.fields) {
            try {
                // The text is thrown away: what matters is whether json::write throws because the
                // value has no JSON form.
                json::write(f.write(*c));
            } catch (const std::invalid_argument& e) {
                return "object '" + o.path() + "': " + info.name + "." + f.name + " holds a value a data file cannot: " + e.what();
            }
        }
    }
    for (const auto& child : o.children())
        if (std::string bad = unwritableField(*child); !bad.empty()) return bad;
    return {};
}

std::string unwritableField(engine::World& world) {
    // Templates are searched along with the active scene, since a bad value in one would otherwise
    // go unnoticed until something is made from it.
    for (engine::Scene* scene : {&world.activeScene(), &world.templates()})
        for (const auto& root : scene->roots())
            if (std::string bad = unwritableField(*root); !bad.empty()) return bad;
    return {};
}

}  // namespace

Outcome ContentSandbox::check(const std::string& relative, std::string_view text, std::uint64_t randomSeed) {
    const fs::path file = dir_ / relative;
    const std::string kept = readFile(file);
    // The inner catch turns a LoadError into a refusal, the proper answer to a bad file. Any other
    // exception reaches guarded and counts as a problem.
    Outcome result = guarded([&](Outcome& out) {
        writeFile(file, text);
        engine::LogSinkScope quiet(quietSink());
        try {
            engine::World world;
            // Game code draws from the world's generator; a fixed seed keeps a case replayable.
            world.random().seed(randomSeed);
            world.setContentDir(dir_);
            const fs::path rel(relative);
            // A clip is read when something plays it; ask for it directly rather than
            // load a scene that may never name it.
            if (rel.parent_path() == engine::AudioClip::kFolder) {
                world.assets().get<engine::AudioClip>(rel.stem().string());
                out.accepted = true;
                return;
            }
            // The looks are read by a window, not by a scene: read them as a window does.
            if (relative == "looks.json") {
                engine::looks::Looks::fromFile(file, relative);
                out.accepted = true;
                return;
            }
            // The particles' looks are read on the first blow: read them as that does.
            if (relative == "effects.json") {
                engine::effects::EffectLibrary::fromJson(engine::readJsonFile(file, relative), relative);
                out.accepted = true;
                return;
            }
            engine::loadSceneList(world);
            // A template no scene places (a level's hazard, say) is built on its own.
            if (rel.parent_path() == "templates" && !useScene_.count(relative)) {
                world.assets().templateObject(rel.stem().string());
            } else {
                world.loadScene(sceneFor(relative));
            }
            // The scene loaded above may not use this controller, so it is requested by name to
            // make sure the changed file is read.
            if (rel.parent_path() == "animations") world.assets().get<engine::AnimatorController>(rel.stem().string());
            // Looked at before the first frame, while the fields still hold what the loader gave
            // them and not what game code made of them.
            if (std::string bad = unwritableField(world); !bad.empty())
                return fail(out, "the data file was taken, but " + bad);
            // Two frames let game code start up and run on the loaded values. The case counts as
            // accepted only after both.
            for (int i = 0; i < 2; ++i) world.step(1 / 60.f);
            out.accepted = true;
        } catch (const engine::LoadError& e) {
            out.refusal = e.what();
            if (out.refusal.empty()) fail(out, "a data file was refused without a reason");
        }
    });
    // guarded lets no exception from the body through, so this line is reached after a failed load
    // as well. Without it the next case would run with this one's text still in place.
    writeFile(file, kept);
    return result;
}

std::string ContentSandbox::sceneFor(const std::string& relative) const {
    // A helper scene wins, then a scene file stands for itself, and other files are loaded through
    // the arena: "scenes/boot.json" without an entry gives "boot".
    if (auto it = useScene_.find(relative); it != useScene_.end()) return it->second;
    const fs::path rel(relative);
    return rel.parent_path() == "scenes" ? rel.stem().string() : "arena";
}

DataFileInput splitDataFileInput(std::string_view input, const std::vector<std::string>& files) {
    DataFileInput in;
    const std::size_t nl = input.find('\n');
    // The first line names the file and the rest is its new text: "scenes/arena.json\n{}" puts
    // "{}" in that file. Without a line break the whole input is text and the name is empty.
    const std::string_view first = nl == std::string_view::npos ? std::string_view() : input.substr(0, nl);
    in.text = nl == std::string_view::npos ? input : input.substr(nl + 1);
    // Leaves the file name empty, and keeps the modulo below from dividing by zero.
    if (files.empty()) return in;
    if (std::find(files.begin(), files.end(), first) != files.end()) {
        in.relative = std::string(first);
    } else {
        // An unknown name still picks some file, so a damaged first line does not waste the case.
        // Within a run, the same line and list give the same file.
        in.relative = files[std::hash<std::string_view>{}(first) % files.size()];
    }
    return in;
}

}  // namespace gatefall::fuzz
