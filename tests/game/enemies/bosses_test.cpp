// The bosses and sub-bosses of the content, each fought in the boss arena (the scene's
// boss is the one template copy it names): every ability plays through its clip, hurts
// the warrior through the arena's enemy attack table and lets the boss attack again; the
// health phases unlock the last two abilities; a boss's death unlocks the next map, a
// sub-boss's does not; and each level's boss is stronger than the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/locale/localization.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/jugabilidad_por_vida.hpp"
#include "game/enemies/embestida.hpp"
#include "game/enemies/habilidades_enemy.hpp"
#include "game/events/game_events.hpp"
#include "game/events/narration.hpp"
#include "game/interface/banner_nivel.hpp"
#include "game/interface/barra_jefe.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/map/controlador_game.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace bossestest {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60;

struct Unit {
    const char* plantilla;
    const char* nombre;
    bool jefe;  // a level boss: its death unlocks the next map
    // What each ability, in order, hurts a warrior standing in front of it with ("A+B":
    // both).
    std::vector<std::string> golpes;
    // And which of them drop a hazard on the warrior: a mark on the ground first, and a
    // camera shake as it lands (a stomp may shake it too).
    std::vector<int> peligros;
};

const Unit kUnits[] = {
    {"subjefe_ocelotl", "Ocelotl", false, {"GolpeOcelotl", "EmbestidaOcelotl", "ColmilloOcelotl", "GarraOcelotl"}, {3}},
    {"subjefe_cuauhtli", "Cuauhtli", false, {"GolpeCuauhtli", "PlumaCuauhtli", "EmbestidaCuauhtli", "VientoCuauhtli"}, {3}},
    {"jefe_tezcatl", "Tezcatl", true, {"GolpeTezcatl", "EmbestidaTezcatl", "EsquirlaTezcatl", "GrietaTezcatl"}, {3}},
    {"jefe_xiuhcoatl", "Xiuhcoatl", true,
     {"GolpeXiuhcoatl", "EmbestidaXiuhcoatl", "BrasaXiuhcoatl", "ErupcionXiuhcoatl", "BrasaXiuhcoatl"}, {3}},
    {"jefe_tlaloque", "Tlaloque", true,
     {"GolpeTlaloque", "GranizoTlaloque", "RayoTlaloque", "EmbestidaTlaloque", "GranizoTlaloque+RayoTlaloque"}, {2, 4}},
    {"jefe_mictlan", "Mictlan", true,
     {"GolpeMictlan", "EmbestidaMictlan", "HuesoMictlan", "FosaMictlan", "HuesoMictlan"}, {3}},
};

void PrintTo(const Unit& u, std::ostream* os) { *os << u.nombre; }

fs::path Content() { return fs::path(GATEFALL_TEST_DIR) / ".." / "content"; }

// The boss arena with `plantilla` as its boss, a warrior that nothing can kill, and no
// dog (its bites would turn the boss on it).
class Arena {
public:
    explicit Arena(const std::string& plantilla) {
        engine::random().seed(17);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(Content());
        engine::json::Value doc = engine::readJsonFile(Content() / "scenes" / "arena-boss.json", "arena-boss.json");
        engine::json::Value* jefeEnEscena = nullptr;
        for (engine::json::Value& o : doc["objects"].asArray())
            if (const auto* t = o.find("template"); t && t->asString().rfind("jefe_", 0) == 0) jefeEnEscena = &o;
        EXPECT_NE(nullptr, jefeEnEscena) << "the arena names its boss by one template copy";
        if (jefeEnEscena) (*jefeEnEscena)["template"] = plantilla;
        world.setSceneBuilder([doc](engine::World& w, engine::Scene& s) { engine::loadSceneJson(w, s, doc, s.name()); });
        world.loadScene("arena-boss");
        world.find("Perro")->setActive(false);
        world.step(kFrame);  // the new game and the warrior's stats
        warrior = gatefall::ControlPersonaje::Instance.get();
        warrior->logicaVida->vidaMax = warrior->logicaVida->vida = 1e6f;
        for (auto* e : world.findObjectsOfType<gatefall::LogicaEnemigo>()) jefe = e;
        habilidades = jefe->getComponent<gatefall::HabilidadesEnemy>();
        stepFor(0.5);  // both land
    }

    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }
    bool said(const std::string& text) { return world.events().contains(text); }
    int count(const std::string& text) {
        int n = 0;
        for (auto& e : world.events().events()) n += e.text == text;
        return n;
    }

    engine::World world;
    gatefall::ControlPersonaje* warrior = nullptr;
    gatefall::LogicaEnemigo* jefe = nullptr;
    gatefall::HabilidadesEnemy* habilidades = nullptr;
};

