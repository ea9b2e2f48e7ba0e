#pragma once
// The charge: the unit rushes straight ahead at high speed for a set time, without
// steering. Its clip raises the warning marker, then begins the charge.
#include <string>
#include <vector>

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
    // The charge's hit volumes. Its clip switches them off at its end, but a clip cut
    // short by the next ability never gets there: the charge's end switches them off too.
    std::vector<engine::Ref<engine::GameObject>> ataquesEmbestida;

    void stadoBarraEmbestida();
    void iniciarEmbestida();
    engine::Routine finishEmbestida();

    void onEnable() override;
    void onDisable() override;
    void onFixedUpdate() override;

private:
    const std::string& Nombre() const;
    void ApagarAtaques();
};

}  // namespace gatefall
