#pragma once
// The fight of one maze block. It waits in a trigger volume; when the warrior walks in, the
// block's traps are armed, the level's gate set rises around the block, and the number, mix
// and waves of enemies are read from the selected level. A new wave comes whenever few
// enough enemies are left in the whole level, until the block's waves are all out; once
// the last one is dead the gates sink, the block's reward object switches on, the fight
// music falls silent and the block switches itself off for the rest of the scene.
//
// Flags turn a block into a boss block, a sub-boss block, a block of one fixed enemy per
// wave, or a block that starts on its own as soon as it becomes active.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class BoxCollider;
}  // namespace engine

namespace gatefall {

class TrampasBloque;

class SpawnEnemyRamdon : public engine::Component {
public:
    // Designer settings and run-time state, in declaration order.
    bool spawnAuto = false;
    bool spawnFijo = false;
    int enemyIndiceFijo = 0;
    int numEnemys = 1;
    std::vector<int> enemyIndice;  // only its length counts: how many enemy kinds get a weight
    bool spawnSubBoos = false;
    int subBoos = 0;
    bool spawnBoos = false;
    int boos = 0;
    std::vector<float> porcentajeDeSpawn;  // weight of each enemy-pool kind, by kind
    int numOleadas = 1;
    int numEnemyesNextOleada = 0;
    engine::Ref<engine::BoxCollider> boxCollider;
    // The object that carries the block's trap set; its ActivarTrampas runs when the fight starts.
    engine::Ref<TrampasBloque> trampasBloque;
    engine::Ref<engine::GameObject> spawnObjRamdon;
    bool oleadasFinish = false;
    std::shared_ptr<const engine::AudioClip> audioFondo;
    int contOleadas = 0;
    engine::Ref<engine::GameObject> player;

    // Sizes and mixes the waves from the row of the level table that holds `nivel`.
    void SpawnNivel(float nivel);
    int TipoEnemyRamdom();
    void spawnArea(engine::Ref<engine::GameObject> target);
    void SpawnBoos(int indiceBoos, engine::Ref<engine::GameObject> target);
    engine::Routine OleadasEnemy(engine::Ref<engine::GameObject> jugador);
    engine::Routine ContadorDeEnemys();
    engine::Routine spawnDelay();

    void onCreate() override;
    void onEnable() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void Limpiar();
    void NarrarOleada();

    // Fixed enemies whose placement is still waiting out its short delay: the block is not
    // clear while one is on its way.
    int fijosEnCamino_ = 0;
};

}  // namespace gatefall
