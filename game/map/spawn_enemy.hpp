#pragma once
// A hand-set wave spawner: every wave is a fixed number of fresh copies of each of its
// enemy templates at random points of its area. It starts when the warrior walks into its
// trigger volume (or as soon as it becomes active), sends the next wave when few enough of
// its own enemies are left, and marks itself finished once all its waves are dead, which a
// barrier can watch. It moves no gates and arms no traps.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class BoxCollider;
}  // namespace engine

namespace gatefall {

class SpawnEnemy : public engine::Component {
public:
    // Designer settings and run-time state, in declaration order.
    bool spawnAuto = false;
    std::vector<int> numeroDeEnemies;  // entry i: copies of enemies[i] in every wave
    std::vector<engine::Ref<engine::GameObject>> enemies;
    int numOleadas = 1;
    int numEnemyesNextOleada = 0;
    engine::Ref<engine::BoxCollider> boxCollider;
    bool oleadasFinish = false;
    std::shared_ptr<const engine::AudioClip> audioFondo;
    int contOleadas = 0;
    engine::Ref<engine::GameObject> player;
    // Every enemy this spawner made, in the order it made them; never shrinks.
    std::vector<engine::Ref<engine::GameObject>> listDatosUnidades;

    void spawnArea(engine::Ref<engine::GameObject> target);
    engine::Routine OleadasEnemy(engine::Ref<engine::GameObject> jugador);
    engine::Routine ContadorDeEnemys();

    void onCreate() override;
    void onEnable() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    // This spawner's enemies that are alive now (tagged "Enemy").
    int Vivos() const;
    void NarrarOleada();
};

}  // namespace gatefall
