#pragma once
// A player stand-in for headless runs. Every frame it looks at the level as a player sees
// it (the warrior, the enemies, the blocks and their walls, the block fights still to be
// fought, the screen's buttons and health bar) and answers through the player's controls
// only: the joystick, clicks on the screen's buttons, keys. It never calls the game to act
// and never moves anything itself.
//
// How it plays: it walks the maze block by block to the nearest fight not yet fought,
// keeping the boss's block for last, and stands its ground in a block while the fight
// goes on. In a fight it runs at the nearest enemy, strikes the combo whenever one is in
// reach and facing it, spins when one is close, throws the slash down a straight line,
// fires the area attack on a crowd or the boss, and dashes to close a long gap. It drinks
// a potion when the health bar runs low, picks up the loot it passes by, revives while it
// has lives (out of lives it watches the game-over panel's advert for one), closes a
// full-screen advert's panel (a rewarded one once its countdown is over, so it pays), and
// once every fight of the level is over (the boss's too) it goes back to the menu when the
// screen offers the way, else presses on through the next-map button. In the menu it runs
// its errands there (MenuErrands: merges, chests, gear) and starts the next map. It uses
// no random numbers: the same seed plays the same game.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "game/bot/fight_record.hpp"
#include "game/bot/menu_errands.hpp"
#include "game/bot/run_tally.hpp"
#include "game/bot/screen_reader.hpp"
#include "game/map/maze_map.hpp"

namespace engine {
class Collider;
class Component;
class GameObject;
class World;
struct GameEvent;
}  // namespace engine

namespace gatefall {

class ControlPersonaje;
class InputChannel;

class Autopilot {
public:
    // A map the bot cleared: every fight of its level over, the boss's among them.
    struct Clear {
        int map = 0;           // 0 when no map was chosen
        double seconds = 0;    // game time from the level's start
        double at = 0;         // game time
        int deaths = 0;        // the warrior's deaths in the run so far
        int advertLives = 0;   // the lives adverts paid in the run so far
    };

    // Reads `world`, acts only through `hands`.
    Autopilot(engine::World& world, InputChannel& hands);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Looks and acts once; call it every frame, before the world steps.
    void frame();
    // The narration, as a player hears it: what the run cost is counted from it.
    void hear(const engine::GameEvent& e) { tally_.hear(e); }

    // Nothing more it can do; outcome() says why.
    bool finished() const { return finished_; }
    // Finished because the warrior died with no lives left to revive with.
    bool lost() const { return lost_; }
    const std::string& outcome() const { return outcome_; }
    // What it is about now, for a person: "fighting at Pelea (block 1,2): 2 enemies ...".
    std::string doing() const;

    // "Pelea in block 1,2", "Sala at (8.0, -3.5)": a fight's place as doing() and the
    // records name it.
    static std::string Place(const std::string& name, const std::string& where);

    const std::vector<Clear>& clears() const { return clears_; }
    const std::vector<FightRecord>& fights() const { return fights_; }
    const RunTally& tally() const { return tally_; }
    // The map being played now (0 when none was chosen) and when its level began.
    int map() const { return map_; }
    double levelStart() const { return levelStart_; }

private:
    enum class Spot { Waiting, Fighting, Done };
    struct Fight {
        engine::Ref<engine::Component> spawner;
        engine::Ref<engine::Collider> trigger;
        int kind = 0;  // which spawner class
        bool boss = false;
        std::string name;
        int record = -1;  // in fights_, once it started
    };
    enum class Activity { Starting, NoWarrior, Walking, Fighting, Holding, Dead, Advert, Done, Menu, Stopped, Arena };

    void beginScene();
    void scan();
    void listEnemies();
    Spot state(const Fight& f) const;
    engine::Vec3 point(const Fight& f) const;
    std::string where(engine::Vec3 p) const;
    void keepRecords(double now);

    std::optional<std::size_t> nextFight();
    void onDeath(double now);
    // True while an advert covers the screen: the bot waits it out or closes it.
    bool onAdvert(double now);
    void fightEnemy(const engine::GameObject& enemy, bool inFight, double now);
    void holdAt(const Fight& f, double now);
    void walkTo(std::size_t fight, double now);
    void levelDone(double now);
    void inMenu(double now);
    void finish(std::string why);

    void watchProgress(float distance, double now);
    void steer(engine::Vec3 direction, double now, bool unstick);
    void stand();
    void hold(float x, float y);
    bool click(ScreenReader::Role role);
    float facing() const;
    float cameraYaw() const;

    engine::World& world_;
    InputChannel& hands_;
    int sceneLoaded_ = 0;
    bool newScene_ = true;

    std::uint64_t frame_ = 0;
    std::uint64_t nextScan_ = 0;
    std::uint64_t nextEnemies_ = 0;
    int scansThisScene_ = 0;

    ScreenReader screen_;
    MazeMap maze_;
    std::vector<Fight> spots_;
    std::vector<engine::Ref<engine::GameObject>> enemies_;
    engine::Ref<ControlPersonaje> warrior_;
    engine::Vec3 pos_;

    // Which fight is next, and from where and which look at the level it was chosen.
    std::optional<std::size_t> choice_;
    std::optional<MazeMap::Cell> choiceCell_;
    int choiceScan_ = -1;

    // Walking.
    std::optional<std::size_t> goal_;
    std::optional<MazeMap::Cell> plannedFrom_;
    std::vector<engine::Vec3> waypoints_;
    std::size_t waypoint_ = 0;
    float bestDistance_ = 0;
    double progressAt_ = 0;
    double unstickUntil_ = -1;
    int unstickSide_ = 1;
    const engine::GameObject* lastTarget_ = nullptr;  // compared, never read through

    // Timers, in game time.
    double lastAttack_ = -1e9;
    double lastPotion_ = -1e9;
    double lastRevive_ = -1e9;
    double lastAdvert_ = -1e9;
    bool watchingReward_ = false;  // it pressed the advert button; the panel is its reward
    double skillUntil_ = -1e9;
    double deadSince_ = -1;
    double levelStart_ = 0;
    double clearedAt_ = -1;
    // A scene with no fights to walk into (an arena) brings its enemies by itself: whether
    // something there will, and when an enemy was last about (-1: none yet).
    bool bringsEnemies_ = false;
    double enemyAboutAt_ = -1;

    float heldX_ = 0, heldY_ = 0;
    bool holding_ = false;

    Activity activity_ = Activity::Starting;
    int activityFight_ = -1;  // in spots_, or -1 for activityPos_
    engine::Vec3 activityPos_;
    int activityCount_ = 0;
    float activityDistance_ = 0;

    // The menu between maps: the map cleared before the way back was pressed, the visit
    // under way in this scene and when it ended.
    MenuErrands menu_;
    int menuAfter_ = 0;
    bool inMenu_ = false;
    double menuDoneAt_ = -1;

    int map_ = 0;
    std::vector<Clear> clears_;
    std::vector<FightRecord> fights_;
    RunTally tally_;
    bool finished_ = false;
    bool lost_ = false;
    std::string outcome_;
};

}  // namespace gatefall
