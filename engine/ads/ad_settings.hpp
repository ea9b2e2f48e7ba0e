#pragma once
// The advertising account's settings and the local stand-in's behaviour, from one data
// file, content/ads.json:
//
//   {"adUnits": {"interstitial": "...", "rewarded": "...", "banner": "..."},
//    "keyword": "...",
//    "standIn": {"fillDelay": 1.5, "loadFailureRate": 0, "showFailureRate": 0,
//                "countdown": 5},
//    "texts": {"title": "ads.panel.title", "close": "ads.panel.close",
//              "banner": "ads.banner"}}
//
// Every key is required and no other is allowed. Ad unit ids and the keyword are
// non-empty strings; fillDelay (game seconds from a load to its fill) is 0 to 60;
// the failure rates (the chance a load or a show fails) are 0 to 1; countdown (seconds
// before a full-screen advert counts as watched) is above 0, at most 60; the texts are
// string-table keys for the stand-in's panel and banner. Each mistake is a LoadError
// naming the file and the key.
#include <filesystem>
#include <string>

#include "engine/core/json.hpp"

namespace engine::ads {

struct AdSettings {
    std::string interstitialId = "local-interstitial";
    std::string rewardedId = "local-rewarded";
    std::string bannerId = "local-banner";
    std::string keyword = "game";
    float fillDelay = 1;
    float loadFailureRate = 0;
    float showFailureRate = 0;
    float countdown = 5;
    std::string titleKey = "ads.panel.title";
    std::string closeKey = "ads.panel.close";
    std::string bannerKey = "ads.banner";

    static AdSettings fromJson(const json::Value& doc, const std::string& displayName);
    // Reads and checks `file`; `displayName` is how messages name it ("ads.json").
    static AdSettings load(const std::filesystem::path& file, const std::string& displayName);
};

}  // namespace engine::ads
