#include "engine/core/object_pool.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace {

using engine::ObjectPool;

// A pool of numbered handles whose handlers write down what happened, in order.
class Pool : public ::testing::Test {
protected:
    std::vector<std::string> events;
    int next = 1;

    ObjectPool<int> make(bool collectionCheck = true, std::size_t maxSize = 25) {
        return ObjectPool<int>(
            [this] {
                events.push_back("create " + std::to_string(next));
                return next++;
            },
            [this](int o) { events.push_back("get " + std::to_string(o)); },
            [this](int o) { events.push_back("release " + std::to_string(o)); },
            [this](int o) { events.push_back("destroy " + std::to_string(o)); }, collectionCheck, 10, maxSize);
    }

    void expectCounts(const ObjectPool<int>& p, std::size_t all, std::size_t active, std::size_t inactive) {
        EXPECT_EQ(p.countAll(), all);
        EXPECT_EQ(p.countActive(), active);
        EXPECT_EQ(p.countInactive(), inactive);
    }
};

using Events = std::vector<std::string>;

TEST_F(Pool, FirstGetCreatesAndEndsWithTheGetHandler) {
    auto pool = make();
    expectCounts(pool, 0, 0, 0);  // nothing is made in advance
    EXPECT_EQ(pool.get(), 1);
    EXPECT_EQ(events, (Events{"create 1", "get 1"}));
    expectCounts(pool, 1, 1, 0);
}

TEST_F(Pool, ReleaseThenGetReusesTheObject) {
    auto pool = make();
    int a = pool.get();
    pool.release(a);
    expectCounts(pool, 1, 0, 1);
    EXPECT_EQ(pool.get(), a);
    EXPECT_EQ(events, (Events{"create 1", "get 1", "release 1", "get 1"}));
    expectCounts(pool, 1, 1, 0);
}

TEST_F(Pool, GetsWithNothingWaitingCreateEachTimeWithoutLimit) {
    auto pool = make(true, 2);
    EXPECT_EQ(pool.get(), 1);
    EXPECT_EQ(pool.get(), 2);
    EXPECT_EQ(pool.get(), 3);  // the maximum size bounds waiting objects, not objects out
    EXPECT_EQ(events, (Events{"create 1", "get 1", "create 2", "get 2", "create 3", "get 3"}));
    expectCounts(pool, 3, 3, 0);
}

TEST_F(Pool, MostRecentlyReleasedIsHandedOutFirst) {
    auto pool = make();
    int a = pool.get(), b = pool.get();
    pool.release(a);
    pool.release(b);
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), a);
}

TEST_F(Pool, ReleaseBeyondTheMaximumSizeDestroys) {
    auto pool = make(true, 25);
    std::vector<int> out;
    for (int i = 0; i < 26; ++i) out.push_back(pool.get());
    for (int o : out) pool.release(o);
    EXPECT_EQ(events.size(), 26u * 2 + 26 + 1);
    EXPECT_EQ(events[events.size() - 2], "release 26");  // the release handler still runs first
    EXPECT_EQ(events.back(), "destroy 26");
    expectCounts(pool, 25, 0, 25);

    // The 25 kept are reused; the next beyond them is new.
    for (int i = 0; i < 25; ++i) pool.get();
    events.clear();
    EXPECT_EQ(pool.get(), 27);
    EXPECT_EQ(events, (Events{"create 27", "get 27"}));
}

TEST_F(Pool, DoubleReleaseIsAnErrorAndChangesNothing) {
    engine::LogCapture log;
    auto pool = make();
    int a = pool.get();
    int b = pool.get();
    pool.release(a);
    Events before = events;

    pool.release(a);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains("already in the pool"));
    EXPECT_EQ(events, before);  // no handler ran
    expectCounts(pool, 2, 1, 1);

    // Had it gone in twice, the next two gets would hand out the same object twice.
    EXPECT_EQ(pool.get(), a);
    EXPECT_NE(pool.get(), a);
    (void)b;
}

TEST_F(Pool, ReleaseWhileNothingIsOutIsAnErrorEvenWithoutTheCheck) {
    engine::LogCapture log;
    auto pool = make(false);
    int a = pool.get();
    pool.release(a);
    pool.release(a);   // double release, unchecked, but nothing is out
    pool.release(99);  // never came from this pool
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.contains("none is out"));
    expectCounts(pool, 1, 0, 1);
    EXPECT_EQ(events, (Events{"create 1", "get 1", "release 1"}));
}

TEST_F(Pool, ReleasingItselfFromItsOwnReleaseHandlerIsIgnored) {
    // As when switching an object off makes it hand itself back.
    engine::LogCapture log;
    ObjectPool<int>* self = nullptr;
    int releases = 0;
    ObjectPool<int> pool([] { return 7; }, {},
                         [&](int o) {
                             ++releases;
                             self->release(o);
                         },
                         {}, true, 10, 25);
    self = &pool;
    pool.release(pool.get());
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains("inside its own release handler"));
    expectCounts(pool, 1, 0, 1);
}

TEST_F(Pool, ClearDestroysWaitingObjectsAndKeepsCountingThoseOut) {
    auto pool = make();
    int a = pool.get(), b = pool.get(), c = pool.get();
    pool.release(a);
    pool.release(b);
    events.clear();
    pool.clear();
    EXPECT_EQ(events, (Events{"destroy 1", "destroy 2"}));
    expectCounts(pool, 1, 1, 0);
    pool.release(c);  // still out, so still accepted
    expectCounts(pool, 1, 0, 1);
    EXPECT_EQ(pool.get(), c);
}

TEST(PoolSettings, RejectsUnusableConfiguration) {
    EXPECT_THROW(ObjectPool<int>(nullptr), std::invalid_argument);
    EXPECT_THROW(ObjectPool<int>([] { return 0; }, {}, {}, {}, true, 10, 0), std::invalid_argument);
    ObjectPool<int> defaults([] { return 0; });
    EXPECT_TRUE(defaults.collectionCheck());
    EXPECT_EQ(defaults.maxSize(), 10000u);
}

// The way levels pool their effects: scene objects switched on when handed out, off
// when given back, destroyed beyond the cap.
TEST(PoolOfSceneObjects, ActivatesOnGetDeactivatesOnReleaseDestroysBeyondTheCap) {
    engine::World w;
    engine::GameObject& templ = w.createTemplate("Spark");
    ObjectPool<engine::GameObject*> pool([&] { return &w.instantiate(templ); },
                                         [](engine::GameObject* o) { o->setActive(true); },
                                         [](engine::GameObject* o) { o->setActive(false); },
                                         [&](engine::GameObject* o) { w.destroy(*o); }, true, 10, 1);
    engine::GameObject* a = pool.get();
    engine::GameObject* b = pool.get();
    EXPECT_TRUE(a->activeInHierarchy());
    engine::Ref<engine::GameObject> bRef(b);
    pool.release(a);
    pool.release(b);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_FALSE(bRef);  // destroyed: one waiting object is the cap
    EXPECT_EQ(pool.get(), a);
    EXPECT_TRUE(a->activeInHierarchy());
}

}  // namespace
