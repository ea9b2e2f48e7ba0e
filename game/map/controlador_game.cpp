/*
 * Ties a level's saved equipment, warrior, gates and camera together. onCreate claims the single
 * instance, then publishes attack and stat lookups in RegistroDeAtaques and listens for shakes and
 * warrior starts. onStart computes the stats and places the warrior. Stats flow one way:
 * StatsDeEquipo works them out, they are copied into this component's fields, and from there into
 * the warrior's attacks.
 */
#include "game/map/controlador_game.hpp"

#include "engine/animation/animator.hpp"
#include "engine/render/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/render/render.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/registro_de_ataques.hpp"
#include "game/abilities/skin_player.hpp"
#include "game/player/hit_feedback.hpp"
#include "game/events/narration.hpp"
#include "game/map/up_down_for_spawn.hpp"
#include "game/player/control_personaje.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/slot_info.hpp"
#include "game/saved/stats_de_equipo.hpp"

namespace gatefall {

engine::Single<ControladorGame> ControladorGame::Instance;

namespace {
constexpr float kPuertasDebajo = 6.0f;  // the gate set waits this far below its block

void mostrar(const engine::Ref<engine::MeshRenderer>& arma, bool visible) {
    if (arma) arma->gameObject().setActive(visible);
}
}  // namespace

// A second controller destroys its whole game object and returns before touching the registry, so
// the lookups and listeners stay those of the first one.
void ControladorGame::onCreate() {
    if (Instance) {
        world().destroy(gameObject());
        return;
    }
    Instance = this;
    // Held weakly: a unit that looks a blow up after the level is gone finds nothing.
    RegistroDeAtaques& registro = RegistroDeAtaques::Instance.in(world());
    const engine::Ref<ControladorGame> self(this);
    registro.unidad = [self](const std::string& name) { return self ? self->BuscarDatosUnidad(name) : nullptr; };
    registro.player = [self](const std::string& name) { return self ? self->BuscarDatosPlayer(name) : nullptr; };
    // Reads the fields at the moment of the call, so a caller gets the current numbers even after
    // the equipment has changed; with the controller gone it gets an empty optional.
    registro.stats = [self]() -> std::optional<RegistroDeAtaques::StatsPlayer> {
        if (!self) return std::nullopt;
        return RegistroDeAtaques::StatsPlayer{self->hp, self->def, self->vel};
    };
    HitFeedback::In(world());
    // These callbacks hold a bare this, unlike the lookups above, so the subscriptions must not
    // outlive the component; oidos_ keeps them as its own member.
    oidos_.push_back(Listen<events::CameraShake>(world(), [this](const events::CameraShake& e) {
        TemblorCam(e.duration, e.decay, e.amplitude, e.kind);
    }));
    oidos_.push_back(Listen<events::WarriorStarts>(world(), [this](const events::WarriorStarts& e) {
        e.warrior->camara = camara;
    }));
}

void ControladorGame::onStart() {
    // The stats come from the equipment of the new game when this is the first play.
    if (GuardarYCargar* save = GuardarYCargar::Instance.get()) save->RevisarJuegoNuevo();
    ActualizarStatsPlayer();
    // The warrior stands at height 1 and the gate set goes to 1 - 6 = -5, until something else
    // places them.
    PosicionarPlayer({0, 1, 0});
}

// Call again after any equipment change: the results are copies and do not follow the saved data.
// Without a save the numbers come from a default DatosGuardados and an empty callback, so no piece
// is shown on the model.
void ControladorGame::ActualizarStatsPlayer() {
    GuardarYCargar* save = GuardarYCargar::Instance.get();
    ControlPersonaje* warrior = ControlPersonaje::Instance.get();
    SkinPlayer* skin = warrior ? warrior->skinPlayer.get() : nullptr;
    using R = StatsDeEquipo::Ranura;
    // Each worn piece shows on the warrior's model; the weapon also sets the weapon kind.
    const auto puesto = [&](R ranura, const SlotInfo& item) {
        // Handled ahead of the skin check, so the weapon and its animations change even for a
        // warrior without a skin component.
        if (ranura == R::Arma) return ActualizarArmaHabilidades(item);
        if (!skin) return;
        switch (ranura) {
            case R::Casco: skin->ActualizarSkinCasco(item); break;
            case R::Pecho: skin->ActualizarSkinPechera(item); break;
            case R::Guantes: skin->ActualizarSkinGuantes(item); break;
            case R::Pants: skin->ActualizarSkinPants(item); break;
            case R::Botas: skin->ActualizarSkinBotas(item); break;
            default: break;  // the ring and the necklace have no model
        }
    };
    const StatsDeEquipo s = save ? StatsDeEquipo::Calcular(*save, save->ItemsInventario(), puesto)
                                 : StatsDeEquipo::Calcular(DatosGuardados{}, {});
    atackMin = s.atackMin;
    atackMax = s.atackMax;
    dmgCrit = s.dmgCrit;
    probCrit = s.probCrit;
    hp = s.hp;
    def = s.def;
    vel = s.vel;
    // Must follow the assignments above, since it copies the damage and critical fields into each
    // attack.
    ActualizarAtaquesPlayer();
    if (warrior) warrior->InicializarStatsPlayer();
}

// All three weapon objects are hidden first, so exactly the matching one ends up visible. A name
// matching none of the branches leaves the warrior empty-handed, with the animator controller it
// already had.
void ControladorGame::ActualizarArmaHabilidades(const SlotInfo& arma) {
    ControlPersonaje* warrior = ControlPersonaje::Instance.get();
    if (!warrior) return;
    mostrar(warrior->espadaObj, false);
    mostrar(warrior->arcoObj, false);
    mostrar(warrior->lanzaObj, false);
    SkinPlayer* skin = warrior->skinPlayer.get();
    auto usar = [&](const engine::Ref<engine::MeshRenderer>& obj,
                    const std::shared_ptr<const engine::AnimatorController>& set) {
        mostrar(obj, true);
        // A weapon without a controller set in the level keeps the present animations instead of
        // clearing them.
        if (warrior->animator && set) warrior->animator->setController(set);
    };
    const std::string& n = arma.nombre;
    // The match is on the exact item name, and both names of a pair share one object and one
    // controller. Renaming an item in the data means changing it here too.
    if (n == "Macuahuitl" || n == "Macuahuitl iztli") {
        usar(warrior->espadaObj, controllerEspada);
        if (skin) skin->ActualizarSkinEspada(arma);
    } else if (n == "Tlahuitolli" || n == "Tlahuitolli iztli") {
        usar(warrior->arcoObj, controllerArco);
        if (skin) skin->ActualizarSkinArco(arma);
    } else if (n == "Tepoztopilli" || n == "Tepoztopilli iztli") {
        usar(warrior->lanzaObj, controllerLanza);
        if (skin) skin->ActualizarSkinLanza(arma);
    }
}

// Every attack gets the same damage range and critical values, overwriting whatever its own data
// held.
void ControladorGame::ActualizarAtaquesPlayer() {
    ControlPersonaje* warrior = ControlPersonaje::Instance.get();
    if (!warrior) return;
    for (auto& ref : warrior->ataquesPlayer) {
        if (!ref) continue;
        ref->damage = atackMin;
        ref->damageMax = atackMax;
        ref->probCrit = probCrit;
        ref->dmgCrit = dmgCrit;
    }
}

namespace {
// Walks the whole table without stopping early: with the same name at positions 1 and 4, the entry
// at 4 is returned. Empty references are skipped, and no match gives null.
DatosUnidad* buscar(const std::vector<engine::Ref<DatosUnidad>>& tabla, const std::string& name) {
    DatosUnidad* found = nullptr;
    for (auto& ref : tabla)
        if (ref && ref->nombre == name) found = ref.get();  // the last match wins
    return found;
}
}  // namespace

DatosUnidad* ControladorGame::BuscarDatosUnidad(const std::string& name) const { return buscar(ataques, name); }

// Searches the warrior's own attacks, not this level's table, so without a warrior it finds
// nothing.
DatosUnidad* ControladorGame::BuscarDatosPlayer(const std::string& name) const {
    ControlPersonaje* warrior = ControlPersonaje::Instance.get();
    return warrior ? buscar(warrior->ataquesPlayer, name) : nullptr;
}

// The two moves are independent: the gate set follows the position even when there is no warrior.
void ControladorGame::PosicionarPlayer(engine::Vec3 coordenada) {
    if (ControlPersonaje* warrior = ControlPersonaje::Instance.get()) warrior->transform().setPosition(coordenada);
    if (puertas) puertas->transform().setPosition(coordenada - engine::Vec3{0, kPuertasDebajo, 0});
}

void ControladorGame::PuertasEnElBloque(engine::Vec3 posicion) {
    if (!puertas) return;
    // Placed below the block before the routine starts, so the rise begins under the new block and
    // not at the last one.
    puertas->transform().setPosition(posicion - engine::Vec3{0, kPuertasDebajo, 0});
    // Started on the gate component itself, not on this controller.
    puertas->startRoutine(puertas->UpForSpawn());
}

void ControladorGame::PuertasDown() {
    if (puertas) puertas->startRoutine(puertas->DownForSpawn());
}

// The source keeps its settings between shakes, so all four are written each time, before the
// impulse is generated. Kind 1 is an explosion; every other value gives a bump.
void ControladorGame::TemblorCam(float duracion, float duracionDecay, float amplitud, int tipe) {
    if (!impulseSource) return;
    impulseSource->setSustainTime(duracion);
    impulseSource->setDecayTime(duracionDecay);
    impulseSource->setShape(tipe == 1 ? engine::ImpulseShape::Explosion : engine::ImpulseShape::Bump);
    impulseSource->setAmplitudeGain(amplitud);
    impulseSource->generateImpulse();
}

}  // namespace gatefall

// The stat fields are bound along with the references, but ActualizarStatsPlayer overwrites them
// at the start of the level, so values set in data do not last.
GF_REGISTER_COMPONENT(gatefall::ControladorGame, "ControladorGame") {
    using G = gatefall::ControladorGame;
    t.field("ataques", &G::ataques).field("controllerEspada", &G::controllerEspada);
    t.field("controllerArco", &G::controllerArco).field("controllerLanza", &G::controllerLanza);
    t.field("puertas", &G::puertas).field("camara", &G::camara).field("impulseSource", &G::impulseSource);
    t.field("atackMin", &G::atackMin).field("atackMax", &G::atackMax).field("dmgCrit", &G::dmgCrit);
    t.field("probCrit", &G::probCrit).field("hp", &G::hp).field("def", &G::def).field("vel", &G::vel);
    t.op("ActualizarStatsPlayer", &G::ActualizarStatsPlayer).op("ActualizarAtaquesPlayer", &G::ActualizarAtaquesPlayer);
    t.op("PuertasDown", &G::PuertasDown);
}
