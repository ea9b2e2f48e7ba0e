/*
 * Turns JSON files into live objects in two passes. The first, centred on the recursive
 * buildObject, creates objects and components and reads plain values, while references and
 * component checks are queued on the LoadContext. Once the whole tree exists, the loader sets a
 * path resolver and calls resolve(), which runs that queue, so a reference may name an object that
 * comes later in the file. Templates load on first use through Assets::templateObject, which
 * caches their roots and may be re-entered by templates that use others. The context also tracks
 * the current object, component and field, so that a LoadError can say where the problem is.
 */
#include "engine/scene/scene_file.hpp"

#include <algorithm>
#include <fstream>

#include "engine/scene/assets.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace engine {

// Empty parts are left out, giving for example "a.json: object 'Player/Sword': component 'Vidas'".
// It reflects the present position only, so queued work must store the text when it is queued.
std::string LoadContext::where() const {
    std::string w = file_;
    if (!objectPath_.empty()) w += ": object '" + objectPath_ + "'";
    if (!component_.empty()) w += ": component '" + component_ + "'";
    if (!field_.empty()) w += ": field '" + field_ + "'";
    return w;
}

// Runs fix-ups in the order queued. A component's references are queued before its check, so the
// check sees them filled in. The first throw ends the load with the rest not run.
void LoadContext::resolve() {
    // Fix-ups may load templates, which bring fix-ups of their own contexts.
    for (std::size_t i = 0; i < fixups_.size(); ++i) fixups_[i]();
    fixups_.clear();
}

json::Value readJsonFile(const std::filesystem::path& path, const std::string& displayName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(displayName + ": cannot read " + path.string());
    // In blocks: a stream copied into a string stream goes a character at a time, which
    // in the browser build was a good part of loading a scene.
    std::string text;
    // The last read usually comes up short and fails, yet still delivers bytes, hence the gcount
    // test in the loop. A file of 20000 bytes gives 16384, then 3616 with the stream failed, then
    // 0, which ends it.
    char block[1 << 14];
    while (in.read(block, sizeof block) || in.gcount() > 0) text.append(block, static_cast<std::size_t>(in.gcount()));
    try {
        return json::parse(text);
    } catch (const json::ParseError& e) {
        throw LoadError(displayName + ":" + std::to_string(e.line()) + ":" + std::to_string(e.column()) + ": " +
                        e.what());
    }
}

namespace {
// Serves as the file's path under the content directory as well as its name in messages, so
// changing it changes which file is opened.
std::string templateDisplayName(const std::string& name) { return "templates/" + name + ".json"; }
}  // namespace

namespace detail {

// An unregistered type falls back to the implementation's own name for it, which may be hard to
// read.
std::string componentTypeName(std::type_index type) {
    const TypeInfo* info = TypeRegistry::instance().find(type);
    return info ? info->name : type.name();
}

bool deferObjectLookup(LoadContext& ctx, const json::Value& v, const std::string& where,
                       std::function<void(GameObject*)> assign) {
    // By the time this runs, the catch in readFields is long gone, so a FieldError from `assign`,
    // such as a missing component, must get its location here.
    auto apply = [where, assign](GameObject* o) {
        try {
            assign(o);
        } catch (const FieldError& e) {
            throw LoadError(where + ": " + e.what());
        }
    };
    if (v.isString()) {
        std::string path = v.asString();
        // The strings are captured by value because the context moves on to other fields before
        // this runs. `ctx` itself may be held by reference, as it owns the queue. The resolver is
        // consulted only at that time, after the loader has set it.
        ctx.defer([&ctx, where, path, apply] {
            GameObject* o = ctx.resolvePath(path);
            if (!o) throw LoadError(where + ": no object at path '" + path + "'");
            apply(o);
        });
        return true;
    }
    // The size test refuses an object with further keys next to "template", so a mistyped addition
    // is reported and not ignored.
    if (v.isObject() && v.size() == 1 && v.find("template") && v.find("template")->isString()) {
        std::string name = v.find("template")->asString();
        World& world = ctx.world();
        ctx.defer([&world, name, assign, where] {
            GameObject* t = nullptr;
            try {
                // Gives the cached root, not a copy, so all fields that name this template share
                // one object.
                t = &world.assets().templateObject(name);
            } catch (const LoadError& e) {
                throw LoadError(where + ": template '" + name + "': " + e.what());
            }
            // The template loaded but is not what the field needs: that file is the one to
            // mend, so it leads the message; the asking field follows.
            try {
                assign(t);
            } catch (const FieldError& e) {
                std::string msg = templateDisplayName(name) + ": " + e.what();
                if (t->components().empty()) msg += " (the file gives '" + t->name() + "' no \"components\")";
                throw LoadError(msg + "; needed by " + where);
            }
        });
        return true;
    }
    // No error is raised here, so that the caller can word what it expected.
    return false;
}

void deferObjectRef(LoadContext& ctx, const json::Value& v, std::function<void(GameObject*)> assign,
                    const std::string& wanted) {
    // where() is evaluated now, while the asking field is still the current one. The FieldError
    // below is thrown at once, inside readFields' try block, which adds the location; `wanted`
    // serves only the message.
    if (!deferObjectLookup(ctx, v, ctx.where(), std::move(assign)))
        throw FieldError("expected a path to " + (wanted.empty() ? std::string("an object") : "an object with " + wanted) +
                         ", {\"template\": name} or null");
}

}  // namespace detail

