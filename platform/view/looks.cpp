#include "platform/view/looks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

namespace platform {

using engine::Color;
using engine::Vec3;

namespace {

constexpr Color hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1};
}

constexpr Color kSkin = hex(0xB07850);
constexpr Color kCloth = hex(0xEDE6D6);
constexpr Color kDark = hex(0x2A2420);
constexpr Color kObsidian = hex(0x1E1A26);
constexpr Color kWood = hex(0x7A4E28);
constexpr Color kGold = hex(0xE0B040);
constexpr Color kJade = hex(0x3FA46A);
constexpr Color kEye = hex(0x60F0FF);

// Builds one model a part at a time.
struct M {
    Model model;
    M& part(Shape s, Bone b, Vec3 pos, Vec3 size, Tint t = Tint::Primary, Color c = Color::white(), Vec3 rot = {}) {
        model.parts.push_back({s, b, pos, rot, size, t, c});
        return *this;
    }
    M& fixed(Shape s, Bone b, Vec3 pos, Vec3 size, Color c, Vec3 rot = {}) {
        return part(s, b, pos, size, Tint::Fixed, c, rot);
    }
    // A left and a right copy of a part, mirrored across x = 0.
    M& pair(Shape s, Bone left, Bone right, Vec3 pos, Vec3 size, Tint t = Tint::Primary, Color c = Color::white(),
            Vec3 rot = {}) {
        part(s, left, {-pos.x, pos.y, pos.z}, size, t, c, {rot.x, -rot.y, -rot.z});
        return part(s, right, pos, size, t, c, rot);
    }
};

// ---- the warrior, piece by piece ----

Model helmet(std::string_view kind) {
    M m;
    m.fixed(Shape::Sphere, Bone::Head, {0, 1.86f, 0}, {0.36f, 0.38f, 0.36f}, kSkin);
    m.fixed(Shape::Box, Bone::Head, {0, 1.9f, 0.17f}, {0.22f, 0.05f, 0.02f}, kDark);  // eyes
    if (kind == "jaguar") {
        m.part(Shape::Sphere, Bone::Head, {0, 1.98f, -0.02f}, {0.44f, 0.34f, 0.44f});
        m.pair(Shape::Cone, Bone::Head, Bone::Head, {0.13f, 2.17f, -0.02f}, {0.1f, 0.12f, 0.08f});
        m.fixed(Shape::Box, Bone::Head, {0, 2.0f, 0.2f}, {0.2f, 0.1f, 0.12f}, kDark);
    } else if (kind == "aguila") {
        m.part(Shape::Sphere, Bone::Head, {0, 1.98f, -0.02f}, {0.42f, 0.32f, 0.42f});
        m.fixed(Shape::Cone, Bone::Head, {0, 1.98f, 0.28f}, {0.12f, 0.22f, 0.1f}, kGold, {90, 0, 0});
        m.fixed(Shape::Box, Bone::Head, {0, 2.2f, -0.08f}, {0.05f, 0.26f, 0.2f}, kCloth);
    } else {
        m.part(Shape::Cylinder, Bone::Head, {0, 1.95f, 0}, {0.4f, 0.08f, 0.4f});  // a headband
        m.fixed(Shape::Box, Bone::Head, {0, 2.1f, -0.12f}, {0.04f, 0.2f, 0.1f}, kGold);
    }
    return std::move(m.model);
}

Model chest(bool jade) {
    M m;
    m.part(Shape::Box, Bone::Torso, {0, 1.36f, 0}, {0.56f, 0.56f, 0.32f});
    m.part(Shape::Box, Bone::Torso, {0, 1.55f, 0}, {0.66f, 0.16f, 0.34f}, Tint::Secondary);  // shoulders
    m.fixed(Shape::Box, Bone::Torso, {0, 1.1f, 0}, {0.58f, 0.08f, 0.34f}, jade ? kJade : kWood);  // belt
    m.fixed(Shape::Cylinder, Bone::Torso, {0, 1.66f, 0}, {0.16f, 0.1f, 0.16f}, kSkin);  // neck
    return std::move(m.model);
}

Model legs(bool jade) {
    M m;
    m.part(Shape::Box, Bone::Root, {0, 0.98f, 0}, {0.5f, 0.22f, 0.3f});
    m.part(Shape::Box, Bone::Root, {0, 0.78f, 0.16f}, {0.22f, 0.36f, 0.03f}, Tint::Secondary);  // the loincloth
    m.pair(Shape::Box, Bone::LegL, Bone::LegR, {0.15f, 0.68f, 0}, {0.2f, 0.44f, 0.22f}, Tint::Fixed, kSkin);
    if (jade) m.pair(Shape::Box, Bone::LegL, Bone::LegR, {0.15f, 0.86f, 0}, {0.22f, 0.1f, 0.24f}, Tint::Fixed, kJade);
    return std::move(m.model);
}

