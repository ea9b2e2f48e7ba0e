#include "game/dog/persegir.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/map/maze_map.hpp"
#include "game/player/camara_seguir.hpp"
#include "game/player/control_personaje.hpp"

namespace gatefall {

namespace {

engine::Quat slerp(engine::Quat a, engine::Quat b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (dot < 0) {  // the shorter way round
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa = 1 - t;
    float wb = t;
    // Nearly equal orientations keep the plain linear weights, because sin(theta) close to 0 would
    // make the divisions unstable; the final normalisation corrects the length.
    if (dot < 0.9995f) {
        const float theta = std::acos(std::min(dot, 1.0f));
        const float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return engine::Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}
        .normalized();
}

// At most `grados` of the remaining turn from `desde` to `hacia`, along the shortest arc.
engine::Quat girarHacia(engine::Quat desde, engine::Quat hacia, float grados) {
    const float resto = engine::angleBetween(desde, hacia);
    if (resto <= grados || resto == 0) return hacia;
    // With 90 degrees left and a step of 2, t is 2/90, so the whole turn takes about 45 calls. The
    // test for 0 above keeps a negative step from dividing by zero.
    return slerp(desde, hacia, std::clamp(grados / resto, 0.0f, 1.0f));
}

constexpr float kAvanceMinimo = 0.5f;   // closer by less than this is no progress
constexpr float kLlegada = 1.5f;        // a point of the way this near is reached
constexpr std::uint32_t kEscenario = 1;  // layer 0: ground, walls, gates, props
constexpr float kRadioPerro = 0.6f;
constexpr float kAlturaPerro = 0.5f;
// The widest screen a phone shows the game on, width over height: what is outside the
// camera's view on it is outside on every screen.
constexpr float kPantallaMasAncha = 21.0f / 9.0f;
constexpr float kMargenVista = 1.15f;  // the dog's own size around the point
// Where the dog reappears, by distance behind the warrior (away from where the camera
// looks) and to its side: beyond the bottom edge of the follow camera's view first.
constexpr float kSitios[][2] = {{6, 0}, {6, 2}, {6, -2}, {5, 3}, {5, -3}, {7.5f, 0}, {4.8f, 0}, {1, 7}, {1, -7}};

float horizontal(engine::Vec3 a, engine::Vec3 b) { return engine::distance(engine::Vec3{a.x, 0, a.z}, engine::Vec3{b.x, 0, b.z}); }

}  // namespace

void Persegir::onStart() {
    if (ControlPersonaje* w = ControlPersonaje::Instance.get()) target = &w->gameObject();
    animator = getComponent<engine::Animator>();
}

void Persegir::onEnable() { Olvidar(); }

void Persegir::Olvidar() {
    camino_.clear();
    mejorDistancia_ = std::numeric_limits<float>::infinity();
    desdeAvance_ = world().time().time;
}

void Persegir::onUpdate() {
    AlcanzarAlGuerrero();
    segir();
    VigilarAvance();
    Rotar();
}

void Persegir::segir() {
    // With nothing to follow (a level without a warrior) the dog waits where it is.
    const bool corre = target && engine::distance(transform().position(), target->transform().position()) >= distanciaIdle;
    if (animator) animator->setBool(variableWalk, corre);
    walk = corre;
    if (!corre && !camino_.empty()) Olvidar();
}

engine::Vec3 Persegir::Destino() const {
    if (!camino_.empty()) return camino_.front();
    return target ? target->transform().position() : transform().position();
}

void Persegir::VigilarAvance() {
    const double ahora = world().time().time;
    if (!walk) {
        mejorDistancia_ = std::numeric_limits<float>::infinity();
        desdeAvance_ = ahora;
        return;
    }
    if (!camino_.empty() && horizontal(transform().position(), camino_.front()) < kLlegada) {
        camino_.erase(camino_.begin());
        mejorDistancia_ = std::numeric_limits<float>::infinity();
        desdeAvance_ = ahora;
    }
    const float d = horizontal(transform().position(), Destino());
    if (d < mejorDistancia_ - kAvanceMinimo) {
        mejorDistancia_ = d;
        desdeAvance_ = ahora;
        return;
    }
    if (ahora - desdeAvance_ < segundosSinAvance) return;
    // Stuck on the way too: the way is worth nothing, look again from here.
    BuscarCamino();
    mejorDistancia_ = std::numeric_limits<float>::infinity();
    desdeAvance_ = ahora;
}

void Persegir::BuscarCamino() {
    camino_.clear();
    if (!target) return;
    MazeMap maze;
    maze.build(world());
    const auto desde = maze.cellAt(transform().position());
    const auto hasta = maze.cellAt(target->transform().position());
    if (!desde || !hasta || *desde == *hasta) return;
    const std::vector<MazeMap::Cell> ruta = maze.route(*desde, *hasta);
    if (ruta.size() < 2) return;
    for (std::size_t i = 1; i < ruta.size(); ++i) camino_.push_back(maze.center(ruta[i]));
    Raise(world(), events::DogState{gameObject().name(), events::DogState::Kind::FindsWayRound});
}

bool Persegir::LoVeLaCamara(engine::Vec3 p) const {
    const CamaraSeguir* rig = world().findObjectOfType<CamaraSeguir>();
    const engine::Camera* camara = rig ? rig->gameObject().getComponentInChildren<engine::Camera>() : nullptr;
    if (!camara) return false;
    const engine::Transform& t = camara->transform();
    const engine::Vec3 d = p - t.position();
    const float delante = engine::dot(d, t.forward());
    if (delante <= camara->nearClip()) return false;
    const float alto = std::tan(camara->fieldOfView() * 0.5f * 3.14159265f / 180.0f) * delante * kMargenVista;
    return std::fabs(engine::dot(d, t.up())) <= alto && std::fabs(engine::dot(d, t.right())) <= alto * kPantallaMasAncha;
}

bool Persegir::SitioLibre(engine::Vec3 desde, engine::Vec3 sitio) const {
    const engine::PhysicsWorld& fisica = world().system<engine::PhysicsWorld>();
    const engine::Vec3 alto{0, kAlturaPerro + kRadioPerro, 0};
    // Ground under it, nothing solid where it stands, and a straight run to the warrior.
    if (!fisica.raycast(sitio + engine::Vec3{0, 3, 0}, {0, -1, 0}, 5, kEscenario, engine::QueryTriggers::Ignore))
        return false;
    if (!fisica.overlapSphere(sitio + alto, kRadioPerro, kEscenario, engine::QueryTriggers::Ignore).empty()) return false;
    const engine::Vec3 tramo = sitio - desde;
    return !fisica.raycast(desde + alto, tramo, tramo.length(), kEscenario, engine::QueryTriggers::Ignore);
}

void Persegir::AlcanzarAlGuerrero() {
    ControlPersonaje* guerrero = ControlPersonaje::Instance.get();
    if (!guerrero || distanciaLejos <= 0) return;
    const engine::Vec3 g = guerrero->transform().position();
    const engine::Vec3 yo = transform().position();
    if (horizontal(yo, g) <= distanciaLejos) return;
    // Seen vanishing would be worse than seen lagging: a dog on screen runs on.
    if (LoVeLaCamara(yo + engine::Vec3{0, kAlturaPerro, 0})) return;

    engine::Vec3 atras{0, 0, -1};
    if (const CamaraSeguir* rig = world().findObjectOfType<CamaraSeguir>())
        if (const engine::Camera* c = rig->gameObject().getComponentInChildren<engine::Camera>()) {
            const engine::Vec3 f = c->transform().forward();
            if (engine::Vec3{f.x, 0, f.z}.sqrLength() > 1e-6f) atras = engine::Vec3{-f.x, 0, -f.z}.normalized();
        }
    const engine::Vec3 lado{atras.z, 0, -atras.x};
    for (const auto& s : kSitios) {
        const engine::Vec3 sitio = g + atras * s[0] + lado * s[1];
        if (LoVeLaCamara(sitio + engine::Vec3{0, kAlturaPerro, 0}) || !SitioLibre(g, sitio)) continue;
        if (rgb) {
            rgb->velocity = {};
            rgb->movePosition(sitio);
        }
        transform().setPosition(sitio);
        Olvidar();
        Raise(world(), events::DogState{gameObject().name(), events::DogState::Kind::CatchesUp});
        return;
    }
}

void Persegir::Rotar() {
    if (!target) return;
    engine::Vec3 dir = Destino() - transform().position();
    dir.y = 0;
    // Straight above or below: no horizontal direction to face, so the facing stays.
    if (dir.sqrLength() == 0) return;
    const engine::Quat nueva = girarHacia(transform().rotation(), engine::Quat::lookRotation(dir), velRotacion);
    if (rgb) rgb->moveRotation(nueva);
    else transform().setRotation(nueva);
}

void Persegir::onFixedUpdate() {
    if (!walk) return;
    // At 3 units per second and a physics step of 0.02 s this is 0.06 units.
    const engine::Vec3 paso = transform().forward() * velRum * world().time().fixedDeltaTime;
    if (rgb) rgb->movePosition(rgb->position() + paso);
    else transform().translate(paso);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Persegir, "Persegir") {
    using P = gatefall::Persegir;
    t.field("target", &P::target).field("rgb", &P::rgb).field("distanciaIdle", &P::distanciaIdle);
    t.field("velRum", &P::velRum).field("velRotacion", &P::velRotacion).field("variableWalk", &P::variableWalk);
    t.field("animator", &P::animator).field("walk", &P::walk);
    t.field("segundosSinAvance", &P::segundosSinAvance).field("distanciaLejos", &P::distanciaLejos);
    t.op("segir", &P::segir).op("Rotar", &P::Rotar);
}
