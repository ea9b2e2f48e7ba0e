#pragma once
// The camera rig: the camera the renderer looks through, a follow camera that keeps
// its object at a fixed offset from a target, and impulse sources that shake the camera.
// All of it is plain state; the renderer reads the shakes and applies them to its view.
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace engine {

// Marks the object the scene is seen from: its position and rotation are the view.
class Camera : public Component {
public:
    // Vertical field of view, degrees, between 0 and 180 exclusive.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClip() const { return nearClip_; }
    void setNearClip(float d) { nearClip_ = d; }
    float farClip() const { return farClip_; }
    void setFarClip(float d) { farClip_ = d; }

    void onCreate() override;

private:
    GF_REFLECTED;
    float fieldOfView_ = 60;
    float nearClip_ = 0.3f;
    float farClip_ = 1000;
};

// On a camera's object, says that camera draws the overhead map: it is never the one the
// game is seen through. The game's component that steers such a camera is one.
class MapCamera : public Component {};

// Keeps its own object at target position + offset (world space), after every update
// and routine of the frame, so it sees where the target ended up. It turns nothing and
// does not smooth. With no target (or a destroyed one) it stays where it is.
class FollowCamera : public Component {
public:
    GameObject* target() const { return target_.get(); }
    void setTarget(GameObject* target) { target_ = target; }
    Vec3 offset() const { return offset_; }
    void setOffset(Vec3 offset) { offset_ = offset; }

    // One follow step; the camera rig calls it in every frame's late phase.
    void follow();

    void onEnable() override;
    void onDisable() override;

private:
    GF_REFLECTED;
    Ref<GameObject> target_;
    Vec3 offset_;
};

enum class ImpulseShape { Bump, Explosion };

const char* impulseShapeName(ImpulseShape shape);

// Data files write the shape as "Bump" or "Explosion".
template <>
struct FieldTraits<ImpulseShape> : PlainFieldTraits<ImpulseShape> {
    static const char* name() { return "impulse shape"; }
    static void read(const json::Value& v, ImpulseShape& out, LoadContext&);
    static json::Value write(ImpulseShape s) { return impulseShapeName(s); }
};

// One camera shake: full amplitude for sustainTime seconds from `time`, then falling to
// nothing over decayTime seconds.
struct Shake {
    float sustainTime = 0;
    float decayTime = 0;
    float amplitude = 0;
    ImpulseShape shape = ImpulseShape::Bump;
    double time = 0;  // game time it was emitted
    Vec3 position;    // where its source stood

    double endTime() const { return time + sustainTime + decayTime; }
    // Amplitude at game time `now`: amplitude while sustained, falling linearly to 0
    // during the decay, 0 before and after.
    float strengthAt(double now) const;
};

// Emits camera shakes with its current settings. Every shake it has emitted stays in
// shakes(), oldest first, until clearShakes().
class CameraImpulseSource : public Component {
public:
    float sustainTime() const { return sustainTime_; }
    void setSustainTime(float seconds) { sustainTime_ = seconds < 0 ? 0 : seconds; }
    float decayTime() const { return decayTime_; }
    void setDecayTime(float seconds) { decayTime_ = seconds < 0 ? 0 : seconds; }
    float amplitudeGain() const { return amplitudeGain_; }
    void setAmplitudeGain(float gain) { amplitudeGain_ = gain; }
    ImpulseShape shape() const { return shape_; }
    void setShape(ImpulseShape shape) { shape_ = shape; }

    // Records one shake with the current settings at the current game time. Works
    // whether or not the source is switched on.
    void generateImpulse();

    const std::vector<Shake>& shakes() const { return shakes_; }
    void clearShakes() { shakes_.clear(); }

    void onCreate() override;

private:
    GF_REFLECTED;
    float sustainTime_ = 0.2f;
    float decayTime_ = 0.7f;
    float amplitudeGain_ = 1;
    ImpulseShape shape_ = ImpulseShape::Bump;
    std::vector<Shake> shakes_;
};

// The frame phase of the camera rig: moves every switched-on FollowCamera in the late
// phase of the frame, in the order they were switched on.
class CameraRig : public System {
public:
    explicit CameraRig(World&) {}
    void lateUpdate() override;

    void add(FollowCamera& camera);
    void remove(FollowCamera& camera);
    std::size_t followCameraCount() const { return cameras_.size(); }

private:
    std::vector<Ref<FollowCamera>> cameras_;
};

}  // namespace engine
