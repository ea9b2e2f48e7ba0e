#pragma once
// The dog's equipment screen: its collar slot and the dog's summary. The dog bites with
// the warrior's attack values, so its attack and critical lines repeat the warrior's
// weapon, ring, necklace, helmet and gloves; its HP and defence come from its collar.
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world_local.hpp"

namespace engine {
class Text;
}

namespace gatefall {

class Slot;

class Interfaz_EquiparPerro : public engine::Component {
public:
    static engine::Single<Interfaz_EquiparPerro> Instance;

    engine::Ref<engine::GameObject> inventarioEquipo;  // the picker panel
    engine::Ref<Slot> collarXolotItem;
    engine::Ref<engine::Text> txtAtack, txtDmgCrit, txtProbCrit, txtHp, txtDef, txtVel;
    float atackMin = 10, atackMax = 13, dmgCrit = 100, probCrit = 0, hp = 50, def = 0, vel = 3.5f;

    void ActualizarInterfazEquipo();
    void ResetStats();
    void resetSlot(Slot* slotI);
    void ActualizarTxtStats();
    void EquiparItem(const std::string& type, int id);
    void DesequiparItem(const std::string& type);

    void onCreate() override;
    void onEnable() override;

private:
    GF_REFLECTED;
};

}  // namespace gatefall
