#include "game/map/spawner_item_por_nivel.hpp"

#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/map/nivel_de_mapa_select.hpp"

namespace gatefall {

namespace {

// A drop is named after its place ("Oro@12_-3"): blocks share their names, and the name
// gives each pickup's button a path of its own, which a click finds it by.
std::string NombreEnSuSitio(const std::string& nombre, engine::Vec3 p) {
    return nombre + "@" + std::to_string(std::lround(p.x)) + "_" + std::to_string(std::lround(p.z));
}

}  // namespace

void SpawnerItemPorNivel::onStart() {
    if (Calcular_Si_Optiene_Item()) SpawnObjeto();
    else if (itemOro) Colocar(*itemOro);
}

bool SpawnerItemPorNivel::Calcular_Si_Optiene_Item() {
    // A level scene played without the menu's selection counts as level 1.
    NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get();
    const int nivel = seleccion ? seleccion->NivelSeleccionado() : 1;
    // Worked out in single precision, as the drop table was tuned: level 9 reaches exactly 1.
    probabilidad_de_SpawnItem = static_cast<float>(nivel) / 10.0f + 0.1f;
    return engine::random().value() <= probabilidad_de_SpawnItem;
}

void SpawnerItemPorNivel::SpawnObjeto() {
    float total = 0;
    for (float peso : probabilidades_Objetos) total += peso;
    float v = engine::random().value() * total;
    // A weight list shorter than the item list leaves the last items out of the draw.
    const std::size_t n = objetos_Posibles.size() < probabilidades_Objetos.size() ? objetos_Posibles.size()
                                                                                   : probabilidades_Objetos.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (v < probabilidades_Objetos[i]) {
            if (objetos_Posibles[i]) Colocar(*objetos_Posibles[i]);
            return;
        }
        v -= probabilidades_Objetos[i];
    }
    // A draw of the very top of the range (v equal to the total) falls past every weight:
    // the spot stays empty, gold included.
}

void SpawnerItemPorNivel::Colocar(const engine::GameObject& plantilla) {
    engine::GameObject& copia =
        world().instantiate(plantilla, transform().position(), transform().rotation(), &gameObject());
    copia.setName(NombreEnSuSitio(plantilla.name(), transform().position()));
    Raise(world(), events::Loot{copia.name(), true});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::SpawnerItemPorNivel, "SpawnerItemPorNivel") {
    using S = gatefall::SpawnerItemPorNivel;
    t.field("objetos_Posibles", &S::objetos_Posibles).field("probabilidades_Objetos", &S::probabilidades_Objetos);
    t.field("itemOro", &S::itemOro).field("probabilidad_de_SpawnItem", &S::probabilidad_de_SpawnItem);
    t.op("SpawnObjeto", &S::SpawnObjeto);
}
