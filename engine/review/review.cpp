/*
 * Answers review requests locally, without calling back inside the call. Requests and launches
 * queue their callbacks in posted_, which update() empties, driven by StoreReview::lateUpdate.
 */
#include "engine/review/review.hpp"

#include <string>
#include <utility>

namespace engine::review {

void LocalReviewService::requestReviewFlow(std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> done) {
    ++requests_;
    world_.event("store review asked for");
    // Copied now, so a later setRequestError() does not alter a request already queued.
    const ReviewErrorCode error = error_;
    const int id = nextId_++;
    posted_.push_back([done = std::move(done), error, id]() {
        if (!done) return;
        if (error == ReviewErrorCode::NoError) done(ReviewInfo{id}, error);
        else done(std::nullopt, error);
    });
}

void LocalReviewService::launchReviewFlow(const ReviewInfo& /*info*/, std::function<void()> done) {
    ++launches_;
    world_.event("store review prompt launched (nothing shown)");
    posted_.push_back(std::move(done));
}

void LocalReviewService::update() {
    // Those posted while these run wait for the next frame.
    auto now = std::exchange(posted_, {});
    for (auto& fn : now)
        if (fn) fn();
}

ReviewService& StoreReview::service() {
    // Built on first use, so a service set beforehand is kept.
    if (!service_) service_ = std::make_unique<LocalReviewService>(world_);
    return *service_;
}

}  // namespace engine::review
