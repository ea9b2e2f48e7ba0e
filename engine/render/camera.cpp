/*
 * Checks camera lenses, moves follow cameras and records shakes. A FollowCamera joins the world's
 * CameraRig in onEnable and leaves it in onDisable; in between, the rig's lateUpdate calls its
 * follow(). An impulse source appends Shake records stamped with game time and position, and
 * strengthAt() works out the amplitude from such a record alone.
 */
#include "engine/render/camera.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace engine {

// ---- Camera ----

void Camera::onCreate() {
    // A bad lens would give the renderer a degenerate projection; fall back to a usable one.
    if (!(fieldOfView_ > 0 && fieldOfView_ < 180)) {
        log::error("Camera on " + gameObject().path() + ": field of view " + std::to_string(fieldOfView_) +
                   " is outside (0, 180); using 60");
        fieldOfView_ = 60;
    }
    // The negated form also catches NaN, which fails every comparison. Both planes are replaced
    // together: near 5 with far 2 becomes 0.3 and 1000.
    if (!(nearClip_ > 0 && farClip_ > nearClip_)) {
        log::error("Camera on " + gameObject().path() + ": clip planes " + std::to_string(nearClip_) + " to " +
                   std::to_string(farClip_) + " are not 0 < near < far; using 0.3 to 1000");
        nearClip_ = 0.3f;
        farClip_ = 1000;
    }
}

// ---- FollowCamera ----

void FollowCamera::follow() {
    if (GameObject* t = target_.get()) transform().setPosition(t->transform().position() + offset_);
}

void FollowCamera::onEnable() { world().system<CameraRig>().add(*this); }
void FollowCamera::onDisable() { world().system<CameraRig>().remove(*this); }

void CameraRig::add(FollowCamera& camera) {
    // A camera already listed keeps its place, so one lateUpdate never moves it twice.
    for (auto& c : cameras_)
        if (c.get() == &camera) return;
    cameras_.emplace_back(&camera);
}

void CameraRig::remove(FollowCamera& camera) {
    // Also sweeps out references whose camera no longer exists.
    std::erase_if(cameras_, [&](const Ref<FollowCamera>& c) { return !c || c.get() == &camera; });
}

void CameraRig::lateUpdate() {
    // A follow step moves objects only, but stay safe if that ever switches a camera off.
    std::vector<Ref<FollowCamera>> now = cameras_;
    // The copy still lists cameras removed during this loop, so each reference is resolved and its
    // enabled state checked just before use.
    for (auto& c : now)
        if (FollowCamera* cam = c.get(); cam && cam->isActiveAndEnabled()) cam->follow();
}

// ---- impulses ----

const char* impulseShapeName(ImpulseShape shape) {
    switch (shape) {
        case ImpulseShape::Bump: return "Bump";
        case ImpulseShape::Explosion: return "Explosion";
    }
    return "?";
}

void FieldTraits<ImpulseShape>::read(const json::Value& v, ImpulseShape& out, LoadContext&) {
    if (v.isString()) {
        // Matching against impulseShapeName keeps reading in step with write(), case included. A
        // new shape has to be added to this list as well as to that switch.
        for (ImpulseShape s : {ImpulseShape::Bump, ImpulseShape::Explosion})
            if (v.asString() == impulseShapeName(s)) {
                out = s;
                return;
            }
        throw FieldError("unknown impulse shape \"" + v.asString() + "\" (expected \"Bump\" or \"Explosion\")");
    }
    throw FieldError(std::string("expected \"Bump\" or \"Explosion\", found ") + json::typeName(v.type()));
}

float Shake::strengthAt(double now) const {
    const double t = now - time;
    if (t < 0) return 0;
    if (t <= sustainTime) return amplitude;
    // With decayTime 0, every t past the sustain returns here, so the division below never sees a
    // zero divisor.
    if (t >= static_cast<double>(sustainTime) + decayTime) return 0;
    // For sustain 0.2, decay 0.7 and amplitude 1, a shake 0.55 s old gives 1 - 0.35 / 0.7, about
    // 0.5.
    return amplitude * static_cast<float>(1.0 - (t - sustainTime) / decayTime);
}

void CameraImpulseSource::generateImpulse() {
    // Filled by position, so the order must follow Shake's members; swapping two of the floats
    // would still compile. The values are copies, so later setter calls leave recorded shakes
    // alone.
    shakes_.push_back(
        {sustainTime_, decayTime_, amplitudeGain_, shape_, world().time().time, transform().position()});
}

void CameraImpulseSource::onCreate() {
    if (sustainTime_ < 0 || decayTime_ < 0) {
        log::error("CameraImpulseSource on " + gameObject().path() + ": sustain " + std::to_string(sustainTime_) +
                   " and decay " + std::to_string(decayTime_) + " must not be negative; negative ones become 0");
        // Each time is clamped by itself: -1 and 0.7 become 0 and 0.7.
        sustainTime_ = std::max(0.0f, sustainTime_);
        decayTime_ = std::max(0.0f, decayTime_);
    }
}

}  // namespace engine

GF_REGISTER_COMPONENT(engine::Camera, "Camera") {
    t.field("fieldOfView", &engine::Camera::fieldOfView_);
    t.field("nearClip", &engine::Camera::nearClip_);
    t.field("farClip", &engine::Camera::farClip_);
}

GF_REGISTER_COMPONENT(engine::FollowCamera, "FollowCamera") {
    t.field("target", &engine::FollowCamera::target_);
    t.field("offset", &engine::FollowCamera::offset_);
}

// shakes_ is not registered: only the settings are reflected.
GF_REGISTER_COMPONENT(engine::CameraImpulseSource, "CameraImpulseSource") {
    t.field("sustainTime", &engine::CameraImpulseSource::sustainTime_);
    t.field("decayTime", &engine::CameraImpulseSource::decayTime_);
    t.field("amplitudeGain", &engine::CameraImpulseSource::amplitudeGain_);
    t.field("shape", &engine::CameraImpulseSource::shape_);
    t.op("generateImpulse", &engine::CameraImpulseSource::generateImpulse);
}
