#pragma once
// The banner a cleared level shows over the game screen: how long the level took, the
// enemies beaten, the coins taken and the items found. It counts from the level's start
// by listening to the game's events, comes up once when the boss falls (or its fight is
// over), and goes after a few seconds, taking no touch from the screen's buttons.
#include <string>
#include <vector>

#include "engine/core/event_log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Text;
}

namespace gatefall {

class BannerNivel : public engine::Component {
public:
    engine::Ref<engine::GameObject> contenido;
    engine::Ref<engine::Text> txtTiempo;
    engine::Ref<engine::Text> txtEnemigos;
    engine::Ref<engine::Text> txtMonedas;
    engine::Ref<engine::Text> txtObjetos;
    float segundos = 8;  // how long it stays up

    void onCreate() override;
    void onStart() override;

    // What it counted so far, and whether it has come up.
    int Enemigos() const { return enemigos_; }
    float Monedas() const { return monedas_; }
    int Objetos() const { return objetos_; }
    bool Mostrado() const { return mostrado_; }

    // "m:ss" of whole seconds, an hour or more as "h:mm:ss", at most "99:59:59".
    static std::string Tiempo(double segundos);

private:
    GF_REFLECTED;
    double inicio_ = 0;
    int enemigos_ = 0;
    float monedas_ = 0;
    int objetos_ = 0;
    bool mostrado_ = false;
    std::vector<engine::Subscription> oidos_;

    void Mostrar();
    engine::Routine Ocultar();
};

}  // namespace gatefall
