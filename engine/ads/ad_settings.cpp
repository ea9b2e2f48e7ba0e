/*
 * Turns the advertising settings document into an AdSettings value, or throws LoadError at the
 * first mistake. Each object goes through onlyKeys before anything is read from it, which settles
 * that it is an object with exactly the expected keys. The text and number helpers depend on that
 * order, because they dereference the lookup without checking it. The display name travels through
 * every helper so that messages can name the file.
 */
#include "engine/ads/ad_settings.hpp"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/scene/scene_file.hpp"

namespace engine::ads {

namespace {

[[noreturn]] void fail(const std::string& file, const std::string& what) { throw LoadError(file + ": " + what); }

// `"key"`, built by appending: gcc 12 at -O3 warns falsely (-Wrestrict) on `"\"" + string`.
std::string quotedKey(std::string_view key) {
    std::string out;
    out.reserve(key.size() + 2);
    out += '"';
    out += key;
    out += '"';
    return out;
}

std::string numberText(const json::Value& v) {
    // Prefers the number's own text when the value carries one, so a message can quote it as
    // written; otherwise the double is formatted.
    return v.numberText().empty() ? std::to_string(v.asNumber()) : v.numberText();
}

// An object with exactly these keys; `where` is "" for the document or "\"standIn\"".
void onlyKeys(const json::Value& v, std::initializer_list<std::string_view> keys, const std::string& file,
              const std::string& where) {
    const std::string what = where.empty() ? std::string("the settings") : where;
    if (!v.isObject()) fail(file, what + " must be a JSON object, found " + json::typeName(v.type()));
    std::string expected;
    for (auto k : keys) {
        if (!expected.empty()) expected += ", ";
        expected += quotedKey(k);
    }
    // Unknown keys are looked for before missing ones, so a misspelling is reported as itself:
    // "keywords" in place of "keyword" gives an unknown key with the expected list, not a missing
    // "keyword".
    for (auto& [key, value] : v.asObject()) {
        bool known = false;
        for (auto k : keys) known = known || key == k;
        if (!known) fail(file, "unknown key " + quotedKey(key) + (where.empty() ? "" : " in " + where) + " (expected " + expected + ")");
    }
    for (auto k : keys)
        if (!v.find(k)) fail(file, quotedKey(k) + " is missing" + (where.empty() ? "" : " in " + where));
}

std::string text(const json::Value& parent, std::string_view key, const std::string& file) {
    const json::Value& v = *parent.find(key);
    if (!v.isString()) fail(file, quotedKey(key) + " must be a string, found " + json::typeName(v.type()));
    if (v.asString().empty()) fail(file, quotedKey(key) + " must not be empty");
    return v.asString();
}

// Checks the value as a double and narrows it only once it is in range. `meaning` is the range in
// words for the messages and has to be kept in step with min, max and minIncluded by hand.
float number(const json::Value& parent, std::string_view key, double min, double max, bool minIncluded,
             const std::string& file, const std::string& meaning) {
    const json::Value& v = *parent.find(key);
    if (!v.isNumber()) fail(file, quotedKey(key) + " must be a number (" + meaning + "), found " + json::typeName(v.type()));
    const double d = v.asNumber();
    // The lower bound can be open or closed: fillDelay accepts 0, while countdown passes false and
    // so refuses 0 but takes 0.5. The upper bound is always included.
    const bool low = minIncluded ? d < min : d <= min;
    // The finite test is needed for NaN, which compares false against both bounds and would
    // otherwise pass.
    if (!std::isfinite(d) || low || d > max)
        fail(file, quotedKey(key) + " must be " + meaning + ", found " + numberText(v));
    return static_cast<float>(d);
}

}  // namespace

AdSettings AdSettings::fromJson(const json::Value& doc, const std::string& file) {
    onlyKeys(doc, {"adUnits", "keyword", "standIn", "texts"}, file, "");
    AdSettings s;
    const json::Value& units = *doc.find("adUnits");
    onlyKeys(units, {"interstitial", "rewarded", "banner"}, file, "\"adUnits\"");
    s.interstitialId = text(units, "interstitial", file);
    s.rewardedId = text(units, "rewarded", file);
    s.bannerId = text(units, "banner", file);
    s.keyword = text(doc, "keyword", file);
    const json::Value& standIn = *doc.find("standIn");
    onlyKeys(standIn, {"fillDelay", "loadFailureRate", "showFailureRate", "countdown"}, file, "\"standIn\"");
    s.fillDelay = number(standIn, "fillDelay", 0, 60, true, file, "0 to 60 seconds");
    s.loadFailureRate = number(standIn, "loadFailureRate", 0, 1, true, file, "a chance from 0 to 1");
    s.showFailureRate = number(standIn, "showFailureRate", 0, 1, true, file, "a chance from 0 to 1");
    s.countdown = number(standIn, "countdown", 0, 60, false, file, "above 0, at most 60 seconds");
    const json::Value& texts = *doc.find("texts");
    onlyKeys(texts, {"title", "close", "banner"}, file, "\"texts\"");
    s.titleKey = text(texts, "title", file);
    s.closeKey = text(texts, "close", file);
    s.bannerKey = text(texts, "banner", file);
    return s;
}

AdSettings AdSettings::load(const std::filesystem::path& file, const std::string& displayName) {
    return fromJson(readJsonFile(file, displayName), displayName);
}

}  // namespace engine::ads
