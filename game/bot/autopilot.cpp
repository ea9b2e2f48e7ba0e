#include "game/bot/autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "engine/core/event_log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/bot/input_channel.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/map/spawn_boos_por_nivel.hpp"
#include "game/map/spawn_enemy.hpp"
#include "game/map/spawn_enemy_ramdon.hpp"
#include "game/map/spawn_horda_prueba.hpp"
#include "game/player/control_personaje.hpp"

namespace gatefall {

namespace {

// Kinds of fight spawner, as kept in Fight::kind.
constexpr int kWaves = 0;       // a maze block's random waves
constexpr int kBoss = 1;        // a level's boss
constexpr int kAreaWaves = 2;   // hand-set area waves

constexpr std::uint64_t kScanEvery = 120;    // frames between looks at the level's layout
constexpr std::uint64_t kEnemiesEvery = 6;   // frames between looks for new enemies
constexpr int kFirstScans = 3;               // a new scene is looked at on each of its first frames

constexpr float kLowHealth = 0.4f;       // drink below this fill of the health bar
constexpr double kPotionEvery = 1.0;
constexpr float kEngage = 6;             // outside a fight, an enemy this near is fought
constexpr float kReach = 2.3f;           // the combo lands within this distance...
constexpr float kFacing = 45;            // ...when the enemy is this many degrees off the facing
constexpr double kAttackEvery = 0.1;
constexpr float kSpinReach = 2.4f;
constexpr float kAreaReach = 3.2f;
constexpr float kSlashReach = 3.5f;
constexpr float kSlashAim = 20;
constexpr double kSkillTime = 0.8;      // about as long as a skill's swing lasts
constexpr float kDashFrom = 5;
constexpr float kDashTo = 9;
constexpr float kDashAim = 12;
constexpr float kWalkDashFrom = 6;       // walking the maze, a dash when the next stop is this far
constexpr float kArrive = 0.8f;          // a stop on the way counts as reached this near
constexpr float kHoldNear = 1.5f;        // between waves, stay this near the fight's middle
constexpr double kStuckAfter = 1.5;      // no progress for this long: step aside
constexpr double kUnstickFor = 0.6;
constexpr float kProgress = 0.25f;
constexpr double kRevivePause = 0.5;
constexpr double kGiveUpDead = 1.0;      // dead and no revive button for this long: lost
constexpr double kPressOnAfter = 1.0;    // a moment to take in the win before pressing on
constexpr double kNextMapWait = 3.0;     // the next-map button may show a little after the end
constexpr double kSettle = 1.0;          // a level with no fights at all is one after this long
constexpr double kFirstEnemyWait = 60.0; // an arena's first enemy comes within this long
constexpr double kArenaQuiet = 10.0;     // an arena with no enemy about for this long is over
constexpr double kStartWait = 3.0;       // the menu's start button loads the map at once

float Horizontal(engine::Vec3 a, engine::Vec3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

float YawOf(engine::Vec3 d) { return std::atan2(d.x, d.z) * engine::kRadToDeg; }

// The signed shortest turn from `from` to `to`, in (-180, 180].
float Turn(float from, float to) {
    float d = engine::wrapDegrees(to - from);
    return d > 180.0f ? d - 360.0f : d;
}

std::string OneDecimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

std::string Autopilot::Place(const std::string& name, const std::string& where) {
    return name + (where.starts_with("block") ? " in " : " at ") + where;
}

Autopilot::Autopilot(engine::World& world, InputChannel& hands) : world_(world), hands_(hands), menu_(world, hands) {
    sceneLoaded_ = world_.onSceneLoaded([this](engine::Scene&) { newScene_ = true; });
}

Autopilot::~Autopilot() { world_.removeSceneLoaded(sceneLoaded_); }

void Autopilot::finish(std::string why) {
    stand();
    finished_ = true;
    outcome_ = std::move(why);
    activity_ = Activity::Stopped;
}

// ---- looking ----

void Autopilot::beginScene() {
    newScene_ = false;
    levelStart_ = world_.time().time;
    scansThisScene_ = 0;
    nextScan_ = frame_;
    nextEnemies_ = frame_;
    spots_.clear();
    enemies_.clear();
    warrior_.reset();
    goal_.reset();
    choice_.reset();
    choiceScan_ = -1;
    plannedFrom_.reset();
    waypoints_.clear();
    clearedAt_ = -1;
    bringsEnemies_ = false;
    enemyAboutAt_ = -1;
    deadSince_ = -1;
    inMenu_ = false;
    menuDoneAt_ = -1;
    holding_ = false;  // the new screen's joystick starts at rest
    activity_ = Activity::Starting;
}

void Autopilot::scan() {
    ++scansThisScene_;
    nextScan_ = frame_ + (scansThisScene_ < kFirstScans ? 1 : kScanEvery);
    // The joystick lets go when its screen hides it; the thumb goes back on now and then.
    holding_ = false;
    screen_.scan(world_);
    maze_.build(world_);
    warrior_ = ControlPersonaje::Instance;
    if (ControlPersonaje* w = warrior_.get()) {
        std::set<std::string> own;
        for (const auto& a : w->ataquesPlayer)
            if (a && a->nombre != "AtackPerro") own.insert(a->nombre);
        tally_.setOwnAttacks(std::move(own));
    }
    map_ = 0;
    if (const NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get()) map_ = seleccion->MapaSeleccionado();

    // Fights still to be fought are those whose trigger waits; a spawner that starts on its
    // own has no fight to walk into (its enemies are fought where they are met).
    auto add = [&](engine::Component& spawner, engine::Collider* trigger, int kind, bool boss) {
        if (!trigger) trigger = spawner.getComponent<engine::BoxCollider>();
        if (!trigger) return;
        for (const Fight& f : spots_)
            if (f.spawner.get() == &spawner) return;
        Fight f;
        f.spawner = &spawner;
        f.trigger = trigger;
        f.kind = kind;
        f.boss = boss;
        f.name = spawner.gameObject().name();
        spots_.push_back(std::move(f));
    };
    for (SpawnEnemyRamdon* s : world_.findObjectsOfType<SpawnEnemyRamdon>())
        if (!s->spawnAuto) add(*s, s->boxCollider.get(), kWaves, s->spawnBoos);
    for (SpawnBoosPorNivel* s : world_.findObjectsOfType<SpawnBoosPorNivel>())
        add(*s, s->boxColliderSpawn.get(), kBoss, true);
    for (SpawnEnemy* s : world_.findObjectsOfType<SpawnEnemy>())
        if (!s->spawnAuto) add(*s, s->boxCollider.get(), kAreaWaves, false);
    bringsEnemies_ = world_.findObjectOfType<SpawnHordaPrueba>() != nullptr;
    for (SpawnEnemy* s : world_.findObjectsOfType<SpawnEnemy>()) bringsEnemies_ |= s->spawnAuto;
    for (SpawnEnemyRamdon* s : world_.findObjectsOfType<SpawnEnemyRamdon>()) bringsEnemies_ |= s->spawnAuto;
}

void Autopilot::listEnemies() {
    nextEnemies_ = frame_ + kEnemiesEvery;
    enemies_.clear();
    for (engine::GameObject* o : world_.findAllWithTag("Enemy")) enemies_.emplace_back(o);
}

Autopilot::Spot Autopilot::state(const Fight& f) const {
    const engine::Component* c = f.spawner.get();
    if (!c || !c->gameObject().activeInHierarchy()) return Spot::Done;
    if (f.kind == kWaves && static_cast<const SpawnEnemyRamdon*>(c)->oleadasFinish) return Spot::Done;
    if (f.kind == kAreaWaves && static_cast<const SpawnEnemy*>(c)->oleadasFinish) return Spot::Done;
    const engine::Collider* t = f.trigger.get();
    return t && t->isActiveAndEnabled() ? Spot::Waiting : Spot::Fighting;
}

engine::Vec3 Autopilot::point(const Fight& f) const {
    if (const engine::Collider* t = f.trigger.get()) {
        const engine::Bounds b = t->bounds();
        return (b.min + b.max) * 0.5f;
    }
    if (const engine::Component* c = f.spawner.get()) return c->transform().position();
    return {};
}

std::string Autopilot::where(engine::Vec3 p) const {
    if (auto c = maze_.cellAt(p)) return "block " + std::to_string(c->first) + "," + std::to_string(c->second);
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.z));
    return buf;
}

void Autopilot::keepRecords(double now) {
    for (Fight& f : spots_) {
        const Spot s = state(f);
        if (f.record < 0 && s == Spot::Fighting) {
            FightRecord r;
            r.name = f.name;
            r.where = where(point(f));
            r.boss = f.boss;
            r.map = map_;
            r.start = now;
            f.record = static_cast<int>(fights_.size());
            fights_.push_back(std::move(r));
        } else if (f.record >= 0 && s == Spot::Done && fights_[static_cast<std::size_t>(f.record)].end < 0) {
            fights_[static_cast<std::size_t>(f.record)].end = now;
        }
    }
}

float Autopilot::facing() const {
    const ControlPersonaje* w = warrior_.get();
    return w ? w->transform().eulerAngles().y : 0.0f;
}

float Autopilot::cameraYaw() const {
    // The joystick pushes relative to the camera, as the screen shows the level.
    const ControladorGame* g = ControladorGame::Instance.get();
    const engine::GameObject* rig = g ? g->camara.get() : nullptr;
    return rig ? rig->transform().eulerAngles().y : 0.0f;
}

// ---- acting ----

void Autopilot::hold(float x, float y) {
    if (holding_ && x == heldX_ && y == heldY_) return;
    holding_ = true;
    heldX_ = x;
    heldY_ = y;
    hands_.send(PlayerInput::Joystick(x, y));
}

void Autopilot::stand() { hold(0, 0); }

bool Autopilot::click(ScreenReader::Role role) {
    std::string path = screen_.usable(role);
    if (path.empty()) return false;
    hands_.send(PlayerInput::Click(std::move(path)));
    return true;
}

void Autopilot::watchProgress(float distance, double now) {
    if (distance < bestDistance_ - kProgress) {
        bestDistance_ = distance;
        progressAt_ = now;
    } else if (now - progressAt_ > kStuckAfter) {
        unstickUntil_ = now + kUnstickFor;
        unstickSide_ = -unstickSide_;
        progressAt_ = now + kUnstickFor;
        bestDistance_ = distance;
    }
}

void Autopilot::steer(engine::Vec3 direction, double now, bool unstick) {
    direction.y = 0;
    if (direction.length() < 1e-4f) {
        stand();
        return;
    }
    float yaw = YawOf(direction);
    if (unstick && now < unstickUntil_) yaw += 90.0f * static_cast<float>(unstickSide_);
    const float a = (yaw - cameraYaw()) / engine::kRadToDeg;
    hold(std::sin(a), std::cos(a));
}

void Autopilot::frame() {
    ++frame_;
    if (newScene_) beginScene();
    if (finished_) return;
    const double now = world_.time().time;
    if (frame_ >= nextScan_) scan();
    if (frame_ >= nextEnemies_) listEnemies();
    if (onAdvert(now)) return;

    ControlPersonaje* w = warrior_.get();
    if (!w && MenuErrands::Present(world_)) {
        inMenu(now);
        return;
    }
    if (!w) {
        activity_ = Activity::NoWarrior;
        stand();
        if (now - levelStart_ > kSettle && scansThisScene_ >= kFirstScans)
            finish("no warrior to steer in scene '" + world_.activeScene().name() + "'");
        return;
    }
    pos_ = w->transform().position();
    keepRecords(now);

    if (w->estaDead || screen_.gameOverShown()) {
        onDeath(now);
        return;
    }
    deadSince_ = -1;
    if (screen_.health() < kLowHealth && now - lastPotion_ >= kPotionEvery && click(ScreenReader::Role::Potion))
        lastPotion_ = now;
    // Loot it stands by is picked up on the way: its button shows only within reach.
    click(ScreenReader::Role::PickUp);

    const Fight* active = nullptr;
    float activeDistance = std::numeric_limits<float>::infinity();
    for (const Fight& f : spots_)
        if (state(f) == Spot::Fighting) {
            const float d = Horizontal(pos_, point(f));
            if (d < activeDistance) activeDistance = d, active = &f;
        }

    const engine::GameObject* target = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    int alive = 0;
    for (const auto& ref : enemies_) {
        const engine::GameObject* e = ref.get();
        if (!e || !e->activeInHierarchy() || !e->compareTag("Enemy")) continue;
        ++alive;
        const float d = Horizontal(pos_, e->transform().position());
        if (d < nearest) nearest = d, target = e;
    }

    if (alive > 0) enemyAboutAt_ = now;
    // With no fights to walk into, an enemy is fought wherever it is.
    if (target && (active || nearest < kEngage || spots_.empty())) {
        activity_ = Activity::Fighting;
        activityFight_ = active ? static_cast<int>(active - spots_.data()) : -1;
        activityPos_ = pos_;
        activityCount_ = alive;
        activityDistance_ = nearest;
        fightEnemy(*target, active != nullptr, now);
        return;
    }
    if (active) {
        holdAt(*active, now);
        return;
    }

    if (const auto next = nextFight()) {
        walkTo(*next, now);
        return;
    }
    levelDone(now);
}

std::optional<std::size_t> Autopilot::nextFight() {
    const auto here = maze_.cellAt(pos_);
    if (choice_ && (*choice_ >= spots_.size() || state(spots_[*choice_]) != Spot::Waiting)) choiceScan_ = -1;
    // The choice holds while the warrior stays in its block, until the level is looked at again.
    if (choiceScan_ == scansThisScene_ && choiceCell_ == here) return choice_;
    choiceScan_ = scansThisScene_;
    choiceCell_ = here;
    choice_.reset();

    // The nearest fight still waiting, by the blocks in between; the boss's block last.
    std::size_t bestSteps = std::numeric_limits<std::size_t>::max();
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int pass = 0; pass < 2 && !choice_; ++pass) {
        for (std::size_t i = 0; i < spots_.size(); ++i) {
            const Fight& f = spots_[i];
            if (f.boss != (pass == 1) || state(f) != Spot::Waiting) continue;
            const engine::Vec3 p = point(f);
            std::size_t steps = 0;
            if (here)
                if (auto there = maze_.cellAt(p)) {
                    const auto r = maze_.route(*here, *there);
                    steps = r.empty() ? std::numeric_limits<std::size_t>::max() - 1 : r.size();
                }
            const float d = Horizontal(pos_, p);
            if (steps < bestSteps || (steps == bestSteps && d < bestDistance)) {
                bestSteps = steps;
                bestDistance = d;
                choice_ = i;
            }
        }
    }
    return choice_;
}