namespace {

// Returns null for an absent key, which each caller treats as optional or refuses itself. A key
// that is present with the wrong type throws, so a caller may use a non-null result without
// testing its type.
const json::Value* member(const json::Value& obj, const char* key, json::Type type, LoadContext& ctx) {
    const json::Value* v = obj.find(key);
    if (!v) return nullptr;
    if (v->type() != type && !(type == json::Type::Number && v->isNumber()))
        throw LoadError(ctx.where() + ": \"" + key + "\" must be " + json::typeName(type) + ", found " +
                        json::typeName(v->type()));
    return v;
}

// Reuses the field reader for keys of the object itself, which have no FieldInfo; `key` is only
// for the message.
Vec3 readVec3(const json::Value& v, const char* key, LoadContext& ctx) {
    Vec3 out;
    try {
        FieldTraits<Vec3>::read(v, out, ctx);
    } catch (const FieldError& e) {
        throw LoadError(ctx.where() + ": \"" + key + "\": " + e.what());
    }
    return out;
}

// A component's own check waits for the file's references, which its settings may name.
void deferCheck(const Component& c, LoadContext& ctx) {
    // Both pointers outlast the queue: the registry keeps the TypeInfo, and the component stays at
    // its heap address when its unique_ptr is moved into the object. Call this after readFields,
    // so the component's references are queued ahead of its check.
    const TypeInfo* info = &c.typeInfo();
    if (!info->check) return;
    ctx.defer([&c, info, where = ctx.where()] {
        if (const std::string wrong = info->check(c); !wrong.empty()) throw LoadError(where + ": " + wrong);
    });
}

// Sets only the fields listed; others keep the value the component already has, which is its
// default for a new one and the template's for a copy. An unregistered name stops the load.
void readFields(Component& c, const TypeInfo& info, const json::Value& fields, LoadContext& ctx) {
    if (!fields.isObject()) throw LoadError(ctx.where() + ": \"fields\" must be an object");
    for (auto& [name, value] : fields.asObject()) {
        ctx.enterField(name);
        const FieldInfo* f = info.field(name);
        if (!f) throw LoadError(ctx.where() + ": " + info.name + " has no such field");
        try {
            // A reference field only checks the form here and queues the lookup, so a path that
            // leads nowhere is reported later, from resolve().
            f->read(c, value, ctx);
        } catch (const FieldError& e) {
            throw LoadError(ctx.where() + ": " + e.what() + " (the field is " + f->typeName + ")");
        }
    }
    // Without this, later errors on the same component would still name the last field.
    ctx.enterField("");
}

// buildObject refuses any key not listed here, so a new object key must be added to this list as
// well as handled there.
const std::vector<std::string> kObjectKeys = {"name",  "tag",        "layer",    "active",   "position",
                                              "rotation", "scale", "components", "children", "template",
                                              "override"};

// An absent key leaves that part of the transform alone, which lets a template copy keep its
// original pose. Rotation is given as three Euler angles in degrees.
void applyPose(GameObject& o, const json::Value& spec, LoadContext& ctx) {
    if (auto* p = spec.find("position")) o.transform().setLocalPosition(readVec3(*p, "position", ctx));
    if (auto* r = spec.find("rotation")) o.transform().setLocalRotation(Quat::euler(readVec3(*r, "rotation", ctx)));
    if (auto* s = spec.find("scale")) o.transform().setLocalScale(readVec3(*s, "scale", ctx));
}

// Declared ahead because buildChildren and buildObject call each other.
GameObject& buildObject(World& world, Scene* scene, GameObject* parent, const json::Value& spec, LoadContext& ctx,
                        const std::string& parentPath);

void buildChildren(World& world, Scene* scene, GameObject& o, const json::Value& spec, LoadContext& ctx,
                   const std::string& path) {
    if (auto* ch = member(spec, "children", json::Type::Array, ctx))
        for (auto& c : ch->asArray()) buildObject(world, scene, &o, c, ctx, path);
}

// Builds one object and, through buildChildren, everything below it. A null `scene` means a
// template is being built, and a null `parent` means a root. The order matters: the pose comes
// after the copy so that the file's values win, and overrides come before children, so an override
// can reach only what the template brought.
GameObject& buildObject(World& world, Scene* scene, GameObject* parent, const json::Value& spec, LoadContext& ctx,
                        const std::string& parentPath) {
    // Errors may arise before the object exists, so a provisional name is used until the real path
    // is entered below. A nameless copy of "Orc" under "Camp" appears as "Camp/(copy of Orc)".
    std::string guess = "?";
    if (spec.isObject()) {
        if (auto* n = spec.find("name"); n && n->isString()) guess = n->asString();
        else if (auto* t = spec.find("template"); t && t->isString()) guess = "(copy of " + t->asString() + ")";
    }
    ctx.enterObject(parentPath.empty() ? guess : parentPath + "/" + guess);
    if (!spec.isObject()) throw LoadError(ctx.where() + ": an object must be a JSON object");
    for (auto& [key, value] : spec.asObject())
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
            throw LoadError(ctx.where() + ": unknown key \"" + key + "\"");

    const json::Value* name = member(spec, "name", json::Type::String, ctx);
    const json::Value* templ = member(spec, "template", json::Type::String, ctx);

    GameObject* made = nullptr;
    if (templ) {
        GameObject* original = nullptr;
        try {
            // May load another file in the middle of this one. That load runs its own fix-ups
            // before it returns, so the copy is made from references already resolved.
            original = &world.assets().templateObject(templ->asString());
        } catch (const LoadError& e) {
            throw LoadError(ctx.where() + ": template '" + templ->asString() + "': " + e.what());
        }
        // The scene is not live while it is built, so the copy does not act yet.
        made = &world.instantiate(*original, std::nullopt, std::nullopt, parent);
        // instantiate is not told the scene, so a copy without a parent is checked to have landed
        // in the one being built.
        if (!parent && scene && made->scene() != scene) throw LoadError(ctx.where() + ": template copied into wrong scene");
        // Gives the copy the template root's own local pose, relative to its new parent. applyPose
        // below then replaces whatever the file states.
        made->transform().setLocalPosition(original->transform().localPosition());
        made->transform().setLocalRotation(original->transform().localRotation());
        if (name) made->setName(name->asString());
        if (spec.find("components")) throw LoadError(ctx.where() + ": a template copy changes components through \"override\"");
    } else {
        if (!name) throw LoadError(ctx.where() + ": every object needs a \"name\"");
        // Only a template's root goes through createTemplate; its descendants are created under
        // their parent, as in a scene.
        if (scene) made = &world.createObject(name->asString(), parent);
        else made = parent ? &world.createObject(name->asString(), parent) : &world.createTemplate(name->asString());
    }
    GameObject& o = *made;
    // Uses the object's actual name, since a template copy without "name" keeps the one it was
    // given on copying.
    std::string path = parentPath.empty() ? o.name() : parentPath + "/" + o.name();
    ctx.enterObject(path);

    if (auto* t = member(spec, "tag", json::Type::String, ctx)) o.setTag(t->asString());
    if (auto* l = member(spec, "layer", json::Type::Number, ctx)) {
        // Checked before the cast to int, so 3.5, -1 and 32 are all refused and not truncated or
        // passed on.
        if (!l->isIntegral() || l->asNumber() < 0 || l->asNumber() > 31)
            throw LoadError(ctx.where() + ": \"layer\" must be a whole number from 0 to 31");
        o.setLayer(static_cast<int>(l->asNumber()));
    }
    if (auto* a = member(spec, "active", json::Type::Bool, ctx)) o.setActive(a->asBool());
    applyPose(o, spec, ctx);

    if (auto* comps = member(spec, "components", json::Type::Array, ctx)) {
        for (auto& cs : comps->asArray()) {
            // Set again on every turn, because the previous turn moved the context on to its
            // component.
            ctx.enterObject(path);
            if (!cs.isObject()) throw LoadError(ctx.where() + ": a component must be a JSON object");
            const json::Value* type = member(cs, "type", json::Type::String, ctx);
            if (!type) throw LoadError(ctx.where() + ": a component needs a \"type\"");
            ctx.enterComponent(type->asString());
            for (auto& [key, value] : cs.asObject())
                if (key != "type" && key != "fields" && key != "enabled")
                    throw LoadError(ctx.where() + ": unknown key \"" + key + "\"");
            const TypeInfo* info = TypeRegistry::instance().find(type->asString());
            if (!info) throw LoadError(ctx.where() + ": unknown component type");
            std::unique_ptr<Component> c = info->create();
            // Queued fix-ups point into this component, so it has to stay at this address. Moving
            // the unique_ptr below hands over ownership but leaves the component where it is.
            Component& ref = *c;
            if (auto* en = member(cs, "enabled", json::Type::Bool, ctx)) ref.setEnabled(en->asBool());
            if (auto* fields = cs.find("fields")) readFields(ref, *info, *fields, ctx);
            deferCheck(ref, ctx);
            // Added last, so the object receives a component whose plain fields and enabled state
            // are already set; its references are still waiting for resolve().
            o.addComponent(std::move(c));
        }
    }

    if (auto* ov = member(spec, "override", json::Type::Array, ctx)) {
        if (!templ) throw LoadError(ctx.where() + ": \"override\" only applies to a template copy");
        for (auto& entry : ov->asArray()) {
            ctx.enterObject(path);
            if (!entry.isObject()) throw LoadError(ctx.where() + ": an override must be a JSON object");
            const json::Value* target = member(entry, "object", json::Type::String, ctx);
            const json::Value* type = member(entry, "type", json::Type::String, ctx);
            const json::Value* fields = entry.find("fields");
            for (auto& [key, value] : entry.asObject())
                if (key != "object" && key != "type" && key != "fields")
                    throw LoadError(ctx.where() + ": unknown key \"" + key + "\" in an override");
            // "object" is a path inside the copy, and leaving it out means the copy's root.
            GameObject* t = target ? o.find(target->asString()) : &o;
            if (!t) throw LoadError(ctx.where() + ": override: no object '" + target->asString() + "' in the copy");
            ctx.enterObject(t == &o ? path : path + "/" + target->asString());
            if (!type) throw LoadError(ctx.where() + ": an override needs a \"type\"");
            ctx.enterComponent(type->asString());
            Component* c = t->getComponent(type->asString());
            if (!c) throw LoadError(ctx.where() + ": the object has no such component");
            // Reads over the copied values, replacing an array as a whole. References are queued
            // on the outer file's context, so a path here starts from that file's roots, not from
            // the template's.
            if (fields) readFields(*c, c->typeInfo(), *fields, ctx);
            // The template's own load checked the original component, but the override may have
            // changed its settings, so the copy is checked too.
            deferCheck(*c, ctx);
        }
    }

    // Adds to the children a template copy already has; it does not replace them.
    buildChildren(world, scene, o, spec, ctx, path);
    return o;
}

}  // namespace

