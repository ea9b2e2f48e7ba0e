#pragma once
// Simple procedural motion from what the animator says: the state's name and how far
// into its clip the unit is, and how fast the unit moves. Enough for a player to tell at
// a glance walking, each hit of the combo, a dash, a stun, a death, a spin, a wind-up.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/math.hpp"
#include "platform/view/looks.hpp"

namespace platform {

// What an animation state's name says the unit is doing.
enum class Action : std::uint8_t {
    Idle, Walk, Combo1, Combo2, Combo3, Recover, Strike, Bite, Dash, Stunned, Dead,
    Spin, Slash, Leap, WindUp, Cast, Arrive
};

Action actionOf(std::string_view stateName);

struct Motion {
    Skeleton skeleton = Skeleton::Humanoid;
    Action action = Action::Idle;
    float clip = 0;         // fraction of the clip played (0 on entry, 1 at its end)
    float speed = 0;        // ground speed, units per second
    float stride = 0;       // radians of the walk cycle travelled so far
    double time = 0;        // game time, for idle breathing and trembling
};

struct Pose {
    engine::Vec3 rootOffset;    // unit space
    engine::Vec3 rootRotation;  // degrees, about the feet
    float rootScale = 1;
    std::array<engine::Vec3, static_cast<std::size_t>(Bone::Count)> bones{};  // degrees about each pivot
    bool dazed = false;   // draw the stars of a stun
    float glow = 0;       // 0..1: charging an ability

    engine::Vec3& operator[](Bone b) { return bones[static_cast<std::size_t>(b)]; }
    engine::Vec3 operator[](Bone b) const { return bones[static_cast<std::size_t>(b)]; }
};

Pose poseFor(const Motion& motion);

}  // namespace platform