void Autopilot::onDeath(double now) {
    stand();
    activity_ = Activity::Dead;
    if (deadSince_ < 0) deadSince_ = now;
    if (now - lastRevive_ >= kRevivePause && click(ScreenReader::Role::Revive)) {
        lastRevive_ = now;
        deadSince_ = now;
        return;
    }
    // Out of lives: the game-over panel offers an advert for one.
    if (screen_.usable(ScreenReader::Role::Revive).empty() && now - lastAdvert_ >= kRevivePause &&
        click(ScreenReader::Role::WatchAd)) {
        lastAdvert_ = now;
        watchingReward_ = true;
        deadSince_ = now;
        return;
    }
    if (screen_.usable(ScreenReader::Role::Revive).empty() && now - deadSince_ > kGiveUpDead) {
        lost_ = true;
        finish("dead with no lives left" + std::string(map_ ? " on map " + std::to_string(map_) : ""));
    }
}

bool Autopilot::onAdvert(double now) {
    if (!screen_.advertShown()) {
        watchingReward_ = false;
        return false;
    }
    stand();
    activity_ = Activity::Advert;
    deadSince_ = now;  // an advert on the game-over panel is no reason to give up
    // An advert it asked for pays only once watched to the end; any other it closes at once.
    if (watchingReward_ && !screen_.advertWatched()) return true;
    if (click(ScreenReader::Role::CloseAd)) watchingReward_ = false;
    return true;
}

