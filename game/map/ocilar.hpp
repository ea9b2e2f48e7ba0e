#pragma once
// A platform that moves back and forth along its own up axis, turning round every
// segEntreStados seconds.
#include "engine/scene/object.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Rigidbody;
}

namespace gatefall {

class Ocilar : public engine::Component {
public:
    float velOpen = 1;
    float segEntreStados = 1;
    bool bajar = false;
    engine::Ref<engine::Rigidbody> rgb;  // the body on the same object, taken at creation

    engine::Routine SubirYBajar();

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onFixedUpdate() override;

private:
    bool arrancado_ = false;  // the direction timer has run once
};

}  // namespace gatefall
