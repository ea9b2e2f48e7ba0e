// The campaign's lands as shipped in content/: every land (level scene) lays its maze with
// the warrior and the dog on the start block, fights its route blocks with its own order of
// the roster and arms their traps, lets shots through its walk-in volumes, opens its final
// block's ring once the boss's guard is beaten and brings the boss of the selected level,
// can be walked from its start to its boss; and each land is harder than the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/dog/detectar_ataques.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/map/bloques.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/laberinto.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/map/spawn_boos_por_nivel.hpp"
#include "game/map/spawn_enemy.hpp"
#include "game/map/spawn_enemy_ramdon.hpp"
#include "game/map/trampa.hpp"
#include "game/map/trampas_bloque.hpp"
#include "game/map/up_down_for_spawn.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/spawm_proyectiles.hpp"
#include "tests/support/files.hpp"

namespace campaigntest {

namespace fs = std::filesystem;
namespace json = engine::json;
using engine::GameObject;
using engine::Vec3;

constexpr float kFrame = 1.0f / 50;
constexpr int kNiveles = 4;     // levels a land
constexpr int kMapas = 33;      // maps with a button

fs::path Contenido() { return fs::path(GATEFALL_TEST_DIR) / ".." / "content"; }

json::Value Leer(const fs::path& p) { return engine::readJsonFile(p, p.filename().string()); }

std::vector<std::string> Escenas() {
    std::vector<std::string> out;
    const json::Value lista = Leer(Contenido() / "scenes.json");
    for (const auto& s : lista.find("scenes")->asArray()) out.push_back(s.asString());
    return out;
}

// A level scene is one with a maze generator among its objects: a component whose type
// is "Laberinto". The scene's text is searched rather than parsed, because the list is
// made in every test process before its one test runs, and parsing every scene there cost
// more than most tests do.
bool EsTierra(const std::string& escena) {
    const fs::path archivo = Contenido() / "scenes" / (escena + ".json");
    const std::string texto = testsupport::readFile(archivo);
    if (texto.empty()) throw std::runtime_error("cannot read " + archivo.string());
    const auto blanco = [&](std::size_t i) { return std::isspace(static_cast<unsigned char>(texto[i])) != 0; };
    for (std::size_t at = texto.find("\"Laberinto\""); at != std::string::npos; at = texto.find("\"Laberinto\"", at + 1)) {
        std::size_t i = at;
        while (i > 0 && blanco(i - 1)) --i;
        if (i == 0 || texto[i - 1] != ':') continue;
        --i;
        while (i > 0 && blanco(i - 1)) --i;
        if (i >= 6 && texto.compare(i - 6, 6, "\"type\"") == 0) return true;
    }
    return false;
}

// The level scenes, in the scene order.
std::vector<std::string> Tierras() {
    std::vector<std::string> out;
    for (const std::string& s : Escenas())
        if (EsTierra(s)) out.push_back(s);
    return out;
}

// The search above against the scenes read whole: the same lands, none more, none less.
TEST(Campaign, TheLandsFoundInTheTextAreTheScenesWithAMazeGenerator) {
    std::vector<std::string> conLaberinto;
    for (const std::string& escena : Escenas()) {
        const json::Value doc = Leer(Contenido() / "scenes" / (escena + ".json"));
        bool tiene = false;
        for (const auto& o : doc.find("objects")->asArray())
            if (const json::Value* cs = o.find("components"))
                for (const auto& c : cs->asArray()) tiene = tiene || c.find("type")->asString() == "Laberinto";
        if (tiene) conLaberinto.push_back(escena);
    }
    EXPECT_FALSE(conLaberinto.empty());
    EXPECT_EQ(conLaberinto, Tierras());
}

// ---- a land, played ----

class Tierra : public ::testing::TestWithParam<std::string> {
protected:
    Tierra() {
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(Contenido());
        engine::loadSceneList(world);
    }

