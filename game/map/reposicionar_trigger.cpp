#include "game/map/reposicionar_trigger.hpp"

#include "engine/physics/physics.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/events/number_format.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/up_down_for_spawn.hpp"

namespace gatefall {

namespace {
constexpr float kSobrePuertas = 5;  // height above the gate set at which objects come back

std::string Coordenadas(engine::Vec3 p) {
    return NumberFormat::Pattern(p.x, "0.#") + ", " + NumberFormat::Pattern(p.y, "0.#") + ", " +
           NumberFormat::Pattern(p.z, "0.#");
}
}  // namespace

void ReposicionarTrigger::onTriggerEnter(engine::Collider& other) {
    if (positionCristal && other.gameObject().compareTag("Terreno")) return;
    // Moving a unit's child collider alone would tear it off its unit: the whole body goes,
    // once, however many of its colliders fell in.
    if (!entradas_.Primera(other, world().time().fixedTime)) return;
    engine::GameObject& objeto = EntradaPorCuerpo::Duenio(other);
    if (positionCristal) {
        ControladorGame* game = ControladorGame::Instance.get();
        if (!game || !game->puertas) return;
        Reponer(objeto, game->puertas->transform().position() + engine::Vec3{0, kSobrePuertas, 0});
        return;
    }
    const engine::Vec3 desde = objeto.transform().position();
    for (const engine::Vec3& p : posisiones) {
        if (engine::distance(desde, p) > distncia) continue;
        Reponer(objeto, p);
        return;
    }
}

void ReposicionarTrigger::Reponer(engine::GameObject& objeto, engine::Vec3 punto) {
    objeto.transform().setPosition(punto);
    world().event(objeto.name() + " put back at " + Coordenadas(punto));
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ReposicionarTrigger, "ReposicionarTrigger") {
    using R = gatefall::ReposicionarTrigger;
    t.field("positionCristal", &R::positionCristal).field("posisiones", &R::posisiones).field("distncia", &R::distncia);
}
