#pragma once
// Every advert event is written twice: to the development log at the level the placement
// gives it, and to the event log, so a headless run narrates what the adverts did.
#include <cstdint>
#include <string>

#include "engine/ads/ads.hpp"
#include "engine/scene/world.hpp"

namespace gatefall::anuncios {

void info(engine::World& world, const std::string& line);
void error(engine::World& world, const std::string& line);
// The error's text as the advertising service words it; empty when there is none.
std::string errorText(const engine::ads::AdError* error);
// "paid {0} {1}." with the value and its currency code.
std::string paid(const std::string& who, const engine::ads::AdValue& value);

}  // namespace gatefall::anuncios
