// What each world keeps of its own: the generator, the single instances and the values
// game classes keep class-wide, and which world is current on a thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <condition_variable>
#include <latch>
#include <mutex>
#include <thread>
#define WORLDS_ON_THREADS 1
#endif

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "engine/scene/world_local.hpp"

namespace worldservices {

using engine::World;

class Lone : public engine::Component {
public:
    static engine::Single<Lone> Instance;
    static engine::WorldLocal<int> made;
    void onCreate() override {
        ++made.get();
        if (!Instance) Instance = this;
        else world().destroy(gameObject());
    }
};
engine::Single<Lone> Lone::Instance;
engine::WorldLocal<int> Lone::made;

std::vector<std::uint64_t> drawsOf(std::uint64_t seed, int n) {
    engine::Random r;
    r.seed(seed);
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.nextU64());
    return out;
}

#ifdef WORLDS_ON_THREADS
// Hands turns between two threads, so their steps interleave the same way every run.
class Turns {
public:
    void waitFor(int turn) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return turn_ >= turn; });
    }
    void pass(int turn) {
        {
            std::lock_guard lock(mutex_);
            turn_ = turn;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int turn_ = 0;
};

struct Seen {
    std::vector<std::uint64_t> draws;
    std::string instance;
    int made = 0;
    std::vector<std::string> logged;
};

// One thread's world: made, seeded, given its single instance and logging while the other
// thread's world is alive too (the first thread before the second), then read back; both
// worlds stay until both are read.
void playOn(Turns& turns, int myTurn, std::latch& bothRead, std::uint64_t seed, const std::string& name, Seen& seen) {
    turns.waitFor(myTurn);
    World w;
    engine::LogCapture capture;
    engine::random().seed(seed);
    w.createObject(name).addComponent<Lone>();
    engine::log::warning(name);
    turns.pass(myTurn + 1);
    turns.waitFor(2);
    for (int i = 0; i < 6; ++i) seen.draws.push_back(engine::random().nextU64());
    if (Lone* l = Lone::Instance.get()) seen.instance = l->gameObject().name();
    seen.made = Lone::made;
    for (const auto& line : capture.lines()) seen.logged.push_back(line.text);
    bothRead.arrive_and_wait();
}

TEST(WorldsAtOnce, TwoWorldsOnTwoThreadsKeepTheirOwnGeneratorInstanceValuesAndLog) {
    Turns turns;
    std::latch bothRead(2);
    Seen first, second;
    std::thread a([&] { playOn(turns, 0, bothRead, 11, "first", first); });
    std::thread b([&] { playOn(turns, 1, bothRead, 22, "second", second); });
    a.join();
    b.join();
    EXPECT_EQ(drawsOf(11, 6), first.draws) << "the first world draws from its own seed";
    EXPECT_EQ(drawsOf(22, 6), second.draws) << "the second world draws from its own seed";
    EXPECT_EQ("first", first.instance);
    EXPECT_EQ("second", second.instance) << "a single instance of one world is no instance of another";
    EXPECT_EQ(1, first.made);
    EXPECT_EQ(1, second.made);
    EXPECT_EQ(std::vector<std::string>{"first"}, first.logged);
    EXPECT_EQ(std::vector<std::string>{"second"}, second.logged) << "a thread's sink hears its own thread";
}
#endif  // a build without threads has one world running at a time

TEST(WorldsAtOnce, ADrawWithNoWorldRunningIsRefusedAndSingleReadsEmpty) {
    EXPECT_THROW(engine::random(), std::logic_error);
    EXPECT_FALSE(Lone::Instance);
    EXPECT_THROW(Lone::made.get(), std::logic_error);
    {
        World w;
        w.createObject("one").addComponent<Lone>();
        EXPECT_TRUE(Lone::Instance);
    }
    EXPECT_FALSE(Lone::Instance) << "the instance went with its world";
    World again;
    EXPECT_FALSE(Lone::Instance) << "a new world starts with none";
    EXPECT_EQ(0, Lone::made);
}

// Worlds made and dropped on one thread, in any order: which one is current after each step.
TEST(WorldsAtOnce, TheCurrentWorldIsTheNewestAliveWhateverOrderWorldsGoIn) {
    struct Case {
        const char* name;
        std::vector<int> order;  // +k makes world k, -k drops it
        std::vector<int> current;  // after each step: the current world, 0 for none
    };
    const Case cases[] = {
        {"last made goes first", {+1, +2, -2, -1}, {1, 2, 1, 0}},
        {"first made goes first", {+1, +2, -1, -2}, {1, 2, 2, 0}},
        {"the middle one goes", {+1, +2, +3, -2, -3, -1}, {1, 2, 3, 3, 1, 0}},
        {"a new one after the oldest went", {+1, +2, -1, +3, -3, -2}, {1, 2, 2, 3, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<World> worlds[4];
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            const int k = c.order[i];
            if (k > 0) worlds[k] = std::make_unique<World>();
            else worlds[-k].reset();
            World* want = c.current[i] ? worlds[c.current[i]].get() : nullptr;
            EXPECT_EQ(want, World::current()) << "after step " << i;
            if (want) {
                EXPECT_EQ(&want->random(), &engine::random());
            }
        }
    }
}

// An older world that runs while a newer one is alive reaches its own services.
TEST(WorldsAtOnce, AWorldRunningAFrameOrAHookIsCurrentThoughANewerOneIsAlive) {
    struct Probe : engine::Component {
        int frames = 0, elsewhere = 0;
        void onUpdate() override {
            ++frames;
            if (World::current() != &world() || &engine::random() != &world().random()) ++elsewhere;
        }
    };
    World older;
    World newer;
    ASSERT_EQ(&newer, World::current());
    Probe& p = older.createObject("probe").addComponent<Probe>();
    older.step(0.02f);
    older.step(0.02f);
    EXPECT_EQ(2, p.frames);
    EXPECT_EQ(0, p.elsewhere) << "a frame's code reaches the world that runs it";
    EXPECT_EQ(&newer, World::current()) << "the frame over, the newest is current again";

    // The hook that registers the instance asks the world it runs in whether one is set.
    Lone& mine = older.createObject("older's").addComponent<Lone>();
    newer.createObject("newer's").addComponent<Lone>();
    EXPECT_EQ(&mine, Lone::Instance.in(older).get()) << "registered in its own world";
    EXPECT_NE(nullptr, older.find("older's"));
    ASSERT_TRUE(Lone::Instance);
    EXPECT_EQ("newer's", Lone::Instance->gameObject().name()) << "each world has its own";
    EXPECT_EQ(1, Lone::made.in(older));
    EXPECT_EQ(1, Lone::made.in(newer));
}

}  // namespace worldservices
