#pragma once
// The level's gate set: one body that the level controller puts 6 units under the block
// being fought and raises to shut the warrior in, then lowers once the block is cleared.
// Between movements it rests frozen; a movement frees it for timeMovimiento seconds, in
// which it goes at velOpen units a second along its own up axis, never rising above
// limitTop nor sinking below limitBot (world heights).
#include <cstdint>
#include <memory>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class AudioClip;
class CameraImpulseSource;
class Rigidbody;
}  // namespace engine

namespace gatefall {

class UpDownForSpawn : public engine::Component {
public:
    engine::Ref<engine::CameraImpulseSource> impulseSource;
    float velOpen = 1;
    float timeMovimiento = 1;
    engine::Ref<engine::Rigidbody> rgb;
    // Suited to a block floor at height 0 and the gate set placed 6 units below it.
    float limitTop = 0;
    float limitBot = -6;
    std::shared_ptr<const engine::AudioClip> audioC;
    bool moverUp = false;
    bool moverDown = false;

    engine::Routine UpForSpawn();
    engine::Routine DownForSpawn();
    void MoverObj();
    void TemblorCam();

    void onFixedUpdate() override { MoverObj(); }

private:
    GF_REFLECTED;
    // A new movement takes over from one under way: the older one's end must neither
    // stop the newer one nor freeze the body under it.
    std::uint64_t movimiento_ = 0;
};

}  // namespace gatefall
