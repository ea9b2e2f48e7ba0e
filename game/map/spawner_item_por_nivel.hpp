#pragma once
// A spot that drops loot once, the first time it becomes active (a cleared block's reward
// object switches on). The deeper the selected level, the likelier an item is: from one
// in five at level 1 to always at level 9 and beyond; otherwise gold drops instead.
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class SpawnerItemPorNivel : public engine::Component {
public:
    // Designer settings, in declaration order.
    std::vector<engine::Ref<engine::GameObject>> objetos_Posibles;
    std::vector<float> probabilidades_Objetos;  // a weight for each of objetos_Posibles
    engine::Ref<engine::GameObject> itemOro;
    float probabilidad_de_SpawnItem = 1;  // worked out from the level when the spot starts

    bool Calcular_Si_Optiene_Item();
    void SpawnObjeto();

    void onStart() override;

private:
    void Colocar(const engine::GameObject& plantilla);
};

}  // namespace gatefall