void Autopilot::fightEnemy(const engine::GameObject& enemy, bool inFight, double now) {
    const engine::Vec3 e = enemy.transform().position();
    const engine::Vec3 toward = e - pos_;
    const float d = Horizontal(pos_, e);
    const float aim = std::fabs(Turn(facing(), YawOf(toward)));

    // Closing in on an enemy is watched like a walk: a wall in between makes the warrior
    // step aside now and then.
    if (&enemy != lastTarget_ || d <= kReach) {
        lastTarget_ = &enemy;
        bestDistance_ = d;
        progressAt_ = now;
    } else {
        watchProgress(d, now);
    }
    steer(toward, now, d > kReach);

    int crowd = 0, close = 0;
    for (const auto& ref : enemies_) {
        const engine::GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy() || !o->compareTag("Enemy")) continue;
        const float k = Horizontal(pos_, o->transform().position());
        crowd += k < kAreaReach;
        close += k < kSpinReach;
    }
    bool boss = false;
    for (const Fight& f : spots_)
        if (f.boss && state(f) == Spot::Fighting) boss = true;

    using R = ScreenReader::Role;
    // A skill cut short by the next one is wasted: one at a time.
    const bool busy = now < skillUntil_;
    bool skill = false;
    if (!busy && (crowd >= 2 || (boss && inFight && d < kAreaReach - 0.4f))) skill = click(R::Area);
    if (!busy && !skill && close >= 1) skill = click(R::Spin);
    if (!busy && !skill && d < kSlashReach && aim < kSlashAim) skill = click(R::Slash);
    if (skill) skillUntil_ = now + kSkillTime;
    if (!skill && d > kDashFrom && d < kDashTo && aim < kDashAim) skill = click(R::Dash);
    if (!skill && d < kReach && aim < kFacing && now - lastAttack_ >= kAttackEvery && click(R::Attack))
        lastAttack_ = now;
}

