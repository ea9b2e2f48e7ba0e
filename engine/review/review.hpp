#pragma once
// The app store's in-app review flow, as the game sees it: ask for a review handle, then
// launch the prompt with it. Whether a prompt really appears, and how often, is the
// store's business; the game never learns. Both steps complete from the world's frame
// (never inside the call), through the world service that holds the store in use.
//
// Until a platform sets another, the store is the local stand-in: it records every
// request and launch, shows nothing, and narrates each ("store review asked for",
// "store review prompt launched (nothing shown)").
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/world.hpp"

namespace engine::review {

// What a request ended with; anything but NoError means no handle.
enum class ReviewErrorCode { NoError = 0, StoreNotFound = 1, Unavailable = 2, Failed = 3 };

// A handle the store gave out, good for one launch.
struct ReviewInfo {
    int id = 0;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    // `done` receives the handle, or nothing and the error.
    virtual void requestReviewFlow(std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> done) = 0;
    virtual void launchReviewFlow(const ReviewInfo& info, std::function<void()> done) = 0;
    virtual void update() {}
};

class LocalReviewService : public ReviewService {
public:
    explicit LocalReviewService(World& world) : world_(world) {}
    void requestReviewFlow(std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> done) override;
    void launchReviewFlow(const ReviewInfo& info, std::function<void()> done) override;
    void update() override;

    int requests() const { return requests_; }
    int launches() const { return launches_; }
    // Makes every later request end with this code (NoError: succeed again).
    void setRequestError(ReviewErrorCode code) { error_ = code; }

private:
    World& world_;
    int requests_ = 0;
    int launches_ = 0;
    int nextId_ = 1;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    std::vector<std::function<void()>> posted_;
};

class StoreReview : public System {
public:
    explicit StoreReview(World& world) : world_(world) {}
    ReviewService& service();
    void setService(std::unique_ptr<ReviewService> service) { service_ = std::move(service); }
    void lateUpdate() override {
        if (service_) service_->update();
    }

private:
    World& world_;
    std::unique_ptr<ReviewService> service_;
};

inline StoreReview& storeReview(World& world) { return world.system<StoreReview>(); }

}  // namespace engine::review
