#pragma once
// Asks the app store for its review prompt when a level scene is set up for the fourth
// level of its land. The store decides whether, and how often, a prompt really appears;
// nothing is saved here, so every such set-up asks again.
#include <optional>

#include "engine/core/routine.hpp"
#include "engine/review/review.hpp"
#include "engine/scene/object.hpp"

namespace gatefall {

class ReviewCheck : public engine::Component {
public:
    // The store's review client, made only when the flow runs.
    engine::review::ReviewService* _reviewManager = nullptr;
    // The handle the store gave, kept until its launch has finished.
    std::optional<engine::review::ReviewInfo> _playReviewInfo;

    void onStart() override;
    engine::Routine ComprobarReview();
};

}  // namespace gatefall
