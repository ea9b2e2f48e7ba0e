#include "game/abilities/auto_apuntar.hpp"

#include <cstdint>

#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/giro.hpp"
#include "game/events/narration.hpp"

namespace gatefall {

void AutoApuntar::OnAutoApuntar() {
    const engine::Vec3 centro = transform().position();
    // The query reaches one unit less than the aim, so a candidate must both touch the
    // smaller sphere and stand within the full reach.
    world().system<engine::PhysicsWorld>().overlapSphere(centro, maxDistancia - 1, encontrados_,
                                                         static_cast<std::uint32_t>(enemyLayer));
    engine::GameObject* mejor = nullptr;
    float mejorDistancia = maxDistancia;
    for (engine::Collider* c : encontrados_) {
        engine::GameObject& o = c->gameObject();
        if (&o == &gameObject() || !o.compareTag(enemyTag)) continue;
        const float d = engine::distance(centro, o.transform().position());
        if (d <= mejorDistancia) {  // equal distances: the later one wins
            mejor = &o;
            mejorDistancia = d;
        }
    }
    encontrados_.clear();
    if (!mejor || !rgb) return;
    engine::Transform& t = rgb->transform();
    const engine::Quat hacia = Giro::MirarHorizontal(centro, mejor->transform().position(), t.rotation());
    t.setRotation(hacia);
    rgb->moveRotation(hacia);  // so a turn asked earlier this step does not undo it
    Raise(world(), events::Aim{gameObject().name(), mejor->name()});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::AutoApuntar, "AutoApuntar") {
    using A = gatefall::AutoApuntar;
    t.field("enemyLayer", &A::enemyLayer).field("enemyTag", &A::enemyTag).field("maxDistancia", &A::maxDistancia);
    t.field("rgb", &A::rgb);
    t.op("OnAutoApuntar", &A::OnAutoApuntar);
}
