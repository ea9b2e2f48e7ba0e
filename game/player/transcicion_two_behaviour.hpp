#pragma once
// On the state between the second and third hit: the window in which a press goes on to
// the third hit.
#include "game/player/transcicion_one_behaviour.hpp"

namespace gatefall {

class TranscicionTwoBehaviour : public TranscicionOneBehaviour {
public:
    TranscicionTwoBehaviour() : TranscicionOneBehaviour("Atack3", 3) {}
};

}  // namespace gatefall
