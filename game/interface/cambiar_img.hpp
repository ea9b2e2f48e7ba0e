#pragma once
// Swaps the picture of a button's image, from the button's own events (pressed, released).
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Image;
}

namespace gatefall {

class CambiarImg : public engine::Component {
public:
    // The image shows the picture named `i`. Without an image, nothing happens.
    void imgChange(const std::string& i);

private:
    GF_REFLECTED;
    engine::Ref<engine::Image> imagen;
};

}  // namespace gatefall