class EveryBoss : public ::testing::TestWithParam<Unit> {};

TEST_P(EveryBoss, EachAbilityPlaysThroughHurtsTheWarriorThroughTheTableAndLetsItAttackAgain) {
    const Unit& u = GetParam();
    const std::string n = u.nombre;
    ASSERT_EQ(u.golpes.size(), Arena(u.plantilla).habilidades->habilidadPs.size());
    for (std::size_t h = 0; h < u.golpes.size(); ++h) {
        SCOPED_TRACE("ability " + std::to_string(h));
        Arena a(u.plantilla);
        a.habilidades->jugabilidadPorVida = nullptr;  // always this one
        a.habilidades->habilidad = static_cast<int>(h);
        a.warrior->transform().setPosition({0, 0, 0});
        a.jefe->transform().setPosition({0, 0, 3.5f});  // in attack range, facing the warrior
        const std::string trigger = a.habilidades->nameTrigger[h];
        bool marca = false;
        auto paso = [&] {
            a.world.step(kFrame);
            const Vec3 pie = a.warrior->transform().position();
            a.world.forEachObject([&](GameObject& o) {
                marca = marca || (o.name() == "MarcaJefe" && engine::distance(o.transform().position(), pie) < 0.5f &&
                                  !a.said(" from "));
            });
        };
        for (int i = 0; i < 60 * 4 && !a.jefe->atacando; ++i) paso();
        ASSERT_TRUE(a.jefe->atacando) << "it never attacked";
        for (int i = 0; i < 60 * 4 && a.jefe->atacando; ++i) paso();
        EXPECT_FALSE(a.jefe->atacando) << "its clip (or its charge) ends the attack";
        for (int i = 0; i < 30; ++i) paso();  // a hazard lands a little after the clip
        const bool peligro = std::find(u.peligros.begin(), u.peligros.end(), static_cast<int>(h)) != u.peligros.end();
        EXPECT_EQ(peligro, marca) << "a mark under the warrior before anything hits";
        if (peligro) {
            EXPECT_TRUE(a.said(n + " shakes the ground")) << "as the hazard lands";
        }
        EXPECT_TRUE(a.said(n + " strikes with ability " + std::to_string(h) + " (" + trigger + ")"));
        std::string golpes = u.golpes[h] + "+";
        for (std::size_t k; (k = golpes.find('+')) != std::string::npos; golpes.erase(0, k + 1))
            EXPECT_TRUE(a.said(" from " + golpes.substr(0, k)))
                << "through a record of the arena's enemy attack table";
        a.stepFor(a.jefe->cooldownAtack + 2);
        EXPECT_GE(a.count(n + " attacks"), 2) << "and it attacks again";
    }
}

