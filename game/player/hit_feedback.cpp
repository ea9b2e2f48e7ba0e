/*
 * Turns combat events into particles, floating numbers, camera shakes and a hurt flash. The
 * constructor subscribes four listeners that share a small memory of times: the critical, combo
 * and skill listeners record when they last heard something, and the damage listener reads those
 * records to choose how strong a blow looks. A critical's event therefore has to arrive before the
 * damage event it belongs to, at the same world time.
 */
#include "game/player/hit_feedback.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/effects/particles.hpp"
#include "engine/physics/physics.hpp"
#include "game/events/game_events.hpp"
#include "game/events/narration.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"

namespace gatefall {

namespace {

using engine::Vec3;
using engine::effects::ParticleSystem;
using engine::effects::ScreenPulse;

constexpr const char* kChispas = "golpe_chispas";
constexpr const char* kPolvo = "golpe_polvo";
constexpr const char* kCritico = "golpe_critico";
constexpr const char* kHerida = "herida";
constexpr const char* kMordida = "mordida";
constexpr const char* kGiro = "habilidad_Giro";
constexpr const char* kSlash = "habilidad_SlashProyectil";
constexpr const char* kSlashEstela = "habilidad_SlashProyectil_estela";
constexpr const char* kSol = "habilidad_AreaSol";
constexpr const char* kSolAscuas = "habilidad_AreaSol_ascuas";

// A heavy blow: the combo's last stroke, or one of a skill, shortly after it was struck.
constexpr double kComboVentana = 0.5, kHabilidadVentana = 1.2;

std::string cifra(float amount) {
    char text[32];
    // Whole amounts and those from 10 up show no decimals, the rest show one: 7 gives "7", 7.3
    // gives "7.3" and 12.6 gives "13".
    if (amount >= 10 || amount == std::floor(amount)) std::snprintf(text, sizeof text, "%.0f", static_cast<double>(amount));
    else std::snprintf(text, sizeof text, "%.1f", static_cast<double>(amount));
    return text;
}

Vec3 adelante(const engine::GameObject& o) {
    Vec3 f = o.transform().forward();
    f.y = 0;
    // An object facing straight up or down has no horizontal direction left to normalize, so +Z
    // stands in.
    return f.length() > 1e-4f ? f.normalized() : Vec3{0, 0, 1};
}

}  // namespace

const std::array<const char*, 10>& HitFeedback::EffectNames() {
    static const std::array<const char*, 10> names{kChispas, kPolvo, kCritico,     kHerida, kMordida,
                                                   kGiro,    kSlash, kSlashEstela, kSol,    kSolAscuas};
    return names;
}

Vec3 HitFeedback::PuntoDeContacto(const engine::GameObject& struck, const engine::GameObject& weapon) {
    const Vec3 body = struck.transform().position();
    Vec3 toward = weapon.transform().position() - body;
    toward.y = 0;
    float reach = 0.45f;
    if (auto* cap = struck.getComponent<engine::CapsuleCollider>()) reach = cap->radius;
    // With a radius of 0.5, a body at the origin and a weapon at (3, 2, 4), the flattened
    // direction is (0.6, 0, 0.8) and the result (0.3, 1, 0.4). A weapon straight above or below
    // gives no direction, so the point stays on the body's axis.
    toward = toward.length() > 1e-4f ? toward.normalized() * reach : Vec3{};
    return body + toward + Vec3{0, 1.0f, 0};
}

HitFeedback::HitFeedback(engine::World& world) : world_(world) {
    oidos_.push_back(Listen<events::CriticalText>(world, [this](const events::CriticalText& e) {
        critico_ = e.amount;
        criticoEn_ = world_.time().time;
    }));
    oidos_.push_back(Listen<events::ComboHit>(world, [this](const events::ComboHit& e) {
        golpeCombo_ = e.hit;
        comboEn_ = world_.time().time;
    }));
    oidos_.push_back(Listen<events::Damage>(world, [this](const events::Damage& e) {
        auto& particles = world_.system<ParticleSystem>();
        auto& screen = world_.system<ScreenPulse>();
        const double now = world_.time().time;
        // Times are compared exactly because both come from the world clock; the amount must match
        // too, so a different blow landing at the same time is not taken for the critical.
        const bool critical = criticoEn_ == now && std::fabs(critico_ - e.amount) < 1e-3f;
        const Vec3 up{0, 1, 0};
        if (e.target == events::Blanco::Warrior) {
            particles.emit(kHerida, e.at, up);
            const ControlPersonaje* warrior = ControlPersonaje::Instance.get();
            // At least 1, since it divides below; 100 stands in when there is no warrior or no
            // health component.
            const float full = warrior && warrior->logicaVida ? std::max(1.0f, warrior->logicaVida->vidaMax) : 100.0f;
            // With 100 full health, 10 damage flashes at 0.45 + 0.25 = 0.7, and from 22 up the
            // flash is at its full 1.0.
            screen.hurt(std::clamp(0.45f + 2.5f * e.amount / full, 0.45f, 1.0f));
            if (critical || e.amount >= 0.15f * full) screen.shake(0.08f, 0.18f);
            if (!critical) particles.number(e.at + Vec3{0, 0.6f, 0}, cifra(e.amount), {1.0f, 0.35f, 0.3f, 1}, 0.32f);
            return;
        }
        // The third combo hit counts as heavy for half a second, and a skill makes each blow heavy
        // for 1.2 seconds.
        const bool heavy = critical || (golpeCombo_ == 3 && now - comboEn_ < kComboVentana) ||
                           now - habilidadEn_ < kHabilidadVentana;
        particles.emit(e.target == events::Blanco::Dog ? kMordida : kChispas, e.at, up, heavy ? 1.4f : 1.0f);
        particles.emit(kPolvo, Vec3{e.at.x, e.at.y - 0.9f, e.at.z}, up, heavy ? 1.3f : 1.0f);
        if (critical) particles.emit(kCritico, e.at, up);
        if (heavy) screen.shake(critical ? 0.1f : 0.06f, critical ? 0.2f : 0.14f);
        // A critical has its own large number floating up already.
        if (!critical) particles.number(e.at + Vec3{0, 0.5f, 0}, cifra(e.amount), {1, 1, 1, 1}, heavy ? 0.34f : 0.26f);
    }));
    oidos_.push_back(Listen<events::Skill>(world, [this](const events::Skill& e) {
        // Recorded before the warrior is looked up, so the blows that follow count as heavy even
        // if no effect can be drawn.
        habilidadEn_ = world_.time().time;
        const ControlPersonaje* warrior = ControlPersonaje::Instance.get();
        if (!warrior) return;
        const engine::GameObject& o = warrior->gameObject();
        const Vec3 feet = o.transform().position();
        auto& particles = world_.system<ParticleSystem>();
        const Vec3 ahead = adelante(o);
        // These names must match the ones HabilidadesPlayer raises; another name draws nothing.
        if (e.name == "Giro") {
            particles.emit(kGiro, feet + Vec3{0, 0.9f, 0}, ahead);
        } else if (e.name == "SlashProyectil") {
            particles.emit(kSlash, feet + ahead * 0.8f + Vec3{0, 1.0f, 0}, ahead);
            particles.emit(kSlashEstela, feet + ahead * 0.8f + Vec3{0, 1.0f, 0}, ahead);
        } else if (e.name == "AreaSol") {
            particles.emit(kSol, feet + Vec3{0, 0.1f, 0}, ahead);
            particles.emit(kSolAscuas, feet + Vec3{0, 0.2f, 0}, ahead);
        }
    }));
}

}  // namespace gatefall