void loadSceneJson(World& world, Scene& scene, const json::Value& doc, const std::string& displayName) {
    LoadContext ctx(world, displayName);
    if (!doc.isObject()) throw LoadError(displayName + ": a scene file must be a JSON object");
    for (auto& [key, value] : doc.asObject())
        if (key != "objects") throw LoadError(displayName + ": unknown key \"" + key + "\"");
    const json::Value* objects = member(doc, "objects", json::Type::Array, ctx);
    if (!objects) throw LoadError(displayName + ": a scene file needs \"objects\"");
    // A null parent and an empty path make each of these a root of the scene.
    for (auto& spec : objects->asArray()) buildObject(world, &scene, nullptr, spec, ctx, "");
    // Set only once all roots are built, and needed before resolve(), whose path lookups go
    // through it.
    ctx.setResolver([&scene](std::string_view path) { return scene.find(path); });
    ctx.resolve();
}

void loadSceneFile(World& world, Scene& scene, const std::filesystem::path& file) {
    // The bare file name is the fallback when the file lies outside the content directory, where
    // the relative path starts with "..", or when no relative path can be formed. Inside it,
    // messages show something like "scenes/cave.json". The empty test must precede the look at the
    // first character.
    std::string display = file.filename().string();
    std::error_code ec;
    auto rel = std::filesystem::relative(file, world.contentDir(), ec);
    if (!ec && !rel.empty() && rel.native()[0] != '.') display = rel.string();
    loadSceneJson(world, scene, readJsonFile(file, display), display);
}