void Autopilot::holdAt(const Fight& f, double now) {
    activity_ = Activity::Holding;
    activityFight_ = static_cast<int>(&f - spots_.data());
    const engine::Vec3 p = point(f);
    if (Horizontal(pos_, p) > kHoldNear) steer(p - pos_, now, false);
    else stand();
}

void Autopilot::walkTo(std::size_t fight, double now) {
    const Fight& f = spots_[fight];
    const engine::Vec3 goal = point(f);
    const auto here = maze_.cellAt(pos_);
    if (goal_ != fight || plannedFrom_ != here || waypoints_.empty()) {
        goal_ = fight;
        plannedFrom_ = here;
        waypoints_.clear();
        waypoint_ = 0;
        const auto there = maze_.cellAt(goal);
        if (here && there) {
            // Not through a boss's block on the way to another fight, when there is a way round.
            std::set<MazeMap::Cell> avoid;
            if (!f.boss)
                for (const Fight& o : spots_)
                    if (o.boss && state(o) == Spot::Waiting)
                        if (auto c = maze_.cellAt(point(o))) avoid.insert(*c);
            auto way = maze_.route(*here, *there, avoid);
            if (way.empty()) way = maze_.route(*here, *there);
            for (std::size_t i = 1; i + 1 < way.size(); ++i) waypoints_.push_back(maze_.center(way[i]));
        }
        waypoints_.push_back(goal);
        bestDistance_ = Horizontal(pos_, waypoints_.front());
        progressAt_ = now;
    }
    while (waypoint_ + 1 < waypoints_.size() && Horizontal(pos_, waypoints_[waypoint_]) < kArrive) {
        ++waypoint_;
        bestDistance_ = Horizontal(pos_, waypoints_[waypoint_]);
        progressAt_ = now;
    }
    const engine::Vec3 next = waypoints_[waypoint_];
    const float d = Horizontal(pos_, next);
    watchProgress(d, now);
    lastTarget_ = nullptr;

    activity_ = Activity::Walking;
    activityFight_ = static_cast<int>(fight);
    activityDistance_ = Horizontal(pos_, goal);
    steer(next - pos_, now, true);
    if (now >= unstickUntil_ && d > kWalkDashFrom && std::fabs(Turn(facing(), YawOf(next - pos_))) < kDashAim)
        click(ScreenReader::Role::Dash);
}