Model gloves(bool jade) {
    M m;
    m.pair(Shape::Capsule, Bone::ArmL, Bone::ArmR, {0.4f, 1.3f, 0}, {0.15f, 0.17f, 0.15f}, Tint::Fixed, kSkin);
    m.pair(Shape::Cylinder, Bone::ArmL, Bone::ArmR, {0.4f, 1.12f, 0}, {0.18f, 0.16f, 0.18f},
           jade ? Tint::Fixed : Tint::Primary, kJade);
    m.pair(Shape::Sphere, Bone::ArmL, Bone::ArmR, {0.4f, 0.99f, 0}, {0.15f, 0.15f, 0.15f}, Tint::Fixed, kSkin);
    return std::move(m.model);
}

Model boots(bool jade) {
    M m;
    m.pair(Shape::Box, Bone::LegL, Bone::LegR, {0.15f, 0.25f, 0}, {0.18f, 0.42f, 0.2f}, Tint::Fixed, kSkin);
    m.pair(Shape::Box, Bone::LegL, Bone::LegR, {0.15f, 0.05f, 0.05f}, {0.2f, 0.1f, 0.32f});
    m.pair(Shape::Box, Bone::LegL, Bone::LegR, {0.15f, 0.34f, 0}, {0.2f, 0.06f, 0.22f}, jade ? Tint::Fixed : Tint::Secondary,
           kJade);
    return std::move(m.model);
}

// The club of wood edged with obsidian, held forward in the right hand.
Model macuahuitl(bool iztli) {
    M m;
    m.fixed(Shape::Box, Bone::Weapon, {0.4f, 0.99f, 0.5f}, {0.06f, 0.14f, 0.82f}, kWood);
    const Color edge = iztli ? hex(0x5A3CB4) : kObsidian;
    for (int i = 0; i < 4; ++i) {
        const float z = 0.3f + 0.17f * static_cast<float>(i);
        m.fixed(Shape::Box, Bone::Weapon, {0.4f, 1.08f, z}, {0.03f, 0.06f, 0.1f}, edge);
        m.fixed(Shape::Box, Bone::Weapon, {0.4f, 0.9f, z}, {0.03f, 0.06f, 0.1f}, edge);
    }
    m.part(Shape::Box, Bone::Weapon, {0.4f, 0.99f, 0.07f}, {0.08f, 0.08f, 0.06f});  // the grip's wrap: the tier colour
    return std::move(m.model);
}

Model bow(bool iztli) {
    M m;
    const Color wood = iztli ? kObsidian : kWood;
    m.fixed(Shape::Box, Bone::Offhand, {-0.4f, 1.25f, 0.1f}, {0.05f, 0.5f, 0.05f}, wood, {-15, 0, 0});
    m.fixed(Shape::Box, Bone::Offhand, {-0.4f, 0.73f, 0.1f}, {0.05f, 0.5f, 0.05f}, wood, {15, 0, 0});
    m.fixed(Shape::Box, Bone::Offhand, {-0.4f, 0.99f, 0.03f}, {0.01f, 1.0f, 0.01f}, kCloth);  // the string
    m.part(Shape::Box, Bone::Offhand, {-0.4f, 0.99f, 0.1f}, {0.07f, 0.1f, 0.07f});
    return std::move(m.model);
}

Model spear(bool iztli) {
    M m;
    m.fixed(Shape::Cylinder, Bone::Weapon, {0.4f, 0.99f, 0.4f}, {0.05f, 1.8f, 0.05f}, kWood, {90, 0, 0});
    m.fixed(Shape::Cone, Bone::Weapon, {0.4f, 0.99f, 1.42f}, {0.12f, 0.3f, 0.04f}, iztli ? hex(0x5A3CB4) : kObsidian,
            {90, 0, 0});
    m.part(Shape::Box, Bone::Weapon, {0.4f, 0.99f, 1.22f}, {0.08f, 0.08f, 0.08f});
    return std::move(m.model);
}

// ---- whole units ----