TEST_P(EveryBoss, ItsHealthPhasesUnlockItsLastTwoAbilitiesAndOnlyABossUnlocksTheNextMap) {
    const Unit& u = GetParam();
    Arena a(u.plantilla);
    const int todas = static_cast<int>(a.habilidades->habilidadPs.size());
    auto usables = [&] { return a.habilidades->jugabilidadPorVida->OcultarHabilidadesPorVida(todas); };
    EXPECT_EQ(todas - 2, usables()) << "at full health";

    // The warrior's first swing, as strong as each step needs, straight into the boss.
    gatefall::DatosUnidad* espada = gatefall::ControladorGame::Instance->BuscarDatosPlayer("Atack1");
    GameObject* arma = a.world.find("Player/Attacks/Atack1");
    const float vidaMax = a.jefe->logicaVida->vidaMax;
    auto golpe = [&](float fraccion) {
        espada->damage = espada->damageMax = fraccion * vidaMax / (1 - a.jefe->def / 100);
        espada->probCrit = 0;
        a.warrior->transform().setPosition(a.jefe->transform().position() - Vec3{0, 0, 1.5f});
        a.warrior->transform().setRotation(engine::Quat::identity());
        arma->setActive(true);
        a.world.step(kFrame);
        arma->setActive(false);
        a.world.step(kFrame);
    };
    golpe(0.3f);
    EXPECT_TRUE(a.said(std::string(u.nombre) + " enters phase 1"));
    EXPECT_EQ(todas - 1, usables());
    golpe(0.4f);
    EXPECT_TRUE(a.said(std::string(u.nombre) + " enters phase 2"));
    EXPECT_EQ(todas, usables());
    EXPECT_FALSE(a.jefe->dead);

    golpe(0.4f);
    ASSERT_TRUE(a.jefe->dead);
    EXPECT_EQ(u.jefe ? 2 : 1, gatefall::GuardarYCargar::Instance->mapas);
    EXPECT_EQ(u.jefe, a.said("map 2 unlocked"));
}

// After both health phases a boss attacks often; a charge must still run to its end
// before the next ability starts, and leave no hit volume behind it.
TEST_P(EveryBoss, AfterBothPhasesAChargeRunsToItsEndAndLeavesItsHitVolumeOff) {
    const Unit& u = GetParam();
    const std::string n = u.nombre;
    int carga = -1;
    for (std::size_t h = 0; h < u.golpes.size(); ++h)
        if (u.golpes[h].rfind("Embestida", 0) == 0) carga = static_cast<int>(h);
    ASSERT_GE(carga, 0) << "every boss charges";
    Arena a(u.plantilla);
    a.habilidades->jugabilidadPorVida->PowerUp1();
    a.habilidades->jugabilidadPorVida->PowerUp2();
    a.habilidades->jugabilidadPorVida = nullptr;  // the ability is the test's to choose
    a.habilidades->habilidad = carga;
    a.warrior->transform().setPosition({0, 0, 0});
    a.jefe->transform().setPosition({0, 0, 3.5f});
    GameObject* volumen = a.world.find(n + "/Ataques/Embestida" + n);
    ASSERT_NE(nullptr, volumen);
    auto* embestida = a.jefe->getComponent<gatefall::Embestida>();
    ASSERT_NE(nullptr, embestida);

    for (int i = 0; i < 60 * 4 && !embestida->embestir; ++i) a.world.step(kFrame);
    ASSERT_TRUE(embestida->embestir) << "it never charged";
    a.habilidades->habilidad = 0;  // its next attack is its plain blow
    const int ataques = a.count(n + " attacks");
    while (embestida->embestir) {
        a.world.step(kFrame);
        EXPECT_EQ(ataques, a.count(n + " attacks")) << "no new attack mid-charge";
        if (a.count(n + " attacks") != ataques) break;
    }
    // From the charge's end on, its volume is never left on by itself: the next attacks
    // are plain blows.
    for (int i = 0; i < 60 * 6; ++i) {
        a.world.step(kFrame);
        ASSERT_FALSE(volumen->activeSelf()) << "the charge's hit volume is on " << i << " frames after it ended";
    }
    EXPECT_GT(a.count(n + " attacks"), ataques) << "and it attacks again";
}