void Autopilot::levelDone(double now) {
    stand();
    if (clearedAt_ < 0) {
        if (spots_.empty()) {
            // An arena: its first enemy is waited for, and it is over once none has been about a while.
            if (enemyAboutAt_ < 0) {
                activity_ = bringsEnemies_ ? Activity::Arena : Activity::Starting;
                if (now - levelStart_ > (bringsEnemies_ ? kFirstEnemyWait : kSettle) && scansThisScene_ >= kFirstScans)
                    finish("nothing to fight in scene '" + world_.activeScene().name() + "'");
                return;
            }
            if (now - enemyAboutAt_ < kArenaQuiet) {
                activity_ = Activity::Arena;
                return;
            }
        }
        clearedAt_ = now;
        clears_.push_back({map_, now - levelStart_, now, tally_.deaths, tally_.advertLives});
    }
    activity_ = Activity::Done;
    if (now - clearedAt_ < kPressOnAfter) return;
    // Between maps the menu has the shop and the gear; the next map is started from there.
    if (click(ScreenReader::Role::ToMenu)) {
        menuAfter_ = map_;
        return;
    }
    if (click(ScreenReader::Role::NextMap)) {
        // The press loads the next map at once, or does nothing when there is none.
        if (!newScene_)
            finish("cleared" + std::string(map_ ? " map " + std::to_string(map_) : " the level") +
                   "; the next-map button loaded no further map");
        return;
    }
    if (now - clearedAt_ > kNextMapWait)
        finish("cleared" + std::string(map_ ? " map " + std::to_string(map_) : " the level") +
               "; the level screen has no next-map button to press on with");
}

