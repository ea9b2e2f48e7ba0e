#pragma once
// The start window of the map selection screen: a map button opens it with its map, and
// its start button loads the chosen map's scene, if that map is unlocked.
#include "engine/scene/object.hpp"

namespace engine {
class Text;
}

namespace gatefall {

class MapaStart : public engine::Component {
public:
    engine::Ref<engine::GameObject> vtnStartGame;
    engine::Ref<engine::Text> txt_Ventana_Numero_mapa;

    // Chooses the map (level, scene and number) and shows the window with its number.
    void Abrir_Ventana_StartGame(int scena_mapa, int nivel_mapa, int num_mapa);
    // Loads the chosen scene when the saved progress reaches the chosen map; a locked
    // map, or a scene index the game does not have, loads nothing.
    void CambiarEscena();
};

}  // namespace gatefall
