#pragma once
// The named health bar across the top of the game screen while a boss or a sub-boss
// fights: it finds the one of the names it knows that is up and alive, writes its name
// from the string tables (`boss.NAME`, the object's name in lower case) and fills as its
// health goes, and hides once it has fallen or gone back to its pool.
#include <string>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace gatefall {

class LogicaEnemigo;

class BarraJefe : public engine::Component {
public:
    std::vector<std::string> jefes;           // the objects' names of the bosses it shows
    engine::Ref<engine::GameObject> contenido;  // the bar and its name, shown while one fights
    engine::Ref<engine::Image> relleno;
    engine::Ref<engine::Text> nombre;

    void onStart() override;
    void onUpdate() override;

    // The boss the bar shows, or null while none fights.
    const LogicaEnemigo* Mostrado() const;

private:
    GF_REFLECTED;
    engine::Ref<LogicaEnemigo> jefe_;
    float hastaBuscar_ = 0;

    bool Pelea(const LogicaEnemigo& l) const;
    void Mostrar(bool si);
};

}  // namespace gatefall
