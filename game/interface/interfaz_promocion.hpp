#pragma once
// The promotion screen: an item in the upper slot, an equal one (same kind, name and
// level) in the lower slot, and the promote button merges them: the lower item is
// consumed and the upper one gains a level, up to level 10.
#include <memory>
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world_local.hpp"

namespace engine {
class AudioClip;
class Button;
}  // namespace engine

namespace gatefall {

class Inventario;
class Slot;

class Interfaz_Promocion : public engine::Component {
public:
    static engine::Single<Interfaz_Promocion> Instance;
    // Nothing is placed over an upper item of this level, so two items one below it make
    // the highest level.
    static constexpr int kNivelMaximo = 10;

    engine::Ref<Inventario> inventarioPromo;
    engine::Ref<Slot> slotUp;
    engine::Ref<Slot> slotDown;
    engine::Ref<engine::Button> btnPromocion;
    engine::Ref<engine::GameObject> brillo;
    std::shared_ptr<const engine::AudioClip> audioC;

    // A touched item: the lower slot when it matches the upper one, else the upper slot.
    void ActualizarSlots(int id, int icon, int lvl, const std::string& tipo, const std::string& nombre);
    // Merges the two slots' items. Only items still stored as the slots show them are
    // merged: a slot left over from before a sale or another merge promotes nothing.
    void PromocionarItem();

    void onCreate() override;

private:
    GF_REFLECTED;
    void VaciarAbajo();
    void Mostrar(engine::GameObject* o, bool visible);
    void Usable(bool usable);
};

}  // namespace gatefall
