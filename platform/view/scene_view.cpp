#include "platform/view/scene_view.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/animation/animator.hpp"
#include "engine/effects/particles.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/effects.hpp"
#include "engine/render/ground_warning.hpp"
#include "engine/render/render.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"

namespace platform {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265f;
constexpr Color kPlayerAttack{0.55f, 0.95f, 1.0f, 0.9f};
constexpr Color kEnemyAttack{1.0f, 0.35f, 0.15f, 0.9f};
constexpr Color kStone{0.55f, 0.54f, 0.52f, 1};
constexpr Color kFloor{0.69f, 0.6f, 0.42f, 1};
constexpr Color kGate{0.48f, 0.26f, 0.14f, 1};

std::size_t at(Shape s) { return static_cast<std::size_t>(s); }

Mat4 worldMatrix(const GameObject& o) {
    const engine::Transform& t = o.transform();
    return Mat4::trs(t.position(), t.rotation(), t.lossyScale());
}

// The animated unit a renderer belongs to: itself or the nearest parent with a live animator.
const GameObject* unitOf(const GameObject& o) {
    // The search starts at the object itself. A unit whose animator is switched off does not
    // count, so its renderers are drawn unposed and its colliders are treated as free-standing.
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* a = p->getComponent<engine::Animator>(); a && a->isActiveAndEnabled()) return p;
    return nullptr;
}

// A steady pseudo-random number in 0..1 from two integers: particles that stay put frame to frame.
float hash01(std::uint64_t a, std::uint64_t b) {
    std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    // The remainder is at most 99999, so the result stays below 1. The arithmetic before it relies
    // on unsigned wrap-around.
    return static_cast<float>(h % 100000) / 100000.0f;
}

std::uint64_t idOf(const void* p) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)); }

