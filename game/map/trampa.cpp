#include "game/map/trampa.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/auto_desactivar.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/events/narration.hpp"
#include "game/player/control_personaje.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

bool Trampa::Ignorada(const engine::Collider& other) const {
    return std::find(capasIgnoradas.begin(), capasIgnoradas.end(), other.layer()) != capasIgnoradas.end();
}

void Trampa::onTriggerExit(engine::Collider& other) {
    if (!Ignorada(other)) entradas_.Sale(other);
}

void Trampa::onTriggerEnter(engine::Collider& other) {
    if (Ignorada(other)) return;
    // One unit walking in is one entry, however many colliders it has.
    if (!entradas_.Entra(other)) return;
    Raise(world(), events::Trap{gameObject().name(), events::Trap::Kind::SetOff, EntradaPorCuerpo::Duenio(other).name()});

    AutodesTruccion* marca = segundoObj ? Sacar(tipoObj2, Punto(posicionPlayer2, posicionYAddPlayer2)) : nullptr;
    // Taken now: a delayed hazard lands where the warrior stood when the trap went off.
    const engine::Vec3 p = Punto(posicionPlayer, posicionYAddPlayer);
    if (delaySpawn) {
        avisos_.push_back({p, world().time().time + timeDelay});
        marcas_.emplace_back(marca);
        startRoutine(SpawnDelay(tipoObj, p));
    }
    else SpawnObj(tipoObj, p);
}

void Trampa::onDisable() {
    entradas_.Olvidar();
    // The hazards still on their way die with the trap's routines: their second hazards
    // (the warning marks) would promise a strike that never comes.
    for (const auto& m : marcas_)
        if (m && m->gameObject().activeSelf()) m->DesactivarObj();
    marcas_.clear();
    avisos_.clear();
}

void Trampa::groundWarnings(double now, std::vector<engine::GroundWarning>& out) const {
    if (avisos_.empty()) return;
    // A hazard at the warrior's feet is a unit's size; one at the trap covers the trap.
    float radius = 1.0f;
    if (auto* box = getComponent<engine::BoxCollider>())
        if (!posicionPlayer) radius = std::max(0.6f, std::max(box->size.x, box->size.z) * 0.5f);
    for (const Aviso& a : avisos_) {
        const float left = static_cast<float>(std::max(0.0, a.llega - now));
        const float u = timeDelay > 0 ? std::clamp(1 - left / timeDelay, 0.0f, 1.0f) : 1.0f;
        // Under a hazard that falls from above, on the ground the trap stands on.
        out.push_back({{a.posicion.x, transform().position().y + 0.06f, a.posicion.z}, radius, u});
    }
}

engine::Routine Trampa::SpawnDelay(int tipo, engine::Vec3 posicion) {
    co_await engine::waitSeconds(timeDelay);
    if (!avisos_.empty()) avisos_.erase(avisos_.begin());
    if (!marcas_.empty()) marcas_.erase(marcas_.begin());
    SpawnObj(tipo, posicion);
}

void Trampa::SpawnObj(int tipo, engine::Vec3 posicion) {
    if (audioC) {
        engine::log::debug("23");
        Sonar();
    }
    Sacar(tipo, posicion);
    if (autoDesactivar) autoDesactivar->DesactivarObj();
}

engine::Vec3 Trampa::Punto(bool enPlayer, float altura) const {
    ControlPersonaje* p = ControlPersonaje::Instance.get();
    if (enPlayer && p) return p->transform().position() + engine::Vec3{0, altura, 0};
    return transform().position();
}

AutodesTruccion* Trampa::Sacar(int tipo, engine::Vec3 posicion) {
    InstanciarObjPool* pool = InstanciarObjPool::Instance.get();
    if (!pool) return nullptr;
    AutodesTruccion* h = pool->OnEnableObjReturn(tipo, posicion, transform().rotation());
    if (h) Raise(world(), events::Trap{gameObject().name(), events::Trap::Kind::Fires, h->gameObject().name()});
    return h;
}

void Trampa::Sonar() {
    if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonidoEn(audioC, 1, 1, transform().position());
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Trampa, "Trampa") {
    using T = gatefall::Trampa;
    t.field("audioC", &T::audioC).field("tipoObj", &T::tipoObj).field("delaySpawn", &T::delaySpawn);
    t.field("timeDelay", &T::timeDelay).field("posicionPlayer", &T::posicionPlayer);
    t.field("posicionYAddPlayer", &T::posicionYAddPlayer).field("segundoObj", &T::segundoObj);
    t.field("tipoObj2", &T::tipoObj2).field("posicionPlayer2", &T::posicionPlayer2);
    t.field("posicionYAddPlayer2", &T::posicionYAddPlayer2).field("autoDesactivar", &T::autoDesactivar);
    t.field("capasIgnoradas", &T::capasIgnoradas);
}
