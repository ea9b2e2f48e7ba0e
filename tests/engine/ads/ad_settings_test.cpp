// content/ads.json: the account's ids and keyword and the stand-in's behaviour, read
// strictly, every mistake named by file and key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ads/ad_settings.hpp"
#include "engine/core/json.hpp"
#include "engine/scene/scene_file.hpp"

namespace adsettingstest {

using engine::ads::AdSettings;

// One complete, valid document, from which the refusal test derives its bad ones by swapping a
// single piece, so that one mistake at a time is judged. Parsing and reading are separate steps
// with separate exceptions: ParseError for text that is not JSON, LoadError for content the reader
// will not take. Its values all differ, so a value read into the wrong field shows up.
const char* kGood = R"({"adUnits": {"interstitial": "i", "rewarded": "r", "banner": "b"}, "keyword": "k",
  "standIn": {"fillDelay": 2, "loadFailureRate": 0.25, "showFailureRate": 1, "countdown": 5},
  "texts": {"title": "t", "close": "c", "banner": "bn"}})";

TEST(AdSettings, TheShippedFileReads) {
    const AdSettings s = AdSettings::load(std::filesystem::path(GATEFALL_TEST_DIR) / ".." / "content" / "ads.json", "ads.json");
    EXPECT_FALSE(s.interstitialId.empty());
    EXPECT_FALSE(s.rewardedId.empty());
    EXPECT_FALSE(s.bannerId.empty());
    EXPECT_FALSE(s.keyword.empty());
    EXPECT_EQ(0, s.loadFailureRate) << "the shipped game never fails an advert on purpose";
    EXPECT_GT(s.countdown, 0);
}

TEST(AdSettings, ReadsEveryValue) {
    const AdSettings s = AdSettings::fromJson(engine::json::parse(kGood), "ads.json");
    EXPECT_EQ("i", s.interstitialId);
    EXPECT_EQ("r", s.rewardedId);
    EXPECT_EQ("b", s.bannerId);
    EXPECT_EQ("k", s.keyword);
    EXPECT_EQ(2, s.fillDelay);
    EXPECT_EQ(0.25f, s.loadFailureRate);
    // A chance of exactly 1 is accepted; the refused rows begin beyond the range, at 1.5 and -0.1.
    EXPECT_EQ(1, s.showFailureRate);
    EXPECT_EQ(5, s.countdown);
    // The "texts" entries land in the Key fields. "banner" occurs in two sections and must not be
    // mixed up: "b" from adUnits is the id, "bn" from texts is the key.
    EXPECT_EQ("t", s.titleKey);
    EXPECT_EQ("c", s.closeKey);
    EXPECT_EQ("bn", s.bannerKey);
}

struct Bad {
    const char* from;  // replaced in kGood
    const char* to;
    // Only part of the message has to match, so most rows can leave out the file name that opens
    // it.
    const char* message;
};

TEST(AdSettings, RefusesEachMistakeByName) {
    // An empty replacement removes a key together with its comma, so what remains is still JSON.
    // The ranges differ at zero: fillDelay may be 0, countdown may not.
    const Bad cases[] = {
        {"\"keyword\": \"k\",", "", "ads.json: \"keyword\" is missing"},
        {"\"keyword\": \"k\"", "\"keyword\": \"k\", \"extra\": 1", "ads.json: unknown key \"extra\""},
        {"\"keyword\": \"k\"", "\"keyword\": \"\"", "\"keyword\" must not be empty"},
        {"\"keyword\": \"k\"", "\"keyword\": 3", "\"keyword\" must be a string, found number"},
        {"\"rewarded\": \"r\",", "", "\"rewarded\" is missing in \"adUnits\""},
        {"\"banner\": \"b\"}", "\"banner\": \"b\", \"video\": \"v\"}", "unknown key \"video\" in \"adUnits\""},
        {"\"fillDelay\": 2", "\"fillDelay\": -1", "\"fillDelay\" must be 0 to 60 seconds, found -1"},
        {"\"fillDelay\": 2", "\"fillDelay\": \"2\"", "\"fillDelay\" must be a number (0 to 60 seconds), found string"},
        {"\"loadFailureRate\": 0.25", "\"loadFailureRate\": 1.5", "\"loadFailureRate\" must be a chance from 0 to 1, found 1.5"},
        {"\"showFailureRate\": 1", "\"showFailureRate\": -0.1", "\"showFailureRate\" must be a chance from 0 to 1"},
        {"\"countdown\": 5", "\"countdown\": 0", "\"countdown\" must be above 0, at most 60 seconds, found 0"},
        {"\"close\": \"c\",", "", "\"close\" is missing in \"texts\""},
        {"\"standIn\": {\"fillDelay\": 2, \"loadFailureRate\": 0.25, \"showFailureRate\": 1, \"countdown\": 5}",
         "\"standIn\": [5]", "\"standIn\" must be a JSON object, found array"},
    };
    for (const Bad& c : cases) {
        // A fresh copy for each row, so that mistakes do not pile up.
        std::string doc = kGood;
        const auto at = doc.find(c.from);
        // The piece must occur in kGood exactly, spaces included. After a rewording of kGood it
        // would not be found, and replace would throw out_of_range without saying which row was
        // stale.
        ASSERT_NE(std::string::npos, at) << c.from;
        // For example, "countdown": 5 becomes "countdown": 0 and the rest of the document stays
        // valid.
        doc.replace(at, std::string(c.from).size(), c.to);
        try {
            AdSettings::fromJson(engine::json::parse(doc), "ads.json");
            ADD_FAILURE() << "taken: " << doc;
        } catch (const engine::LoadError& e) {
            // Searched for, not compared, with both texts printed when they differ.
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << e.what() << "\nexpected: " << c.message;
        } catch (const engine::json::ParseError& e) {
            // Caught apart from LoadError because it means the row is malformed, not that the
            // reader misjudged it; uncaught, it would end the test before the later rows.
            ADD_FAILURE() << "the case itself is not JSON: " << doc << ": " << e.what();
        }
    }
    // An empty array is valid JSON, so parsing succeeds and it is the reader that must refuse a
    // root that is not an object.
    EXPECT_THROW(AdSettings::fromJson(engine::json::parse("[]"), "ads.json"), engine::LoadError);
    // A file that cannot be opened gives the same exception type as bad content, so a caller can
    // handle both in one place.
    EXPECT_THROW(AdSettings::load("/nonexistent/ads.json", "ads.json"), engine::LoadError);
}

}  // namespace adsettingstest
