#include "game/bot/menu_errands.hpp"

#include <cstdlib>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/bot/input_channel.hpp"
#include "game/interface/slot.hpp"

namespace gatefall {

namespace {

// The menu's layout, as its screens are built (content/README.md names every path).
constexpr const char* kFirstMap = "Canvas/Lista/Mapas/Mapa1";
constexpr const char* kMapButton = "Canvas/Lista/Mapas/Mapa";
constexpr const char* kStartWindow = "Canvas/Start/Ventana";
constexpr const char* kStart = "Canvas/Start/Ventana/BtnStart";
constexpr const char* kStartNumber = "Canvas/Start/Ventana/Numero";
constexpr const char* kPromo = "Canvas/Promocion";
constexpr const char* kPromoOpener = "Canvas/BtnPromocion";
constexpr const char* kShop = "Canvas/Cofres";
constexpr const char* kCoins = "Canvas/Monedas";
constexpr const char* kShopOpener = "Canvas/BtnCofres";
constexpr const char* kTitle = "Portada";
constexpr const char* kPlay = "Portada/BtnJugar";

// One equipment slot: the screen it is on, the button that opens that screen, the slot
// widget that shows what is worn, and the kind of item it takes.
struct Wear {
    const char* panel;
    const char* opener;
    const char* slot;
    const char* kind;
};
constexpr Wear kWear[] = {
    {"Canvas/Equipo", "Canvas/BtnEquipo", "Canvas/Equipo/Arma", "Arma"},
    {"Canvas/Equipo", "Canvas/BtnEquipo", "Canvas/Equipo/Casco", "Helm"},
    {"Canvas/Equipo", "Canvas/BtnEquipo", "Canvas/Equipo/Pecho", "Pechera"},
    {"Canvas/Equipo", "Canvas/BtnEquipo", "Canvas/Equipo/Pants", "Pants"},
    {"Canvas/Equipo", "Canvas/BtnEquipo", "Canvas/Equipo/Guantes", "Guantes"},
    {"Canvas/Equipo", "Canvas/BtnEquipo", "Canvas/Equipo/Botas", "Botas"},
    {"Canvas/Equipo", "Canvas/BtnEquipo", "Canvas/Equipo/Anillo", "Anillo"},
    {"Canvas/Equipo", "Canvas/BtnEquipo", "Canvas/Equipo/Collar", "Collar"},
    {"Canvas/Perro", "Canvas/BtnPerro", "Canvas/Perro/CollarXolot", "CollarXolot"},
};
constexpr int kWears = static_cast<int>(std::size(kWear));

constexpr double kPause = 0.3;     // after a click: the screens fill their grids and texts 0.1 s after showing
constexpr int kTries = 4;          // looks at a button that does not answer before the step is given up
constexpr int kPrizeLooks = 12;    // a chest's prize shows a second after the purchase
constexpr double kPrizeLook = 0.25;
constexpr int kMostMerges = 40;    // caps on repeated steps, far above what a visit needs
constexpr int kMostChests = 40;

std::string Sub(const std::string& panel, const char* child) { return panel + "/" + child; }

}  // namespace

MenuErrands::MenuErrands(engine::World& world, InputChannel& hands) : world_(world), hands_(hands) {}

bool MenuErrands::Present(const engine::World& world) {
    const engine::GameObject* o = world.find(kFirstMap);
    return o && o->getComponent<engine::Button>();
}

float MenuErrands::Score(const Slot& item) {
    return static_cast<float>(item.lvl) * (item.stat1 + item.stat2);
}

void MenuErrands::begin(int cleared) {
    cleared_ = cleared;
    tally_ = {};
    failure_.clear();
    until_ = 0;
    index_ = 0;
    next(Step::Merge);
}

void MenuErrands::next(Step step) {
    step_ = step;
    phase_ = 0;
    tries_ = 0;
}

bool MenuErrands::retry() {
    if (++tries_ <= kTries) return true;
    // This step is given up; the run goes on with the next one.
    switch (step_) {
        case Step::Merge: next(Step::Chests); break;
        case Step::Chests: next(Step::Gear); break;
        case Step::Gear: next(Step::Map); break;
        case Step::Map:
            if (failure_.empty()) failure_ = "the map selection would not start a map";
            next(Step::Done);
            break;
        case Step::Done: break;
    }
    return false;
}

void MenuErrands::wait(double seconds) { until_ = now_ + seconds; }

// ---- looking ----

bool MenuErrands::shown(const std::string& path) const {
    const engine::GameObject* o = world_.find(path);
    return o && o->activeInHierarchy();
}

bool MenuErrands::usable(const std::string& path) const {
    const engine::GameObject* o = world_.find(path);
    const engine::Button* b = o ? o->getComponent<engine::Button>() : nullptr;
    return b && b->isActiveAndEnabled() && b->interactable();
}

std::string MenuErrands::text(const std::string& path) const {
    const engine::GameObject* o = world_.find(path);
    const engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text() : std::string();
}

float MenuErrands::number(const std::string& path) const {
    // Counters show plain digits ("1250", "1250.0"); anything else in the text is skipped.
    std::string digits;
    for (char c : text(path))
        if ((c >= '0' && c <= '9') || c == '.') digits += c;
    return digits.empty() ? 0.0f : std::strtof(digits.c_str(), nullptr);
}

// ---- acting ----

void MenuErrands::click(const std::string& path) {
    hands_.send(PlayerInput::Click(path));
    wait(kPause);
}

bool MenuErrands::open(const std::string& panel, const std::string& opener) {
    if (shown(panel)) return true;
    if (retry() && usable(opener)) click(opener);
    else wait(kPause);
    return false;
}

bool MenuErrands::close(const std::string& panel, const std::string& closer) {
    if (!shown(panel)) return true;
    if (retry() && usable(closer)) click(closer);
    else wait(kPause);
    return false;
}

void MenuErrands::frame(double now) {
    now_ = now;
    if (now < until_) return;
    // The title covers the menu as it comes back; its Play uncovers the map selection.
    if (step_ != Step::Done && shown(kTitle) && usable(kPlay)) return click(kPlay);
    switch (step_) {
        case Step::Merge: merge(); break;
        case Step::Chests: chests(); break;
        case Step::Gear: gear(); break;
        case Step::Map: map(); break;
        case Step::Done: break;
    }
}

void MenuErrands::merge() {
    const std::string panel = kPromo, automatic = Sub(panel, "Auto"), promote = Sub(panel, "BtnPromover");
    if (!world_.find(panel)) return next(Step::Chests);
    auto phase = [this](int p) {
        phase_ = p;
        tries_ = 0;
    };
    switch (phase_) {
        case 0:  // open the screen: its pairing looks for a pair each time it shows
            if (open(panel, kPromoOpener)) phase(1);
            return;
        case 1:  // a pair offered: into the slots
            if (usable(automatic) && tally_.merges < kMostMerges) {
                click(automatic);
                phase(2);
            } else {
                phase(3);
            }
            return;
        case 2:  // the pair placed: merge it; a pair that cannot be placed ends the step
            if (usable(promote)) {
                click(promote);
                ++tally_.merges;
                phase(4);
            } else {
                phase(3);
            }
            return;
        case 3:  // done merging
            if (close(panel, Sub(panel, "BtnCerrar"))) next(Step::Chests);
            return;
        case 4:  // closed and opened again for the next pair
            if (close(panel, Sub(panel, "BtnCerrar"))) phase(0);
            return;
    }
}

void MenuErrands::chests() {
    // The shop has no counter of its own: the menu's stays in view over it.
    const std::string shop = kShop, coins = kCoins, closePrize = Sub(shop, "Brillo/BtnCerrarPremio");
    engine::GameObject* root = world_.find(shop);
    if (!root) return next(Step::Gear);
    auto phase = [this](int p) {
        phase_ = p;
        tries_ = 0;
    };
    switch (phase_) {
        case 0:
            if (open(shop, kShopOpener)) phase(1);
            return;
        case 1: {  // the dearest chest it can afford and that is open
            if (shown(Sub(shop, "Aviso"))) {
                if (retry()) click(Sub(shop, "Aviso/BtnOk"));
                return;
            }
            if (usable(closePrize)) {
                if (retry()) click(closePrize);
                return;
            }
            const float have = number(coins);
            std::string best;
            float price = 0;
            for (std::size_t i = 0; i < root->childCount(); ++i) {
                engine::GameObject& chest = root->child(i);
                const std::string path = chest.path();
                if (!chest.find("BtnComprar") || !chest.find("Precio")) continue;
                if (!usable(path + "/BtnComprar") || shown(path + "/Candado")) continue;
                const float cost = number(path + "/Precio");
                if (cost <= 0 || cost > have || cost <= price) continue;
                best = path;
                price = cost;
            }
            if (best.empty() || tally_.chests >= kMostChests) {
                phase(3);
                return;
            }
            coinsBefore_ = have;
            click(best + "/BtnComprar");
            ++tally_.chests;
            phase(2);
            return;
        }
        case 2:  // the prize view: closed once it shows
            if (usable(closePrize)) {
                click(closePrize);
                // A purchase that took nothing went through no till: no more buying.
                phase(number(coins) < coinsBefore_ ? 1 : 3);
            } else if (++tries_ <= kPrizeLooks) {
                wait(kPrizeLook);
            } else {
                phase(number(coins) < coinsBefore_ ? 1 : 3);
            }
            return;
        case 3:
            if (close(shop, Sub(shop, "BtnCerrar"))) next(Step::Gear);
            return;
    }
}

void MenuErrands::gear() {
    if (index_ >= kWears) {
        // Everything on: the pickers and screens closed again.
        for (const Wear& w : kWear) {
            const std::string picker = Sub(w.panel, "Picker");
            if (shown(picker)) {
                close(picker, Sub(picker, "BtnCerrar"));
                return;
            }
            if (shown(w.panel)) {
                close(w.panel, Sub(w.panel, "BtnCerrar"));
                return;
            }
        }
        return next(Step::Map);
    }
    const Wear& w = kWear[index_];
    const std::string panel = w.panel, picker = Sub(panel, "Picker"), grid = Sub(picker, "Grid");
    auto nextSlot = [this] {
        ++index_;
        phase_ = 0;
        tries_ = 0;
    };
    if (!world_.find(panel) || !world_.find(w.slot) || !world_.find(grid)) return nextSlot();
    switch (phase_) {
        case 0:  // the slot's screen, the other one closed first
            for (const Wear& o : kWear)
                if (std::string(o.panel) != panel && shown(o.panel)) {
                    close(o.panel, Sub(o.panel, "BtnCerrar"));
                    return;
                }
            if (open(panel, w.opener)) {
                phase_ = 1;
                tries_ = 0;
            }
            return;
        case 1:  // the picker, which closes whenever something is put on
            if (open(picker, Sub(panel, "BtnElegir"))) {
                phase_ = 2;
                tries_ = 0;
            }
            return;
        case 2: {
            const Slot* best = nullptr;
            std::string bestPath;
            const engine::GameObject* holder = world_.find(grid);
            for (std::size_t i = 0; i < holder->childCount(); ++i) {
                const engine::GameObject& o = holder->child(i);
                const Slot* s = o.getComponent<Slot>();
                if (!s || !o.activeInHierarchy() || s->icon < 0 || s->type != w.kind) continue;
                if (best && (Score(*s) < Score(*best) || (Score(*s) == Score(*best) && s->tier <= best->tier)))
                    continue;
                best = s;
                bestPath = o.path();
            }
            const engine::GameObject* worn = world_.find(w.slot);
            const Slot* on = worn ? worn->getComponent<Slot>() : nullptr;
            // The equipment slot shows the worn item's picture and level only: the same
            // picture at the same level is the same item, as far as the score goes.
            if (best && !(on && on->icon == best->icon && on->lvl == best->lvl) && usable(bestPath)) {
                click(bestPath);
                ++tally_.equipped;
            }
            return nextSlot();
        }
    }
}

void MenuErrands::map() {
    int target = cleared_ > 0 ? cleared_ + 1 : 0;
    if (target == 0) {
        // No map cleared on the way here: the first the selection offers, neither done nor locked.
        for (int n = 1;; ++n) {
            const std::string b = kMapButton + std::to_string(n);
            if (!world_.find(b)) break;
            if (usable(b) && !shown(b + "/Estrella") && !shown(b + "/Candado")) {
                target = n;
                break;
            }
        }
    }
    const std::string button = kMapButton + std::to_string(target);
    if (target == 0 || !world_.find(button)) {
        failure_ = target == 0 ? "the map selection offers no map to play"
                               : "the map selection has no map " + std::to_string(target);
        return next(Step::Done);
    }
    switch (phase_) {
        case 0:
            if (!usable(button)) {
                failure_ = "map " + std::to_string(target) + " is locked on the map selection";
                retry();
                wait(kPause);
                return;
            }
            failure_.clear();
            click(button);
            phase_ = 1;
            return;
        case 1:
            // The start window names the map it starts.
            if (shown(kStartWindow) && text(kStartNumber) == std::to_string(target) && usable(kStart)) {
                tally_.map = target;
                hands_.send(PlayerInput::Click(kStart));
                next(Step::Done);
                return;
            }
            if (retry()) phase_ = 0;
            return;
    }
}

std::string MenuErrands::doing() const {
    switch (step_) {
        case Step::Merge: return "merging pairs of items (" + std::to_string(tally_.merges) + " so far)";
        case Step::Chests: return "buying chests (" + std::to_string(tally_.chests) + " so far)";
        case Step::Gear:
            return "putting on the best gear (" + std::string(kWear[index_ < kWears ? index_ : kWears - 1].kind) + ")";
        case Step::Map: return "choosing the next map";
        case Step::Done:
            return failure_.empty() ? "starting map " + std::to_string(tally_.map) : "done: " + failure_;
    }
    return {};
}

}  // namespace gatefall
