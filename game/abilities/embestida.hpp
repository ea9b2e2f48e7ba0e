#pragma once
// The charge: the unit rushes straight ahead at high speed for a set time, without
// steering. Its clip raises the warning marker, then begins the charge.
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Animator;
class Rigidbody;
class VisualEffect;
}  // namespace engine

namespace gatefall {

class LogicaEnemigo;

class Embestida : public engine::Component {
public:
    std::string boolEmbestida;
    float embestidaSec = 0;
    float velocidad = 7;
    engine::Ref<engine::VisualEffect> polvoPS;
    engine::Ref<engine::GameObject> decalEmbestida;
    bool embestir = false;
    engine::Ref<engine::Animator> animator;
    engine::Ref<LogicaEnemigo> jefe;
    engine::Ref<engine::Rigidbody> rgb;

    void stadoBarraEmbestida();
    void iniciarEmbestida();
    engine::Routine finishEmbestida();

    void onEnable() override;
    void onFixedUpdate() override;

private:
    const std::string& Nombre() const;
};

}  // namespace gatefall
