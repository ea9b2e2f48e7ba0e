/*
 * Only registers the class; its behaviour is inherited from TranscicionOneBehaviour.
 */
#include "game/player/transcicion_two_behaviour.hpp"

GF_REGISTER_STATE_BEHAVIOUR(gatefall::TranscicionTwoBehaviour, "TranscicionTwoBehaviour");
