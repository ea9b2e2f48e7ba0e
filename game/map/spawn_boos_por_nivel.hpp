#pragma once
// The boss fight of a level. It waits in a trigger volume; when the warrior walks in, the
// level's gate set rises around the block, the boss of the selected level comes out of the
// enemy pool facing the warrior and the boss music starts. Once every enemy of the level
// is dead the gates sink, the reward object switches on, the music falls silent and the
// spawner switches itself off.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class BoxCollider;
}  // namespace engine

namespace gatefall {

class SpawnBoosPorNivel : public engine::Component {
public:
    // Designer settings, in declaration order.
    engine::Ref<engine::BoxCollider> boxColliderSpawn;
    std::vector<int> indiceBossNivel;  // enemy-pool kind of the boss of level k at k - 1
    engine::Ref<engine::GameObject> spawnRecompensa;
    std::shared_ptr<const engine::AudioClip> musicaDeFondo;

    void SpawnBoos(int indiceBoos, engine::Ref<engine::GameObject> target);
    engine::Routine ContadorDeEnemys();

    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace gatefall
