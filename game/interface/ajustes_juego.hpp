#pragma once
// The settings screen, over the menu and over a level's pause: the music and effects
// volumes a tenth at a time, vibration on or off, and the ways to the language choice,
// the controls' layout and the save transfer (screens of their own, opened by its
// buttons). It shows and changes the world's PreferenciasJugador, and each change is
// narrated so a replay tells it.
#include "engine/scene/object.hpp"

namespace engine {
class Text;
}

namespace gatefall {

class AjustesJuego : public engine::Component {
public:
    static constexpr float kPaso = 0.1f;

    engine::Ref<engine::Text> txtMusica;
    engine::Ref<engine::Text> txtEfectos;
    engine::Ref<engine::Text> txtVibracion;

    void SubirMusica();
    void BajarMusica();
    void SubirEfectos();
    void BajarEfectos();
    void CambiarVibracion();

    void onEnable() override;

private:
    void Mostrar();
    void Cambiado(const char* que, float valor);
};

}  // namespace gatefall
