/*
 * Both writers send one unchanged line to the engine log first and then to the world's events; the
 * two text helpers only build strings for their callers.
 */
#include "game/ads/ad_log.hpp"

#include "engine/core/log.hpp"

namespace gatefall::anuncios {

void info(engine::World& world, const std::string& line) {
    engine::log::info(line);
    world.event(line);
}

void error(engine::World& world, const std::string& line) {
    engine::log::error(line);
    world.event(line);
}

std::string errorText(const engine::ads::AdError* e) { return e ? e->text() : std::string(); }

std::string paid(const std::string& who, const engine::ads::AdValue& value) {
    return who + " paid " + std::to_string(value.value) + " " + value.currencyCode + ".";
}

}  // namespace gatefall::anuncios
