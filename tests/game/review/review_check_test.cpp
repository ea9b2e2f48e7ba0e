// The review prompt: asked of the store only when a scene is set up for the fourth level,
// half a second in, and launched only with a handle the store gave.
#include <gtest/gtest.h>

#include "engine/review/review.hpp"
#include "engine/scene/world.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/review/review_check.hpp"

namespace reviewchecktest {

using engine::review::LocalReviewService;
using engine::review::ReviewErrorCode;

class Review : public ::testing::Test {
protected:
    Review() { store = &dynamic_cast<LocalReviewService&>(engine::review::storeReview(world).service()); }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.step(1 / 60.f);
    }
    // A level scene set up for `nivel`: the run's selection, then the check.
    gatefall::ReviewCheck& levelAt(int nivel) {
        if (!gatefall::NivelDeMapaSelect::Instance) {
            world.createObject("Seleccion").addComponent<gatefall::NivelDeMapaSelect>();
            world.step(1 / 60.f);
        }
        gatefall::NivelDeMapaSelect::Instance->NivelSeleccionado(nivel);
        return world.createObject("Review").addComponent<gatefall::ReviewCheck>();
    }
    engine::World world;
    LocalReviewService* store = nullptr;
};

TEST_F(Review, OnlyTheFourthLevelAsks) {
    for (int nivel : {1, 2, 3}) {
        auto& check = levelAt(nivel);
        run(2);
        EXPECT_EQ(nullptr, check._reviewManager) << "no client made at level " << nivel;
    }
    EXPECT_EQ(0, store->requests());
    EXPECT_FALSE(world.events().contains("store review"));
}

TEST_F(Review, AtLevel4TheStoreIsAskedHalfASecondInAndThePromptLaunched) {
    auto& check = levelAt(4);
    run(0.45f);
    EXPECT_EQ(0, store->requests()) << "not before half a second";
    run(0.1f);
    EXPECT_EQ(1, store->requests());
    EXPECT_TRUE(world.events().contains("store review asked for"));
    run(0.1f);
    EXPECT_EQ(1, store->launches());
    run(0.1f);
    EXPECT_FALSE(check._playReviewInfo) << "the handle goes once the launch is over";
    run(5);
    EXPECT_EQ(1, store->requests()) << "once per set-up";
}

TEST_F(Review, ARequestErrorLaunchesNothing) {
    store->setRequestError(ReviewErrorCode::Unavailable);
    levelAt(4);
    run(2);
    EXPECT_EQ(1, store->requests());
    EXPECT_EQ(0, store->launches());
    EXPECT_FALSE(world.events().contains("prompt launched"));
}

TEST_F(Review, AnObjectGoneBeforeTheStoreAnswersLeavesTheAnswerHarmless) {
    auto& check = levelAt(4);
    run(0.51f);
    ASSERT_EQ(1, store->requests());
    world.destroy(check.gameObject());
    run(1);  // the store's answer comes to a routine that has ended
    EXPECT_EQ(0, store->launches());
}

}  // namespace reviewchecktest