// A fighter's body in the material's colour; `head` adds the kind's head.
M humanoidBody(float bulk) {
    M m;
    m.pair(Shape::Box, Bone::LegL, Bone::LegR, {0.16f, 0.48f, 0}, {0.2f * bulk, 0.9f, 0.22f * bulk}, Tint::Secondary);
    m.pair(Shape::Box, Bone::LegL, Bone::LegR, {0.16f, 0.05f, 0.05f}, {0.21f * bulk, 0.1f, 0.32f}, Tint::Fixed, kDark);
    m.part(Shape::Box, Bone::Root, {0, 0.98f, 0}, {0.5f * bulk, 0.24f, 0.3f * bulk}, Tint::Secondary);
    m.part(Shape::Box, Bone::Torso, {0, 1.36f, 0}, {0.56f * bulk, 0.58f, 0.32f * bulk});
    m.pair(Shape::Capsule, Bone::ArmL, Bone::ArmR, {0.38f + 0.1f * (bulk - 1), 1.25f, 0}, {0.15f * bulk, 0.2f, 0.15f * bulk});
    return m;
}

Model jaguarWarrior() {
    M m = humanoidBody(1.0f);
    for (Vec3 spot : {Vec3{0.12f, 1.45f, 0.165f}, Vec3{-0.15f, 1.3f, 0.165f}, Vec3{0.05f, 1.2f, 0.165f}})
        m.fixed(Shape::Sphere, Bone::Torso, spot, {0.08f, 0.08f, 0.02f}, kDark);
    m.part(Shape::Sphere, Bone::Head, {0, 1.86f, 0}, {0.44f, 0.42f, 0.44f});
    m.fixed(Shape::Box, Bone::Head, {0, 1.8f, 0.2f}, {0.2f, 0.14f, 0.14f}, kDark);
    m.pair(Shape::Cone, Bone::Head, Bone::Head, {0.14f, 2.08f, 0}, {0.12f, 0.14f, 0.08f});
    m.fixed(Shape::Box, Bone::Head, {0, 1.9f, 0.21f}, {0.24f, 0.04f, 0.02f}, hex(0xF0E040));
    m.fixed(Shape::Box, Bone::Weapon, {0.38f, 1.0f, 0.4f}, {0.07f, 0.14f, 0.62f}, kWood);
    m.fixed(Shape::Box, Bone::Weapon, {0.38f, 1.09f, 0.45f}, {0.03f, 0.05f, 0.5f}, kObsidian);
    m.fixed(Shape::Cylinder, Bone::ArmL, {-0.5f, 1.2f, 0.05f}, {0.5f, 0.04f, 0.5f}, hex(0xB03028), {0, 0, 90});
    return std::move(m.model);
}

Model coyoteRunner() {
    M m = humanoidBody(0.85f);
    m.part(Shape::Box, Bone::Head, {0, 1.82f, 0}, {0.3f, 0.3f, 0.34f});
    m.part(Shape::Box, Bone::Head, {0, 1.76f, 0.26f}, {0.14f, 0.12f, 0.24f}, Tint::Secondary);
    m.pair(Shape::Cone, Bone::Head, Bone::Head, {0.1f, 2.06f, -0.04f}, {0.1f, 0.22f, 0.06f});
    m.fixed(Shape::Box, Bone::Head, {0, 1.88f, 0.18f}, {0.2f, 0.04f, 0.02f}, hex(0xF0D040));
    m.fixed(Shape::Cone, Bone::Weapon, {0.36f, 0.99f, 0.3f}, {0.06f, 0.4f, 0.03f}, kObsidian, {90, 0, 0});
    m.fixed(Shape::Cone, Bone::Offhand, {-0.36f, 0.99f, 0.3f}, {0.06f, 0.4f, 0.03f}, kObsidian, {90, 0, 0});
    m.fixed(Shape::Cylinder, Bone::Root, {0, 0.9f, -0.3f}, {0.1f, 0.5f, 0.1f}, hex(0x6E5034), {-60, 0, 0});
    return std::move(m.model);
}

