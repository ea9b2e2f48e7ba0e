#pragma once
// The damage formula every receiver applies to an attack record: a random base between
// damage and damageMax, times the multiplier; critical when probCrit beats a roll of
// 0..99, then times dmgCrit / 100; finally less the receiver's defence percent.
namespace gatefall {

class DatosUnidad;

struct DamageRoll {
    float amount = 0;
    bool critico = false;
};

// Draws the base (a real) and then the critical roll (an integer), in that order.
DamageRoll TirarDamage(const DatosUnidad& d, float defPercent);

}  // namespace gatefall
