#pragma once
// What the game tells the player happened, as records with fields: the warrior, the
// enemies, the dog, the level and the adverts raise them (narration.hpp), the narration
// writes each as one line, and whoever cares (the screens, the level, the bot) listens
// for the ones it needs instead of being called, or reading the line back.
#include <optional>
#include <string>

#include "engine/core/math.hpp"

namespace gatefall {
class ControlPersonaje;
}

namespace gatefall::events {

// Who a hit landed on: the warrior's own damage taken is what a run costs, an enemy's is
// what it dealt.
enum class Blanco { Warrior, Enemy, Dog, Dummy };

struct Damage {
    Blanco target = Blanco::Enemy;
    std::string who;  // the object hit (the warrior and the dummy are named by the line)
    float amount = 0;
    std::string attack;  // the attack object that struck
    engine::Vec3 at = {};  // where the blow landed, in the world
};

// The number that floats up over a critical hit.
struct CriticalText {
    float amount = 0;
    std::string above;  // the object's name, or "the warrior"
};

struct WarriorDies {};
// Once per life the lethal hit leaves one point of health instead.
struct WarriorRescued {};
struct WarriorRevives {
    int livesLeft = 0;
};
struct WarriorStunned {};
struct StunEnds {};

struct Dash {
    float cooldown = 0;
};
struct DashRefused {};
struct DashReady {};

struct ComboHit {
    int hit = 1;
};

struct Skill {
    std::string name;  // Giro, SlashProyectil or AreaSol
    float cooldown = 0;
};

struct EnemyDies {
    std::string name;
    std::optional<float> coins;  // paid into the saved game; none without one
    bool boss = false;
};

struct MapUnlocked {
    int map = 0;
};

// The coins an enemy paid, floating up where it fell.
struct CoinText {
    float coins = 0;
    std::string above;
};

struct Potion {
    float healed = 0;
    int left = 0;
};
struct PotionRefused {
    int held = 0;  // the potions the saved game holds
};
struct GameOverShown {};

struct Pickup {
    enum class Kind { Item, Potion, Life, Coins };
    Kind kind = Kind::Item;
    std::string item;  // an item's name
    int level = 0;     // an item's level
    int total = 0;     // potions or lives held after it
    float coins = 0;
    float coinsHeld = 0;
};

// Told, not narrated: the warrior's health as a fraction of the full bar, for a life
// with no bar of its own (the game screen's shows it).
struct HealthBar {
    float fill = 1;
};
// Told, not narrated: the lives held changed or need showing again.
struct LivesShown {
    int lives = 0;
};
// Told, not narrated: the warrior fell for good; the game screen answers with its panel.
struct GameOverAsked {};
// Told, not narrated: the warrior starts in a scene; the level hands it its camera and the
// game screen its joystick.
struct WarriorStarts {
    ControlPersonaje* warrior = nullptr;
};
// Told, not narrated: a place the warrior can use that names no button of its own has the
// prompt screen's interaction button lit while the warrior is inside, put out as it leaves.
struct PlaceInReach {
    bool inside = false;
};
// Told, not narrated: a place asks the prompt screen to show its dialog, given in both
// languages, or the next-map panel.
struct PlaceDialog {
    std::string place;
    std::string spanish;
    std::string english;
};
struct NextMapPanel {};
// Told, not narrated: a blow that shakes the level's camera.
struct CameraShake {
    float duration = 0;
    float decay = 0;
    float amplitude = 0;
    int kind = 0;
};

struct Phase {
    std::string boss;
    int phase = 1;
};

// The set of gates around a block.
struct Gates {
    bool up = true;
};

struct BarrierOpens {
    std::string barrier;
};

// A block's fight: its gates rise, its waves come and it is cleared.
struct Fight {
    enum class Stage { Starts, Cleared, Finished, BossStarts, BossOver };
    std::string block;
    Stage stage = Stage::Starts;
};

struct Wave {
    std::string block;
    int wave = 1;
    int of = 1;
};

struct HordeBeaten {};

// What an enemy is seen doing.
struct EnemyState {
    enum class Kind { Arrives, Recovers, Attacks, Wanders, Stunned, TurnsBack, Sinks, BackToPool, PutAway };
    std::string enemy;
    Kind kind = Kind::Arrives;
};
// An enemy going after someone: the warrior ("the warrior"), or the dog it turns on.
struct EnemyTargets {
    std::string enemy;
    std::string target;
    bool turnsOn = false;  // a short detour from the warrior, not the chase itself
};
struct EnemyHeads {
    std::string enemy;
    int degrees = 0;
};

struct DogState {
    enum class Kind { Joins, FollowsWarrior, GoesDown, GetsUp, FindsWayRound, CatchesUp };
    std::string dog;
    Kind kind = Kind::Joins;
};
struct DogTargets {
    std::string dog;
    std::string target;
    bool bites = false;
};

// A boss's skills and charge.
struct BossMove {
    enum class Kind { Readies, StrikesWith, Releases, Charges, ChargeEnds, ShakesGround };
    std::string boss;
    Kind kind = Kind::Readies;
    std::string skill = {};  // the skill readied or struck with, the effect released
};

// A projectile's flight and aim.
struct Shot {
    std::string shot;
    std::string target = {};  // empty for a miss
};
struct Aim {
    std::string shooter;
    std::string target;
};

struct Trap {
    enum class Kind { Armed, SetOff, Fires };
    std::string trap;
    Kind kind = Kind::Armed;
    std::string other = {};  // who set it off, or the hazard it fires
};
struct WindPush {
    std::string trap;
};

struct Loot {
    std::string item;
    bool dropped = false;  // by a beaten block, rather than placed with the maze
};

// A full-screen advert watched to its reward.
struct AdvertRewarded {
    std::string type;
};
struct AdvertLife {
    int lives = 0;
};
struct AdvertPrize {
    std::string item;
};

}  // namespace gatefall::events
