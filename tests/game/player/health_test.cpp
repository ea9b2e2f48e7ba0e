/*
 * Loads a small level from text and checks how health moves: damage and healing with their limits,
 * the two health bars, boss phases, potions, lives and the game-over screen. Tests call LogicaVida
 * directly or click buttons, whose bindings in the level lead to ControladorCanvas, and read the
 * results from the health value, the widgets, the saved game and the event log. The saved game
 * exists twice, as fields on datos and as a record in the store, and GuardarDatos brings the
 * record up to date. One frame has already run when a test begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/effects.hpp"
#include "engine/core/json.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/jugabilidad_por_vida.hpp"
#include "game/interface/controlador_canvas.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "game/player/vidas.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/support/scenes.hpp"

using gatefall::ControladorCanvas;
using gatefall::ControlPersonaje;
using gatefall::GuardarYCargar;
using gatefall::LogicaVida;
namespace json = engine::json;

namespace {

// A level's saved game, game screen, warrior (50 health, its bar on the screen) and a boss
// with a bar of its own and health phases.
const char* kLevel = R"({"objects": [
  {"name": "Datos", "components": [{"type": "GuardarYCargar"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "ControladorCanvas", "fields": {
      "barraDeVida": "Canvas/Barra", "txtNumPociones": "Canvas/TxtPociones", "btnPocionHP": "Canvas/BtnPocion",
      "pociones": "Canvas/Consumibles", "gameOver": "Canvas/GameOver", "txtNumVidas": "Canvas/TxtVidas",
      "btnRevivir": "Canvas/GameOver/BtnRevivir", "btnAnuncio": "Canvas/GameOver/BtnAnuncio"}}],
   "children": [
     {"name": "Barra", "components": [{"type": "Image", "fields": {"fillAmount": 0.5}}]},
     {"name": "TxtPociones", "components": [{"type": "Text"}]},
     {"name": "TxtVidas", "components": [{"type": "Text"}]},
     {"name": "BtnPocion", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "Canvas", "component": "ControladorCanvas", "operation": "BtnPotion"}]}}]},
     {"name": "Consumibles", "components": [{"type": "ConsumiblesInterFaz", "fields": {
        "txtPosion": "Canvas/Consumibles/Posion", "txtVida": "Canvas/Consumibles/Vida"}}],
      "children": [{"name": "Posion", "components": [{"type": "Text"}]},
                   {"name": "Vida", "components": [{"type": "Text"}]}]},
     {"name": "GameOver", "active": false, "children": [
        {"name": "BtnRevivir", "components": [{"type": "Button", "fields": {"onClick": [
           {"target": "Canvas", "component": "ControladorCanvas", "operation": "BtnRevivir"}]}}]},
        {"name": "BtnAnuncio", "components": [{"type": "Button"}]}]}
   ]},
  {"name": "Player", "tag": "Player", "components": [
     {"type": "ControlPersonaje", "fields": {"logicaVida": "Player", "vidas": "Player"}},
     {"type": "LogicaVida", "fields": {"vida": 50, "vidaMax": 50, "psHealing": "Player/Healing"}},
     {"type": "Vidas"}],
   "children": [{"name": "Healing", "components": [{"type": "VisualEffect", "fields": {"duration": 1}}]}]},
  {"name": "Boss", "components": [
     {"type": "LogicaVida", "fields": {"vida": 100, "vidaMax": 100, "barraDeVida": "Boss/Barra",
                                       "jugabilidadPorVida": "Boss"}},
     {"type": "JugabilidadPorVida"}],
   "children": [{"name": "Barra", "components": [{"type": "Image", "fields": {"fillAmount": 0.2}}]}]}
]})";

constexpr float kFrame = 1.0f / 60;

class Health : public ::testing::Test {
protected:
    Health() {
        // The empty store goes in before the level is loaded, so the saved game starts from
        // nothing and the two potions and two lives are known values. Instance can be read only
        // after loading, because the Datos object in the level provides it.
        world.setStore(std::make_unique<engine::MemoryStore>());
        testsupport::loadSceneText(world, "level", kLevel, "health_test.json");
        vida = obj("Player")->getComponent<LogicaVida>();
        boss = obj("Boss")->getComponent<LogicaVida>();
        datos = GuardarYCargar::Instance.get();
        // The first frame sets up a new game: 2 potions, 2 lives.
        world.step(kFrame);
    }

    engine::GameObject* obj(const char* path) { return world.find(path); }
    template <class W>
    W& widget(const char* path) {
        return *obj(path)->getComponent<W>();
    }
    float screenBar() { return widget<engine::Image>("Canvas/Barra").fillAmount(); }
    // The record as the store holds it.
    json::Value saved() { return json::parse(*world.store().get("datos")); }
    bool said(const std::string& text) { return world.events().contains(text); }
    // Converts seconds to whole frames; adding 0.5 before the cast rounds to the nearest, so 0.1 s
    // gives 6 steps even if the product falls just short of 6.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.step(kFrame);
    }

    engine::World world;
    LogicaVida* vida = nullptr;
    LogicaVida* boss = nullptr;
    GuardarYCargar* datos = nullptr;
};

struct ClampCase {
    float start;
    float damage;  // negative: healing of that much
    float expected;
};

// The limits are 0 and the warrior's 50: 20 less 30 gives 0, and 40 plus 50 gives 50, not 90. The
// screen bar is the same number divided by 50, so 15 health shows as 0.3.
TEST_F(Health, DamageStopsAtZeroAndHealingAtTheMaximumAndTheScreenBarFollows) {
    const ClampCase cases[] = {
        {20, 30, 0}, {20, 20, 0}, {20, 5, 15}, {40, -50, 50}, {40, -5, 45}, {0, -50, 50},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", change " << -c.damage);
        vida->vida = c.start;
        if (c.damage >= 0) vida->onDamage(c.damage);
        else vida->onHeal(-c.damage);
        EXPECT_FLOAT_EQ(vida->vida, c.expected);
        EXPECT_FLOAT_EQ(screenBar(), c.expected / 50);
    }
}

TEST_F(Health, AUnitWithItsOwnBarFillsItOnActivationAndLeavesTheScreenBarAlone) {
    // The level gives the boss's bar 0.2 and the screen's 0.5. Reading 1 here shows that
    // activation filled the first from 100 of 100; the second still reading 0.5 after the hit
    // shows that the boss did not touch it.
    engine::Image& own = widget<engine::Image>("Boss/Barra");
    EXPECT_FLOAT_EQ(own.fillAmount(), 1) << "filled when the boss became active";
    boss->onDamage(25);
    EXPECT_FLOAT_EQ(own.fillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(screenBar(), 0.5f) << "the screen's bar is the warrior's";
}

struct PhaseCase {
    const char* name;
    float start;
    std::vector<float> hits;  // negative: healing
    int phases;
    // True means the threshold has not been used yet; passing it turns the flag false.
    bool powerUp, powerUp2;
};

// Health is out of 100, so values read as percentages. The first threshold lies between 74.07 and
// 74.08, the second between 33.33 and 34. In the last case health runs 70, 100 (healing stops
// there), 70, 20, 100, 40: the first drop uses one flag, the drop to 20 the other, and the last
// drop counts nothing.
TEST_F(Health, BossPhasesFireOnceEachBelowTheirThresholds) {
    const PhaseCase cases[] = {
        {"75 is above the first threshold", 100, {25}, 0, true, true},
        {"74.08 is still above it", 100, {25.92f}, 0, true, true},
        {"74.07 passes it", 100, {25.93f}, 1, false, true},
        {"one hit from 80 to 30 passes both", 80, {50}, 2, false, false},
        {"34 is above a third", 100, {26, 40}, 1, false, true},
        {"33.33 passes the second", 100, {26, 40, 0.67f}, 2, false, false},
        {"healing does not arm them again", 100, {30, -70, 30, 50, -80, 60}, 2, false, false},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A reference, so the reset below reaches the component and the later check reads the
        // updated count. All cases share one boss, so count and flags must both start afresh.
        auto& fases = obj("Boss")->getComponent<gatefall::JugabilidadPorVida>()->fasesActivadas;
        fases = 0;
        boss->powerUp = boss->powerUp2 = true;
        boss->vida = c.start;
        for (float h : c.hits) {
            if (h >= 0) boss->onDamage(h);
            else boss->onHeal(-h);
        }
        EXPECT_EQ(fases, c.phases);
        EXPECT_EQ(boss->powerUp, c.powerUp);
        EXPECT_EQ(boss->powerUp2, c.powerUp2);
    }
}

// The warrior has no JugabilidadPorVida in this level. 40 off 50 leaves 10, a fifth, which is
// under both thresholds, so a single hit clears both flags with no phase object to tell.
TEST_F(Health, AUnitWithoutPhasesStillUsesItsThresholdsUp) {
    vida->onDamage(40);
    EXPECT_FALSE(vida->powerUp);
    EXPECT_FALSE(vida->powerUp2);
}

// 38 percent of the maximum 50 is 19, so 10 health becomes 29. The share is of the maximum and not
// of what is missing or left.
TEST_F(Health, APotionHealsThirtyEightPercentAndSpendsOneSavedPotion) {
    vida->onDamage(40);
    ASSERT_TRUE(widget<engine::Button>("Canvas/BtnPocion").click());
    EXPECT_FLOAT_EQ(vida->vida, 29);
    EXPECT_FLOAT_EQ(screenBar(), 29.0f / 50);
    EXPECT_EQ(datos->pocionHP, 1);
    EXPECT_EQ(saved()["pocionHP"].asNumber(), 1);
    EXPECT_EQ(widget<engine::Text>("Canvas/Consumibles/Posion").text(), "1") << "the counter is refreshed at once";
    EXPECT_EQ(widget<engine::VisualEffect>("Player/Healing").playCount(), 1u);
    EXPECT_TRUE(said("potion: healed 19 (potions left 1)"));
}

TEST_F(Health, WithoutPotionsTheButtonLocksAndNothingHeals) {
    // Fields and record are both set to zero potions. The damage matters as well: at full health
    // the button would do nothing for another reason.
    datos->pocionHP = 0;
    datos->GuardarDatos();
    vida->onDamage(40);
    engine::Button& btn = widget<engine::Button>("Canvas/BtnPocion");
    ASSERT_TRUE(btn.click());
    EXPECT_FLOAT_EQ(vida->vida, 10);
    EXPECT_EQ(datos->pocionHP, 0);
    EXPECT_EQ(widget<engine::Text>("Canvas/TxtPociones").text(), "0");
    EXPECT_FALSE(btn.interactable());
    EXPECT_EQ(widget<engine::VisualEffect>("Player/Healing").playCount(), 0u);
    EXPECT_TRUE(said("potion refused: none left"));
}

TEST_F(Health, AtFullHealthThePotionButtonNeitherHealsNorSpends) {
    const std::string before = *world.store().get("datos");
    ASSERT_TRUE(widget<engine::Button>("Canvas/BtnPocion").click());
    EXPECT_FLOAT_EQ(vida->vida, 50);
    EXPECT_EQ(datos->pocionHP, 2);
    EXPECT_EQ(*world.store().get("datos"), before);
    EXPECT_EQ(widget<engine::VisualEffect>("Player/Healing").playCount(), 0u);
    EXPECT_FALSE(said("potion"));
}

TEST_F(Health, APotionNearlyFullHealsOnlyUpToTheMaximumAndSaysSo) {
    vida->onDamage(5);  // 45 of 50: a potion's 19 would overshoot by 14
    ASSERT_TRUE(widget<engine::Button>("Canvas/BtnPocion").click());
    // 45 plus 19 would be 64; the maximum cuts it to 50, and the log must name the 5 really
    // gained. A whole potion is spent all the same.
    EXPECT_FLOAT_EQ(vida->vida, 50);
    EXPECT_EQ(datos->pocionHP, 1);
    EXPECT_TRUE(said("potion: healed 5 (potions left 1)"));
    EXPECT_FALSE(said("potion: healed 19"));
}

TEST_F(Health, ADeadWarriorCannotDrinkAPotion) {
    auto* warrior = obj("Player")->getComponent<ControlPersonaje>();
    vida->onDamage(50);
    // Set by hand because onDamage is called here without the warrior's own hit handling. It is
    // this flag that must refuse the potion: healing from 0 health does work, as the clamp cases
    // show.
    warrior->estaDead = true;
    const std::string before = *world.store().get("datos");
    ASSERT_TRUE(widget<engine::Button>("Canvas/BtnPocion").click());
    EXPECT_FLOAT_EQ(vida->vida, 0);
    EXPECT_EQ(datos->pocionHP, 2) << "the potion is kept for after the revival";
    EXPECT_EQ(*world.store().get("datos"), before);
    EXPECT_EQ(widget<engine::VisualEffect>("Player/Healing").playCount(), 0u);
    EXPECT_FALSE(said("potion: healed"));
}

TEST_F(Health, TheCountersShowTheSavedGameATenthOfASecondAfterTheScreenAppears) {
    // Still the first frame: the new game has just been set up, the counters wait.
    EXPECT_EQ(widget<engine::Text>("Canvas/Consumibles/Posion").text(), "");
    EXPECT_EQ(widget<engine::Text>("Canvas/Consumibles/Vida").text(), "");
    // Six more frames after the fixture's first, just enough for the tenth of a second to pass.
    run(0.1f);
    EXPECT_EQ(widget<engine::Text>("Canvas/Consumibles/Posion").text(), "2");
    EXPECT_EQ(widget<engine::Text>("Canvas/Consumibles/Vida").text(), "2");
}

TEST_F(Health, TheLivesDisplayIsReadyBeforeTheFirstFrameOfPlay) {
    EXPECT_EQ(obj("Player")->getComponent<gatefall::Vidas>()->NumeroDeVidas(), 2);
    EXPECT_EQ(widget<engine::Text>("Canvas/TxtVidas").text(), "2");
}

struct LivesCase {
    int vidas, pociones;
    bool revivir, anuncio, pocion;
};

// Three rules show in the table: reviving needs a life, the advert appears only with none left,
// and the potion button needs a potion. Lives and potions vary separately so that one cannot stand
// in for the other.
TEST_F(Health, TheLivesDisplayOffersReviveOrTheAdvertAndLocksThePotionButton) {
    const LivesCase cases[] = {
        {2, 2, true, false, true},
        {1, 0, true, false, false},
        {0, 1, false, true, true},
        {0, 0, false, true, false},
    };
    auto* vidas = obj("Player")->getComponent<gatefall::Vidas>();
    for (const LivesCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vidas << " lives, " << c.pociones << " potions");
        datos->vidas = c.vidas;
        datos->pocionHP = c.pociones;
        vidas->actualizarVidas();
        EXPECT_EQ(vidas->NumeroDeVidas(), c.vidas);
        EXPECT_EQ(widget<engine::Text>("Canvas/TxtVidas").text(), std::to_string(c.vidas));
        EXPECT_EQ(widget<engine::Button>("Canvas/GameOver/BtnRevivir").interactable(), c.revivir);
        // activeSelf and not activeInHierarchy, because the GameOver panel above this button is
        // inactive here.
        EXPECT_EQ(obj("Canvas/GameOver/BtnAnuncio")->activeSelf(), c.anuncio);
        EXPECT_EQ(widget<engine::Button>("Canvas/BtnPocion").interactable(), c.pocion);
    }
}

TEST_F(Health, DeathShowsTheGameOverPanelAndTheLastLifeRevivesOnce) {
    datos->vidas = 1;
    datos->GuardarDatos();
    auto* warrior = obj("Player")->getComponent<ControlPersonaje>();
    vida->onDamage(50);
    warrior->estaDead = true;
    vida->MostrarGameOver();
    EXPECT_TRUE(obj("Canvas/GameOver")->activeInHierarchy());
    EXPECT_TRUE(said("game over panel shown"));

    engine::Button& revivir = widget<engine::Button>("Canvas/GameOver/BtnRevivir");
    ASSERT_TRUE(revivir.click());
    EXPECT_FALSE(warrior->estaDead);
    EXPECT_FLOAT_EQ(vida->vida, 50);
    EXPECT_FLOAT_EQ(screenBar(), 1);
    EXPECT_EQ(datos->vidas, 0);
    EXPECT_EQ(saved()["vidas"].asNumber(), 0);
    EXPECT_EQ(widget<engine::Text>("Canvas/TxtVidas").text(), "0");
    // With the one life spent the button must lock and the advert take its place, so a second
    // revival cannot be clicked.
    EXPECT_FALSE(revivir.interactable());
    EXPECT_TRUE(obj("Canvas/GameOver/BtnAnuncio")->activeSelf());
}

}  // namespace
