/*
 * Plays one-shot effects and moves a scene's music between two layers, through three audio sources
 * set by reflection. The Ejecutar methods set volume and pitch on the shared effects source; the
 * warrior's sounds go through Sonar, which passes a scale with the call and leaves the source
 * alone. CambiarAmbiente and MuteAmbiente undo each other's work through two remembered volumes,
 * where -1 means that nothing is remembered. A source that is not set is skipped in silence.
 */
#include "game/sound/controlador_sonido.hpp"

#include <algorithm>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

engine::Single<ControladorSonido> ControladorSonido::Instance;

namespace {
constexpr float kSubidaAmbiente = 0.1f;  // each fight's music starts this much louder
// The warrior's sounds sit under the enemies' and the level's, which tell of danger.
constexpr float kVolumenEspadazo = 0.55f;
constexpr float kVolumenImpacto = 0.7f;
constexpr float kVolumenCritico = 0.9f;
constexpr float kVolumenDash = 0.6f;
constexpr float kVolumenPocion = 0.8f;
constexpr float kVolumenMonedas = 0.5f;
}  // namespace

void ControladorSonido::onCreate() {
    if (Instance) {
        // The first service created stays; a second takes its whole game object down and returns
        // before it could replace Instance.
        world().destroy(gameObject());
        return;
    }
    Instance = this;
}

// Volume and pitch stay on the source after the call, so a later Sonar plays with whatever was set
// last.
void ControladorSonido::EjecutarSonido(const std::shared_ptr<const engine::AudioClip>& sonido, float volumen, float pitch) {
    engine::AudioSource* efectos = audioSourceEfectos.get();
    if (!efectos) return;
    efectos->setVolume(volumen);
    efectos->setPitch(pitch);
    efectos->playOneShot(sonido);
}

void ControladorSonido::EjecutarSonidoEn(const std::shared_ptr<const engine::AudioClip>& sonido, float volumen,
                                         float pitch, engine::Vec3 donde) {
    engine::AudioSource* efectos = audioSourceEfectos.get();
    if (!efectos) return;
    efectos->setVolume(volumen);
    efectos->setPitch(pitch);
    efectos->playOneShotAt(sonido, donde);
}

void ControladorSonido::Sonar(const std::shared_ptr<const engine::AudioClip>& clip, float escala, const engine::Vec3* donde) {
    engine::AudioSource* efectos = audioSourceEfectos.get();
    // No source or no clip means silence; a null `donde` picks the play without a place.
    if (!efectos || !clip) return;
    if (donde) efectos->playOneShotAt(clip, *donde, escala);
    else efectos->playOneShot(clip, escala);
}

void ControladorSonido::SonarEspadazo(int golpe, engine::Vec3 donde) {
    if (espadazos.empty()) return;
    // Strokes count from 1: anything lower plays the first clip and anything past the end the
    // last, so stroke 3 with two clips plays index 1. The empty check above keeps size() - 1 from
    // wrapping round.
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(std::max(golpe, 1) - 1), espadazos.size() - 1);
    Sonar(espadazos[i], kVolumenEspadazo, &donde);
}

void ControladorSonido::SonarImpacto(engine::Vec3 donde) {
    if (golpes.empty()) return;
    // With three clips the indices run 0, 1, 2, 0; the empty check above keeps the remainder from
    // dividing by zero.
    Sonar(golpes[siguienteGolpe_++ % golpes.size()], kVolumenImpacto, &donde);
}

void ControladorSonido::SonarCritico(engine::Vec3 donde) { Sonar(golpeCritico, kVolumenCritico, &donde); }
void ControladorSonido::SonarDash(engine::Vec3 donde) { Sonar(sonidoDash, kVolumenDash, &donde); }
void ControladorSonido::SonarPocion() { Sonar(sonidoPocion, kVolumenPocion, nullptr); }
void ControladorSonido::SonarMonedas(engine::Vec3 donde) { Sonar(sonidoMonedas, kVolumenMonedas, &donde); }

void ControladorSonido::CambiarAmbiente(const std::shared_ptr<const engine::AudioClip>& pista) {
    engine::AudioSource* ambiente = audioSourceAmbiente.get();
    if (!ambiente) return;
    // After a won fight the music is silent, not quiet: the next fight brings back the
    // volume it was muted at instead of rising a tenth from nothing.
    if (volumenAntesDeMute_ >= 0) {
        ambiente->setVolume(volumenAntesDeMute_);
        volumenAntesDeMute_ = -1;
    } else {
        // Fights that follow each other without a mute add up: 0.5, then 0.6, then 0.7.
        ambiente->setVolume(ambiente->volume() + kSubidaAmbiente);  // the source keeps it within 0..1
    }
    ambiente->setClip(pista);
    ambiente->play();
    // Below 0 means the layer is not sunk yet. Without that test a second fight before a mute
    // would store the 0 set here, and MuteAmbiente would bring the layer back silent.
    if (engine::AudioSource* exploracion = audioSourceExploracion.get(); exploracion && volumenExploracion_ < 0) {
        volumenExploracion_ = exploracion->volume();
        exploracion->setVolume(0);
    }
}

void ControladorSonido::MuteAmbiente() {
    engine::AudioSource* ambiente = audioSourceAmbiente.get();
    if (!ambiente) return;
    // A second mute in a row must not store the 0 set by the first, or the next fight would start
    // silent.
    if (volumenAntesDeMute_ < 0) volumenAntesDeMute_ = ambiente->volume();
    ambiente->setVolume(0);
    if (engine::AudioSource* exploracion = audioSourceExploracion.get(); exploracion && volumenExploracion_ >= 0) {
        exploracion->setVolume(volumenExploracion_);
        volumenExploracion_ = -1;
    }
}

void ControladorSonido::PausarMusica() {
    // Pauses the fight layer alone; the exploration source is not touched.
    if (engine::AudioSource* ambiente = audioSourceAmbiente.get()) ambiente->pause();
}

void ControladorSonido::PlayMusica() {
    if (engine::AudioSource* ambiente = audioSourceAmbiente.get()) ambiente->resume();
}

void ControladorSonido::SetVolumenMusica(float volumen) {
    // Set on the mixer's bus and not on a source, so the volumes remembered by mute and change are
    // not disturbed.
    world().system<engine::AudioMixer>().setBusVolume(engine::AudioMixer::Bus::Music, volumen);
}

void ControladorSonido::SetVolumenEfectos(float volumen) {
    world().system<engine::AudioMixer>().setBusVolume(engine::AudioMixer::Bus::Effects, volumen);
}

float ControladorSonido::VolumenMusica() {
    return world().system<engine::AudioMixer>().busVolume(engine::AudioMixer::Bus::Music);
}

float ControladorSonido::VolumenEfectos() {
    return world().system<engine::AudioMixer>().busVolume(engine::AudioMixer::Bus::Effects);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ControladorSonido, "ControladorSonido") {
    using C = gatefall::ControladorSonido;
    t.field("audioSourceEfectos", &C::audioSourceEfectos).field("audioSourceAmbiente", &C::audioSourceAmbiente);
    t.field("audioSourceExploracion", &C::audioSourceExploracion);
    t.field("espadazos", &C::espadazos).field("golpes", &C::golpes).field("golpeCritico", &C::golpeCritico);
    t.field("sonidoDash", &C::sonidoDash).field("sonidoPocion", &C::sonidoPocion).field("sonidoMonedas", &C::sonidoMonedas);
    t.op("MuteAmbiente", &C::MuteAmbiente).op("PausarMusica", &C::PausarMusica).op("PlayMusica", &C::PlayMusica);
}