Model stoneGuardian() {
    M m;
    m.pair(Shape::Box, Bone::LegL, Bone::LegR, {0.26f, 0.45f, 0}, {0.34f, 0.9f, 0.38f}, Tint::Secondary);
    m.part(Shape::Box, Bone::Root, {0, 1.0f, 0}, {0.8f, 0.3f, 0.5f}, Tint::Secondary);
    m.part(Shape::Box, Bone::Torso, {0, 1.5f, 0}, {1.0f, 0.75f, 0.6f});
    m.part(Shape::Box, Bone::Head, {0, 2.05f, 0.05f}, {0.38f, 0.32f, 0.36f});
    m.pair(Shape::Box, Bone::Head, Bone::Head, {0.09f, 2.08f, 0.24f}, {0.08f, 0.05f, 0.02f}, Tint::Fixed, kEye);
    m.pair(Shape::Box, Bone::ArmL, Bone::ArmR, {0.65f, 1.3f, 0}, {0.3f, 0.85f, 0.32f});
    m.pair(Shape::Box, Bone::ArmL, Bone::ArmR, {0.65f, 0.82f, 0.02f}, {0.36f, 0.26f, 0.36f}, Tint::Secondary);
    m.fixed(Shape::Box, Bone::Torso, {0, 1.5f, 0.31f}, {0.3f, 0.3f, 0.02f}, kEye, {0, 0, 45});
    return std::move(m.model);
}

Model obsidianSorcerer() {
    M m;
    m.part(Shape::Cone, Bone::Root, {0, 0.75f, 0}, {0.8f, 1.5f, 0.8f});  // the robe
    m.part(Shape::Box, Bone::Torso, {0, 1.38f, 0}, {0.46f, 0.5f, 0.3f});
    m.fixed(Shape::Sphere, Bone::Head, {0, 1.82f, 0}, {0.32f, 0.34f, 0.32f}, kSkin);
    m.part(Shape::Cone, Bone::Head, {0, 2.02f, -0.03f}, {0.44f, 0.5f, 0.44f}, Tint::Secondary);  // the hood
    m.fixed(Shape::Box, Bone::Head, {0, 1.85f, 0.16f}, {0.18f, 0.04f, 0.02f}, hex(0xC060FF));
    m.pair(Shape::Capsule, Bone::ArmL, Bone::ArmR, {0.34f, 1.28f, 0}, {0.14f, 0.18f, 0.14f}, Tint::Secondary);
    m.fixed(Shape::Cylinder, Bone::Weapon, {0.36f, 1.1f, 0.1f}, {0.06f, 1.9f, 0.06f}, kObsidian);
    m.fixed(Shape::Sphere, Bone::Weapon, {0.36f, 2.1f, 0.1f}, {0.22f, 0.22f, 0.22f}, hex(0xB050FF));
    return std::move(m.model);
}

Model xolo() {
    M m;
    m.model.skeleton = Skeleton::Quadruped;
    m.part(Shape::Box, Bone::Torso, {0, 0.5f, 0}, {0.34f, 0.3f, 0.78f});
    m.part(Shape::Box, Bone::Head, {0, 0.72f, 0.48f}, {0.26f, 0.24f, 0.28f});
    m.part(Shape::Box, Bone::Head, {0, 0.66f, 0.66f}, {0.14f, 0.12f, 0.18f}, Tint::Secondary);
    m.pair(Shape::Cone, Bone::Head, Bone::Head, {0.09f, 0.92f, 0.44f}, {0.1f, 0.2f, 0.06f});
    m.pair(Shape::Box, Bone::Head, Bone::Head, {0.07f, 0.76f, 0.62f}, {0.04f, 0.04f, 0.02f}, Tint::Fixed, hex(0xF0C040));
    m.pair(Shape::Box, Bone::ArmL, Bone::ArmR, {0.12f, 0.2f, 0.3f}, {0.09f, 0.42f, 0.09f}, Tint::Secondary);
    m.pair(Shape::Box, Bone::LegL, Bone::LegR, {0.12f, 0.2f, -0.3f}, {0.09f, 0.42f, 0.09f}, Tint::Secondary);
    m.part(Shape::Cylinder, Bone::Tail, {0, 0.66f, -0.52f}, {0.05f, 0.36f, 0.05f}, Tint::Secondary, {-50, 0, 0});
    m.fixed(Shape::Box, Bone::Torso, {0, 0.6f, 0.3f}, {0.36f, 0.06f, 0.08f}, hex(0xC03030));  // the collar
    return std::move(m.model);
}

Model spikes() {
    M m;
    const Vec3 at[] = {{-0.6f, 0, -0.6f}, {0.6f, 0, -0.6f}, {0, 0, 0}, {-0.6f, 0, 0.6f}, {0.6f, 0, 0.6f},
                       {0, 0, -0.7f},     {0, 0, 0.7f},     {-0.7f, 0, 0}, {0.7f, 0, 0}};
    for (Vec3 p : at) m.part(Shape::Cone, Bone::Root, {p.x, 0.45f, p.z}, {0.28f, 0.9f, 0.28f});
    return std::move(m.model);
}