GameObject& loadTemplateJson(World& world, const json::Value& doc, const std::string& displayName) {
    LoadContext ctx(world, displayName);
    // Applies to the root alone; objects below it may be copies of other templates.
    if (doc.find("template")) throw LoadError(displayName + ": a template file cannot itself be a template copy");
    GameObject& root = buildObject(world, nullptr, nullptr, doc, ctx, "");
    // Paths begin with the root's own name. For a root "Player", "Player" gives the root itself
    // and "Player/Sword" looks up "Sword" below it, while any other first part gives null, which
    // is reported as a missing object.
    ctx.setResolver([&root](std::string_view path) -> GameObject* {
        auto slash = path.find('/');
        if (path.substr(0, slash) != root.name()) return nullptr;
        return slash == std::string_view::npos ? &root : root.find(path.substr(slash + 1));
    });
    ctx.resolve();
    return root;
}

// Replaces the world's scene list only after every entry has passed, so a bad file leaves the old
// list in place. Order is kept, and repeated names are not filtered out.
void loadSceneList(World& world) {
    const std::string display = "scenes.json";
    json::Value doc = readJsonFile(world.contentDir() / display, display);
    const json::Value* list = doc.isObject() ? doc.find("scenes") : nullptr;
    if (!list || !list->isArray() || list->size() == 0)
        throw LoadError(display + ": expected {\"scenes\": [\"name\", ...]} with at least one scene");
    std::vector<std::string> names;
    for (auto& v : list->asArray()) {
        if (!v.isString() || v.asString().empty() || v.asString().find('/') != std::string::npos ||
            v.asString().find("..") != std::string::npos)
            throw LoadError(display + ": scene names are plain non-empty strings");
        names.push_back(v.asString());
    }
    world.setSceneList(std::move(names));
}

// ---- assets ----

std::filesystem::path Assets::path(const std::string& relative) const { return world_.contentDir() / relative; }

// Loads a template on first request and returns the same root from then on.
GameObject& Assets::templateObject(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return *it->second;
    // loading_ is the stack of templates being loaded. If A copies B and B copies A, the stack is
    // [A, B] when A is asked for again, and this throws where it would otherwise recurse without
    // end. The name stays there while fix-ups run, so a reference field back to the template is
    // refused too.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
        throw LoadError("templates/" + name + ".json: the template contains itself");
    // A slash inside the name is allowed, so templates may lie in subfolders.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        throw LoadError("not a template name: '" + name + "'");
    loading_.push_back(name);
    // Pops on a throw as well; a name left behind by a failed load would make the next request
    // report a template that contains itself.
    struct Pop {
        std::vector<std::string>& l;
        ~Pop() { l.pop_back(); }
    } pop{loading_};
    std::string display = templateDisplayName(name);
    json::Value doc = readJsonFile(path(display), display);
    GameObject& root = loadTemplateJson(world_, doc, display);
    // Cached only after the load has fully succeeded, so a template that failed is read again at
    // the next request.
    templates_[name] = &root;
    return root;
}

}  // namespace engine
