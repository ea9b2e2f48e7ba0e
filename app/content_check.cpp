/*
 * Reads a content folder's JSON and reports names that lead nowhere, such as a missing template,
 * sprite, text key, animation parameter or effect kind, each with the nearest known name. Scene
 * and template files are first expanded into Node trees in which each field remembers the file
 * that wrote it. checkFile() then judges just what one file wrote, while records(), checkAttacks()
 * and checkPool() judge what a scene and the templates it reaches hold together. Parsed files,
 * templates and name lists are cached in Impl, and the trees point into those cached documents, so
 * the cache must outlive them. Findings go through report(), which drops repeats, and the caller
 * gets them as one list.
 */
#include "app/content_check.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/audio/audio_clip.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/json.hpp"
#include "engine/effects/particles.hpp"
#include "engine/locale/string_table.hpp"
#include "engine/render/looks.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/scene_file.hpp"
#include "game/player/hit_feedback.hpp"

namespace gatefall::cli {

namespace fs = std::filesystem;
namespace json = engine::json;

// Empty parts are left out, so a problem with a whole file reads "file: problem" and one with a
// field names object, component and field on the way. report() also uses this text to tell whether
// a problem was already said, so two problems that print alike count as one.
std::string ContentProblem::text() const {
    std::string t = file;
    if (!object.empty()) t += ": object '" + object + "'";
    if (!component.empty()) t += ": component '" + component + "'";
    if (!field.empty()) t += ": field '" + field + "'";
    t += ": ";
    if (!name.empty()) t += "'" + name + "' ";
    t += problem;
    if (!nearest.empty()) t += "; did you mean " + nearest + "?";
    return t;
}

// Edit distance between `name` and each candidate, kept in a single row: after j letters of the
// candidate, row[i] is the cost of turning them into the first i letters of `name`. For "cat"
// against "cart" the row ends as 4, 3, 2, 1, so the distance is 1. There is no upper limit on the
// distance, so some name comes back whenever there are candidates; with none the result is empty
// and text() leaves the suggestion out.
std::string nearestName(const std::string& name, const std::vector<std::string>& candidates) {
    std::string best;
    // Larger than a real distance, so the first candidate is taken whatever it costs.
    std::size_t bestDistance = std::string::npos;
    std::vector<std::size_t> row(name.size() + 1);
    for (const std::string& c : candidates) {
        for (std::size_t i = 0; i <= name.size(); ++i) row[i] = i;
        for (std::size_t j = 1; j <= c.size(); ++j) {
            std::size_t diagonal = row[0];
            row[0] = j;
            for (std::size_t i = 1; i <= name.size(); ++i) {
                // row[i] still holds the value for the previous letter of the candidate. It has to
                // be saved before it is overwritten, since the next column needs it as its
                // diagonal.
                const std::size_t above = row[i];
                row[i] = std::min({row[i] + 1, row[i - 1] + 1, diagonal + (name[i - 1] == c[j - 1] ? 0 : 1)});
                diagonal = above;
            }
        }
        // Ties go to the first in alphabetical order, so the suggestion never depends on
        // the order a folder was listed in.
        const std::size_t d = row[name.size()];
        if (d < bestDistance || (d == bestDistance && c < best)) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

namespace {

// Content as the loader will see it, before anything is built: objects with their
// components' fields as the files wrote them, template copies expanded with their
// overrides applied, and for each object and field the file it came from.
struct Field {
    // Points into a document held by Impl::docs and is not owned here. Copying a Node therefore
    // copies the pointer, not the JSON.
    const json::Value* value = nullptr;
    // The file that wrote the value last: an override replaces both value and file, so a problem
    // is reported where the value in force stands.
    std::string file;
};

struct Comp {
    std::string type;
    // The file that put the component on the object. Its fields may come from other files through
    // overrides, which is why from() looks at both.
    std::string file;
    std::map<std::string, Field> fields;

    const json::Value* get(const std::string& n) const {
        auto it = fields.find(n);
        return it == fields.end() ? nullptr : it->second.value;
    }
    // For callers that need the writing file as well as the value, to place a report or to resolve
    // a path written there.
    const Field* fieldOf(const std::string& n) const {
        auto it = fields.find(n);
        return it == fields.end() ? nullptr : &it->second;
    }
    // Whether anything of this component was written in `file`.
    bool from(const std::string& file) const {
        if (this->file == file) return true;
        for (const auto& [n, f] : fields)
            if (f.file == file) return true;
        return false;
    }
};

// One object with everything below it, held by value. Using a template copies its whole tree, so
// overrides change the copy and leave the cached template as its file wrote it.
struct Node {
    std::string name, tag;
    std::string file;  // the file that wrote the object
    std::string home;  // its path within that file
    std::vector<Comp> comps;
    std::vector<Node> children;

    // The first component of that type is the one found; a second of the same type on the object
    // is reached only by going through `comps`.
    const Comp* comp(std::string_view type) const {
        for (const Comp& c : comps)
            if (c.type == type) return &c;
        return nullptr;
    }
    Comp* comp(std::string_view type) {
        for (Comp& c : comps)
            if (c.type == type) return &c;
        return nullptr;
    }
    // A path below this object, "" for the object itself.
    const Node* find(std::string_view path) const {
        // Takes one name off the front and hands the rest down: "a/b/c" looks for child "a", then
        // asks it for "b/c". Among children with the same name the first is followed, and the
        // search does not return to try the others.
        if (path.empty()) return this;
        const std::size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        for (const Node& c : children)
            if (c.name == first) return slash == std::string_view::npos ? &c : c.find(path.substr(slash + 1));
        return nullptr;
    }
    // The cast is sound because this overload is called on a Node that is not const; it saves
    // writing the search twice.
    Node* find(std::string_view path) { return const_cast<Node*>(static_cast<const Node*>(this)->find(path)); }
    // Lists every object below this one, parents before their children, but not this object
    // itself. With an empty prefix the paths have the form find() accepts; pathsOf() passes the
    // root's name to get paths that start at the root.
    void paths(const std::string& prefix, std::vector<std::string>& out) const {
        for (const Node& c : children) {
            const std::string p = prefix.empty() ? c.name : prefix + "/" + c.name;
            out.push_back(p);
            c.paths(p, out);
        }
    }
};

// Visits an object before its children and builds each path from the one it was given, so callers
// pass the root's name to get full paths in the form "root/child".
void walk(const Node& n, const std::string& path, const std::function<void(const Node&, const std::string&)>& fn) {
    fn(n, path);
    for (const Node& c : n.children) walk(c, path + "/" + c.name, fn);
}

// Null for an unknown type as well as for an unknown field, so callers need one test for both.
const engine::FieldInfo* fieldInfo(const std::string& type, const std::string& field) {
    const engine::TypeInfo* info = engine::TypeRegistry::instance().find(type);
    return info ? info->field(field) : nullptr;
}

// The strings of a field holding one name or an array of them.
std::vector<std::string> namesIn(const json::Value& v) {
    std::vector<std::string> out;
    if (v.isString() && !v.asString().empty()) out.push_back(v.asString());
    if (v.isArray())
        for (const json::Value& e : v.asArray())
            if (e.isString() && !e.asString().empty()) out.push_back(e.asString());
    return out;
}

// The registry describes a list field as "array of " plus the element's type, so "sprite" here
// matches both "sprite" and "array of sprite". namesIn() reads the two shapes the same way.
bool isTypeOf(const std::string& typeName, std::string_view what) {
    return typeName == what || typeName == "array of " + std::string(what);
}

// The string fields that name a parameter of the unit's animation set, by the names the
// game's components give them (variableWalk, triggerDead, boolControl, animTrigger, ...).
bool namesParameter(const std::string& field) {
    // The comparison ignores case, so "variableWalk" and "VariableWalk" both match by their
    // beginning. "animTrigger" has its key word at the end and is therefore compared as a whole.
    std::string lower;
    for (char c : field) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* prefix : {"variable", "trigger", "bool"})
        if (lower.rfind(prefix, 0) == 0) return true;
    return lower == "animtrigger";
}

// A fraction is cut off toward zero, so 2.9 gives 2. A missing value or one that is not a number
// gives `otherwise`.
int wholeNumber(const json::Value* v, int otherwise) {
    return v && v->isNumber() ? static_cast<int>(v->asNumber()) : otherwise;
}
bool truth(const json::Value* v) { return v && v->isBool() && v->asBool(); }

// The names of a folder's .json files without the extension. The list must stay sorted, because
// callers look names up with binary_search. The error code keeps a missing folder from throwing:
// it gives an empty list, and each name looked up in it then counts as unknown.
std::vector<std::string> stemsIn(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") out.push_back(it->path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

constexpr const char* kPoolTable = "README.md";
// What every mesh, material and sprite name looks like.
constexpr const char* kLooksFile = "looks.json";
// The particles' looks, by effect name.
constexpr const char* kEffectsFile = "effects.json";
// The kinds the code asks the effect pool for by number (critical numbers, coin labels).
constexpr int kFixedKinds[] = {6, 7, 8};

}  // namespace

struct ContentCheck::Impl {
    fs::path dir;
    // The table is a designer's document: a site ships content without its documents, so
    // a played scene checks the pool's kinds only where the table came with the content.
    bool poolTableRequired = true;
    // Held by pointer so that a document keeps its address while more are added. Fields in every
    // tree point into these values, so entries must not be erased or replaced while trees are in
    // use.
    std::map<std::string, std::unique_ptr<json::Value>> docs;  // by file as messages name it
    // Files that failed to load, remembered so that doc() neither reads them again nor repeats the
    // message.
    std::set<std::string> unreadable;

    struct Template {
        std::unique_ptr<Node> root;  // null when the file cannot be read
        // The templates this file names directly, as copies or as references in fields. closure()
        // follows them further.
        std::set<std::string> reaches;
    };
    // A map, because building one template adds others while pointers to earlier roots are in use,
    // and map entries stay where they are when more are inserted.
    std::map<std::string, Template> templates;
    // Names of the templates now being built, outermost first. A name met again while it is on
    // this list is a template that contains itself.
    std::vector<std::string> building;

    // An unset list means the folder has not been read yet, which differs from a folder read and
    // found empty.
    std::optional<std::vector<std::string>> templateNames, soundNames, setNames;
    std::map<std::string, std::shared_ptr<const engine::AnimatorController>> sets;
    std::optional<std::map<int, std::string>> kinds;
    std::optional<std::vector<std::pair<std::string, engine::StringTable>>> tables;
    std::optional<engine::looks::Looks> looks;
    bool looksRead = false;

    // The scene being checked, for paths written in it.
    const std::vector<Node>* sceneRoots = nullptr;
    std::string sceneFile;

    std::vector<ContentProblem> problems;
    // The text of each problem reported in this run. The same template is checked for several
    // scenes and again on its own, so the same finding turns up more than once.
    std::set<std::string> said;

    explicit Impl(fs::path d) : dir(std::move(d)) {}

    void report(ContentProblem p) {
        if (said.insert(p.text()).second) problems.push_back(std::move(p));
    }

    // `file` is the path inside the content folder, the cache key and the name used in messages,
    // all in one. The first failure is reported here, so callers can treat null as already
    // explained and simply stop.
    const json::Value* doc(const std::string& file) {
        if (auto it = docs.find(file); it != docs.end()) return it->second.get();
        if (unreadable.count(file)) return nullptr;
        try {
            auto v = std::make_unique<json::Value>(engine::readJsonFile(dir / file, file));
            return docs.emplace(file, std::move(v)).first->second.get();
        } catch (const engine::LoadError& e) {
            unreadable.insert(file);
            report({file, "", "", "", "", e.what(), ""});
            return nullptr;
        }
    }

    const std::vector<std::string>& listed(std::optional<std::vector<std::string>>& cache, const char* folder) {
        if (!cache) cache = stemsIn(dir / folder);
        return *cache;
    }

    // ---- building the objects of a file ----

    const Node* templateRoot(const std::string& name, const std::string& askedBy, const std::string& object) {
        // The cache also holds templates whose file could not be read, with a null root, so each
        // file is tried once. Names unknown to the folder are not cached; they are reported again
        // for each place that asks, because the message names the asker.
        if (auto it = templates.find(name); it != templates.end()) return it->second.root.get();
        const std::vector<std::string>& known = listed(templateNames, "templates");
        if (!std::binary_search(known.begin(), known.end(), name)) {
            report({askedBy, object, "", "", name, "names no template in templates/", nearestName(name, known)});
            return nullptr;
        }
        // A template that contains itself is the loader's to refuse; here it only stops.
        if (std::find(building.begin(), building.end(), name) != building.end()) return nullptr;
        const std::string file = "templates/" + name + ".json";
        const json::Value* d = doc(file);
        Template t;
        if (d) {
            // The template enters the cache after build() returns, so during the build this list
            // is the sole sign that it is under way. Without it a template that contains itself
            // would recurse without end.
            building.push_back(name);
            t.root = std::make_unique<Node>(build(*d, file, "", t.reaches));
            building.pop_back();
        }
        return templates.emplace(name, std::move(t)).first->second.root.get();
    }

    // Template names a field refers to ({"template": name}), anywhere in its value.
    void referencedTemplates(const json::Value& v, const std::string& file, const std::string& object,
                             std::set<std::string>& reach) {
        if (v.isArray()) {
            for (const json::Value& e : v.asArray()) referencedTemplates(e, file, object, reach);
            return;
        }
        if (!v.isObject()) return;
        const json::Value* t = v.find("template");
        // A reference is an object whose one member is "template". With more members it is
        // ordinary data, and its members are searched in turn.
        if (t && t->isString() && v.size() == 1) {
            reach.insert(t->asString());
            // Called for its effect, not its result: it loads and expands the template for later
            // checks, and reports the name if there is no such template.
            templateRoot(t->asString(), file, object);
            return;
        }
        for (const auto& [k, e] : v.asObject()) referencedTemplates(e, file, object, reach);
    }

    void readFields(Comp& c, const json::Value& fields, const std::string& file, const std::string& object,
                    std::set<std::string>& reach) {
        if (!fields.isObject()) return;
        for (const auto& [k, v] : fields.asObject()) {
            // Assignment, not insertion, lets a later writer win. build() reads a component's own
            // fields before it applies overrides, so the override's value and file are the ones
            // that remain.
            c.fields[k] = {&v, file};
            // An effect pool's kinds come into play only when something in the scene asks
            // for them (see scene()); they are read, but reached no further from here.
            std::set<std::string> pooled;
            // The pool's templates are still loaded and their names checked, but they go into a
            // throwaway set. If they were added to `reach`, every effect in the pool would count
            // as used by the scene.
            const bool pool = c.type == "InstanciarObjPool" && k == "obj";
            referencedTemplates(v, file, object, pool ? pooled : reach);
        }
    }

    // Expands one object description into a tree. The order matters: the template is copied first,
    // then the name, tag and components written here are laid over it, then overrides reach into
    // the copy, and children written here are added last. A description that is not an object
    // gives an empty node rather than an error.
    Node build(const json::Value& spec, const std::string& file, const std::string& parentPath,
               std::set<std::string>& reach) {
        Node n;
        n.file = file;
        if (!spec.isObject()) return n;
        const json::Value* name = spec.find("name");
        const json::Value* templ = spec.find("template");
        const bool copy = templ && templ->isString();
        if (copy) {
            // The object's final name is not known until the template is read, so a message about
            // a missing template uses the template's name in its place.
            const std::string guess = parentPath.empty() ? templ->asString() : parentPath + "/" + templ->asString();
            reach.insert(templ->asString());
            // The copy brings its own `file` and `home` along, so whatever the template wrote is
            // still attributed to the template. A field that an override changes carries the
            // overriding file instead.
            if (const Node* t = templateRoot(templ->asString(), file, guess)) n = *t;
        }
        if (name && name->isString()) n.name = name->asString();
        const std::string path = parentPath.empty() ? n.name : parentPath + "/" + n.name;
        // For a copy, `home` stays the path inside the template's own file, to match `file`.
        if (!copy) n.home = path;
        if (const json::Value* tag = spec.find("tag"); tag && tag->isString()) n.tag = tag->asString();
        if (const json::Value* comps = spec.find("components"); comps && comps->isArray())
            for (const json::Value& cs : comps->asArray()) {
                const json::Value* type = cs.isObject() ? cs.find("type") : nullptr;
                if (!type || !type->isString()) continue;
                Comp c{type->asString(), file, {}};
                if (const json::Value* fields = cs.find("fields")) readFields(c, *fields, file, path, reach);
                n.comps.push_back(std::move(c));
            }
        // Overrides count only on a template copy. An entry without "object" applies to the copied
        // object itself; one whose object or component is not found is skipped without a message.
        // Children written beside the override are not there yet, so it cannot reach them.
        if (const json::Value* ov = spec.find("override"); ov && ov->isArray() && copy)
            for (const json::Value& entry : ov->asArray()) {
                if (!entry.isObject()) continue;
                const json::Value* target = entry.find("object");
                const json::Value* type = entry.find("type");
                const json::Value* fields = entry.find("fields");
                Node* t = target && target->isString() ? n.find(target->asString()) : &n;
                if (!t || !type || !type->isString() || !fields) continue;
                if (Comp* c = t->comp(type->asString())) readFields(*c, *fields, file, path, reach);
            }
        if (const json::Value* ch = spec.find("children"); ch && ch->isArray())
            for (const json::Value& c : ch->asArray()) n.children.push_back(build(c, file, path, reach));
        return n;
    }

    // Every template `reach` leads to, directly or through other templates.
    std::set<std::string> closure(std::set<std::string> reach) {
        // A work list: a name is queued when it is first added to the set, so each template is
        // expanded once and templates that refer to each other still come to an end. If A names B
        // and B names C, {A} becomes {A, B, C}. A name with no cached template stays in the set
        // but leads nowhere.
        std::vector<std::string> todo(reach.begin(), reach.end());
        while (!todo.empty()) {
            const std::string t = todo.back();
            todo.pop_back();
            auto it = templates.find(t);
            if (it == templates.end()) continue;
            for (const std::string& m : it->second.reaches)
                if (reach.insert(m).second) todo.push_back(m);
        }
        return reach;
    }

    // An object a reference written in `file` names: a path from a root of that file.
    const Node* resolve(const std::string& file, const std::string& path) {
        // The first part of a path is the name of a root, and the rest is searched below it. The
        // scene branch works only while scene() has set `sceneRoots`. In a template file the path
        // finds the template's own object, not the copy of it that stands in a scene.
        if (file == sceneFile && sceneRoots) {
            const std::size_t slash = path.find('/');
            for (const Node& r : *sceneRoots)
                if (r.name == path.substr(0, slash))
                    return slash == std::string::npos ? &r : r.find(std::string_view(path).substr(slash + 1));
            return nullptr;
        }
        const std::string prefix = "templates/";
        if (file.rfind(prefix, 0) != 0) return nullptr;
        // Cuts the template's name out of the file name; the 5 is the length of ".json". For
        // "templates/orc.json", 18 - 10 - 5 leaves the 3 letters "orc".
        auto it = templates.find(file.substr(prefix.size(), file.size() - prefix.size() - 5));
        if (it == templates.end() || !it->second.root) return nullptr;
        const Node& root = *it->second.root;
        const std::size_t slash = path.find('/');
        if (path.substr(0, slash) != root.name) return nullptr;
        return slash == std::string::npos ? &root : root.find(std::string_view(path).substr(slash + 1));
    }

    // The paths resolve() would accept for the same file, used as candidates for a suggestion when
    // a path names no object.
    std::vector<std::string> pathsOf(const std::string& file) {
        std::vector<std::string> out;
        auto add = [&out](const Node& r) {
            out.push_back(r.name);
            r.paths(r.name, out);
        };
        if (file == sceneFile && sceneRoots) {
            for (const Node& r : *sceneRoots) add(r);
        } else if (file.rfind("templates/", 0) == 0) {
            auto it = templates.find(file.substr(10, file.size() - 15));
            if (it != templates.end() && it->second.root) add(*it->second.root);
        }
        return out;
    }

    // ---- the data files names lead to ----

    std::shared_ptr<const engine::AnimatorController> animationSet(const std::string& name) {
        // A set that is missing or broken is cached as null, so it is tried once. A name that is
        // not in the folder gives null without a message, because checkField() reports it where it
        // is written. The cache shares ownership, which keeps the plain pointers from
        // controllerOf() valid.
        if (auto it = sets.find(name); it != sets.end()) return it->second;
        std::shared_ptr<const engine::AnimatorController> set;
        const std::vector<std::string>& known = listed(setNames, "animations");
        if (std::binary_search(known.begin(), known.end(), name)) {
            const std::string file = std::string("animations/") + name + ".json";
            if (const json::Value* d = doc(file)) {
                try {
                    set = std::make_shared<const engine::AnimatorController>(
                        engine::AnimatorController::fromJson(*d, file));
                } catch (const engine::LoadError& e) {
                    report({file, "", "", "", "", e.what(), ""});
                }
            }
        }
        sets[name] = set;
        return set;
    }

    // Kind number -> template: the effect pool's table in the content's README, the rows
    // under "## Pool kinds" whose first cell is a number and whose second names a template.
    const std::map<int, std::string>& kindTable() {
        // Read once and kept, even when empty. Callers take an empty table as a reason to check no
        // kinds, so one unusable table does not turn every request into a problem.
        if (kinds) return *kinds;
        kinds.emplace();
        std::ifstream in(dir / kPoolTable);
        if (!in && !poolTableRequired) return *kinds;
        if (!in) {
            report({kPoolTable, "", "", "", "", "cannot be read: it holds the table of the effect pool's kinds", ""});
            return *kinds;
        }
        bool inSection = false, inTable = false;
        for (std::string line; std::getline(in, line);) {
            // Every "## " heading opens or closes the section. A "### " heading does not match,
            // since its third character is no space, so the section may have subheadings before
            // its table.
            if (line.rfind("## ", 0) == 0) inSection = trim(line) == "## Pool kinds";
            if (!inSection) continue;
            if (line.rfind("|", 0) != 0) {
                // The first line after the table ends the search, so a second table in the same
                // section is not read.
                if (inTable) break;
                continue;
            }
            inTable = true;
            std::vector<std::string> cells;
            // The leading bar is dropped so that the first cell is at index 0: "| 7 | `coin` |"
            // gives "7" and "`coin`".
            std::stringstream ss(line.substr(1));
            for (std::string c; std::getline(ss, c, '|');) cells.push_back(trim(c));
            // At most six digits, so the number is no more than 999999 and stoi cannot overflow.
            // The title row and the dashed row below it drop out at the digit test that follows.
            if (cells.size() < 2 || cells[0].empty() || cells[0].size() > 6) continue;
            if (!std::all_of(cells[0].begin(), cells[0].end(),
                             [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                continue;
            const std::string& t = cells[1];
            // Three characters are the least that leave a name between the two backquotes.
            if (t.size() < 3 || t.front() != '`' || t.back() != '`') continue;
            const int kind = std::stoi(cells[0]);
            // When a kind is listed twice, the first row stays in force and the second is
            // reported.
            if (!kinds->emplace(kind, t.substr(1, t.size() - 2)).second)
                report({kPoolTable, "", "", "", cells[0], "is listed twice in the table of pool kinds", ""});
        }
        if (kinds->empty())
            report({kPoolTable, "", "", "", "", "has no table of pool kinds under \"## Pool kinds\"", ""});
        return *kinds;
    }

    // The content's looks, or null when looks.json cannot be used (said once).
    const engine::looks::Looks* looksOf() {
        if (looksRead) return looks ? &*looks : nullptr;
        // Set before the attempt, so a file that fails is not tried again; `looks` stays empty and
        // later calls return null.
        looksRead = true;
        const json::Value* d = doc(kLooksFile);
        if (!d) return nullptr;
        try {
            looks = engine::looks::Looks::fromJson(*d, kLooksFile);
        } catch (const engine::LoadError& e) {
            std::string what = e.what();
            const std::string prefix = std::string(kLooksFile) + ": ";
            // text() puts the file name in front of every problem, so the same prefix is taken off
            // the loader's message to keep it from appearing twice.
            if (what.rfind(prefix, 0) == 0) what.erase(0, prefix.size());
            report({kLooksFile, "", "", "", "", what, ""});
        }
        return looks ? &*looks : nullptr;
    }

    // Each mesh, material or sprite name a field writes has a look.
    void checkLooks(const std::string& kind, const json::Value& v, ContentProblem at) {
        // Without usable looks nothing can be judged, and looksOf() has reported the cause, so the
        // names pass without a message. `at` is a copy that is filled in anew for each bad name. A
        // kind other than "mesh" and "material" is looked up as a sprite, which fits the three
        // kinds checkField() passes.
        const engine::looks::Looks* l = looksOf();
        if (!l) return;
        for (const std::string& name : namesIn(v)) {
            const bool known = kind == "mesh" ? l->mesh(name) != nullptr
                               : kind == "material" ? l->material(name) != nullptr
                                                    : l->sprite(name) != nullptr;
            if (known) continue;
            at.name = name;
            at.problem = "is no " + kind + " of " + kLooksFile;
            at.nearest = nearestName(name, kind == "mesh"       ? l->meshNames()
                                           : kind == "material" ? l->materialNames()
                                                                : l->spriteNames());
            report(at);
        }
    }

    const std::vector<std::pair<std::string, engine::StringTable>>& stringTables() {
        if (tables) return *tables;
        tables.emplace();
        const std::string listFile = "strings/locales.json";
        const json::Value* list = doc(listFile);
        if (!list) return *tables;
        try {
            const engine::LocaleList locales = engine::LocaleList::fromJson(*list, listFile);
            for (const engine::Locale& l : locales.locales()) {
                const std::string file = "strings/" + l.code + ".json";
                // A locale whose file cannot be loaded is left out, doc() having reported it, so
                // keys are checked against the remaining locales rather than reported missing from
                // a table that was not read.
                if (const json::Value* d = doc(file))
                    tables->emplace_back(file, engine::StringTable::fromJson(*d, file));
            }
        } catch (const engine::LoadError& e) {
            report({listFile, "", "", "", "", e.what(), ""});
        }
        return *tables;
    }

    // ---- what one file writes ----

    void checkKey(const std::string& key, ContentProblem at) {
        // Each locale is checked by itself: a key absent from two tables gives two problems, each
        // with a suggestion from its own table.
        for (const auto& [file, table] : stringTables()) {
            if (table.find(key)) continue;
            std::vector<std::string> keys;
            for (const auto& [k, text] : table.entries()) keys.push_back(k);
            at.name = key;
            at.problem = "is missing from " + file;
            at.nearest = nearestName(key, keys);
            report(at);
        }
    }

    // setKey bindings (a button that puts a key's text on a widget) anywhere in a value.
    void checkBoundKeys(const json::Value& v, const ContentProblem& at) {
        if (v.isArray()) {
            for (const json::Value& e : v.asArray()) checkBoundKeys(e, at);
            return;
        }
        if (!v.isObject()) return;
        const json::Value* op = v.find("operation");
        const json::Value* arg = v.find("arg");
        if (op && op->isString() && op->asString() == "setKey" && arg && arg->isString() && !arg->asString().empty())
            checkKey(arg->asString(), at);
        // The search goes on into the members even after a setKey was found, since a binding may
        // hold others inside it.
        for (const auto& [k, e] : v.asObject()) checkBoundKeys(e, at);
    }

    // Null when the object has no Animator, when its controller is not a string, or when that set
    // cannot be used. Callers skip their check in each case.
    const engine::AnimatorController* controllerOf(const Node& n) {
        const Comp* a = n.comp("Animator");
        const json::Value* c = a ? a->get("controller") : nullptr;
        if (!c || !c->isString()) return nullptr;
        return animationSet(c->asString()).get();
    }

    // `path` is the object's path in the file being checked, where an override wrote the field.
    void checkField(const Node& n, const std::string& path, const Comp& c, const std::string& name, const Field& f) {
        const engine::FieldInfo* info = fieldInfo(c.type, name);
        if (!info) return;  // the loader names unknown types and fields
        // If the object's own file wrote the field, its path in that file is given. If an override
        // in another file wrote it, the reader needs the path as seen from the file being checked,
        // which is `path`.
        ContentProblem at{f.file, n.file == f.file ? n.home : path, c.type, name, "", "", ""};
        const std::string& type = info->typeName;
        for (const char* kind : {"mesh", "material", "sprite"})
            if (isTypeOf(type, kind)) return checkLooks(kind, *f.value, at);
        if (isTypeOf(type, "sound clip")) {
            const std::vector<std::string>& known = listed(soundNames, "sounds");
            for (const std::string& clip : namesIn(*f.value))
                if (!std::binary_search(known.begin(), known.end(), clip)) {
                    at.name = clip;
                    at.problem = "names no sound clip in sounds/";
                    at.nearest = nearestName(clip, known);
                    report(at);
                }
        } else if (isTypeOf(type, "animation set")) {
            const std::vector<std::string>& known = listed(setNames, "animations");
            for (const std::string& set : namesIn(*f.value))
                if (!std::binary_search(known.begin(), known.end(), set)) {
                    at.name = set;
                    at.problem = "names no animation set in animations/";
                    at.nearest = nearestName(set, known);
                    report(at);
                }
        } else if (isTypeOf(type, "string key")) {
            for (const std::string& key : namesIn(*f.value)) checkKey(key, at);
        } else if (isTypeOf(type, "binding")) {
            checkBoundKeys(*f.value, at);
        } else if (type == "string" && namesParameter(name) && f.value->isString() && !f.value->asString().empty()) {
            // The unit's animation set: the one on the object the component's `animator`
            // names, else the one on its own object.
            const Node* unit = &n;
            // The path is looked up in the file that wrote it, which may differ from the file of
            // the component. If it names no object, the check falls back to the component's own
            // object.
            if (const Field* a = c.fieldOf("animator"); a && a->value->isString())
                if (const Node* named = resolve(a->file, a->value->asString())) unit = named;
            const engine::AnimatorController* set = controllerOf(*unit);
            if (!set || set->findParameter(f.value->asString()) >= 0) return;
            std::vector<std::string> params;
            for (const auto& p : set->parameters()) params.push_back(p.name);
            at.name = f.value->asString();
            at.problem = "is no parameter of " + set->fileName();
            at.nearest = nearestName(at.name, params);
            report(at);
        }
    }

    // The events of `set` call operations on the object that runs it, and switch objects
    // below it on and off.
    void checkEvents(const Node& n, const engine::AnimatorController& set, const std::string& component,
                     const std::string& field) {
        // Gathers the operations of all components on the object, because an event may be answered
        // by any of them. Sorting and removing doubles serves the binary search below.
        std::vector<std::string> ops;
        bool switches = false;
        for (const Comp& c : n.comps)
            if (const engine::TypeInfo* info = engine::TypeRegistry::instance().find(c.type)) {
                for (const auto& op : info->operations) ops.push_back(op.name);
                switches = switches || c.type == "ActivationSwitch";
            }
        std::sort(ops.begin(), ops.end());
        ops.erase(std::unique(ops.begin(), ops.end()), ops.end());
        std::vector<std::string> below;
        // With an empty prefix these paths start below the object, in the same form as the event
        // arguments they are compared with.
        n.paths("", below);
        for (const engine::AnimatorState& s : set.states())
            for (const engine::AnimationEvent& e : s.events) {
                const std::string event = "(an event of state '" + s.name + "' in " + set.fileName() + ") ";
                if (!std::binary_search(ops.begin(), ops.end(), e.function)) {
                    report({n.file, n.home, component, field, e.function,
                            event + "is no operation of this object's components", nearestName(e.function, ops)});
                    continue;
                }
                // An event's argument can hold other types; one that is not a string names no
                // object and is left alone.
                const std::string* arg = std::get_if<std::string>(&e.argument);
                // The argument is taken as an object path just when an ActivationSwitch is present
                // and the event is SwitchOn or SwitchOff. For other operations a string may mean
                // anything.
                if (switches && arg && (e.function == "SwitchOn" || e.function == "SwitchOff") && !n.find(*arg))
                    report({n.file, n.home, component, field, *arg, event + "is no object below this one",
                            nearestName(*arg, below)});
            }
    }

    void checkSlot(const Node& n, const std::string& file) {
        const Comp* slot = n.comp("Slot");
        // A slot that this file neither added nor changed is skipped; it is checked together with
        // the file that wrote it.
        if (!slot || !slot->from(file)) return;
        const json::Value* icons = slot->get("icons");
        const json::Value* iconV = slot->get("icon");
        if (!icons || !icons->isArray() || !iconV || !iconV->isNumber()) return;
        const int icon = wholeNumber(iconV, -1);
        const Field* at = slot->fieldOf("icon");
        // Pictures count from 0, so with 4 pictures the last valid icon is 3 and icon 4 is
        // reported. This has to come before the indexing below.
        if (icon >= static_cast<int>(icons->size())) {
            report({at->file, n.home, "Slot", "icon", std::to_string(icon),
                    "is past the end of the slot's icons (" + std::to_string(icons->size()) + " pictures)", ""});
            return;
        }
        // A negative icon selects no picture, and an empty slot need not show the one it selects,
        // so there is nothing to compare with the Image.
        if (icon < 0 || truth(slot->get("empty"))) return;
        const json::Value& picture = icons->asArray()[static_cast<std::size_t>(icon)];
        const Comp* image = n.comp("Image");
        const json::Value* sprite = image ? image->get("sprite") : nullptr;
        if (picture.isString() && sprite && sprite->isString() && sprite->asString() != picture.asString())
            report({image->fieldOf("sprite")->file, n.home, "Image", "sprite", sprite->asString(),
                    "is not the picture of the slot's icon " + std::to_string(icon), picture.asString()});
    }

    // What an object asks the effect pool for: kind and the field that asks.
    static std::vector<std::pair<int, std::string>> poolRequests(const Comp& c) {
        // An unwritten number counts as kind 0, so a component that leaves `tipoObj` out still
        // asks for an effect. VelocidadObj asks only while `usarPS` is true, and Trampa asks for
        // its second kind only while `segundoObj` is true.
        std::vector<std::pair<int, std::string>> out;
        if (c.type == "SpawmProyectiles" || c.type == "SpawnMultiple") {
            out.emplace_back(wholeNumber(c.get("tipoObj"), 0), "tipoObj");
        } else if (c.type == "VelocidadObj") {
            if (truth(c.get("usarPS"))) out.emplace_back(wholeNumber(c.get("tipoObj"), 0), "tipoObj");
        } else if (c.type == "Trampa") {
            out.emplace_back(wholeNumber(c.get("tipoObj"), 0), "tipoObj");
            if (truth(c.get("segundoObj"))) out.emplace_back(wholeNumber(c.get("tipoObj2"), 0), "tipoObj2");
        }
        return out;
    }

    // Walks whole trees, template copies included, but judges just what `file` wrote. Without that
    // filter a fault in a template would be looked at again for every object copied from it, under
    // the wrong file.
    void checkFile(const std::vector<const Node*>& roots, const std::string& file) {
        for (const Node* r : roots)
            walk(*r, r->name, [&](const Node& n, const std::string& path) {
                for (const Comp& c : n.comps) {
                    for (const auto& [name, f] : c.fields)
                        if (f.file == file) checkField(n, path, c, name, f);
                    if (!c.from(file)) continue;
                    for (const auto& [kind, field] : poolRequests(c))
                        if (!kindTable().count(kind) && !kinds->empty())
                            report({file, n.home, c.type, field, std::to_string(kind),
                                    "is no kind of the effect pool's table in " + std::string(kPoolTable), ""});
                }
                const Comp* a = n.comp("Animator");
                const Field* controller = a ? a->fieldOf("controller") : nullptr;
                // Events depend on the object's components and children as well as on the set, so
                // they are checked when this file wrote the object or chose its controller.
                if (controller && (n.file == file || controller->file == file))
                    if (const engine::AnimatorController* set = controllerOf(n))
                        checkEvents(n, *set, "Animator", "controller");
                checkSlot(n, file);
            });
    }

    // ---- what a scene brings together ----

    struct Record {
        std::set<std::string> names;
        // Keeps a scene without the table, where nothing is checked, apart from one whose table is
        // empty, where every tagged object is reported.
        bool found = false;  // the scene has the table at all
    };

    // The `nombre` of every attack record a table field (a list of paths) names.
    Record records(const std::vector<const Node*>& everything, const char* type, const char* field) {
        Record out;
        for (const Node* r : everything)
            walk(*r, r->name, [&](const Node& n, const std::string&) {
                const Comp* c = n.comp(type);
                const Field* f = c ? c->fieldOf(field) : nullptr;
                if (!f) return;
                out.found = true;
                if (!f->value->isArray()) return;
                for (const json::Value& p : f->value->asArray()) {
                    const Node* target = nullptr;
                    // An entry is either a {"template": name} reference, which leads to that
                    // template's root, or a path, which is looked up in the file that wrote the
                    // list. Entries of another shape are passed over.
                    if (const json::Value* t = p.isObject() ? p.find("template") : nullptr; t && t->isString()) {
                        auto it = templates.find(t->asString());
                        if (it != templates.end()) target = it->second.root.get();
                        if (!target) continue;  // said where the reference was read
                    } else if (p.isString()) {
                        target = resolve(f->file, p.asString());
                        if (!target) {
                            report({f->file, n.home, type, field, p.asString(), "names no object",
                                    nearestName(p.asString(), pathsOf(f->file))});
                            continue;
                        }
                    } else {
                        continue;
                    }
                    const Comp* datos = target->comp("DatosUnidad");
                    const json::Value* nombre = datos ? datos->get("nombre") : nullptr;
                    if (nombre && nombre->isString()) out.names.insert(nombre->asString());
                }
            });
        return out;
    }

    void checkAttacks(const std::vector<const Node*>& everything, const char* tag, const Record& table,
                      const std::string& tableName) {
        if (!table.found) return;
        const std::vector<std::string> known(table.names.begin(), table.names.end());
        for (const Node* r : everything)
            walk(*r, r->name, [&](const Node& n, const std::string&) {
                // The object's own name is the key: it must equal the `nombre` of some record in
                // the table. Objects with another tag are not looked at.
                if (n.tag != tag || table.names.count(n.name)) return;
                report({n.file, n.home, "", "", n.name, "is no attack record of " + sceneFile + " (" + tableName + ")",
                        nearestName(n.name, known)});
            });
    }

    // Compares three things: the kinds the scene's pool holds, the kinds its objects and templates
    // ask for, and the table that gives each kind its template. A finding is made where the pool
    // disagrees with the table, where a request meets a gap, or where a kind the code needs is
    // empty.
    void checkPool(const std::vector<Node>& scene, const std::vector<const Node*>& everything) {
        // A content folder with no effects at all needs no table of them.
        bool effects = false;
        for (const Node* r : everything)
            walk(*r, r->name, [&](const Node& n, const std::string&) {
                for (const Comp& c : n.comps)
                    effects = effects || c.type == "InstanciarObjPool" || !poolRequests(c).empty();
            });
        if (!effects) return;
        const std::map<int, std::string>& table = kindTable();
        if (table.empty()) return;
        std::map<int, bool> held;  // kind -> the scene's pool holds it
        bool pool = false;
        for (const Node& r : scene)
            walk(r, r.name, [&](const Node& n, const std::string&) {
                const Comp* c = n.comp("InstanciarObjPool");
                const Field* f = c ? c->fieldOf("obj") : nullptr;
                if (!c) return;
                pool = true;
                if (!f || !f->value->isArray()) return;
                for (std::size_t i = 0; i < f->value->size(); ++i) {
                    const json::Value& e = f->value->asArray()[i];
                    // The position in the list is the kind: the third entry is kind 2. An entry
                    // that is no template reference leaves its kind empty but still takes up a
                    // position.
                    const int kind = static_cast<int>(i);
                    const json::Value* t = e.isObject() ? e.find("template") : nullptr;
                    if (!t || !t->isString()) continue;
                    // Marked as held even if the template is the wrong one, so that a wrong entry
                    // is not reported a second time as a missing kind.
                    held[kind] = true;
                    auto it = table.find(kind);
                    if (it == table.end())
                        report({f->file, n.home, c->type, "obj", t->asString(),
                                "is at kind " + std::to_string(kind) + ", which the table of pool kinds leaves free",
                                ""});
                    else if (it->second != t->asString())
                        report({f->file, n.home, c->type, "obj", t->asString(),
                                "is at kind " + std::to_string(kind) + ", which the table of pool kinds gives to " +
                                    it->second,
                                it->second});
                }
            });
        auto missing = [&](int kind) { return !held.count(kind); };
        for (const Node* r : everything)
            walk(*r, r->name, [&](const Node& n, const std::string&) {
                for (const Comp& c : n.comps)
                    for (const auto& [kind, field] : poolRequests(c)) {
                        // A kind the table does not list is reported by checkFile() in the file
                        // that asks, so it is passed over here.
                        if (!table.count(kind) || !missing(kind)) continue;
                        // Null when the request comes from the default kind 0 and no file wrote
                        // the field; the component's own file is named then.
                        const Field* f = c.fieldOf(field);
                        report({f ? f->file : c.file, n.home, c.type, field, std::to_string(kind),
                                pool ? "asks for an effect kind the effect pool of " + sceneFile + " leaves empty (" +
                                           table.at(kind) + ")"
                                     : "asks for an effect kind, and " + sceneFile + " has no effect pool",
                                ""});
                    }
            });
        // Kinds the code itself asks for are demanded only of a scene that has a pool. Scenes
        // without one are reported solely through the components that ask.
        if (pool)
            for (int kind : kFixedKinds)
                if (missing(kind) && table.count(kind))
                    report({sceneFile, "", "InstanciarObjPool", "obj", table.at(kind),
                            "is needed at kind " + std::to_string(kind) +
                                " by the game's code, and the effect pool leaves it empty",
                            ""});
    }

    // Kind -> template of the scene's effect pool.
    static std::map<int, std::string> poolEntries(const std::vector<Node>& scene) {
        // If the scene holds more than one pool, the one visited later replaces the entries of the
        // earlier for the same kind.
        std::map<int, std::string> out;
        for (const Node& r : scene)
            walk(r, r.name, [&](const Node& n, const std::string&) {
                const Comp* c = n.comp("InstanciarObjPool");
                const json::Value* obj = c ? c->get("obj") : nullptr;
                if (!obj || !obj->isArray()) return;
                for (std::size_t i = 0; i < obj->size(); ++i) {
                    const json::Value& e = obj->asArray()[i];
                    if (const json::Value* t = e.isObject() ? e.find("template") : nullptr; t && t->isString())
                        out[static_cast<int>(i)] = t->asString();
                }
            });
        return out;
    }

    // Expands one scene, checks what its own file wrote, works out which templates it can bring
    // into play, checks each of those as a file of its own, and last runs the checks that need all
    // of them together. If the scene cannot be read, doc() has reported it and nothing else is
    // done.
    void scene(const std::string& name) {
        const std::string file = "scenes/" + name + ".json";
        const json::Value* d = doc(file);
        if (!d) return;
        const json::Value* objects = d->isObject() ? d->find("objects") : nullptr;
        std::vector<Node> roots;
        std::set<std::string> reach;
        if (objects && objects->isArray())
            for (const json::Value& spec : objects->asArray()) roots.push_back(build(spec, file, "", reach));
        // Must be set before checkFile(), since paths written in the scene are resolved through
        // it. It points at a local list, so it is cleared again before this method returns.
        sceneRoots = &roots;
        sceneFile = file;
        std::vector<const Node*> own;
        for (const Node& r : roots) own.push_back(&r);
        checkFile(own, file);
        // What the scene reaches: its own templates, and each effect its pool holds once
        // something reached asks for that kind (which may ask for more).
        const std::map<int, std::string> pooled = poolEntries(roots);
        std::set<std::string> reached = closure(reach);
        // Repeats until a round adds nothing. Say a template asks for kind 3 and the pool's effect
        // there asks for kind 5: the first round adds the effect at 3, the second the one at 5,
        // and the third finds nothing new and ends the loop. The set only grows and the pool is
        // finite, so it does end.
        for (bool grew = true; grew;) {
            grew = false;
            std::set<int> asked(std::begin(kFixedKinds), std::end(kFixedKinds));
            auto ask = [&asked](const Node& n) {
                for (const Comp& c : n.comps)
                    for (const auto& [kind, field] : poolRequests(c)) asked.insert(kind);
            };
            for (const Node& r : roots) walk(r, r.name, [&](const Node& n, const std::string&) { ask(n); });
            for (const std::string& t : reached)
                if (auto it = templates.find(t); it != templates.end() && it->second.root)
                    walk(*it->second.root, "", [&](const Node& n, const std::string&) { ask(n); });
            std::set<std::string> more = reached;
            for (int kind : asked)
                if (auto it = pooled.find(kind); it != pooled.end()) more.insert(it->second);
            more = closure(std::move(more));
            grew = more.size() > reached.size();
            reached = std::move(more);
        }
        std::vector<const Node*> everything = own;
        for (const std::string& t : reached) {
            auto it = templates.find(t);
            if (it == templates.end() || !it->second.root) continue;
            // Each template is checked under its own file name because the pass over the scene
            // skipped everything the scene file did not write.
            checkFile({it->second.root.get()}, "templates/" + t + ".json");
            everything.push_back(it->second.root.get());
        }
        // The two tables are kept apart: an object tagged "atackEnemy" is looked up in the list of
        // ControladorGame, one tagged "armaPlayer" in that of ControlPersonaje. A record may lie
        // in a template as well as in the scene.
        checkAttacks(everything, "atackEnemy", records(everything, "ControladorGame", "ataques"),
                     "ControladorGame.ataques");
        checkAttacks(everything, "armaPlayer", records(everything, "ControlPersonaje", "ataquesPlayer"),
                     "ControlPersonaje.ataquesPlayer");
        checkPool(roots, everything);
        sceneRoots = nullptr;
        sceneFile.clear();
    }

    // The effects file can be used, and holds every effect the game's blows and skills ask
    // for by name.
    void checkEffects() {
        const json::Value* d = doc(kEffectsFile);
        if (!d) return;
        try {
            const auto library = engine::effects::EffectLibrary::fromJson(*d, kEffectsFile);
            const std::vector<std::string> known = library.names();
            // The code asks for these effects by name, so no content file mentions them and the
            // other checks cannot notice that one is missing.
            for (const char* name : HitFeedback::EffectNames())
                if (!library.find(name))
                    report({kEffectsFile, "", "", "effects", name, "is missing: the game's blows and skills ask for it",
                            nearestName(name, known)});
        } catch (const engine::LoadError& e) {
            std::string what = e.what();
            const std::string prefix = std::string(kEffectsFile) + ": ";
            if (what.rfind(prefix, 0) == 0) what.erase(0, prefix.size());
            report({kEffectsFile, "", "", "", "", what, ""});
        }
    }
};

ContentCheck::ContentCheck(fs::path contentDir) : impl_(std::make_unique<Impl>(std::move(contentDir))) {}
// Defined here, where Impl is a complete type, because destroying the pointer that owns it needs
// its full definition.
ContentCheck::~ContentCheck() = default;

// The list of problems starts anew, while parsed files and templates stay cached from earlier
// calls. The count of templates is therefore that of all templates loaded so far by this object,
// not just those of this scene.
std::vector<ContentProblem> ContentCheck::checkScene(const std::string& scene) {
    impl_->problems.clear();
    impl_->said.clear();
    impl_->poolTableRequired = false;
    impl_->scene(scene);
    scenes_ = 1;
    templates_ = static_cast<int>(impl_->templates.size());
    return std::move(impl_->problems);
}

std::vector<ContentProblem> ContentCheck::checkAll() {
    Impl& m = *impl_;
    m.problems.clear();
    m.said.clear();
    m.poolTableRequired = true;
    // An earlier checkScene() may have cached an empty table without a word, because the table was
    // optional there. Dropping it makes this run read the file again and report its absence.
    m.kinds.reset();
    scenes_ = 0;
    if (const json::Value* list = m.doc("scenes.json")) {
        const json::Value* names = list->isObject() ? list->find("scenes") : nullptr;
        if (!names || !names->isArray())
            m.report({"scenes.json", "", "", "", "", "has no list of scenes (\"scenes\")", ""});
        else
            for (const json::Value& s : names->asArray())
                if (s.isString()) {
                    m.scene(s.asString());
                    ++scenes_;
                }
    }
    // Covers templates that no scene reaches. Those a scene did reach are checked a second time,
    // and report() drops what was already said. No scene is set at this point, so paths resolve
    // within template files.
    for (const std::string& t : m.listed(m.templateNames, "templates"))
        if (const Node* root = m.templateRoot(t, "templates/", "")) m.checkFile({root}, "templates/" + t + ".json");
    templates_ = static_cast<int>(m.templates.size());
    // Every clip, named or not yet: a recipe that cannot be read would only be found when
    // a scene naming it loads.
    for (const std::string& clip : m.listed(m.soundNames, "sounds")) {
        const std::string file = "sounds/" + clip + ".json";
        if (const json::Value* d = m.doc(file)) {
            try {
                // The clip itself is thrown away; the call is made for the error it throws when
                // the recipe is broken.
                engine::AudioClip::fromJson(*d, file);
            } catch (const engine::LoadError& e) {
                std::string what = e.what();
                if (what.rfind(file + ": ", 0) == 0) what.erase(0, file.size() + 2);  // the line names it already
                m.report({file, "", "", "", "", what, ""});
            }
        }
    }
    m.checkEffects();
    return std::move(m.problems);
}

}  // namespace gatefall::cli
