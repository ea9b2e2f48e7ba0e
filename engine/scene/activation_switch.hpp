#pragma once
// Lets data bind "switch that object on/off" to animation events and buttons: an attack
// object switched on for the frames of a swing, a panel hidden by a button.
#include <string>

#include "engine/scene/object.hpp"

namespace engine {

class ActivationSwitch : public Component {
public:
    // `path` is below this component's object; empty names the object itself.
    void SwitchOn(const std::string& path) { set(path, true); }
    void SwitchOff(const std::string& path) { set(path, false); }

private:
    void set(const std::string& path, bool active);
};

}  // namespace engine
