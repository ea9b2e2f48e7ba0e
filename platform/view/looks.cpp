/*
 * Finds what a content name looks like and does the view's colour sums. LookBook::of() has to run
 * before the lookups can find anything: it fills looks_ from a folder's looks.json, and model(),
 * finish() and sprite() then search it, each with its own fallback for an unknown name. The bone
 * and colour functions keep no state.
 */
#include "platform/view/looks.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/scene_file.hpp"

namespace platform {

using engine::Color;
using engine::Vec3;

Bone boneParent(Bone bone) {
    switch (bone) {
        case Bone::Head:
        case Bone::ArmL:
        case Bone::ArmR: return Bone::Torso;
        case Bone::Weapon: return Bone::ArmR;
        case Bone::Offhand: return Bone::ArmL;
        // Root comes back as its own parent, so a walk up the bones has to stop there.
        default: return Bone::Root;
    }
}

const engine::looks::Looks& LookBook::of(const std::filesystem::path& contentDir) {
    if (dir_ && *dir_ == contentDir) return looks_;
    // Noted before the read, so a folder that fails is not read and logged again on the next call.
    dir_ = contentDir;
    looks_ = {};
    try {
        looks_ = engine::looks::Looks::fromFile(contentDir / "looks.json", "looks.json");
    } catch (const engine::LoadError& e) {
        engine::log::error(std::string("the scene is drawn without its looks: ") + e.what());
    }
    return looks_;
}

const Model& LookBook::model(std::string_view mesh) const {
    static const Model kFromCollider = [] {
        Model m;
        m.fromCollider = true;
        return m;
    }();
    const Model* m = looks_.mesh(mesh);
    return m ? *m : kFromCollider;
}

Finish LookBook::finish(std::string_view material) const {
    const Finish* f = looks_.material(material);
    return f ? *f : Finish{};
}

SpriteLook LookBook::sprite(std::string_view name) const {
    const SpriteLook* s = looks_.sprite(name);
    return s ? *s : SpriteLook{};
}

Color colorFromName(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // Mid-bright, fairly saturated: readable on the sand and under the fog.
    const float hue = static_cast<float>(h % 360) / 60.0f;
    // With h % 360 = 90, hue is 1.5 and x is 0.5; case 1 gives {0.5, 1, 0}, returned as {0.525,
    // 0.8, 0.25}.
    const float x = 1 - std::abs(std::fmod(hue, 2.0f) - 1);
    Color c;
    switch (static_cast<int>(hue)) {
        case 0: c = {1, x, 0}; break;
        case 1: c = {x, 1, 0}; break;
        case 2: c = {0, 1, x}; break;
        case 3: c = {0, x, 1}; break;
        case 4: c = {x, 0, 1}; break;
        default: c = {1, 0, x}; break;
    }
    return {0.25f + 0.55f * c.r, 0.25f + 0.55f * c.g, 0.25f + 0.55f * c.b, 1};
}

Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace platform
