#pragma once
// One map button of the map selection screen. It decides once, when its scene is set up,
// how it looks from the saved progress: a star on completed maps, nothing on the map to
// play next, a padlock (and no clicks) on locked ones. A click opens the start window
// with this map's scene and level.
#include "engine/scene/object.hpp"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace gatefall {

class MapaStart;

class MapaElegible : public engine::Component {
public:
    int numero_de_mapaJugable = 0;
    engine::Ref<engine::Button> btnMapa;
    engine::Ref<engine::Image> imgCandado;
    engine::Ref<engine::Image> imgEstrella;
    engine::Ref<engine::Text> txtNum_Mapa;
    int escena = 0;
    int nivel_de_Mapa = 0;
    engine::Ref<MapaStart> mapaStart;

    void ActualizarTextoNum_Mapa();
    // The progress the buttons show: a campaign beaten (or a record that claims more) shows
    // every map starred, and a record below the first map still opens map 1.
    int Restriccion_Por_Construccion(int numero_mapa) const;
    void Abrir_Ventana_StartGame();

    void onStart() override;
};

}  // namespace gatefall
