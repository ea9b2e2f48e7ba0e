#pragma once
// Where the bot's hands go. The bot decides; whatever it does reaches the game only
// through this channel, as a player's input would. Wrapping the channel shows everything
// the bot did (tests record it; a channel that drops everything leaves the game alone).
#include "game/bot/player_input.hpp"

namespace gatefall {

class InputChannel {
public:
    virtual ~InputChannel() = default;
    virtual void send(const PlayerInput& input) = 0;
};

}  // namespace gatefall
