#pragma once
// The sounds of one unit (an enemy, a boss, a trap), played through the scene's sound
// service by the unit's animation events.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class EjecutarSonidos : public engine::Component {
public:
    void EntradaEfecto();
    void AtackEfecto();
    void ControlEfecto();
    void DeadEfecto();
    // Plays other[posicion]. An index the array does not have is silent (and logged).
    void OtherEfecto(int posicion);

private:
    GF_REFLECTED;
    void Reproducir(const std::shared_ptr<const engine::AudioClip>& clip);

    std::shared_ptr<const engine::AudioClip> entrada;
    std::shared_ptr<const engine::AudioClip> atack;
    std::shared_ptr<const engine::AudioClip> control;
    std::shared_ptr<const engine::AudioClip> dead;
    std::vector<std::shared_ptr<const engine::AudioClip>> other;
};

}  // namespace gatefall
