#pragma once
// A trap volume: whatever walks into it sets off a pooled hazard (and possibly a second
// one at once), at the trap or where the warrior stands, possibly after a delay. A trap
// with its own switch-off fires once and goes out; any other fires on every entry.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/render/ground_warning.hpp"
#include "engine/scene/object.hpp"
#include "engine/core/routine.hpp"
#include "game/abilities/entrada_por_cuerpo.hpp"

namespace gatefall {

class AutoDesactivar;
class AutodesTruccion;

class Trampa : public engine::Component, public engine::GroundWarningSource {
public:
    std::shared_ptr<const engine::AudioClip> audioC;  // null for none
    int tipoObj = 0;
    bool delaySpawn = false;
    float timeDelay = 0.1f;
    bool posicionPlayer = false;
    float posicionYAddPlayer = 0;
    bool segundoObj = false;
    int tipoObj2 = 0;
    bool posicionPlayer2 = false;
    float posicionYAddPlayer2 = 0;
    engine::Ref<AutoDesactivar> autoDesactivar;
    // Layers whose colliders do not set the trap off (the trap's own hazards, projectiles):
    // the engine has no table of layers that may touch, so each trap names its own.
    std::vector<int> capasIgnoradas;

    void SpawnObj(int tipo, engine::Vec3 posicion);
    engine::Routine SpawnDelay(int tipo, engine::Vec3 posicion);

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onDisable() override;

    // A delayed hazard on its way: where it will come and at what game time. Read by
    // whoever shows the player the warning; the trap itself never looks at it.
    struct Aviso {
        engine::Vec3 posicion;
        double llega = 0;
    };
    const std::vector<Aviso>& avisos() const { return avisos_; }
    // Each aviso as a ring on the ground the trap stands on, filling as its hazard comes.
    void groundWarnings(double now, std::vector<engine::GroundWarning>& out) const override;

private:
    bool Ignorada(const engine::Collider& other) const;
    engine::Vec3 Punto(bool enPlayer, float altura) const;
    AutodesTruccion* Sacar(int tipo, engine::Vec3 posicion);
    void Sonar();
    EntradaPorCuerpo entradas_;
    std::vector<Aviso> avisos_;  // oldest first
    std::vector<engine::Ref<AutodesTruccion>> marcas_;  // each aviso's second hazard, if any
};

}  // namespace gatefall
