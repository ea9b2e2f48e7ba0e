#pragma once
// The controller of a playing level: turns the saved equipment into the warrior's
// numbers, looks attack data up by name, places the warrior and the gate set, and
// shakes the camera.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event_log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world_local.hpp"

namespace engine {
class AnimatorController;
class CameraImpulseSource;
}  // namespace engine

namespace gatefall {

class DatosUnidad;
class SlotInfo;
class UpDownForSpawn;

class ControladorGame : public engine::Component {
public:
    static engine::Single<ControladorGame> Instance;

    std::vector<engine::Ref<DatosUnidad>> ataques;
    std::shared_ptr<const engine::AnimatorController> controllerEspada;
    std::shared_ptr<const engine::AnimatorController> controllerArco;
    std::shared_ptr<const engine::AnimatorController> controllerLanza;
    engine::Ref<UpDownForSpawn> puertas;
    engine::Ref<engine::GameObject> camara;
    engine::Ref<engine::CameraImpulseSource> impulseSource;
    float atackMin = 10;
    float atackMax = 13;
    float dmgCrit = 100;
    float probCrit = 0;
    float hp = 50;
    float def = 0;
    float vel = 3.5f;

    float Hp() const { return hp; }
    void Hp(float v) { hp = v; }
    float Def() const { return def; }
    void Def(float v) { def = v; }
    float Vel() const { return vel; }
    void Vel(float v) { vel = v; }

    void ActualizarStatsPlayer();
    void ActualizarArmaHabilidades(const SlotInfo& arma);
    void ActualizarAtaquesPlayer();
    DatosUnidad* BuscarDatosUnidad(const std::string& name) const;
    DatosUnidad* BuscarDatosPlayer(const std::string& name) const;
    void PosicionarPlayer(engine::Vec3 coordenada);
    void PuertasEnElBloque(engine::Vec3 posicion);
    void PuertasDown();
    void TemblorCam(float duracion, float duracionDecay, float amplitud, int tipe);

    void onCreate() override;
    void onStart() override;

private:
    // A blow somewhere in the level shakes the camera; a warrior starting gets the camera.
    std::vector<engine::Subscription> oidos_;
};

}  // namespace gatefall
