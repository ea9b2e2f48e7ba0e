/*
 * Rolls one hit, drawing twice from the engine's shared random generator.
 */
#include "game/abilities/damage_roll.hpp"

#include "engine/core/random.hpp"
#include "game/abilities/datos_unidad.hpp"

namespace gatefall {

DamageRoll TirarDamage(const DatosUnidad& d, float defPercent) {
    const float base = engine::random().range(d.damage, d.damageMax) * d.multiplicador;
    const int roll = engine::random().range(0, 100);
    DamageRoll r;
    // A probCrit of 0 never crits and 100 always does.
    r.critico = d.probCrit > static_cast<float>(roll);
    const float dmg = r.critico ? base * d.dmgCrit / 100.0f : base;
    // Base 10 with dmgCrit 150 gives 15; a defPercent of 20 leaves 12.
    r.amount = dmg - dmg * defPercent / 100.0f;
    return r;
}

}  // namespace gatefall
