#pragma once
// Sits on an effect object (a skill's or an ability's) and, each time that object is
// switched on, takes a projectile or secondary effect from the effect pool: at the effect
// or at the warrior, at once or after a delay.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/object.hpp"
#include "engine/core/routine.hpp"

namespace gatefall {

class SpawmProyectiles : public engine::Component {
public:
    std::shared_ptr<const engine::AudioClip> audioC;  // null for none
    int tipoObj = 0;
    bool posicionPlayer = false;
    engine::Vec3 posicionAddPlayer;
    bool delaySpawn = false;
    float timeDelay = 0.1f;
    engine::Vec3 posicion;  // the spawn point last computed

    void SpawnObj();
    engine::Routine SpawnDelay();

    void onEnable() override;

private:
    void ApuntarAlPlayer();
    void Sonar();
};

}  // namespace gatefall
