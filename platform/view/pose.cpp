/*
 * Turns an animation state's name into an Action, and an Action with its timing into joint angles.
 * actionOf matches words in the name, and poseFor fills a Pose from scratch on each call, leaving
 * at rest whatever the chosen action does not touch. Nothing is remembered between calls, so the
 * caller has to supply the walk phase, the speed and the clip fraction in Motion. One-shot moves
 * run on the clip fraction, while swaying and trembling run on game time.
 */
#include "platform/view/pose.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace platform {

namespace {

constexpr float kPi = 3.14159265f;

bool has(const std::string& lower, std::string_view word) { return lower.find(word) != std::string::npos; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Fast at the start, gentle at the end: how a swing reads.
float easeOut(float u) {
    // The clamp lets callers run a move faster than its clip: easeOut(u * 1.3f) reaches 1 at about
    // u = 0.77 and then holds. Halfway through, easeOut(0.5) is already 0.75.
    u = clamp01(u);
    return 1 - (1 - u) * (1 - u);
}
float mix(float a, float b, float u) { return a + (b - a) * u; }

void walk(Pose& p, const Motion& m, float amount) {
    const float s = std::sin(m.stride), c = std::cos(m.stride);
    const float legs = 32 * amount, arms = 26 * amount;
    // Four-legged units trot: each front limb, held in the Arm bones, swings together with the
    // hind leg on the opposite side.
    if (m.skeleton == Skeleton::Quadruped) {
        p[Bone::ArmL].x = legs * s;
        p[Bone::LegR].x = legs * s;
        p[Bone::ArmR].x = -legs * s;
        p[Bone::LegL].x = -legs * s;
        p[Bone::Tail].y = 25 * c;
        p.rootOffset.y = 0.03f * std::fabs(c) * amount;
        return;
    }
    p[Bone::LegL].x = legs * s;
    p[Bone::LegR].x = -legs * s;
    // Each arm swings against the leg on its own side. The body is highest when cos is at 1 or -1,
    // which is when the legs pass each other, so it bobs twice per cycle.
    p[Bone::ArmL].x = -arms * s;
    p[Bone::ArmR].x = arms * s;
    p[Bone::Torso].y = 5 * s * amount;
    p[Bone::Torso].x = 4 * amount;
    p.rootOffset.y = 0.05f * std::fabs(c) * amount;
}

}  // namespace

// The first match wins, so the order of the tests is part of the rule. "Atack1" also contains
// "atack" and would become a plain Strike if that test came earlier. Both spellings are listed
// because "atack" is not a substring of "attack". A name that matches nothing is Idle.
Action actionOf(std::string_view stateName) {
    std::string n(stateName);
    // std::tolower is undefined for negative values other than EOF, hence the cast for bytes above
    // 127. The search words are all lower case, so this has to come first.
    for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (has(n, "dead") || has(n, "muert") || has(n, "morir")) return Action::Dead;
    if (has(n, "atack1") || has(n, "attack1")) return Action::Combo1;
    if (has(n, "atack2") || has(n, "attack2")) return Action::Combo2;
    if (has(n, "atack3") || has(n, "attack3")) return Action::Combo3;
    if (has(n, "transicion")) return Action::Recover;
    if (has(n, "dash") || has(n, "embestida")) return Action::Dash;
    if (has(n, "stun") || has(n, "aturdid") || has(n, "herido") || has(n, "control")) return Action::Stunned;
    if (has(n, "giro") || has(n, "spin")) return Action::Spin;
    if (has(n, "slash")) return Action::Slash;
    // "sol" is compared whole because it is short enough to turn up inside longer names.
    if (n == "sol" || has(n, "salto") || has(n, "area")) return Action::Leap;
    if (has(n, "cargar") || has(n, "carga") || has(n, "rugido")) return Action::WindUp;
    if (has(n, "lanzar") || has(n, "dispar") || has(n, "hechizo")) return Action::Cast;
    if (has(n, "morder")) return Action::Bite;
    if (has(n, "atac") || has(n, "atack") || has(n, "golpe") || has(n, "attack")) return Action::Strike;
    if (has(n, "entrada") || has(n, "aparec")) return Action::Arrive;
    if (has(n, "camin") || has(n, "corr") || has(n, "walk") || has(n, "run")) return Action::Walk;
    return Action::Idle;
}

Pose poseFor(const Motion& m) {
    Pose p;
    const float u = clamp01(m.clip);
    // The wrap is done in double before narrowing, so the fast sines below keep a fine phase
    // however long the game has run.
    const float t = static_cast<float>(std::fmod(m.time, 1000.0));
    const bool quad = m.skeleton == Skeleton::Quadruped;
    // No walking below 0.2 units per second and a full swing from 1.7 up; 0.95 gives half.
    const float moving = clamp01((m.speed - 0.2f) / 1.5f);

    switch (m.action) {
        case Action::Idle:
        case Action::Walk: {
            // A Walk state swings at 70% or more even when the unit is slow, while Idle blends in
            // steps purely by speed and breathes only when that comes to 0. The phase comes from
            // the stride in both cases.
            const float amount = m.action == Action::Walk ? std::max(moving, 0.7f) : moving;
            if (amount > 0) walk(p, m, amount);
            else {
                p[Bone::Torso].x = 2 * std::sin(t * 2.2f);
                p[Bone::ArmL].z = -4 - 2 * std::sin(t * 2.2f);
                p[Bone::ArmR].z = 4 + 2 * std::sin(t * 2.2f);
                p[Bone::Tail].y = quad ? 20 * std::sin(t * 6) : 0;
            }
            break;
        }
        case Action::Combo1:  // a forehand sweep, right to left
            p[Bone::ArmR] = {-85, mix(75, -70, easeOut(u * 1.3f)), 0};
            p[Bone::Torso].y = mix(25, -25, easeOut(u * 1.3f));
            p[Bone::LegL].x = -15;
            p[Bone::LegR].x = 10;
            break;
        case Action::Combo2:  // the backhand, left to right
            p[Bone::ArmR] = {-85, mix(-70, 80, easeOut(u * 1.3f)), 0};
            p[Bone::Torso].y = mix(-25, 30, easeOut(u * 1.3f));
            p[Bone::LegL].x = 10;
            p[Bone::LegR].x = -15;
            break;
        case Action::Combo3:  // raised overhead and brought down, with a step in
            // The arm rises to -175 by u = 0.3 and is down at -25 by u = 0.65. Both halves meet at
            // -175, so there is no jump between them.
            p[Bone::ArmR].x = u < 0.3f ? mix(-40, -175, u / 0.3f) : mix(-175, -25, easeOut((u - 0.3f) / 0.35f));
            p[Bone::ArmL].x = p[Bone::ArmR].x * 0.6f;
            p[Bone::Torso].x = u < 0.3f ? -10 : 18;
            p.rootOffset.z = 0.35f * easeOut(u);
            p[Bone::LegL].x = -25;
            p[Bone::LegR].x = 15;
            break;
        case Action::Recover:
            p[Bone::ArmR].x = -50 * (1 - u);
            break;
        case Action::Strike:  // an enemy's blow: wind up, then strike and lean in
            if (u < 0.4f) {
                p[Bone::ArmR].x = mix(0, -160, u / 0.4f);
                p[Bone::Torso].x = -8;
            } else {
                p[Bone::ArmR].x = mix(-160, -20, easeOut((u - 0.4f) / 0.25f));
                p[Bone::Torso].x = 15;
                // Half a sine over the last 60% of the clip: the lunge starts and ends at 0,
                // leaving the unit where its transform says it is.
                p.rootOffset.z = 0.25f * std::sin(kPi * (u - 0.4f) / 0.6f);
            }
            // This must follow the branches above, because a four-legged unit replaces their lunge
            // with one that spans the whole clip.
            if (quad) {
                p[Bone::Head].x = 25 * std::sin(kPi * u);
                p.rootOffset.z = 0.3f * std::sin(kPi * u);
            }
            break;
        case Action::Bite:
            p[Bone::Head].x = u < 0.4f ? -20 * u / 0.4f : 25;
            p.rootOffset.z = 0.35f * std::sin(kPi * u);
            p[Bone::ArmL].x = p[Bone::ArmR].x = -30 * std::sin(kPi * u);
            break;
        case Action::Dash:
            p[Bone::Torso].x = 32;
            p[Bone::ArmL].x = p[Bone::ArmR].x = 55;
            p[Bone::LegL].x = -35;
            p[Bone::LegR].x = 35;
            p.rootRotation.x = 8;
            break;
        case Action::Stunned:
            // Driven by time and not by the clip, so the swaying goes on for as long as the state
            // lasts.
            p.rootRotation.z = 9 * std::sin(t * 11);
            p[Bone::Head].z = 14 * std::sin(t * 11 + 1);
            p[Bone::ArmL].z = -25;
            p[Bone::ArmR].z = 25;
            p.dazed = true;
            break;
        case Action::Dead:
            // The fall takes the first 35% of the clip; easeOut then stays at 1 and the body
            // remains down.
            if (quad) p.rootRotation.z = 90 * easeOut(u / 0.35f);
            else {
                p.rootRotation.x = -88 * easeOut(u / 0.35f);
                p[Bone::ArmL].z = p[Bone::ArmR].z = 0;
                p[Bone::ArmL].x = p[Bone::ArmR].x = -60 * easeOut(u / 0.35f);
            }
            break;
        case Action::Spin:
            // Two whole turns, so the unit ends facing the way it began.
            p.rootRotation.y = 720 * easeOut(u);
            p[Bone::ArmR] = {0, 0, 90};
            p[Bone::ArmL] = {0, 0, -90};
            break;
        case Action::Slash:  // a great diagonal cut that throws the flying slash
            p[Bone::ArmR] = {mix(-165, -15, easeOut(u * 1.4f)), mix(60, -50, easeOut(u * 1.4f)), 0};
            p[Bone::Torso].y = mix(30, -30, easeOut(u * 1.4f));
            p[Bone::LegL].x = -20;
            break;
        case Action::Leap: {  // up into the air, then down onto the ground
            const float air = std::sin(kPi * clamp01(u * 1.6f));
            // The jump peaks at 0.9 near u = 0.31 and lands at u = 0.625. Since kPi is rounded,
            // the sine can end a hair below zero, and max keeps the feet from dipping.
            p.rootOffset.y = 0.9f * std::max(air, 0.0f);
            p[Bone::ArmL].x = p[Bone::ArmR].x = u < 0.6f ? -170 : -20;
            p[Bone::LegL].x = p[Bone::LegR].x = u < 0.6f ? -20 : 0;
            break;
        }
        case Action::WindUp:  // gathering strength: arms up, trembling, glowing
            p[Bone::ArmL].x = p[Bone::ArmR].x = -150 + 6 * std::sin(t * 40);
            p[Bone::Torso].x = -12;
            p.rootRotation.z = 2 * std::sin(t * 37);
            if (quad) p[Bone::Head].x = -25;
            p.glow = u;
            break;
        case Action::Cast:
            p[Bone::ArmL].x = p[Bone::ArmR].x = mix(-40, -95, easeOut(u * 2));
            p[Bone::Torso].x = 10 * easeOut(u * 2);
            // Starts at full glow and fades, which continues from the level WindUp reaches at its
            // end.
            p.glow = 1 - u;
            break;
        case Action::Arrive:  // climbs out of the ground
            // Starts 1.8 below the ground and slows as it surfaces: halfway through the clip 0.45
            // is left.
            p.rootOffset.y = -1.8f * (1 - easeOut(u));
            break;
    }
    return p;
}

}  // namespace platform