// While it fights, the game screen shows its name across the top in the player's language
// over a bar that empties with its health, and takes both away once it has fallen.
TEST_P(EveryBoss, TheGameScreenNamesItOverABarOfItsHealthUntilItFalls) {
    const Unit& u = GetParam();
    Arena a(u.plantilla);
    GameObject* pantalla = a.world.find("Canvas/BarraJefe");
    ASSERT_NE(nullptr, pantalla);
    auto* barra = pantalla->getComponent<gatefall::BarraJefe>();
    ASSERT_NE(nullptr, barra);
    ASSERT_TRUE(barra->contenido && barra->relleno && barra->nombre);
    EXPECT_EQ(a.jefe, barra->Mostrado());
    EXPECT_TRUE(barra->contenido->activeInHierarchy());
    EXPECT_FLOAT_EQ(1.0f, barra->relleno->fillAmount());

    auto& idiomas = a.world.system<engine::Localization>();
    std::vector<std::string> nombres;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(idiomas.selectLocale(i));
        nombres.push_back(barra->nombre->text());
        EXPECT_EQ(0u, nombres.back().rfind(u.nombre, 0)) << "named in each language, not by its key: " << nombres.back();
    }
    EXPECT_NE(nombres[0], nombres[1]) << "English, then Spanish";

    gatefall::DatosUnidad* espada = gatefall::ControladorGame::Instance->BuscarDatosPlayer("Atack1");
    GameObject* arma = a.world.find("Player/Attacks/Atack1");
    auto golpe = [&](float fraccion) {
        espada->damage = espada->damageMax = fraccion * a.jefe->hpInicial / (1 - a.jefe->def / 100);
        espada->probCrit = 0;
        a.warrior->transform().setPosition(a.jefe->transform().position() - Vec3{0, 0, 1.5f});
        a.warrior->transform().setRotation(engine::Quat::identity());
        arma->setActive(true);
        a.world.step(kFrame);
        arma->setActive(false);
        a.world.step(kFrame);
    };
    golpe(0.25f);
    EXPECT_NEAR(0.75f, barra->relleno->fillAmount(), 0.01f);
    EXPECT_TRUE(barra->contenido->activeInHierarchy());
    golpe(2);
    ASSERT_TRUE(a.jefe->dead);
    EXPECT_FALSE(barra->contenido->activeInHierarchy()) << "gone as it falls";
    a.stepFor(2);
    EXPECT_EQ(nullptr, barra->Mostrado());
    EXPECT_FALSE(barra->contenido->activeInHierarchy());
}

// A boss's fall clears the level: the banner comes up with the time since the level
// began, the enemies beaten, the coins taken and the items found, then goes; a
// sub-boss's fall is only one more enemy beaten.
TEST_P(EveryBoss, ABossesFallBringsUpTheLevelsSummaryAndASubBossesDoesNot) {
    const Unit& u = GetParam();
    Arena a(u.plantilla);
    GameObject* pantalla = a.world.find("Canvas/BannerNivel");
    ASSERT_NE(nullptr, pantalla);
    auto* banner = pantalla->getComponent<gatefall::BannerNivel>();
    ASSERT_NE(nullptr, banner);
    ASSERT_TRUE(banner->contenido && banner->txtTiempo && banner->txtEnemigos && banner->txtMonedas && banner->txtObjetos);
    EXPECT_FALSE(banner->contenido->activeInHierarchy()) << "nothing is cleared yet";

    a.stepFor(64.5);  // past a minute since the level began
    using gatefall::events::Pickup;
    gatefall::Raise(a.world, Pickup{Pickup::Kind::Item, "Brazales", 1});
    gatefall::Raise(a.world, Pickup{Pickup::Kind::Coins, {}, 0, 0, 12.4f, 112.4f});
    gatefall::Raise(a.world, Pickup{Pickup::Kind::Potion, {}, 0, 3});
    EXPECT_FALSE(banner->contenido->activeInHierarchy());

    gatefall::DatosUnidad* espada = gatefall::ControladorGame::Instance->BuscarDatosPlayer("Atack1");
    espada->damage = espada->damageMax = 2 * a.jefe->hpInicial / (1 - a.jefe->def / 100);
    espada->probCrit = 0;
    GameObject* arma = a.world.find("Player/Attacks/Atack1");
    a.warrior->transform().setPosition(a.jefe->transform().position() - Vec3{0, 0, 1.5f});
    a.warrior->transform().setRotation(engine::Quat::identity());
    arma->setActive(true);
    a.world.step(kFrame);
    arma->setActive(false);
    ASSERT_TRUE(a.jefe->dead);
    a.world.step(kFrame);
    EXPECT_EQ(1, banner->Enemigos());
    EXPECT_EQ(1, banner->Objetos()) << "an item, not the potion";
    EXPECT_EQ(u.jefe, banner->Mostrado());
    EXPECT_EQ(u.jefe, banner->contenido->activeInHierarchy());
    if (!u.jefe) return;
    EXPECT_EQ("1:05", banner->txtTiempo->text());
    EXPECT_EQ("1", banner->txtEnemigos->text());
    const long pagadas = std::lround(a.jefe->monedas);
    EXPECT_EQ(std::to_string(pagadas + 12), banner->txtMonedas->text()) << "its pay and the coins picked up, whole";
    EXPECT_EQ("1", banner->txtObjetos->text());
    a.stepFor(banner->segundos + 0.5);
    EXPECT_FALSE(banner->contenido->activeInHierarchy()) << "and it goes";
}

