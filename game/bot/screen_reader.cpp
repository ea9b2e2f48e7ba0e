/*
 * Finds the buttons a player could use and answers questions about them. A scan files every button
 * under the roles its click bindings give it, with its path, and takes the health bar and
 * game-over panel from the canvas. The queries then check the live state of those objects, so a
 * button that greys out is noticed without a new scan, but a newly created one is not.
 */
#include "game/bot/screen_reader.hpp"

#include <optional>
#include <string_view>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/controlador_canvas.hpp"

namespace gatefall {

namespace {

// What a button does, read from the operation it is wired to.
std::optional<ScreenReader::Role> RoleOf(const engine::Binding& b) {
    using R = ScreenReader::Role;
    const std::string_view operation = b.operation;
    if (operation == "MostrarAnuncioRewarded" || operation == "RewardBtnClicked") return R::WatchAd;
    // Cerrar counts only on an AdPanel, so a button closing some other panel gets no role.
    if (operation == "Cerrar" && b.component == "AdPanel") return R::CloseAd;
    if (operation == "BtnAtackBasic") return R::Attack;
    if (operation == "BtnDashPj") return R::Dash;
    if (operation == "BtnCuadrado") return R::Spin;
    if (operation == "BtnTriangulo") return R::Slash;
    if (operation == "BtnCirculo") return R::Area;
    if (operation == "BtnPotion") return R::Potion;
    if (operation == "BtnRevivir") return R::Revive;
    if (operation == "SiguienteMapa") return R::NextMap;
    if (operation == "CargarScena" && b.component == "CambiarScena") return R::ToMenu;
    if (operation == "InteraccionConelItem") return R::PickUp;
    return std::nullopt;
}

}  // namespace

void ScreenReader::scan(const engine::World& world) {
    for (auto& list : buttons_) list.clear();
    world.forEachObject(
        [&](engine::GameObject& o) {
            auto* button = o.getComponent<engine::Button>();
            if (!button) return;
            for (const engine::Binding& b : button->onClick())
                if (auto role = RoleOf(b)) {
                    // One button may land in several lists when its bindings have different roles.
                    // Comparing with the last entry is enough to catch a repeat, since all
                    // bindings of a button are handled before the next object.
                    auto& list = buttons_[static_cast<std::size_t>(*role)];
                    // A button wired twice to the same thing is one button.
                    if (!list.empty() && list.back().button.get() == button) continue;
                    // A click finds its button by path; a button whose path leads to another
                    // object first (a copy with the same name) cannot be clicked that way.
                    std::string path = o.path();
                    if (world.find(path) == &o) list.push_back({button, std::move(path)});
                }
        },
        true);
    // Cleared first so that a scene without a canvas reads as full health and no game over, not as
    // the previous scene's state.
    bar_.reset();
    gameOver_.reset();
    if (ControladorCanvas* canvas = ControladorCanvas::Instance.get()) {
        bar_ = canvas->barraDeVida;
        gameOver_ = canvas->gameOver;
    }
}

std::string ScreenReader::usable(Role role) const {
    for (const Found& f : buttons_[static_cast<std::size_t>(role)]) {
        const engine::Button* b = f.button.get();
        // The first usable button in scan order wins; the reference is tested because the button
        // may have been destroyed since the scan.
        if (b && b->isActiveAndEnabled() && b->interactable()) return f.path;
    }
    return {};
}

float ScreenReader::health() const {
    const engine::Image* bar = bar_.get();
    return bar ? bar->fillAmount() : 1.0f;
}

bool ScreenReader::advertWatched() const {
    for (const Found& f : buttons_[static_cast<std::size_t>(Role::CloseAd)]) {
        const engine::Button* b = f.button.get();
        // Being greyed out does not matter here, unlike in usable(): the countdown is read as long
        // as the close button shows.
        if (!b || !b->isActiveAndEnabled()) continue;
        const engine::GameObject* panel = b->gameObject().parent();
        const engine::GameObject* cuenta = panel ? const_cast<engine::GameObject*>(panel)->find("Cuenta") : nullptr;
        const engine::Text* t = cuenta ? cuenta->getComponent<engine::Text>() : nullptr;
        // The first close button showing decides. A panel without a Cuenta text has no countdown
        // to wait for, so it counts as watched.
        return !t || t->text().empty();
    }
    // With no close button showing the answer is also true, so this alone does not tell that an
    // advert is up.
    return true;
}

bool ScreenReader::gameOverShown() const {
    const engine::GameObject* panel = gameOver_.get();
    return panel && panel->activeInHierarchy();
}

}  // namespace gatefall
