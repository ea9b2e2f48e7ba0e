#pragma once
// The warrior the player steers: walking and turning relative to the camera, the dash,
// taking hits from enemy attack objects, death and revival.
#include <string>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world_local.hpp"

namespace engine {
class Animator;
class Joystick;
class MeshRenderer;
class Rigidbody;
class VisualEffect;
}  // namespace engine

namespace gatefall {

class DatosUnidad;
class HabilidadesPlayer;
class LogicaVida;
class SkinPlayer;
class Vidas;

class ControlPersonaje : public engine::Component {
public:
    static engine::Single<ControlPersonaje> Instance;

    // Designer settings, in declaration order.
    std::vector<engine::Ref<DatosUnidad>> ataquesPlayer;
    engine::Ref<engine::MeshRenderer> espadaObj;
    engine::Ref<engine::MeshRenderer> arcoObj;
    engine::Ref<engine::MeshRenderer> lanzaObj;
    engine::Ref<SkinPlayer> skinPlayer;
    engine::Ref<HabilidadesPlayer> habilidadesPlayer;
    engine::Ref<LogicaVida> logicaVida;
    engine::Ref<Vidas> vidas;
    float cooldawnAtackB = 0;
    float def = 0;
    float distanciaDash = 0;
    float cooldawnDash = 5;
    engine::Ref<engine::VisualEffect> psDash;
    engine::Ref<engine::VisualEffect> psPolvo;
    float cooldawnControl = 0.5f;
    engine::Ref<engine::Rigidbody> rgb;
    float velocidadDeMovimiento = 0;
    float rotacion = 0;
    engine::Ref<engine::Animator> animator;
    std::string variableDash;
    std::string variableMovimiento;
    std::string variableAtackB;
    std::string trigerAtackB;
    std::string variableDead;
    std::string variableVivo;
    std::string triggerControl;
    std::string boolControl;

    // State that other parts of the game read and write directly.
    float velocidadRotacion = 0;
    engine::Ref<engine::GameObject> camara;
    engine::Ref<engine::Joystick> joystick;
    bool estaDead = false;
    bool estaAtacando = false;
    bool puedoDash = true;
    bool invulnerable = false;
    bool controlado = false;
    bool noRotar = false;
    engine::Vec3 movementInput;
    bool salvavidas = true;

    void Dash();
    void move(engine::Vec3 direccion);
    void RotarPersonaje(engine::Vec3 direccion);
    void dashAdelante(float impulso);
    void terminoDash();
    void InicializarStatsPlayer();
    void ParticulaPolvo();
    void AtackSinGiro();
    void ActivarGiro();
    void SetEstaAtacando(bool stado);
    void SetNoRotar(bool stado);
    void dejarDeAtacar();
    bool getEstadoDead() const { return estaDead; }
    float CacularDamage(const DatosUnidad& datosAtack);
    void RevivirPlayer();
    engine::Routine finishControl();
    engine::Routine destroyObjeto(engine::Ref<engine::GameObject> obj, float ss);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine recargaDash();
    bool caminando_ = false;  // for narration: walking in the last physics step
    bool girando_ = false;    // for narration: a turn is under way
};

}  // namespace gatefall
