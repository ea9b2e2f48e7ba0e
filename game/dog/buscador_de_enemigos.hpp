#pragma once
// The companion dog's nose: once a second it picks the nearest enemy within its
// detection radius as the target of its Persegir, or the warrior when none is near.
//
// The search goes on while this component is switched off (the dog lying dead), so the
// dog gets up already knowing where the nearest enemy is; it ends with the dog's object.
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class Persegir;

class BuscadorDeEnemigos : public engine::Component {
public:
    engine::Ref<Persegir> persegir;
    std::string tag_Enemigo;  // kept for the designer; the search goes by layer
    float detectionRadius = 0;
    // Bit n selects physics layer n, as a layer mask does.
    int enemyLayer = 0;

    // The endless search: one BuscarEnemigos a second, the first one second from now.
    // While it runs, another call changes nothing.
    void DetectAndDamageEnemies();
    // One search. The nearest enemy collider's object wins; on equal distances the one
    // the overlap query lists later.
    void BuscarEnemigos();

    void onStart() override;
    void onEnable() override;

private:
    GF_REFLECTED;
    // One tick of the search, called as a delayed call so that switching the component
    // off does not end it.
    void SiguienteBusqueda();
    bool iniciado_ = false;
    bool buscando_ = false;
};

}  // namespace gatefall
