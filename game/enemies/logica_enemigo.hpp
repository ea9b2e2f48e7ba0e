#pragma once
// The controller every enemy unit carries. One half is its behaviour: a short entry
// pause, wandering while the warrior is away or dead, running at its target inside the
// chase radius and attacking inside attack range. The other half is what happens to it:
// hits from the warrior's and the dog's attack objects, the blink, stuns with knock-back,
// death with its coins, the sinking corpse and the way back to its pool.
//
// Its condition is a set of plain flags (several can hold at once), read and written by
// the ability components on the same object.
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Animator;
class CapsuleCollider;
class Renderer;
class Rigidbody;
class VisualEffect;
}  // namespace engine

namespace gatefall {

class AutodesTruccion;
class DatosUnidad;
class Embestida;
class HabilidadesEnemy;
class LogicaVida;

class LogicaEnemigo : public engine::Component {
public:
    // Designer settings (and the unit's state), in declaration order.
    bool bossEnemy = false;
    float monedas = 1;
    float hp = 10;
    float def = 0;
    float velRum = 4;
    float velWalk = 1;
    float rotacion = 0;
    float distanciaAtack = 1;
    float cooldownAtack = 1;
    float speedAnimacionMax = 2;
    float impulsoAtack = 1;
    engine::Ref<engine::Rigidbody> rgb;
    engine::Ref<engine::CapsuleCollider> colaider;
    int rutina = 0;
    float cronometro = 0;
    engine::Quat angulo;
    float grado = 0;
    engine::Ref<engine::GameObject> target;
    int distanciaPersecucion = 10;
    bool recibirStun = false;
    float controlSegundos = 0;
    float empuje = 5;
    engine::Ref<engine::Renderer> render;
    std::string blink;
    std::string materialAnt;
    engine::Ref<engine::Animator> animator;
    std::string variableControl;
    std::string triggerControl;
    std::string variableWalk;
    std::string variableAtack;
    std::string variableDead;
    std::string triggerDead;
    float entradaSegundos = 1;
    float deadSegundos = 5;
    std::string armaPlayer;
    bool habilidades = false;
    engine::Ref<HabilidadesEnemy> habilidadesEnemy;
    engine::Ref<engine::VisualEffect> cargaPS;
    engine::Ref<LogicaVida> logicaVida;
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<AutodesTruccion> autodesTruccion;
    bool control = false;
    double startControl = 0;
    bool dead = false;
    bool hundir = false;
    bool entrada = true;
    bool atack = false;
    bool atacando = false;
    bool patruyando = false;
    bool run = false;
    float hpInicial = 0;

    // ---- behaviour ----
    void comportamientoEnemigo();
    // Ends the cooldown of the attack under way when it starts, `cooldownAtack` later; if
    // another attack has begun by then it is left alone (a charge starts a second one of
    // these, which would otherwise cut the next attack's cooldown short).
    engine::Routine atackFinish();
    void terminoAtack(float cooldawn);
    engine::Routine terminoAtackCourrutine(float cooldawn);
    void dashAdelante(float impulso);
    engine::Routine entradaTermino();
    bool getDead() const { return dead; }

    // ---- hits, stun and death ----
    float CacularDamage(const DatosUnidad& datosAtack);
    engine::Routine cambiarColor();
    engine::Routine RegrezarTargetalPlayer(engine::Ref<engine::GameObject> targetTemporal);
    engine::Routine AnimacionHundir();
    engine::Routine deadEnemy();

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    int ataques_ = 0;
    engine::Ref<Embestida> embestida_;  // the unit's charge, if it has one  // attacks started; tells a cooldown which attack it belongs to

    bool Embistiendo() const;
    void Patrullar();
    void Aturdir();
    void Morir();
    // The warrior's object, or null while there is no warrior in the scene.
    engine::GameObject* Guerrero() const;
    void NarrarPersecucion();

    // The target whose chase was last told; cleared by anything else worth telling, so a
    // unit hovering at the edge of its attack range does not tell the same chase each
    // time it steps back in.
    engine::Ref<engine::GameObject> persecucionNarrada_;
};

}  // namespace gatefall
