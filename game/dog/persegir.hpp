#pragma once
// The companion dog's legs: it runs after one target (the warrior, or the enemy chosen
// by BuscadorDeEnemigos), stops when close enough and keeps turning to face it.
//
// Running straight at its target leaves it against a wall whenever the target is behind
// one. So a dog that has come no closer for `segundosSinAvance` follows the maze's open
// sides, block by block, to the target's block; and a dog left farther than
// `distanciaLejos` from the warrior (fallen behind, or cut off by the gates) is put
// beside the warrior where the camera does not see it, as if it had run up from behind.
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace gatefall {

class Persegir : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;  // the warrior at start, then the search's choice
    engine::Ref<engine::Rigidbody> rgb;
    float distanciaIdle = 2;  // stands when closer than this
    float velRum = 3;         // units per second
    float velRotacion = 2;    // degrees per frame, not scaled by time
    std::string variableWalk;
    engine::Ref<engine::Animator> animator;  // the one on the dog's own object, found at start
    bool walk = false;
    float segundosSinAvance = 2;
    float distanciaLejos = 12;

    // Run or stand, by the distance to the target. Every frame.
    void segir();
    // Turn toward the target's horizontal direction by at most velRotacion. Every frame.
    void Rotar();

    void onStart() override;
    void onEnable() override;
    void onUpdate() override;
    void onFixedUpdate() override;

    // The blocks' centres the dog is running through to reach its target; empty while it
    // runs straight at it.
    const std::vector<engine::Vec3>& camino() const { return camino_; }

private:
    // Where the dog heads now: the next point of its way, or its target.
    engine::Vec3 Destino() const;
    void VigilarAvance();
    void BuscarCamino();
    void AlcanzarAlGuerrero();
    bool LoVeLaCamara(engine::Vec3 p) const;
    bool SitioLibre(engine::Vec3 desde, engine::Vec3 sitio) const;
    void Olvidar();

    std::vector<engine::Vec3> camino_;
    float mejorDistancia_ = std::numeric_limits<float>::infinity();
    double desdeAvance_ = 0;  // game time of the last step closer
};

}  // namespace gatefall
