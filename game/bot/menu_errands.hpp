#pragma once
// What the bot does in the menu between two maps, through clicks only, as a player would
// (first pressing the title's Play whenever the title covers the menu):
//
// 1. merges: opens the promotion screen and, while its automatic pairing is offered,
//    presses it and then the promote button, reopening the screen each time so the
//    pairing looks for the next pair;
// 2. chests: opens the chest shop and buys the dearest chest it can afford (the price and
//    its coins as the shop shows them; a chest under its padlock or greyed out is never
//    tried), closing each prize view, until it can afford none;
// 3. gear: for every equipment slot of the warrior and for the dog's collar, opens the
//    picker and touches the best item of that kind the picker shows, unless the slot
//    already shows it. The score is level x (stat1 + stat2) as the slot widget shows them
//    (within one kind both stats always have the same meaning), the higher tier on a tie;
// 4. map: touches the next map's button (the one after the map it cleared, or the first
//    map the selection shows as neither done nor locked) and the start window's start.
//
// Every step gives up after a few tries when a button never becomes usable, and every
// repeated step has a cap, so a visit always ends. It reads only what the screens show
// (which panels show, button states, texts, slot widgets' item fields) and acts only
// through the channel.
#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace gatefall {

class InputChannel;
class Slot;

class MenuErrands {
public:
    // A tally of one visit, for the record.
    struct Tally {
        int merges = 0;
        int chests = 0;
        int equipped = 0;
        int map = 0;  // the map it started, 0 while none
    };

    MenuErrands(engine::World& world, InputChannel& hands);

    // Whether the scene shows the menu's map selection.
    static bool Present(const engine::World& world);

    // A fresh visit; `cleared` is the map just cleared (0 when none: the next map is then
    // the first one the selection offers to play).
    void begin(int cleared);
    // Looks and acts once; call it every frame while in the menu.
    void frame(double now);

    // The visit is over: it pressed start (the next scene is on its way) or gave up.
    bool done() const { return step_ == Step::Done; }
    // Over without a map started; why, for the bot's outcome.
    const std::string& failure() const { return failure_; }
    const Tally& tally() const { return tally_; }
    std::string doing() const;

    // The score the gear step ranks items of one kind by.
    static float Score(const Slot& item);

private:
    enum class Step { Merge, Chests, Gear, Map, Done };

    void merge();
    void chests();
    void gear();
    void map();
    void next(Step step);
    bool retry();
    void wait(double seconds);

    bool shown(const std::string& path) const;
    bool usable(const std::string& path) const;
    std::string text(const std::string& path) const;
    float number(const std::string& path) const;
    void click(const std::string& path);
    // Opens `panel` with `opener`; true once it shows. Gives the step up after a few tries.
    bool open(const std::string& panel, const std::string& opener);
    // Closes `panel` with its close button; true once it is gone.
    bool close(const std::string& panel, const std::string& closer);

    engine::World& world_;
    InputChannel& hands_;
    int cleared_ = 0;
    Step step_ = Step::Done;
    int phase_ = 0;
    int tries_ = 0;
    int index_ = 0;  // the equipment slot the gear step is at
    double now_ = 0;
    double until_ = 0;
    float coinsBefore_ = 0;
    std::string failure_;
    Tally tally_;
};

}  // namespace gatefall