// Whether the segment from a to b passes through the box.
bool segmentHitsBox(const engine::WorldShape& box, Vec3 a, Vec3 b) {
    // Both ends are moved into the box's own frame, where its faces are axis-aligned. For a unit
    // quaternion the conjugate is the inverse rotation.
    const Quat inv = box.rotation.conjugate();
    const Vec3 p = inv * (a - box.center), d = inv * (b - a);
    // The part of the segment still inside every axis checked so far. Starting from 0..1 means a
    // box beyond b does not count. From x = -5 to 5 through a half extent of 1, the x axis leaves
    // 0.4..0.6; an empty range means a miss.
    float t0 = 0, t1 = 1;
    const float pa[3] = {p.x, p.y, p.z}, da[3] = {d.x, d.y, d.z};
    const float ha[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    for (int i = 0; i < 3; ++i) {
        // A segment nearly parallel to these faces cannot be divided by its tiny step. It either
        // starts outside them and misses, or leaves the range as it is.
        if (std::fabs(da[i]) < 1e-6f) {
            if (std::fabs(pa[i]) > ha[i]) return false;
            continue;
        }
        float u = (-ha[i] - pa[i]) / da[i], v = (ha[i] - pa[i]) / da[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

// A piece of level geometry, drawn once the camera is known: a wall or a gate between the
// camera and the warrior is seen through.
struct Geometry {
    // Borrowed from the world and used only within the build call that collected it.
    const engine::BoxCollider* box;
    Color own;
    // False for bare colliders, which take the default floor, wall or gate colour.
    bool hasOwn;
};

// Alpha alone picks the list: anything below 0.999 is blended, the rest is solid. A fade must
// therefore be in the colour before it gets here, as changing it afterwards would leave the
// instance in the wrong list.
void push(SceneFrame& f, Shape s, const Mat4& m, Color c, float glow = 0) {
    auto& list = c.a < 0.999f ? f.blended[at(s)] : f.solid[at(s)];
    list.push_back({m, c, glow});
}

// One collider drawn as the shape it is: what a renderer with no mesh of its own shows.
void pushColliderShape(SceneFrame& f, const engine::Collider& c, Color color, bool slab) {
    const engine::WorldShape w = c.worldShape();
    switch (w.kind) {
        case engine::ShapeKind::Box: {
            Vec3 size = w.halfExtents * 2.0f;
            Vec3 centre = w.center;
            if (slab) {  // a trigger plate: only its face on the floor shows
                // The plate keeps the bottom face of the box. With a half height of 1 the centre
                // drops by 0.96, so the 0.08 slab covers -1 to -0.92 in the box's own frame.
                centre = centre - w.rotation * Vec3{0, w.halfExtents.y - 0.04f, 0};
                size.y = 0.08f;
            }
            push(f, Shape::Box, Mat4::trs(centre, w.rotation, size), color);
            break;
        }
        case engine::ShapeKind::Sphere:
            push(f, Shape::Sphere, Mat4::trs(w.center, w.rotation, Vec3::one() * (2 * w.radius)), color);
            break;
        case engine::ShapeKind::Capsule: {
            const Vec3 axis = w.pointB - w.pointA;
            const float total = axis.length() + 2 * w.radius;
            // The capsule mesh is already 2 tall and 1 wide, hence half the total height but the
            // whole diameter. With radius 0.5 and end points 1 apart the total is 2 and the scale
            // is 1 on each axis. This needs w.rotation to carry the mesh's Y onto the capsule's
            // axis.
            push(f, Shape::Capsule, Mat4::trs(w.center, w.rotation, {2 * w.radius, total / 2, 2 * w.radius}), color);
            break;
        }
    }
}

// Level geometry (maze blocks, gates): solid boxes outside any unit, drawn as floor, wall
// or gate, in the colour of their own material when they have one.
void pushGeometry(SceneFrame& f, const engine::BoxCollider& box, const Color* own, float alpha) {
    const engine::WorldShape w = box.worldShape();
    // Shadows the function of the same name so that each piece below, posts and caps included, is
    // faded by `alpha` and lands in the matching list. The qualified call inside reaches the outer
    // function.
    const auto push = [alpha](SceneFrame& frame, Shape s, const Mat4& m, Color c) {
        c.a *= alpha;
        platform::push(frame, s, m, c);
    };
    const Vec3 size = w.halfExtents * 2.0f;
    const engine::Rigidbody* body = box.attachedRigidbody();
    if (body && !body->isKinematic) return;  // a body of its own: a unit, drawn by its model
    const Mat4 m = Mat4::trs(w.center, w.rotation, size);
    if (body) {
        // A gate of the gate set: timber with posts, so its rise and fall read.
        const Color gate = own ? *own : kGate;
        push(f, Shape::Box, m, gate);
        const float length = std::max(size.x, size.z);
        const bool alongX = size.x >= size.z;
        // About one post per 1.2 units of length, between 2 and 16, each in the middle of an equal
        // share. A gate 3 long gets two, at -0.75 and 0.75.
        const int posts = std::clamp(static_cast<int>(length / 1.2f), 2, 16);
        for (int i = 0; i < posts; ++i) {
            const float along = -length / 2 + length * (static_cast<float>(i) + 0.5f) / static_cast<float>(posts);
            const Vec3 local = alongX ? Vec3{along, 0.15f, 0} : Vec3{0, 0.15f, along};
            const Vec3 p = w.center + w.rotation * local;
            // The cone is 0.5 tall and centred on its origin. With the 0.15 in `local` and the 0.1
            // here, its centre is 0.25 above the top edge of an upright gate, so its base rests
            // exactly on it.
            push(f, Shape::Cone, Mat4::trs(p + Vec3{0, size.y / 2 + 0.1f, 0}, w.rotation, {0.35f, 0.5f, 0.35f}),
                 shade(gate, 0.75f));
        }
        return;
    }
    // A floor is at most about 1 high and more than 2 across both ways. A 4 x 1 x 4 block is
    // floor, while 4 x 1 x 1 is a low wall and gets a cap.
    const bool floor = size.y <= 1.01f && size.x > 2 && size.z > 2;
    const Color colour = own ? *own : floor ? kFloor : kStone;
    push(f, Shape::Box, m, colour);
    if (!floor) {  // a darker cap along the top of a wall
        const Vec3 top = w.center + w.rotation * Vec3{0, w.halfExtents.y, 0};
        // The cap sticks out 0.05 on each side and is sunk halfway into the wall, so none of its
        // faces shares a plane with the wall's.
        push(f, Shape::Box, Mat4::trs(top, w.rotation, {size.x + 0.1f, 0.15f, size.z + 0.1f}),
             own ? shade(*own, 0.75f) : engine::Color{0.42f, 0.41f, 0.4f, 1});
    }
}

// A live attack object outside a unit: a projectile when it moves with a body, a marked
// danger zone on the ground when it stands still.
void pushAttack(SceneFrame& f, const engine::Collider& c, bool enemy, double now) {
    const engine::WorldShape w = c.worldShape();
    const Color color = enemy ? kEnemyAttack : kPlayerAttack;
    if (c.attachedRigidbody()) {
        // Taking the largest of the radius and half extents lets one formula serve every collider
        // kind, and the floor of 0.15 keeps tiny projectiles visible.
        const float r = std::max({w.radius, w.halfExtents.x, w.halfExtents.y, 0.15f});
        const Quat facing = c.gameObject().transform().rotation();
        push(f, Shape::Sphere, Mat4::trs(w.center, facing, {r * 1.6f, r * 1.6f, r * 4.5f}), color, 1);
        // A fainter tail laid along the line of flight, behind the stretched sphere.
        push(f, Shape::Cone, Mat4::trs(w.center - facing * Vec3{0, 0, r * 3.5f}, facing * Quat::euler(-90, 0, 0),
                                       {r * 1.4f, r * 5, r * 1.4f}),
             Color{color.r, color.g, color.b, 0.35f}, 1);
        return;
    }
    float radius = w.kind == engine::ShapeKind::Box ? std::max(w.halfExtents.x, w.halfExtents.z) : w.radius;
    radius = std::max(radius, 0.3f);
    const float pulse = 0.75f + 0.25f * std::sin(static_cast<float>(now) * 14);
    // The height comes from the object's own position and not from the collider's centre, so a
    // tall volume is still marked at its base. The small lift keeps the disc off the surface it
    // marks.
    const Vec3 ground{w.center.x, c.gameObject().transform().position().y + 0.05f, w.center.z};
    // The disc mesh lies in the XY plane, so a quarter turn about X lays it flat. Its diameter is
    // 1, hence twice the radius.
    push(f, Shape::Disc, Mat4::trs(ground, Quat::euler(90, 0, 0), Vec3::one() * (2 * radius)),
         Color{color.r, color.g, color.b, 0.45f * pulse}, 1);
}

// An effect while it plays: a few particles by the effect's name.
void pushEffect(SceneFrame& f, const engine::VisualEffect& e, double now) {
    const GameObject& o = e.gameObject();
    // Progress through the effect from 0 to 1. An effect without a duration repeats the same
    // motion every second.
    const float u = e.duration() > 0 ? std::clamp(e.elapsed() / e.duration(), 0.0f, 1.0f)
                                     : std::fmod(e.elapsed(), 1.0f);
    std::string n = o.name();
    for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const Vec3 p = o.transform().position();
    // The play count changes the scatter each time the effect is started again, while within one
    // play every frame gets the same particles.
    const std::uint64_t seed = idOf(&e) + e.playCount() * 977;
    // The fallback colour for names that match none of the words below; the matching branches
    // replace it.
    Color color = colorFromName(n);
    int count = 6;
    float spread = 0.6f, rise = 0.6f, size = 0.25f;
    if (n.find("dash") != std::string::npos) {  // streaks behind the runner
        const Vec3 back = o.transform().rotation() * Vec3{0, 0, -1};
        for (int i = 0; i < 5; ++i) {
            // k runs from 0 to 0.8, and each streak further back is thinner and fainter, from 0.5
            // wide down to 0.18.
            const float k = static_cast<float>(i) / 5;
            push(f, Shape::Capsule,
                 Mat4::trs(p + back * (0.6f + 1.2f * k) + Vec3{0, 1.0f, 0}, o.transform().rotation() * Quat::euler(90, 0, 0),
                           {0.5f - 0.08f * static_cast<float>(i), 0.35f, 0.5f - 0.08f * static_cast<float>(i)}),
                 Color{0.7f, 0.9f, 1.0f, 0.45f * (1 - u) * (1 - k)}, 1);
        }
        return;
    }
    if (n.find("polvo") != std::string::npos || n.find("dust") != std::string::npos) {
        color = {0.75f, 0.65f, 0.5f, 1};
        rise = 0.3f;
        spread = 0.9f;
        size = 0.45f;
    } else if (n.find("heal") != std::string::npos || n.find("cura") != std::string::npos) {
        color = {0.4f, 1.0f, 0.5f, 1};
        rise = 2.0f;
        count = 10;
        size = 0.15f;
    } else if (n.find("chispa") != std::string::npos || n.find("spark") != std::string::npos) {
        color = {1.0f, 0.9f, 0.4f, 1};
        spread = 1.2f;
        rise = 0.4f;
        count = 8;
        size = 0.12f;
    } else if (n.find("fuego") != std::string::npos || n.find("llama") != std::string::npos) {
        color = {1.0f, 0.45f, 0.1f, 1};
        spread = 1.2f;
        rise = 1.6f;
        count = 10;
        size = 0.5f;
    }
    for (int i = 0; i < count; ++i) {
        // Angle, radius and height draw from separate number ranges (i, i + 100, i + 200), which
        // cannot overlap with these small counts, so the three do not follow one another.
        const float a = hash01(seed, static_cast<std::uint64_t>(i)) * 2 * kPi;
        // Particles start at 40% of their radius and spread to all of it as u reaches 1, while
        // they shrink and fade to nothing.
        const float r = spread * (0.3f + 0.7f * hash01(seed, static_cast<std::uint64_t>(i) + 100)) * (0.4f + 0.6f * u);
        const float y = rise * u * (0.5f + hash01(seed, static_cast<std::uint64_t>(i) + 200)) + 0.3f;
        const float flicker = 0.8f + 0.2f * std::sin(static_cast<float>(now) * 30 + static_cast<float>(i));
        const Vec3 q = p + Vec3{r * std::cos(a), y, r * std::sin(a)};
        push(f, Shape::Sphere, Mat4::trs(q, Quat::identity(), Vec3::one() * (size * (1.2f - 0.6f * u) * flicker)),
             Color{color.r, color.g, color.b, 0.8f * (1 - u * u)}, 1);
    }
}

// A strike on its way: a red ring where it will land, filling as it comes, and a "!" over
// it, as an enemy's ability marks the ground before it strikes.
void pushGroundWarnings(SceneFrame& f, const std::vector<engine::GroundWarning>& warnings, double now) {
    for (const engine::GroundWarning& w : warnings) {
        const float pulse = 0.7f + 0.3f * std::sin(static_cast<float>(now) * 20);
        push(f, Shape::Disc, Mat4::trs(w.centre, Quat::euler(90, 0, 0), Vec3::one() * (2 * w.radius)),
             Color{kEnemyAttack.r, kEnemyAttack.g, kEnemyAttack.b, 0.28f * pulse}, 1);
        push(f, Shape::Disc, Mat4::trs(w.centre + Vec3{0, 0.01f, 0}, Quat::euler(90, 0, 0), Vec3::one() * (2 * w.radius * w.fill)),
             Color{1.0f, 0.15f, 0.1f, 0.55f * pulse}, 1);
        f.labels.push_back({w.centre + Vec3{0, 1.4f, 0}, "!", Color{1.0f, 0.25f, 0.15f, 1}, 0.9f});
    }
}

void pushColliderLines(SceneFrame& f, const engine::Collider& c) {
    const engine::WorldShape w = c.worldShape();
    const Color color = c.isTrigger ? Color{1, 0.85f, 0.2f, 1} : Color{0.3f, 1, 0.4f, 1};
    auto line = [&](Vec3 a, Vec3 b) { f.lines.push_back({a, b, color}); };
    auto circle = [&](Vec3 centre, Vec3 u, Vec3 v, float r) {
        const int n = 16;
        for (int i = 0; i < n; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / n, a1 = 2 * kPi * static_cast<float>(i + 1) / n;
            line(centre + (u * std::cos(a0) + v * std::sin(a0)) * r, centre + (u * std::cos(a1) + v * std::sin(a1)) * r);
        }
    };
    const Vec3 X = w.rotation * Vec3{1, 0, 0}, Y = w.rotation * Vec3{0, 1, 0}, Z = w.rotation * Vec3{0, 0, 1};
    switch (w.kind) {
        case engine::ShapeKind::Box: {
            Vec3 corner[8];
            for (int i = 0; i < 8; ++i)
                corner[i] = w.center + X * (i & 1 ? w.halfExtents.x : -w.halfExtents.x) +
                            Y * (i & 2 ? w.halfExtents.y : -w.halfExtents.y) + Z * (i & 4 ? w.halfExtents.z : -w.halfExtents.z);
            // Two corners share an edge when their numbers differ in one bit. Drawing only from
            // the corner where that bit is clear gives each of the 12 edges once.
            for (int i = 0; i < 8; ++i)
                for (int bit : {1, 2, 4})
                    if (!(i & bit)) line(corner[i], corner[i | bit]);
            break;
        }
        case engine::ShapeKind::Sphere:
            circle(w.center, X, Y, w.radius);
            circle(w.center, Y, Z, w.radius);
            circle(w.center, X, Z, w.radius);
            break;
        case engine::ShapeKind::Capsule:
            circle(w.pointA, X, Z, w.radius);
            circle(w.pointB, X, Z, w.radius);
            for (Vec3 side : {X, -X, Z, -Z}) line(w.pointA + side * w.radius, w.pointB + side * w.radius);
            circle(w.pointA, X, Y, w.radius);
            circle(w.pointB, X, Y, w.radius);
            break;
    }
}

float shakeNoise(engine::ImpulseShape shape, double t, int axis) {
    // Shifts the phase per axis so that sideways and vertical shake do not move in step. Both
    // shapes stay within -1..1, as the two weights below add up to 1.
    const float a = static_cast<float>(axis) * 1.7f;
    if (shape == engine::ImpulseShape::Bump) return std::sin(static_cast<float>(t) * 24 + a);
    return 0.6f * std::sin(static_cast<float>(t) * 41 + a) + 0.4f * std::sin(static_cast<float>(t) * 67 + 2 * a);
}

}  // namespace

namespace {

// The particles and the numbers of blows, as the world's effects hold them now.
void pushParticles(SceneFrame& f, const engine::effects::ParticleSystem& particles) {
    for (const engine::effects::Particle& p : particles.particles()) {
        const engine::effects::EffectLook& look = particles.lookOf(p);
        const Color c = engine::effects::colourOf(look, p);
        const float size = engine::effects::sizeOf(look, p);
        if (c.a <= 0.01f || size <= 0.005f) continue;
        const Color drawn{c.r, c.g, c.b, std::min(c.a, 0.99f)};  // always with what blends
        if (look.flat)
            push(f, Shape::Disc, Mat4::trs(p.position, Quat::euler(90, 0, 0), Vec3::one() * size), drawn, look.glow);
        else
            push(f, Shape::Sphere, Mat4::trs(p.position, Quat::identity(), Vec3::one() * size), drawn, look.glow);
    }
    for (const engine::effects::FloatingNumber& n : particles.numbers()) {
        const float t = n.life > 0 ? n.age / n.life : 1;
        // It pops in a little larger, then settles and fades over its last third.
        const float pop = 1 + 0.35f * std::max(0.0f, 1 - t * 6);
        const float alpha = t < 0.66f ? 1 : std::max(0.0f, 1 - (t - 0.66f) / 0.34f);
        f.labels.push_back({n.position, n.text, Color{n.color.r, n.color.g, n.color.b, n.color.a * alpha}, n.height * pop});
    }
}

constexpr float kBlinkSeconds = 0.12f;  // a hit blink's white fades out over this

Color blend(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

}  // namespace

void SceneFrame::clear() {
    for (auto& l : solid) l.clear();
    for (auto& l : blended) l.clear();
    labels.clear();
    bars.clear();
    lines.clear();
    marks.clear();
    hurt = 0;
    minimap.reset();
    camera = CameraView{};
}

std::size_t SceneFrame::instanceCount() const {
    std::size_t n = 0;
    for (auto& l : solid) n += l.size();
    for (auto& l : blended) n += l.size();
    return n;
}

Pose SceneView::unitPose(const GameObject& unit, const Model& model, double now) {
    // Several renderers may belong to one unit, and they all have to get the same pose. The first
    // to ask in a frame fixes it, with the skeleton of its own model.
    if (auto it = poses_.find(&unit); it != poses_.end()) return it->second;
    Track& track = tracks_[&unit];
    const Vec3 pos = unit.transform().position();
    // The map is keyed by address, which a new object can reuse after an old one is gone. When the
    // reference no longer leads to this unit, the track starts over at the present place and time,
    // so dt is 0 and no speed is measured on this call.
    if (track.object.get() != &unit) track = Track{engine::Ref<GameObject>(const_cast<GameObject*>(&unit)), pos, now};
    const double dt = now - track.lastTime;
    // While game time stands still the stride is left alone, and the speed below is not divided by
    // zero.
    if (dt > 1e-6) {
        Vec3 d = pos - track.last;
        // Only ground movement drives the legs; falling or rising does not.
        d.y = 0;
        // Teleports (a pool placing a unit) are not a stride.
        const float v = dt < 0.5 && d.length() < 3 ? d.length() / static_cast<float>(dt) : 0.0f;
        // Smooths the speed so that uneven steps do not make the limbs jerk: a 0.016 s frame
        // closes 16% of the gap, and one of 0.1 s or more closes all of it.
        track.speed += (v - track.speed) * std::min(1.0f, static_cast<float>(dt) * 10);
        // 3.4 radians per unit travelled, so a full cycle of both legs covers about 1.85 units and
        // the feet keep pace with the ground at any speed.
        track.stride += track.speed * static_cast<float>(dt) * 3.4f;
        track.last = pos;
        track.lastTime = now;
    }
    track.seen = frame_;

    Motion m;
    m.skeleton = model.skeleton;
    m.speed = track.speed;
    m.stride = track.stride;
    m.time = now;
    if (auto* a = unit.getComponent<engine::Animator>()) {
        m.action = actionOf(a->currentStateName());
        m.clip = a->normalizedTime();
        // Covers units that move while their animator is still in a state read as Idle; poseFor
        // then gives them a definite walk.
        if (m.action == Action::Idle && track.speed > 0.3f) m.action = Action::Walk;
    }
    Pose p = poseFor(m);
    poses_[&unit] = p;
    return p;
}

void SceneView::build(const engine::World& world, float aspect, bool colliders, SceneFrame& f) {
    f.clear();
    ++frame_;
    poses_.clear();
    const double now = world.time().time;
    looks_.of(world.contentDir());

    const engine::Camera* camera = nullptr;
    const engine::Camera* mapCamera = nullptr;
    std::vector<const engine::CameraImpulseSource*> shakers;
    std::vector<const GameObject*> units;
    std::vector<Geometry> geometry;
    std::vector<engine::GroundWarning> warnings;  // one source's at a time
    // A unit drawn bigger than its parts (a boss) carries its bar up over its head and
    // casts a shadow as wide: where each unit's bars stand in the frame, and its scale.
    std::map<const GameObject*, float> lookScale;
    std::vector<std::pair<std::size_t, const GameObject*>> unitBars;

    world.forEachObject([&](GameObject& o) {
        bool drawn = false;
        for (auto& comp : o.components()) {
            const engine::Component* c = comp.get();
            if (!c->isActiveAndEnabled()) continue;
            if (auto* cam = dynamic_cast<const engine::Camera*>(c)) {
                // The minimap's camera is never the one the game is seen through.
                if (o.getComponent<engine::MapCamera>()) {
                    if (!mapCamera) mapCamera = cam;
                } else if (!camera) {
                    camera = cam;
                }
            } else if (auto* source = dynamic_cast<const engine::GroundWarningSource*>(c)) {
                warnings.clear();
                source->groundWarnings(now, warnings);
                pushGroundWarnings(f, warnings, now);
            } else if (auto* shaker = dynamic_cast<const engine::CameraImpulseSource*>(c)) {
                shakers.push_back(shaker);
            } else if (auto* r = dynamic_cast<const engine::Renderer*>(c)) {
                drawn = true;
                std::string mesh;
                if (auto* s = dynamic_cast<const engine::SkinnedMeshRenderer*>(r)) mesh = s->mesh();
                else if (auto* mf = o.getComponent<engine::MeshFilter>()) mesh = mf->mesh();
                // The renderer's colour is the one on screen; the material only adds its finish.
                const Finish finish = looks_.finish(r->material());
                const Model& model = looks_.model(mesh);
                const Color base = r->color();
                if (model.fromCollider) {
                    auto* box = o.getComponent<engine::BoxCollider>();
                    if (model.levelPiece && box && !box->isTrigger) geometry.push_back({box, base, true});
                    else if (auto* col = o.getComponent<engine::Collider>()) pushColliderShape(f, *col, base, col->isTrigger);
                    else push(f, Shape::Box, worldMatrix(o), base);
                    continue;
                }
                const GameObject* unit = unitOf(o);
                if (unit && model.scale != 1) lookScale[unit] = model.scale;
                const Pose pose = unit ? unitPose(*unit, model, now) : Pose{};
                // The whole unit turns about its feet; each bone about its pivot, after its parent.
                // A look's scale takes its pose along, so a big boss climbs out of the ground
                // from as deep and leaps as high for its size.
                const Mat4 body = worldMatrix(o) * Mat4::scale(Vec3::one() * model.scale);
                Mat4 root = body * Mat4::translate(pose.rootOffset) *
                            Mat4::rotate(Quat::euler(pose.rootRotation)) * Mat4::scale(Vec3::one() * pose.rootScale);
                std::array<Mat4, static_cast<std::size_t>(Bone::Count)> bones;
                for (int b = 0; b < static_cast<int>(Bone::Count); ++b) {
                    const Bone bone = static_cast<Bone>(b);
                    const Vec3 pivot = looks_.current().pivot(model.skeleton, bone);
                    const Mat4 local = Mat4::translate(pivot) * Mat4::rotate(Quat::euler(pose[bone])) * Mat4::translate(-pivot);
                    // Parents come first in the enumeration, so theirs is ready.
                    bones[static_cast<std::size_t>(b)] =
                        bone == Bone::Root ? Mat4::identity() : bones[static_cast<std::size_t>(boneParent(bone))] * local;
                }
                // The material's blink turns the model white at once, then fades it back.
                float blink = 0;
                if (finish.flash) {
                    auto [it, fresh] = blinks_.try_emplace(&o, Blink{now, frame_});
                    if (!fresh && frame_ - it->second.seen > 1) it->second.start = now;
                    it->second.seen = frame_;
                    blink = std::clamp(1 - static_cast<float>(now - it->second.start) / kBlinkSeconds, 0.0f, 1.0f);
                }
                const Color secondary = shade(base, 0.7f);
                const Color glowColor{1.0f, 0.55f, 0.2f, 1};
                for (const Part& part : model.parts) {
                    Color color = part.tint == Tint::Primary ? base : part.tint == Tint::Secondary ? secondary
                                                                                                 : part.color;
                    if (part.tint == Tint::Fixed) color.a = base.a;
                    if (blink > 0) color = blend(color, Color{1, 1, 1, base.a}, blink);
                    const Mat4 m = root * bones[static_cast<std::size_t>(part.bone)] *
                                   Mat4::trs(part.position, Quat::euler(part.rotation), part.size);
                    push(f, part.shape, m, color, std::max({0.8f * blink, finish.emission, pose.glow * 0.6f}));
                }
                if (pose.glow > 0.05f && unit == &o)
                    push(f, Shape::Disc, body * Mat4::trs({0, 0.06f, 0}, Quat::euler(90, 0, 0), Vec3::one() * (1.2f + pose.glow)),
                         Color{glowColor.r, glowColor.g, glowColor.b, 0.5f * pose.glow}, 1);
                if (pose.dazed && unit == &o) {
                    for (int i = 0; i < 3; ++i) {
                        const float a = static_cast<float>(now) * 5 + 2.1f * static_cast<float>(i);
                        push(f, Shape::Sphere,
                             body * Mat4::translate({0.35f * std::cos(a), 2.35f, 0.35f * std::sin(a)}) *
                                 Mat4::scale(Vec3::one() * 0.12f),
                             Color{1, 0.95f, 0.3f, 1}, 1);
                    }
                }
            } else if (auto* e = dynamic_cast<const engine::VisualEffect*>(c)) {
                if (e->isPlaying()) pushEffect(f, *e, now);
            } else if (auto* label = dynamic_cast<const engine::TextLabel3D*>(c)) {
                if (!label->text().empty())
                    // A label's size reads like a line of screen text: a tenth of its font size
                    // and a half again, so "4" stands about as tall as a helmet.
                    f.labels.push_back({o.transform().position(), label->text(), label->color(), label->fontSize() * 0.15f});
            } else if (auto* a = dynamic_cast<const engine::Animator*>(c)) {
                (void)a;
                units.push_back(&o);
                if (o.compareTag("Enemy")) f.marks.push_back({o.transform().position(), {}, Color{0.95f, 0.2f, 0.15f, 1}});
            }
        }
        if (auto* canvas = o.getComponent<engine::Canvas>(); canvas && o.parent() && canvas->isActiveAndEnabled()) {
            // A screen inside a unit: its images are bars floating over the unit.
            for (engine::Image* img : o.getComponentsInChildren<engine::Image>()) {
                if (!img->isActiveAndEnabled()) continue;
                Bar bar;
                bar.position = o.transform().position();
                bar.fill = img->fillAmount();
                bar.color = img->color() == Color::white() ? Color{0.85f, 0.2f, 0.2f, 1} : img->color();
                if (auto* r = img->getComponent<engine::LayoutRect>()) {
                    bar.offsetX = r->x() * 0.01f;
                    bar.width = r->width() * 0.01f;
                    bar.height = r->height() * 0.01f;
                } else {
                    bar.offsetX = -0.5f;
                }
                if (const GameObject* unit = unitOf(o)) unitBars.emplace_back(f.bars.size(), unit);
                f.bars.push_back(bar);
            }
        }
        if (!drawn) {
            // What carries colliders only: level geometry, and attack objects on their own.
            const bool underUnit = unitOf(o) != nullptr;
            for (engine::Collider* col : o.getComponents<engine::Collider>()) {
                if (!col->isActiveAndEnabled()) continue;
                if (underUnit) continue;
                if (col->isTrigger) {
                    const bool enemy = o.compareTag("atackEnemy"), mine = o.compareTag("armaPlayer");
                    if (enemy || mine) pushAttack(f, *col, enemy, now);
                } else if (auto* box = dynamic_cast<engine::BoxCollider*>(col)) {
                    geometry.push_back({box, {}, false});
                }
            }
        }
        if (colliders)
            for (engine::Collider* col : o.getComponents<engine::Collider>())
                if (col->isActiveAndEnabled()) pushColliderLines(f, *col);
    });

    for (const auto& [i, unit] : unitBars) {
        auto it = lookScale.find(unit);
        if (it == lookScale.end()) continue;
        const float feet = unit->transform().position().y;
        f.bars[i].position.y = feet + (f.bars[i].position.y - feet) * it->second;
    }

    // A soft dark blot under every unit reads as its shadow, whatever the light.
    for (const GameObject* u : units) {
        float r = 0.55f;
        if (auto* cap = u->getComponent<engine::CapsuleCollider>()) r = cap->radius * 1.3f;
        else if (auto* box = u->getComponent<engine::BoxCollider>()) r = std::max(box->size.x, box->size.z) * 0.5f;
        const Vec3 s = u->transform().lossyScale();
        r *= std::max(s.x, s.z);
        if (auto it = lookScale.find(u); it != lookScale.end()) r *= it->second;
        const Vec3 p = u->transform().position();
        push(f, Shape::Disc, Mat4::trs({p.x, p.y + 0.03f, p.z}, Quat::euler(90, 0, 0), Vec3::one() * (2 * r)),
             Color{0, 0, 0, 0.35f});
    }

    // The camera, with the shakes of every impulse source added to where it stands.
    CameraView& view = f.camera;
    float fov = 50, nearZ = 0.3f, farZ = 300;
    if (camera) {
        view.eye = camera->transform().position();
        view.rotation = camera->transform().rotation();
        fov = camera->fieldOfView();
        nearZ = camera->nearClip();
        farZ = std::min(camera->farClip(), 500.0f);
        view.fromScene = true;
    } else {
        view.eye = {0, 12, -10};
        view.rotation = Quat::euler(50, 0, 0);
    }
    Vec3 shake;
    for (const engine::CameraImpulseSource* s : shakers) {
        const auto& list = s->shakes();
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (it->endTime() < now - 30) break;  // the list is oldest first: all before are long over
            const float k = it->strengthAt(now);
            if (k <= 0) continue;
            shake += Vec3{shakeNoise(it->shape, now, 0), shakeNoise(it->shape, now, 1), 0} * (k * 0.12f);
        }
    }
    // The blows' own micro shake, which moves only the picture.
    const auto* pulse = world.findSystem<engine::effects::ScreenPulse>();
    if (pulse) {
        shake += pulse->shakeOffset();
        f.hurt = pulse->hurtAmount();
    }
    view.eye = view.eye + view.rotation * shake;
    if (const auto* particles = world.findSystem<engine::effects::ParticleSystem>()) pushParticles(f, *particles);

    // Walls and gates that stand between the camera and the warrior are drawn faint, so the
    // fight behind them stays in sight.
    const GameObject* player = world.findWithTag("Player");
    const bool seeThrough = player && player->activeInHierarchy();
    // Its body from the feet to the head: the capsule it walks in when it has one.
    Vec3 feet = seeThrough ? player->transform().position() : Vec3{}, head = feet + Vec3{0, 1.8f, 0};
    if (auto* cap = seeThrough ? player->getComponent<engine::CapsuleCollider>() : nullptr) {
        const engine::WorldShape c = cap->worldShape();
        const float low = std::min(c.pointA.y, c.pointB.y) - c.radius, high = std::max(c.pointA.y, c.pointB.y) + c.radius;
        feet = {c.center.x, low + 0.1f, c.center.z};
        head = {c.center.x, high, c.center.z};
    }
    for (const Geometry& g : geometry) {
        const engine::WorldShape w = g.box->worldShape();
        const bool inTheWay = seeThrough && w.halfExtents.y > 0.6f &&
                              (segmentHitsBox(w, view.eye, feet) || segmentHitsBox(w, view.eye, head));
        pushGeometry(f, *g.box, g.hasOwn ? &g.own : nullptr, inTheWay ? 0.3f : 1.0f);
    }
    view.view = Mat4::view(view.eye, view.rotation);
    view.projection = Mat4::perspective(fov, aspect > 0 ? aspect : 1, nearZ, farZ);

    if (mapCamera) {
        CameraView map;
        map.eye = mapCamera->transform().position();
        map.rotation = mapCamera->transform().rotation();
        map.fromScene = true;
        map.view = Mat4::view(map.eye, map.rotation);
        map.projection = Mat4::perspective(mapCamera->fieldOfView(), 1, std::max(0.3f, mapCamera->nearClip()),
                                           std::min(mapCamera->farClip(), 500.0f));
        f.minimap = map;
        if (seeThrough)
            f.marks.push_back({player->transform().position(), player->transform().rotation() * Vec3{0, 0, 1},
                               Color{1, 1, 1, 1}});
    }

    std::erase_if(blinks_, [this](const auto& kv) { return frame_ - kv.second.seen > 1; });
    if (frame_ % 120 == 0)
        std::erase_if(tracks_, [this](const auto& kv) { return frame_ - kv.second.seen > 120; });
}

}  // namespace platform