void Autopilot::inMenu(double now) {
    stand();
    activity_ = Activity::Menu;
    if (!inMenu_) {
        inMenu_ = true;
        menu_.begin(menuAfter_);
        menuAfter_ = 0;
    }
    if (!menu_.done()) {
        menu_.frame(now);
        return;
    }
    if (!menu_.failure().empty()) {
        finish("in the menu: " + menu_.failure());
        return;
    }
    // Start was pressed; the map's scene replaces the menu, or the press did nothing.
    if (menuDoneAt_ < 0) menuDoneAt_ = now;
    if (now - menuDoneAt_ > kStartWait)
        finish("in the menu: the start button loaded no map " + std::to_string(menu_.tally().map));
}

std::string Autopilot::doing() const {
    const std::string place =
        activityFight_ >= 0 && activityFight_ < static_cast<int>(spots_.size())
            ? Place(spots_[static_cast<std::size_t>(activityFight_)].name,
                    where(point(spots_[static_cast<std::size_t>(activityFight_)])))
            : where(activityPos_);
    switch (activity_) {
        case Activity::Starting: return "waiting for the level to start";
        case Activity::NoWarrior: return "looking for the warrior";
        case Activity::Walking:
            return "walking to " + place + ", " + OneDecimal(activityDistance_) + " away";
        case Activity::Fighting:
            return "fighting at " + place + ": " + std::to_string(activityCount_) +
                   (activityCount_ == 1 ? " enemy" : " enemies") + " alive, the nearest " +
                   OneDecimal(activityDistance_) + " away";
        case Activity::Holding: return "waiting for the next wave at " + place;
        case Activity::Dead: return "dead, reviving";
        case Activity::Advert: return watchingReward_ ? "watching an advert for its reward" : "closing an advert";
        case Activity::Done: return "cleared the level, looking for the next-map button";
        case Activity::Menu: return "in the menu: " + menu_.doing();
        case Activity::Stopped: return "stopped: " + outcome_;
        case Activity::Arena: return "waiting for the arena's next enemy";
    }
    return {};
}

}  // namespace gatefall
