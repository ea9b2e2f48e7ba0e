// The dog in a maze of the last land: cut off from the warrior by a wall it finds its
// way round through the open sides, and left far behind it is put beside the warrior
// where the follow camera does not look.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/dog/persegir.hpp"
#include "game/map/maze_map.hpp"
#include "game/map/spawn_boos_por_nivel.hpp"
#include "game/map/spawn_enemy.hpp"
#include "game/map/spawn_enemy_ramdon.hpp"
#include "game/player/camara_seguir.hpp"
#include "game/player/control_personaje.hpp"
#include "tests/support/scenes.hpp"

namespace wayroundtest {

using engine::GameObject;
using engine::Vec3;
using gatefall::MazeMap;

constexpr float kFrame = 1.0f / 60;
constexpr unsigned kSemilla = 11;

// The last land's first level, the warrior standing still on the start block.
class MazeDog : public ::testing::Test {
protected:
    explicit MazeDog(unsigned seed = kSemilla) {
        engine::random().seed(seed);
        world.setStore(std::make_unique<engine::MemoryStore>());
        testsupport::readScenesFrom(world, testsupport::gameContentDir());
        world.loadScene("mictlan");
        stepFor(1);  // the maze is built and everyone lands
        warrior = &gatefall::ControlPersonaje::Instance->gameObject();
        persegir = world.findObjectOfType<gatefall::Persegir>();
        dog = &persegir->gameObject();
        maze.build(world);
        // No fights: the warrior stands where the test puts it.
        for (auto* s : world.findObjectsOfType<gatefall::SpawnEnemyRamdon>()) s->gameObject().setActive(false);
        for (auto* s : world.findObjectsOfType<gatefall::SpawnEnemy>()) s->gameObject().setActive(false);
        for (auto* s : world.findObjectsOfType<gatefall::SpawnBoosPorNivel>()) s->gameObject().setActive(false);
    }

    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    // Puts the dog in the middle of block `c`, at the warrior's height.
    void dogAt(MazeMap::Cell c) {
        const Vec3 p = maze.center(c);
        dog->transform().setPosition({p.x, warrior->transform().position().y, p.z});
    }

    // Two blocks near each other with no straight way between them (the line crosses
    // ground no block covers, so walls), the way from one to the other going round.
    std::optional<std::pair<MazeMap::Cell, MazeMap::Cell>> besideAWall() const {
        for (int x = -10; x <= 10; ++x)
            for (int z = -10; z <= 10; ++z)
                for (int dx = -2; dx <= 2; ++dx)
                    for (int dz = -2; dz <= 2; ++dz) {
                        const MazeMap::Cell a{x, z}, b{x + dx, z + dz};
                        if (!maze.cellAt(maze.center(a)) || !maze.cellAt(maze.center(b)) || a == b) continue;
                        const Vec3 pa = maze.center(a), pb = maze.center(b);
                        bool cortado = false;
                        for (float t = 0; t <= 1; t += 0.05f)
                            cortado = cortado || !maze.cellAt(pa + (pb - pa) * t);
                        if (cortado && maze.route(a, b).size() > 2) return std::pair{a, b};
                    }
        return std::nullopt;
    }

    float apart() const {
        const Vec3 a = dog->transform().position(), b = warrior->transform().position();
        return std::hypot(a.x - b.x, a.z - b.z);
    }

    bool seen(Vec3 p) const {
        const auto* rig = world.findObjectOfType<gatefall::CamaraSeguir>();
        const auto* cam = rig->gameObject().getComponentInChildren<engine::Camera>();
        const engine::Transform& t = cam->transform();
        const Vec3 d = p - t.position();
        const float f = engine::dot(d, t.forward());
        if (f <= 0) return false;
        const float h = std::tan(cam->fieldOfView() * 0.5f * 3.14159265f / 180) * f;
        return std::fabs(engine::dot(d, t.up())) <= h && std::fabs(engine::dot(d, t.right())) <= h * 16 / 9;
    }

    int count(const std::string& text) { return testsupport::narratedCount(world, text); }

    engine::World world;
    GameObject* warrior = nullptr;
    GameObject* dog = nullptr;
    gatefall::Persegir* persegir = nullptr;
    MazeMap maze;
};

TEST_F(MazeDog, BehindAWallItFindsItsWayRoundThroughTheOpenSides) {
    persegir->distanciaLejos = 1000;  // it must walk all the way
    const auto par = besideAWall();
    ASSERT_TRUE(par) << "the maze has two blocks near each other with no straight way between";
    const Vec3 g = maze.center(par->second);
    warrior->transform().setPosition({g.x, warrior->transform().position().y, g.z});
    dogAt(par->first);
    world.step(kFrame);
    ASSERT_GT(apart(), 8);

    stepFor(30);
    EXPECT_LT(apart(), 3) << "it came round to the warrior";
    EXPECT_GE(count("Perro finds a way round"), 1);
    EXPECT_EQ(0, count("Perro catches up with the warrior"));
}

TEST_F(MazeDog, FarBehindItIsPutBesideTheWarriorWhereTheCameraDoesNotLook) {
    const auto inicio = maze.cellAt(warrior->transform().position());
    ASSERT_TRUE(inicio);
    std::optional<MazeMap::Cell> lejos;
    int pasos = 0;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dz = -3; dz <= 3; ++dz) {
            const MazeMap::Cell c{inicio->first + dx, inicio->second + dz};
            if (!maze.cellAt(maze.center(c)) || std::abs(dx) + std::abs(dz) < 2) continue;
            const auto ruta = maze.route(c, *inicio);
            if (static_cast<int>(ruta.size()) > pasos) {
                pasos = static_cast<int>(ruta.size());
                lejos = c;
            }
        }
    ASSERT_TRUE(lejos);
    // Out of sight on the way: the camera looks ahead of the warrior, so the block
    // chosen may be in view; the dog is only put back once it is not.
    dogAt(*lejos);
    ASSERT_GT(apart(), 12);
    if (seen(dog->transform().position())) GTEST_SKIP() << "the far block is in the camera's view";
    world.step(kFrame);
    EXPECT_EQ(1, count("Perro catches up with the warrior"));
    EXPECT_LT(apart(), 8) << "beside the warrior";
    EXPECT_FALSE(seen(dog->transform().position() + Vec3{0, 0.5f, 0})) << "where the camera does not look";
    const auto& fisica = world.system<engine::PhysicsWorld>();
    EXPECT_TRUE(fisica.overlapSphere(dog->transform().position() + Vec3{0, 1.1f, 0}, 0.6f, 1,
                                     engine::QueryTriggers::Ignore)
                    .empty())
        << "not inside a wall";
    stepFor(5);
    EXPECT_LT(apart(), 3) << "and it runs up to the warrior from there";
    EXPECT_EQ(1, count("Perro catches up with the warrior"));
}

}  // namespace wayroundtest
