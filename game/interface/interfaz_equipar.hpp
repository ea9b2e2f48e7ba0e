#pragma once
// The warrior's equipment screen: the eight equipment slots, the summary of the stats the
// equipped items give (the table a level uses when it starts), the picker that puts an
// item on and the buttons that take one off.
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world_local.hpp"

namespace engine {
class Text;
}

namespace gatefall {

class Slot;
struct StatsDeEquipo;

class Interfaz_Equipar : public engine::Component {
public:
    static engine::Single<Interfaz_Equipar> Instance;

    engine::Ref<engine::GameObject> inventarioEquipo;  // the picker panel
    engine::Ref<Slot> cascoItem, pechoItem, pantsItem, guantesItem, botasItem, anilloItem, collarItem, armaItem;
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
    void TomarStats(const StatsDeEquipo& s);
    GF_REFLECTED;
};

}  // namespace gatefall
