/*
 * Makes the advert settings and the service on first request, and passes lateUpdate() on to the
 * service once one exists. Both getters go through ensure(), which keeps a service or settings put
 * in earlier.
 */
#include <utility>

#include "engine/ads/ad_settings.hpp"
#include "engine/ads/ads.hpp"
#include "engine/ads/local_ad_service.hpp"

namespace engine::ads {

Advertising::Advertising(World& world) : world_(world) {}
Advertising::~Advertising() = default;

void Advertising::ensure() {
    if (!settings_) settings_ = std::make_unique<AdSettings>(AdSettings::load(world_.contentDir() / "ads.json", "ads.json"));
    // Comes after the settings because the service takes its own copy; a later setSettings() does
    // not reach it.
    if (!service_) service_ = std::make_unique<LocalAdService>(world_, *settings_);
}

AdService& Advertising::service() {
    ensure();
    return *service_;
}

void Advertising::setService(std::unique_ptr<AdService> service) { service_ = std::move(service); }

const AdSettings& Advertising::settings() {
    ensure();
    return *settings_;
}

void Advertising::setSettings(const AdSettings& settings) { settings_ = std::make_unique<AdSettings>(settings); }

void Advertising::lateUpdate() {
    if (service_) service_->update();
}

}  // namespace engine::ads
