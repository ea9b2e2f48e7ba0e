#pragma once
// What a blow looks like, heard from the game's events: sparks and dust where it landed,
// a number over it (the critical's own floating text stands for it on a critical), a
// small shake of the drawn camera on a heavy blow, the warrior's hurt flash, and each
// skill's own effect as it is used. It only draws (engine/effects), never changes the
// game, so a replay plays the same with it or without it.
#include <array>
#include <string>
#include <vector>

#include "engine/core/event_log.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

class HitFeedback : public engine::System {
public:
    // Every effect it may emit, for the content check.
    static const std::array<const char*, 10>& EffectNames();

    explicit HitFeedback(engine::World& world);
    // Starts the world's feedback once; later calls find it started.
    static HitFeedback& In(engine::World& world) { return world.system<HitFeedback>(); }

    // Where a blow from `weapon` lands on `struck`: on its body's side facing the weapon,
    // at chest height.
    static engine::Vec3 PuntoDeContacto(const engine::GameObject& struck, const engine::GameObject& weapon);

private:
    engine::World& world_;
    std::vector<engine::Subscription> oidos_;
    // The last critical's amount and time: the blow it belongs to follows at once.
    float critico_ = -1;
    double criticoEn_ = -1;
    int golpeCombo_ = 0;
    double comboEn_ = -1e9, habilidadEn_ = -1e9;
};

}  // namespace gatefall