Model dart() {
    M m;
    m.part(Shape::Cylinder, Bone::Root, {0, 0, -0.1f}, {0.06f, 0.5f, 0.06f}, Tint::Primary, {}, {90, 0, 0});
    m.part(Shape::Cone, Bone::Root, {0, 0, 0.22f}, {0.1f, 0.16f, 0.1f}, Tint::Secondary, {}, {90, 0, 0});
    return std::move(m.model);
}

// A torch on a wall: a post with a flame that shines on its own.
Model torch() {
    M m;
    m.fixed(Shape::Cylinder, Bone::Root, {0, 0, 0}, {0.1f, 0.6f, 0.1f}, kWood);
    m.part(Shape::Cylinder, Bone::Root, {0, 0.32f, 0}, {0.2f, 0.1f, 0.2f});
    m.fixed(Shape::Cone, Bone::Root, {0, 0.52f, 0}, {0.22f, 0.34f, 0.22f}, hex(0xFFB030));
    return std::move(m.model);
}

Model chestBox() {
    M m;
    m.part(Shape::Box, Bone::Root, {0, 0.3f, 0}, {0.9f, 0.6f, 0.6f});
    m.part(Shape::Box, Bone::Root, {0, 0.68f, 0}, {0.94f, 0.18f, 0.64f}, Tint::Secondary);  // the lid
    m.fixed(Shape::Box, Bone::Root, {0, 0.45f, 0.31f}, {0.16f, 0.2f, 0.04f}, kGold);          // the lock
    m.fixed(Shape::Box, Bone::Root, {0, 0.6f, 0}, {0.96f, 0.05f, 0.66f}, kGold);
    return std::move(m.model);
}

// The level's starting banner: a pole and its cloth.
Model banner() {
    M m;
    m.fixed(Shape::Cylinder, Bone::Root, {0, 1.4f, 0}, {0.1f, 2.8f, 0.1f}, kWood);
    m.part(Shape::Box, Bone::Root, {0.45f, 2.2f, 0}, {0.8f, 1.0f, 0.04f});
    m.fixed(Shape::Box, Bone::Root, {0.45f, 2.2f, 0.03f}, {0.3f, 0.3f, 0.02f}, kGold, {0, 0, 45});
    return std::move(m.model);
}

// A boss or a sub-boss: a broad fighter with a crest, in its material's colour.
Model chieftain() {
    M m = humanoidBody(1.25f);
    m.part(Shape::Sphere, Bone::Head, {0, 1.9f, 0}, {0.48f, 0.46f, 0.48f});
    m.fixed(Shape::Box, Bone::Head, {0, 1.94f, 0.23f}, {0.26f, 0.05f, 0.02f}, hex(0xFF5030));
    m.part(Shape::Cone, Bone::Head, {0, 2.28f, -0.05f}, {0.2f, 0.42f, 0.3f}, Tint::Secondary);
    m.fixed(Shape::Box, Bone::Torso, {0, 1.6f, 0}, {0.86f, 0.12f, 0.42f}, kGold);
    m.fixed(Shape::Box, Bone::Weapon, {0.5f, 1.0f, 0.5f}, {0.1f, 0.18f, 0.8f}, kWood);
    m.fixed(Shape::Box, Bone::Weapon, {0.5f, 1.12f, 0.55f}, {0.04f, 0.06f, 0.7f}, kObsidian);
    return std::move(m.model);
}

// ---- loot lying in a level ----

// A healing potion: a round flask with a neck and a cork, in the pickup's colour.
Model potion() {
    M m;
    m.part(Shape::Sphere, Bone::Root, {0, 0.32f, 0}, {0.5f, 0.5f, 0.5f});
    m.part(Shape::Cylinder, Bone::Root, {0, 0.66f, 0}, {0.16f, 0.22f, 0.16f}, Tint::Secondary);
    m.fixed(Shape::Cylinder, Bone::Root, {0, 0.82f, 0}, {0.18f, 0.1f, 0.18f}, kWood);
    m.fixed(Shape::Sphere, Bone::Root, {0.1f, 0.42f, 0.2f}, {0.1f, 0.1f, 0.06f}, kCloth);  // the glint
    return std::move(m.model);
}

