/*
 * Switches another object on or off, found by path from this component's own object; a path that
 * leads nowhere is logged as a warning and changes nothing.
 */
#include "engine/scene/activation_switch.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {

void ActivationSwitch::set(const std::string& path, bool active) {
    GameObject* target = gameObject().find(path);
    if (!target) {
        log::warning("ActivationSwitch on " + gameObject().path() + ": nothing at '" + path + "'");
        return;
    }
    target->setActive(active);
}

}  // namespace engine

GF_REGISTER_COMPONENT(engine::ActivationSwitch, "ActivationSwitch") {
    t.op("SwitchOn", &engine::ActivationSwitch::SwitchOn).op("SwitchOff", &engine::ActivationSwitch::SwitchOff);
}