    // Plays the land from its first frame, as the map selection would have chosen `nivel`.
    void Jugar(int nivel, std::uint64_t seed) {
        engine::random().seed(seed);
        GameObject& seleccion = world.createObject("Seleccion");
        auto& s = seleccion.addComponent<gatefall::NivelDeMapaSelect>();
        world.step(kFrame);
        s.NivelSeleccionado(nivel);
        world.loadScene(GetParam());
        world.step(kFrame);
        laberinto = world.findObjectOfType<gatefall::Laberinto>();
        ASSERT_NE(nullptr, laberinto);
        warrior = gatefall::ControlPersonaje::Instance.get();
        ASSERT_NE(nullptr, warrior);
        enemigos = gatefall::InstanciarPoolEnemies::Instance.get();
        ASSERT_NE(nullptr, enemigos);
    }

    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    int lines(const std::string& fragment) {
        int n = 0;
        for (auto& e : world.events().events()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }

    // How many times the warrior has been hurt by this attack record.
    int Heridas(const std::string& ataque) {
        int n = 0;
        for (auto& e : world.events().events())
            n += e.text.rfind("warrior takes ", 0) == 0 && e.text.size() > ataque.size() &&
                 e.text.compare(e.text.size() - ataque.size() - 6, std::string::npos, " from " + ataque) == 0;
        return n;
    }

    // The placed block of a cell kind nearest to the warrior.
    GameObject* Bloque(const std::string& nombre) const {
        GameObject* mejor = nullptr;
        float d = 1e9f;
        for (gatefall::Bloques* b : world.findObjectsOfType<gatefall::Bloques>()) {
            if (b->gameObject().name() != nombre) continue;
            const float e = (b->transform().position() - warrior->transform().position()).length();
            if (e < d) d = e, mejor = &b->gameObject();
        }
        return mejor;
    }

    void Ir(Vec3 a) {
        warrior->transform().setPosition(a);
        world.step(kFrame);
    }

    std::vector<gatefall::LogicaEnemigo*> Vivos(const std::vector<GameObject*>& entre) const {
        std::vector<gatefall::LogicaEnemigo*> out;
        for (GameObject* e : entre)
            if (e && e->activeInHierarchy() && e->compareTag("Enemy")) out.push_back(e->getComponent<gatefall::LogicaEnemigo>());
        return out;
    }

    std::vector<GameObject*> DelPool() const {
        std::vector<GameObject*> out;
        for (auto& e : enemigos->listEnemy)
            if (e) out.push_back(&e->gameObject());
        return out;
    }

    // The land's own unit of that name, as its enemy pool copies it.
    const gatefall::LogicaEnemigo* DeLaTierra(const std::string& nombre) const {
        for (auto& o : enemigos->obj)
            if (o && o->gameObject().name() == nombre) return o->gameObject().getComponent<gatefall::LogicaEnemigo>();
        return nullptr;
    }

    // Finishes an enemy as a blow of the warrior's would: its last health point, then his swing.
    void Rematar(gatefall::LogicaEnemigo& e) {
        e.hp = 0.5f;
        e.onTriggerEnter(*warrior->gameObject().find("Attacks/Atack1")->getComponent<engine::Collider>());
    }

    engine::LogCapture log;
    engine::World world;
    gatefall::Laberinto* laberinto = nullptr;
    gatefall::ControlPersonaje* warrior = nullptr;
    gatefall::InstanciarPoolEnemies* enemigos = nullptr;
};

TEST_P(Tierra, LaysItsMazeWithTheWarriorAndTheDogStandingOnTheStartBlock) {
    Jugar(1, 7);
    stepFor(3);
    EXPECT_EQ(1, lines("maze of "));
    int inicio = 0;
    Vec3 bloque;
    for (int i = 0; i < laberinto->x; ++i)
        for (int j = 0; j < laberinto->y; ++j)
            if (laberinto->matrizJuego[i][j] == gatefall::Laberinto::kInicio) {
                ++inicio;
                bloque = {laberinto->size * i, 0, laberinto->size * j};
            }
    ASSERT_EQ(1, inicio);
    const Vec3 w = warrior->transform().position();
    EXPECT_NEAR(bloque.x, w.x, 1e-3f);
    EXPECT_NEAR(bloque.z, w.z, 1e-3f);
    EXPECT_NEAR(0, w.y, 0.05f) << "standing on the start block's floor";
    GameObject* perro = Bloque("BloqueInicio")->find("Perro");
    ASSERT_NE(nullptr, perro);
    const Vec3 p = perro->transform().position();
    EXPECT_NEAR(0, p.y, 0.05f) << "the dog stands on the floor too";
    EXPECT_LT((p - w).length(), 4.0f) << "beside the warrior";
    EXPECT_EQ(0u, log.count(engine::LogLevel::Warning));
    EXPECT_EQ(0u, log.count(engine::LogLevel::Error));
    for (const auto& l : log.lines())
        if (l.level >= engine::LogLevel::Warning) ADD_FAILURE() << l.text;
}

TEST_P(Tierra, WalkingIntoARouteBlockStartsItsFightWithTheLandsFirstKind) {
    Jugar(1, 11);
    stepFor(1);
    GameObject* ruta = Bloque("BloqueRuta");
    ASSERT_NE(nullptr, ruta) << "every maze has route blocks";
    const Vec3 centro = ruta->transform().position();
    Ir(centro + Vec3{0, 0, 0.5f});
    EXPECT_EQ(1, lines("Oleadas fight starts"));
    EXPECT_EQ(1, lines("Oleadas wave 1 of 2"));
    const std::vector<GameObject*> llegan = DelPool();
    ASSERT_EQ(3u, llegan.size()) << "three of kind 0 at level 1";
    const std::string primero = enemigos->obj[0]->gameObject().name();
    for (GameObject* e : llegan) {
        EXPECT_EQ(primero, e->name());
        EXPECT_LE(std::abs(e->transform().position().x - centro.x), 3.01f);
        EXPECT_LE(std::abs(e->transform().position().z - centro.z), 3.01f);
    }
    auto* puertas = world.find("Puertas")->getComponent<gatefall::UpDownForSpawn>();
    EXPECT_TRUE(puertas->moverUp);
    stepFor(1.5);
    EXPECT_NEAR(0, puertas->transform().position().y, 0.2f) << "the gates stand around the block";
    EXPECT_NEAR(centro.x, puertas->transform().position().x, 1e-3f);
    EXPECT_NEAR(centro.z, puertas->transform().position().z, 1e-3f);
    EXPECT_EQ(3, lines(primero + " arrives"));

    // Both waves beaten: the gates sink and the chest comes out.
    for (int ola = 0; ola < 2; ++ola) {
        for (auto* e : Vivos(DelPool())) Rematar(*e);
        stepFor(2.1);
    }
    EXPECT_EQ(1, lines("Oleadas wave 2 of 2"));
    EXPECT_EQ(6, lines(primero + " dies"));
    EXPECT_EQ(1, lines("Oleadas cleared"));
    EXPECT_TRUE(ruta->find("Recompensa")->activeSelf());
    EXPECT_EQ(1, lines("gate set sinks"));
    for (const auto& l : log.lines())
        if (l.level >= engine::LogLevel::Warning) ADD_FAILURE() << l.text;
}

// A route fight arms the land's traps (here every one of them), and each one the warrior
// then steps on fires its hazard out of the effect pool, which hurts him by the record of
// the land's attack table.
TEST_P(Tierra, ARouteFightArmsItsTrapsWhoseHazardsHurtByTheLandsRecords) {
    Jugar(1, 19);
    stepFor(1);
    GameObject* ruta = Bloque("BloqueRuta");
    ASSERT_NE(nullptr, ruta);
    auto* trampas = ruta->find("Trampas")->getComponent<gatefall::TrampasBloque>();
    ASSERT_GE(trampas->trampas.size(), 2u);
    trampas->pro = 1;
    Ir(ruta->transform().position());
    ASSERT_EQ(1, lines("Oleadas fight starts"));
    for (auto& t : trampas->trampas) {
        SCOPED_TRACE(t->name());
        EXPECT_EQ(1, lines(t->name() + " armed"));
        for (auto* e : Vivos(DelPool())) Rematar(*e);
        const gatefall::Trampa* trampa = t->getComponent<gatefall::Trampa>();
        ASSERT_NE(nullptr, trampa);
        const std::string peligro = gatefall::InstanciarObjPool::Instance->obj[static_cast<std::size_t>(trampa->tipoObj)]
                                        ->gameObject().name();
        EXPECT_NE(nullptr, gatefall::ControladorGame::Instance->BuscarDatosUnidad(peligro)) << "in the land's table";
        const int heridas = Heridas(peligro);
        warrior->invulnerable = false;
        Ir(t->transform().position());
        stepFor(2);
        EXPECT_EQ(1, lines(t->name() + " set off by Player"));
        EXPECT_EQ(1, lines(t->name() + " fires " + peligro));
        EXPECT_LT(heridas, Heridas(peligro)) << "hurt by " << peligro;
    }
    for (const auto& l : log.lines())
        if (l.level >= engine::LogLevel::Warning) ADD_FAILURE() << l.text;
}

// Shots fly through a block's walk-in volume and its wind gust as through air: an arrow of
// the warrior's and a sorcerer's dart, fired across an unfought route block.
TEST_P(Tierra, ShotsPassABlocksWalkInVolume) {
    Jugar(1, 23);
    stepFor(1);
    GameObject* ruta = Bloque("BloqueRuta");
    ASSERT_NE(nullptr, ruta);
    const Vec3 c = ruta->transform().position();
    auto* efectos = gatefall::InstanciarObjPool::Instance.get();
    efectos->OnEnableObj(1, c + Vec3{-3.8f, 1, 0.5f}, engine::Quat::yaw(90));    // the warrior's arrow, toward +X
    efectos->OnEnableObj(13, c + Vec3{3.8f, 1, -0.5f}, engine::Quat::yaw(270));  // a dart, toward -X
    efectos->OnEnableObj(13, c + Vec3{0.5f, 1, -3.8f}, engine::Quat::identity());  // a dart, toward +Z
    stepFor(1.5);
    EXPECT_EQ(0, lines("hits Oleadas"));
    EXPECT_EQ(0, lines("hits Viento"));
    EXPECT_EQ(0, lines("Oleadas fight starts"));
}

// Each land's final block, at the level the land's place in the campaign picks (so that
// the lands together bring every level's boss).
TEST_P(Tierra, TheBossGuardOpensTheRingAndTheBossOfTheSelectedLevelComes) {
    const std::vector<std::string> tierras = Tierras();
    const int indice = static_cast<int>(std::find(tierras.begin(), tierras.end(), GetParam()) - tierras.begin());
    const int nivel = indice % kNiveles + 1;
    Jugar(nivel, 13);
    stepFor(1);
    GameObject* final = Bloque("BloqueFinal");
    ASSERT_NE(nullptr, final);
    const Vec3 centro = final->transform().position();
    auto* guardia = final->find("Guardia")->getComponent<gatefall::SpawnEnemy>();
    auto* barrera = final->find("Barrera");
    // In the block, outside the ring.
    Ir(centro + Vec3{0, 0, -3.5f});
    ASSERT_EQ(1, guardia->contOleadas) << "the guard comes as the warrior walks in";
    for (int ola = 0; ola < 6 && !guardia->oleadasFinish; ++ola) {
        std::vector<GameObject*> suyos;
        for (auto& e : guardia->listDatosUnidades) suyos.push_back(e.get());
        for (auto* e : Vivos(suyos)) {
            const Vec3 p = e->transform().position();
            EXPECT_TRUE(std::abs(p.x - centro.x) > 2.2f || std::abs(p.z - centro.z) > 2.2f) << "never inside the ring";
            const gatefall::LogicaEnemigo* suya = DeLaTierra(e->gameObject().name());
            ASSERT_NE(nullptr, suya) << e->gameObject().name() << " is not one of the land's units";
            EXPECT_EQ(suya->hp, e->hp) << e->gameObject().name() << " of the guard has the land's health";
            EXPECT_EQ(suya->def, e->def) << e->gameObject().name() << " of the guard has the land's defence";
            Rematar(*e);
        }
        stepFor(1.1);
    }
    ASSERT_TRUE(guardia->oleadasFinish);
    EXPECT_EQ(0, lines("boss fight starts"));
    stepFor(2.5);
    EXPECT_LT(barrera->transform().position().y, -2.9f) << "the ring has sunk into the floor";

    Ir(centro);
    EXPECT_EQ(1, lines("Jefe boss fight starts"));
    const std::vector<GameObject*> jefe = DelPool();
    ASSERT_EQ(1u, jefe.size());
    EXPECT_EQ(enemigos->obj[static_cast<std::size_t>(5 + nivel)]->gameObject().name(), jefe[0]->name());
    auto* logica = jefe[0]->getComponent<gatefall::LogicaEnemigo>();
    EXPECT_TRUE(logica->bossEnemy);
    EXPECT_EQ(enemigos->obj[static_cast<std::size_t>(5 + nivel)]->getComponent<gatefall::LogicaEnemigo>()->hp, logica->hp)
        << "the land's numbers, not the roster's";
    stepFor(3);
    EXPECT_EQ(1, lines(jefe[0]->name() + " arrives"));
    Rematar(*logica);
    stepFor(1.1);
    EXPECT_EQ(1, lines("Jefe boss fight over"));
    EXPECT_TRUE(final->find("Recompensa")->activeSelf());
    EXPECT_NE(nullptr, final->find("Recompensa/Panel/BtnSiguiente")->getComponent<engine::Button>());
    for (const auto& l : log.lines())
        if (l.level >= engine::LogLevel::Warning) ADD_FAILURE() << l.text;
}

// The cells of the maze from the start block to the final one, through open sides only
// (every placed block is open toward each neighbouring block).
std::vector<std::pair<int, int>> Camino(const gatefall::Laberinto& l) {
    std::pair<int, int> inicio{-1, -1}, fin{-1, -1};
    for (int i = 0; i < l.x; ++i)
        for (int j = 0; j < l.y; ++j) {
            if (l.matrizJuego[i][j] == gatefall::Laberinto::kInicio) inicio = {i, j};
            if (l.matrizJuego[i][j] == gatefall::Laberinto::kFinal) fin = {i, j};
        }
    std::map<std::pair<int, int>, std::pair<int, int>> desde{{inicio, inicio}};
    std::vector<std::pair<int, int>> cola{inicio};
    for (std::size_t k = 0; k < cola.size(); ++k) {
        const auto [i, j] = cola[k];
        for (auto [di, dj] : {std::pair{0, 1}, {1, 0}, {0, -1}, {-1, 0}}) {
            const std::pair<int, int> n{i + di, j + dj};
            if (l.SaberSiHayBloque(n.first, n.second) && !desde.count(n)) {
                desde[n] = {i, j};
                cola.push_back(n);
            }
        }
    }
    std::vector<std::pair<int, int>> camino;
    if (!desde.count(fin)) return camino;
    for (auto c = fin; c != inicio; c = desde[c]) camino.push_back(c);
    camino.push_back(inicio);
    std::reverse(camino.begin(), camino.end());
    return camino;
}

// The warrior walks down the maze with the keyboard's axes, cell after cell, while every
// enemy that comes is finished off: each route block on the way fights and opens again,
// the final block's guard and ring give way, the boss comes and falls, and the dog has
// kept up the whole way. A map that cannot be walked to its end shows here.
TEST_P(Tierra, AWalkDownTheMazeFightsItsWayToTheBossAndTheDogKeepsUp) {
    Jugar(2, 17);
    warrior->invulnerable = true;  // about the way, not about surviving it
    stepFor(0.5);
    const auto camino = Camino(*laberinto);
    ASSERT_GE(camino.size(), 3u);
    GameObject* perro = Bloque("BloqueInicio")->find("Perro");
    // A dog that goes down is left behind until it gets up; this walk wants it along.
    perro->getComponent<gatefall::DetectarAtaques>()->vidaActual = 1e6f;
    engine::Input& in = world.input();
    int rutas = 0;
    for (std::size_t k = 1; k < camino.size(); ++k) {
        const int tipo = laberinto->matrizJuego[camino[k].first][camino[k].second];
        rutas += tipo == gatefall::Laberinto::kRuta || tipo == gatefall::Laberinto::kMision;
        const Vec3 meta{laberinto->size * camino[k].first, 0, laberinto->size * camino[k].second};
        double limite = world.time().time + 90;
        for (;;) {
            ASSERT_LT(world.time().time, limite) << "stuck on the way to cell " << camino[k].first << "," << camino[k].second;
            Vec3 d = meta - warrior->transform().position();
            d.y = 0;
            if (d.length() < 0.4f) break;
            d = d * (1.0f / d.length());
            in.setAxis("Horizontal", d.x);
            in.setAxis("Vertical", d.z);
            world.step(kFrame);
            if (world.time().frameCount % 25 == 0) {
                std::vector<GameObject*> todos = DelPool();
                for (auto* b : world.findObjectsOfType<gatefall::SpawnEnemy>())
                    for (auto& e : b->listDatosUnidades) todos.push_back(e.get());
                for (auto* e : Vivos(todos))
                    if (!e->entrada) Rematar(*e);
            }
        }
    }
    in.setAxis("Horizontal", 0);
    in.setAxis("Vertical", 0);
    // On the boss's spot: the boss has come; it falls.
    for (int i = 0; i < 50 * 10 && lines("boss fight over") == 0; ++i) {
        world.step(kFrame);
        if (i % 25 == 0)
            for (auto* e : Vivos(DelPool()))
                if (!e->entrada) Rematar(*e);
    }
    EXPECT_EQ(rutas, lines("Oleadas cleared")) << "every route block on the way was fought and opened";
    EXPECT_EQ(1, lines("Jefe boss fight over"));
    EXPECT_EQ(1, lines("map 2 unlocked")) << "the boss of the selected map opens the next one";
    const Vec3 p = perro->transform().position();
    EXPECT_GT(p.y, -0.5f) << "the dog never fell out of the maze";
    EXPECT_LT((p - warrior->transform().position()).length(), 8.0f) << "the dog kept up";
    for (const auto& l : log.lines())
        if (l.level >= engine::LogLevel::Warning) ADD_FAILURE() << l.text;
}

// ---- the campaign's rise ----

// What a land's numbers make of a fight, as one figure: every enemy's health times the
// damage its attack deals a second, summed over what the fight brings.
struct Cifras {
    double ruta[kNiveles];  // a route block's fight at each level
    double vidaRuta[kNiveles];  // the health a route block's waves bring at each level
    double bloquesRuta;         // route blocks a maze of the land lays, on average
    double mision;          // the mission block's waves and its sub-boss
    float jefeVida[kNiveles], jefeDef[kNiveles], jefeGolpe[kNiveles];
    int area;               // cells of the maze's grid
    float pro;              // chance of each trap of a route block
    int guardia;            // enemies of the boss's guard, all waves
};

// The attack record a unit or a boss fights with, as its template has it: the name of its
// first attack object, or of the shot it fires from the effect pool.
std::string RegistroDe(const GameObject& unidad, const gatefall::InstanciarObjPool& efectos) {
    std::vector<const GameObject*> pila{&unidad};
    const gatefall::SpawmProyectiles* disparo = nullptr;
    while (!pila.empty()) {
        const GameObject* o = pila.back();
        pila.pop_back();
        if (o->compareTag("atackEnemy")) return o->name();
        if (!disparo) disparo = o->getComponent<gatefall::SpawmProyectiles>();
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) pila.push_back(it->get());
    }
    const auto k = disparo ? static_cast<std::size_t>(disparo->tipoObj) : efectos.obj.size();
    return k < efectos.obj.size() && efectos.obj[k] ? efectos.obj[k]->gameObject().name() : "";
}

Cifras Medir(const std::string& tierra) {
    engine::World world;
    world.setStore(std::make_unique<engine::MemoryStore>());
    world.setContentDir(Contenido());
    engine::loadSceneList(world);
    world.loadScene(tierra);
    auto* pool = world.findObjectOfType<gatefall::InstanciarPoolEnemies>();
    auto* control = world.findObjectOfType<gatefall::ControladorGame>();
    auto* laberinto = world.findObjectOfType<gatefall::Laberinto>();
    auto* efectos = world.findObjectOfType<gatefall::InstanciarObjPool>();
    EXPECT_TRUE(pool && control && laberinto && efectos) << tierra;
    Cifras c{};
    if (!pool || !control || !laberinto || !efectos) return c;
    // The kinds a route block weighs, and the boss of each level, as the land's blocks have them.
    const std::size_t mezcla =
        laberinto->bloque->gameObject().find("Oleadas")->getComponent<gatefall::SpawnEnemyRamdon>()->enemyIndice.size();
    const std::vector<int> jefes =
        laberinto->bloqueFinal->gameObject().find("Jefe")->getComponent<gatefall::SpawnBoosPorNivel>()->indiceBossNivel;
    EXPECT_EQ(static_cast<std::size_t>(kNiveles), jefes.size()) << tierra;
    if (jefes.size() != static_cast<std::size_t>(kNiveles)) return c;
    auto unidad = [&](int kind) -> gatefall::LogicaEnemigo& {
        return *pool->obj[static_cast<std::size_t>(kind)]->getComponent<gatefall::LogicaEnemigo>();
    };
    auto golpe = [&](int kind) {
        const gatefall::DatosUnidad* d = control->BuscarDatosUnidad(RegistroDe(unidad(kind).gameObject(), *efectos));
        EXPECT_NE(nullptr, d) << tierra << ": no record for " << unidad(kind).gameObject().name();
        return d ? (d->damage + d->damageMax) / 2 * d->multiplicador : 0.0f;
    };
    auto amenaza = [&](int kind) { return unidad(kind).hp * golpe(kind) / unidad(kind).cooldownAtack; };
    // The level table as the route blocks read it.
    for (int nivel = 1; nivel <= kNiveles; ++nivel) {
        gatefall::SpawnEnemyRamdon fila;
        fila.porcentajeDeSpawn.assign(mezcla, 0.0f);
        fila.SpawnNivel(static_cast<float>(nivel));
        double suma = 0;
        for (std::size_t k = 0; k < mezcla; ++k) suma += fila.porcentajeDeSpawn[k] * amenaza(static_cast<int>(k));
        c.ruta[nivel - 1] = fila.numEnemys * fila.numOleadas * suma;
        double vida = 0;
        for (std::size_t k = 0; k < mezcla; ++k) vida += fila.porcentajeDeSpawn[k] * unidad(static_cast<int>(k)).hp;
        c.vidaRuta[nivel - 1] = fila.numEnemys * fila.numOleadas * vida;
        const int jefe = jefes[static_cast<std::size_t>(nivel - 1)];
        c.jefeVida[nivel - 1] = unidad(jefe).hp;
        c.jefeDef[nivel - 1] = unidad(jefe).def;
        c.jefeGolpe[nivel - 1] = golpe(jefe);
    }
    gatefall::SpawnEnemyRamdon sub;
    sub.porcentajeDeSpawn.assign(mezcla, 0.0f);
    sub.SpawnNivel(10);
    auto* mision = laberinto->bloqueMision->gameObject().find("Oleadas")->getComponent<gatefall::SpawnEnemyRamdon>();
    double suma = 0;
    for (std::size_t k = 0; k < mezcla; ++k) suma += sub.porcentajeDeSpawn[k] * amenaza(static_cast<int>(k));
    c.mision = sub.numEnemys * sub.numOleadas * suma + amenaza(mision->subBoos);
    c.area = laberinto->x * laberinto->y;
    // The route is a random walk: its length is weighed over many mazes of the land's grid.
    constexpr int kLaberintos = 4000;
    engine::random().seed(29);
    long bloques = 0;
    for (int i = 0; i < kLaberintos; ++i) {
        laberinto->matrizJuego.assign(static_cast<std::size_t>(laberinto->x),
                                      std::vector<int>(static_cast<std::size_t>(laberinto->y), gatefall::Laberinto::kVacio));
        laberinto->TrazarRuta();
        for (const auto& columna : laberinto->matrizJuego)
            bloques += std::count(columna.begin(), columna.end(), gatefall::Laberinto::kRuta);
    }
    c.bloquesRuta = static_cast<double>(bloques) / kLaberintos;
    c.pro = laberinto->bloque->gameObject().find("Trampas")->getComponent<gatefall::TrampasBloque>()->pro;
    auto* guardia = laberinto->bloqueFinal->gameObject().find("Guardia")->getComponent<gatefall::SpawnEnemy>();
    for (int n : guardia->numeroDeEnemies) c.guardia += n * guardia->numOleadas;
    return c;
}

TEST(Campaign, EachLandIsHarderThanTheOneBeforeAtEveryLevel) {
    const std::vector<std::string> tierras = Tierras();
    ASSERT_GE(tierras.size() * kNiveles, static_cast<std::size_t>(kMapas)) << "every playable map has a land";
    std::vector<Cifras> c;
    for (const std::string& t : tierras) c.push_back(Medir(t));
    for (std::size_t s = 0; s < c.size(); ++s) {
        SCOPED_TRACE(tierras[s]);
        for (int n = 1; n < kNiveles; ++n) {
            EXPECT_LT(c[s].ruta[n - 1], c[s].ruta[n]) << "level " << n + 1 << " outdoes level " << n;
            EXPECT_LT(c[s].jefeVida[n - 1], c[s].jefeVida[n]) << "the boss of level " << n + 1;
        }
        if (s == 0) continue;
        for (int n = 0; n < kNiveles; ++n) {
            EXPECT_LT(c[s - 1].ruta[n], c[s].ruta[n]) << "level " << n + 1 << "'s fights";
            EXPECT_LT(c[s - 1].jefeVida[n], c[s].jefeVida[n]) << "level " << n + 1 << "'s boss";
            EXPECT_LE(c[s - 1].jefeDef[n], c[s].jefeDef[n]) << "level " << n + 1 << "'s boss";
            EXPECT_LT(c[s - 1].jefeGolpe[n], c[s].jefeGolpe[n]) << "level " << n + 1 << "'s boss";
        }
        EXPECT_LT(c[s - 1].mision, c[s].mision);
        EXPECT_LE(c[s - 1].area, c[s].area) << "the maze never shrinks";
        EXPECT_LE(c[s - 1].pro, c[s].pro);
        EXPECT_LE(c[s - 1].guardia, c[s].guardia);
    }
    EXPECT_GE(c.back().area, 3 * c.front().area) << "the last land's maze is far larger than the first's";
}

// A map's route fights as one figure: the health of every enemy its route blocks bring. From
// map to map it rises, or falls back a little where a land begins, but never leaps: a
// player who cleared one map is ready for the next.
TEST(Campaign, TheRoutesHealthRisesSmoothlyFromMapToMap) {
    constexpr double kSalto = 1.3;
    const std::vector<std::string> tierras = Tierras();
    std::vector<double> mapas;
    for (const std::string& t : tierras) {
        const Cifras c = Medir(t);
        for (int n = 0; n < kNiveles && static_cast<int>(mapas.size()) < kMapas; ++n)
            mapas.push_back(c.bloquesRuta * c.vidaRuta[n]);
    }
    ASSERT_EQ(static_cast<std::size_t>(kMapas), mapas.size());
    for (std::size_t m = 1; m < mapas.size(); ++m) {
        const double salto = mapas[m] / mapas[m - 1];
        EXPECT_LE(salto, kSalto) << "map " << m + 1 << " brings " << salto << " times map " << m << "'s health";
        EXPECT_GE(salto, 1 / kSalto) << "map " << m + 1 << " brings " << salto << " times map " << m << "'s health";
    }
    EXPECT_GT(mapas.back(), 4 * mapas.front()) << "the campaign ends far harder than it starts";
}

INSTANTIATE_TEST_SUITE_P(Lands, Tierra, ::testing::ValuesIn(Tierras()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace campaigntest
