#pragma once
// A fixed barrier (a wall or a gate) that slides out of the way once, when the area
// spawner it watches has finished all its waves, or, without a spawner, once the warrior
// stands in an interaction area. It moves along its own up axis for timeMovimiento
// seconds, downward when `bajar`, and may take the camera along meanwhile.
#include <memory>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class AudioClip;
class FollowCamera;
class Rigidbody;
}  // namespace engine

namespace gatefall {

class ShowInteractableBtn;
class SpawnEnemy;

class BarreraNivel : public engine::Component {
public:
    float velOpen = 0.1f;
    float timeMovimiento = 1;
    bool bajar = true;
    engine::Ref<SpawnEnemy> spawn;
    engine::Ref<ShowInteractableBtn> showInteractableBtn;
    bool seguirConCamara = false;
    engine::Ref<engine::FollowCamera> camara;
    std::shared_ptr<const engine::AudioClip> audioEfecto;
    engine::Ref<engine::Rigidbody> rgb;  // the body on the same object, taken at the start
    bool spawnTermino = false;
    bool puedePasar = false;
    bool camaraAsignada = false;
    engine::Ref<engine::GameObject> followAnterior;
    bool audioB = true;

    void SubirOBajar();
    engine::Routine RevisarSpawn();
    engine::Routine RevisarInteractable();
    engine::Routine DetenerMovimiento();

    void onStart() override;
    void onFixedUpdate() override { SubirOBajar(); }

private:
    GF_REFLECTED;
    bool abierta_ = false;  // the first moving step has been narrated
};

}  // namespace gatefall