// A spare life: a heart, two lobes over a point.
Model heart() {
    M m;
    m.pair(Shape::Sphere, Bone::Root, Bone::Root, {0.14f, 0.62f, 0}, {0.34f, 0.34f, 0.22f});
    m.part(Shape::Cone, Bone::Root, {0, 0.4f, 0}, {0.5f, 0.4f, 0.22f}, Tint::Primary, Color::white(), {180, 0, 0});
    return std::move(m.model);
}

// Gold: a small stack of coins and one leaning on it.
Model coins() {
    M m;
    for (int i = 0; i < 4; ++i)
        m.part(Shape::Cylinder, Bone::Root, {0, 0.04f + 0.08f * static_cast<float>(i), 0}, {0.44f, 0.07f, 0.44f},
               i % 2 ? Tint::Secondary : Tint::Primary);
    m.part(Shape::Cylinder, Bone::Root, {0.3f, 0.2f, 0.1f}, {0.4f, 0.06f, 0.4f}, Tint::Primary, Color::white(),
           {0, 0, 70});
    return std::move(m.model);
}

// A necklace of jade beads, or the dog's collar: a ring of beads lying flat.
Model beads(bool perro) {
    M m;
    const float r = perro ? 0.28f : 0.22f;
    for (int i = 0; i < 10; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 10;
        m.part(Shape::Sphere, Bone::Root, {r * std::cos(a), 0.08f, r * std::sin(a)}, {0.1f, 0.1f, 0.1f},
               i % 3 ? Tint::Primary : Tint::Fixed, perro ? hex(0xC03030) : kJade);
    }
    return std::move(m.model);
}

Model ring() {
    M m;
    m.fixed(Shape::Cylinder, Bone::Root, {0, 0.2f, 0}, {0.3f, 0.06f, 0.3f}, kGold, {90, 0, 0});
    m.fixed(Shape::Sphere, Bone::Root, {0, 0.36f, 0}, {0.12f, 0.12f, 0.12f}, kJade);
    m.part(Shape::Cylinder, Bone::Root, {0, 0.2f, 0}, {0.2f, 0.07f, 0.2f}, Tint::Primary, Color::white(), {90, 0, 0});
    return std::move(m.model);
}

Model levelPiece() {
    Model m;
    m.fromCollider = true;
    m.levelPiece = true;
    return m;
}