INSTANTIATE_TEST_SUITE_P(Content, EveryBoss, ::testing::ValuesIn(kUnits),
                         [](const ::testing::TestParamInfo<Unit>& i) { return std::string(i.param.nombre); });

// Later maps bring better equipment; their bosses keep ahead of it.
TEST(BossesByLevel, EachLevelsBossIsStrongerThanTheOneBefore) {
    engine::World world;
    world.setStore(std::make_unique<engine::MemoryStore>());
    world.setContentDir(Content());
    world.loadScene("arena-boss");
    auto* g = gatefall::ControladorGame::Instance.get();
    ASSERT_NE(nullptr, g);

    struct Numeros {
        float hp, def, cooldown;
        std::vector<float> golpes;  // mean damage of each record the boss hurts with
    };
    std::vector<Numeros> niveles;
    for (const Unit& u : kUnits) {
        if (!u.jefe) continue;
        const GameObject& t = world.assets().templateObject(u.plantilla);
        const auto* e = t.getComponent<gatefall::LogicaEnemigo>();
        Numeros n{e->hp, e->def, e->cooldownAtack, {}};
        for (const std::string& nombre : {std::string("Golpe"), std::string("Embestida")}) {
            const gatefall::DatosUnidad* d = g->BuscarDatosUnidad(nombre + u.nombre);
            ASSERT_NE(nullptr, d) << nombre + u.nombre;
            n.golpes.push_back((d->damage + d->damageMax) / 2);
        }
        for (std::size_t h = 1; h < u.golpes.size(); ++h) {
            if (u.golpes[h].rfind("Golpe", 0) == 0 || u.golpes[h].rfind("Embestida", 0) == 0 ||
                u.golpes[h].find('+') != std::string::npos)
                continue;
            const gatefall::DatosUnidad* d = g->BuscarDatosUnidad(u.golpes[h]);
            ASSERT_NE(nullptr, d) << u.golpes[h];
            n.golpes.push_back((d->damage + d->damageMax) / 2);
        }
        niveles.push_back(n);
    }
    ASSERT_EQ(4u, niveles.size()) << "one boss for each level of a scene";
    for (std::size_t k = 1; k < niveles.size(); ++k) {
        SCOPED_TRACE("level " + std::to_string(k + 1));
        const Numeros &antes = niveles[k - 1], &ahora = niveles[k];
        EXPECT_GT(ahora.hp, antes.hp);
        EXPECT_GE(ahora.def, antes.def);
        EXPECT_LE(ahora.cooldown, antes.cooldown);
        // Melee, charge, projectile, hazard: each hurts more than the one before's.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_GT(ahora.golpes[i], antes.golpes[i]) << "record " << i;
    }
}

}  // namespace bossestest

namespace bossestest {

TEST(LevelBanner, TheTimeIsWholeSecondsAsMinutesOrHours) {
    struct Case {
        double seconds;
        const char* shown;
    };
    const Case kCases[] = {{0, "0:00"}, {9.99, "0:09"}, {65.2, "1:05"}, {3599.9, "59:59"}, {3600, "1:00:00"},
                           {86399, "23:59:59"}, {-3, "0:00"}, {std::nan(""), "0:00"}, {1e300, "99:59:59"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(c.shown, gatefall::BannerNivel::Tiempo(c.seconds));
    }
}

}  // namespace bossestest
