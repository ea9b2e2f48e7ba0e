#include "game/sound/controlador_sonido.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

engine::Single<ControladorSonido> ControladorSonido::Instance;

namespace {
constexpr float kSubidaAmbiente = 0.1f;  // each fight's music starts this much louder
}  // namespace

void ControladorSonido::onCreate() {
    if (Instance) {
        world().destroy(gameObject());
        return;
    }
    Instance = this;
}

void ControladorSonido::EjecutarSonido(const std::shared_ptr<const engine::AudioClip>& sonido, float volumen, float pitch) {
    engine::AudioSource* efectos = audioSourceEfectos.get();
    if (!efectos) return;
    efectos->setVolume(volumen);
    efectos->setPitch(pitch);
    efectos->playOneShot(sonido);
}

void ControladorSonido::CambiarAmbiente(const std::shared_ptr<const engine::AudioClip>& pista) {
    engine::AudioSource* ambiente = audioSourceAmbiente.get();
    if (!ambiente) return;
    // After a won fight the music is silent, not quiet: the next fight brings back the
    // volume it was muted at instead of rising a tenth from nothing.
    if (volumenAntesDeMute_ >= 0) {
        ambiente->setVolume(volumenAntesDeMute_);
        volumenAntesDeMute_ = -1;
    } else {
        ambiente->setVolume(ambiente->volume() + kSubidaAmbiente);  // the source keeps it within 0..1
    }
    ambiente->setClip(pista);
    ambiente->play();
}

void ControladorSonido::MuteAmbiente() {
    engine::AudioSource* ambiente = audioSourceAmbiente.get();
    if (!ambiente) return;
    if (volumenAntesDeMute_ < 0) volumenAntesDeMute_ = ambiente->volume();
    ambiente->setVolume(0);
}

void ControladorSonido::PausarMusica() {
    if (engine::AudioSource* ambiente = audioSourceAmbiente.get()) ambiente->pause();
}

void ControladorSonido::PlayMusica() {
    if (engine::AudioSource* ambiente = audioSourceAmbiente.get()) ambiente->resume();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ControladorSonido, "ControladorSonido") {
    using C = gatefall::ControladorSonido;
    t.field("audioSourceEfectos", &C::audioSourceEfectos).field("audioSourceAmbiente", &C::audioSourceAmbiente);
    t.op("MuteAmbiente", &C::MuteAmbiente).op("PausarMusica", &C::PausarMusica).op("PlayMusica", &C::PlayMusica);
}