Model single(Shape s) {
    M m;
    m.part(s, Bone::Root, {}, {1, 1, 1});
    return std::move(m.model);
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string_view baseName(std::string_view name) {
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Which model each mesh name gets: the name itself, or a name starting so. One table, so
// the looks can move into content data as they stand. The first match wins.
enum class Match : std::uint8_t { Name, Start };
struct Look {
    Match match;
    std::string_view name;
    Model (*make)(std::string_view name);
};

bool jadeOf(std::string_view n) { return endsWith(n, "_jade"); }
bool iztliOf(std::string_view n) { return endsWith(n, "_iztli"); }

constexpr Look kLooks[] = {
    // the warrior's pieces, worn or lying as loot (the loot names the item, not the piece)
    {Match::Start, "casco_", [](std::string_view n) { return helmet(n.substr(6)); }},
    {Match::Start, "pechera_", [](std::string_view n) { return chest(jadeOf(n)); }},
    {Match::Start, "pants_", [](std::string_view n) { return legs(jadeOf(n)); }},
    {Match::Start, "maxtlatl", [](std::string_view n) { return legs(jadeOf(n)); }},
    {Match::Start, "guantes_", [](std::string_view n) { return gloves(jadeOf(n)); }},
    {Match::Start, "brazales", [](std::string_view n) { return gloves(jadeOf(n)); }},
    {Match::Start, "botas_", [](std::string_view n) { return boots(jadeOf(n)); }},
    {Match::Start, "cactli", [](std::string_view n) { return boots(jadeOf(n)); }},
    {Match::Start, "macuahuitl", [](std::string_view n) { return macuahuitl(iztliOf(n)); }},
    {Match::Start, "tlahuitolli", [](std::string_view n) { return bow(iztliOf(n)); }},
    {Match::Start, "tepoztopilli", [](std::string_view n) { return spear(iztliOf(n)); }},
    {Match::Start, "anillo", [](std::string_view) { return ring(); }},
    {Match::Name, "collar_xolo", [](std::string_view) { return beads(true); }},
    {Match::Start, "collar", [](std::string_view) { return beads(false); }},
    // loot that is no item
    {Match::Name, "pocion", [](std::string_view) { return potion(); }},
    {Match::Name, "corazon", [](std::string_view) { return heart(); }},
    {Match::Name, "monedas", [](std::string_view) { return coins(); }},
    // units
    {Match::Name, "guerrero_jaguar", [](std::string_view) { return jaguarWarrior(); }},
    {Match::Name, "corredor_coyote", [](std::string_view) { return coyoteRunner(); }},
    {Match::Name, "guardian_piedra", [](std::string_view) { return stoneGuardian(); }},
    {Match::Name, "hechicero_obsidiana", [](std::string_view) { return obsidianSorcerer(); }},
    {Match::Name, "xoloitzcuintle", [](std::string_view) { return xolo(); }},
    {Match::Start, "jefe_", [](std::string_view) { return chieftain(); }},
    {Match::Start, "subjefe_", [](std::string_view) { return chieftain(); }},
    // hazards and projectiles
    {Match::Name, "pinchos", [](std::string_view) { return spikes(); }},
    {Match::Name, "dardo_obsidiana", [](std::string_view) { return dart(); }},
    {Match::Name, "proyectil_granizo", [](std::string_view) { return single(Shape::Sphere); }},
    {Match::Name, "proyectil_brasa", [](std::string_view) { return single(Shape::Sphere); }},
    {Match::Start, "proyectil_", [](std::string_view) { return dart(); }},
    {Match::Start, "decal", [](std::string_view) { return single(Shape::Disc); }},
    // the level and its props
    {Match::Start, "suelo", [](std::string_view) { return levelPiece(); }},
    {Match::Start, "muro", [](std::string_view) { return levelPiece(); }},
    {Match::Name, "pilar", [](std::string_view) { return levelPiece(); }},
    {Match::Name, "reja", [](std::string_view) { return levelPiece(); }},
    {Match::Name, "barrera", [](std::string_view) { return levelPiece(); }},
    {Match::Name, "antorcha", [](std::string_view) { return torch(); }},
    {Match::Name, "cofre", [](std::string_view) { return chestBox(); }},
    {Match::Name, "estandarte", [](std::string_view) { return banner(); }},
};

Model build(std::string_view mesh) {
    const std::string_view n = baseName(mesh);
    for (const Look& look : kLooks)
        if (look.match == Match::Name ? n == look.name : n.starts_with(look.name)) return look.make(n);
    for (int s = 0; s < static_cast<int>(Shape::Count); ++s)
        if (n == shapeName(static_cast<Shape>(s))) return single(static_cast<Shape>(s));
    // A name with no look yet (or none at all) is drawn as its object's collider: a shape
    // the size of the thing, never somebody else's body.
    Model m;
    m.fromCollider = true;
    return m;
}

}  // namespace

Vec3 bonePivot(Skeleton skeleton, Bone bone) {
    if (skeleton == Skeleton::Quadruped) {
        switch (bone) {
            case Bone::Torso: return {0, 0.5f, 0};
            case Bone::Head: return {0, 0.62f, 0.34f};
            case Bone::ArmL: return {-0.12f, 0.42f, 0.3f};
            case Bone::ArmR: return {0.12f, 0.42f, 0.3f};
            case Bone::LegL: return {-0.12f, 0.42f, -0.3f};
            case Bone::LegR: return {0.12f, 0.42f, -0.3f};
            case Bone::Tail: return {0, 0.6f, -0.4f};
            default: return {0, 0.5f, 0};
        }
    }
    switch (bone) {
        case Bone::Torso: return {0, 1.05f, 0};
        case Bone::Head: return {0, 1.66f, 0};
        case Bone::ArmL: return {-0.38f, 1.55f, 0};
        case Bone::ArmR: return {0.38f, 1.55f, 0};
        case Bone::LegL: return {-0.16f, 0.92f, 0};
        case Bone::LegR: return {0.16f, 0.92f, 0};
        case Bone::Weapon: return {0.4f, 0.99f, 0};
        case Bone::Offhand: return {-0.4f, 0.99f, 0};
        case Bone::Tail: return {0, 0.9f, -0.2f};
        default: return {};
    }
}

Bone boneParent(Bone bone) {
    switch (bone) {
        case Bone::Head:
        case Bone::ArmL:
        case Bone::ArmR: return Bone::Torso;
        case Bone::Weapon: return Bone::ArmR;
        case Bone::Offhand: return Bone::ArmL;
        default: return Bone::Root;
    }
}

Model buildModel(std::string_view meshName) { return build(meshName); }

const Model& ModelLibrary::get(const std::string& meshName) {
    auto it = models_.find(meshName);
    if (it == models_.end()) it = models_.emplace(meshName, build(meshName)).first;
    return it->second;
}

Color colorFromName(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // Mid-bright, fairly saturated: readable on the sand and under the fog.
    const float hue = static_cast<float>(h % 360) / 60.0f;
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

MaterialLook materialLook(std::string_view materialName) {
    const std::string_view n = baseName(materialName);
    static const std::pair<std::string_view, unsigned> kNamed[] = {
        {"arena", 0xB09260},          {"piedra", 0x8C8A86},         {"madera", 0x8B5A2B},
        {"losa_trampa", 0x6B5048},    {"guerrero_jaguar", 0xE0962A}, {"corredor_coyote", 0xA87E52},
        {"guardian_piedra", 0x7A7E86}, {"hechicero_obsidiana", 0x4B3A63}, {"obsidiana", 0x2A2434},
        {"xolo", 0x44414C},           {"decal_fuego", 0xFF6A20},    {"decal_hechizo", 0xA040FF},
        {"goblin", 0x5E8C3A},          {"cofre", 0x9A6430},          {"decal_jefe", 0xFF3030},
        {"proyectil_jefe", 0xFF8040},         {"pasto", 0x5E9A40},          {"puerta", 0x7A3E22},
        {"botin", 0xFFFFFF},  // loot takes its renderer's colour as it stands
    };
    for (auto& [name, rgb] : kNamed)
        if (n == name) return {hex(rgb), false};
    // A land's own materials, "selva_suelo", "volcan_muro": the land's palette by the part.
    if (const auto cut = n.rfind('_'); cut != std::string_view::npos) {
        const std::string_view land = n.substr(0, cut), part = n.substr(cut + 1);
        static const std::pair<std::string_view, std::array<unsigned, 5>> kLands[] = {
            // suelo, muro, prop, acento, puerta
            {"selva", {0x8FA35A, 0xA09A84, 0x7AA65A, 0xF0A030, 0xA8743E}},
            {"pantano", {0x56603E, 0x5E6650, 0x3E5A40, 0xB0E060, 0x4E3A24}},
            {"volcan", {0x5A4238, 0x4A3630, 0x6A3A2A, 0xFF6A20, 0x3A2A24}},
            {"tormenta", {0x7A8494, 0x5E6674, 0x4A5C78, 0x80C8FF, 0x4A4A5A}},
            {"obsidiana", {0x4A4454, 0x2E2838, 0x3A2E4E, 0xB060FF, 0x2A2230}},
            {"mictlan", {0x5A5262, 0x4A4452, 0x6E6678, 0x60F0C0, 0x3A3040}},
            {"cumbres", {0xC8CED6, 0x8A9098, 0x6E8CA0, 0x60B0FF, 0x5A5050}},
            {"ciudad", {0xB8A27A, 0xC9B48A, 0x3FA46A, 0xE0B040, 0x7A3E22}},
            {"canon", {0xC07A4A, 0x9A5A3A, 0x8A6A40, 0xF0D060, 0x5A3420}},
        };
        static constexpr std::string_view kParts[] = {"suelo", "muro", "prop", "acento", "puerta"};
        for (std::size_t i = 0; i < std::size(kParts); ++i) {
            if (part != kParts[i]) continue;
            for (auto& [name, colours] : kLands)
                if (land == name) return {hex(colours[i]), false};
        }
    }
    if (n == "golpe_blanco" || n == "parpadeo" || n == "blink") return {Color::white(), true};
    // Equipment tiers: nivel_1 .. nivel_10 (and the tests' level_N, lvlN). The warrior's
    // own pigments, from plain cotton up to sun gold: a late-game warrior still looks like
    // one, never violet or pink.
    static const unsigned kTiers[] = {0xF2EEE4, 0xD8C078, 0x6FBF5A, 0x3FA46A, 0x3AB0A8,
                                      0xD98A2B, 0xB03028, 0xB8683A, 0xE0B040, 0xFFE08A};
    for (std::string_view prefix : {"nivel_", "level_", "lvl"}) {
        if (!n.starts_with(prefix)) continue;
        int tier = 0;
        for (char c : n.substr(prefix.size())) {
            if (c < '0' || c > '9') {
                tier = 0;
                break;
            }
            tier = tier * 10 + (c - '0');
            if (tier > 100) break;
        }
        if (tier >= 1 && tier <= 10) return {hex(kTiers[tier - 1]), false};
    }
    if (n.empty()) return {hex(0xB0B0B0), false};
    return {colorFromName(n), false};
}

Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace platform
