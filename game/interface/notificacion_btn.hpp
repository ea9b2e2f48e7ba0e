#pragma once
// Notices on the menu's buttons, decided once when the scene is set up: a merge is
// possible, a chest (or the second chest, from map 17 on) can be afforded.
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class NotificacionBtn : public engine::Component {
public:
    static constexpr int kMapasSegundoCofre = 16;  // above this the chests cost more
    static constexpr float kPrecioCofre = 100;
    static constexpr float kPrecioCofreCaro = 200;

    engine::Ref<engine::GameObject> btn1;
    engine::Ref<engine::GameObject> btn2;
    engine::Ref<engine::GameObject> btnTienda;
    engine::Ref<engine::GameObject> btn2cofre;

    void BuscarPromocion();
    void CofreDisponible();

    void onStart() override;

private:
    GF_REFLECTED;
};

}  // namespace gatefall
