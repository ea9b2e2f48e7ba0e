#pragma once
// The sound service of a scene: one source for sound effects, which may overlap, and one
// for the music of fights, one track at a time. Whatever makes a sound hands its clip here.
// A level's music has two layers: the exploration layer (audioSourceExploracion) sounds
// between fights and sinks while the fight layer plays; each source's fade time makes the
// change a cross-fade.
// The warrior's own actions (the combo's strokes, its hits, the dash, a potion, coins) are
// heard through the clips the service names for them; a clip left null is silent.
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world_local.hpp"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace gatefall {

class ControladorSonido : public engine::Component {
public:
    static engine::Single<ControladorSonido> Instance;

    // Sets the effects source's volume and pitch, then plays `sonido` once over whatever
    // is still sounding on it.
    void EjecutarSonido(const std::shared_ptr<const engine::AudioClip>& sonido, float volumen, float pitch);
    // The same, heard from `donde` in the world (panned and quieter with distance from the
    // camera) rather than from straight ahead.
    void EjecutarSonidoEn(const std::shared_ptr<const engine::AudioClip>& sonido, float volumen, float pitch,
                          engine::Vec3 donde);
    // A fight starts: the music gets 0.1 louder than it stands (at most 1), or after a
    // won fight comes back as loud as it was, and `pista` plays from its beginning; the
    // exploration layer sinks to silence under it.
    void CambiarAmbiente(const std::shared_ptr<const engine::AudioClip>& pista);
    // A fight is won: the music goes silent but runs on; its volume is kept for the next.
    // The exploration layer comes back as loud as it was.
    void MuteAmbiente();
    void PausarMusica();
    void PlayMusica();

    // The player's music and effects volumes, 0..1 (the mixer's buses; music and ambience
    // are on the music bus). They hold for the world, whichever scene is loaded.
    void SetVolumenMusica(float volumen);
    void SetVolumenEfectos(float volumen);
    float VolumenMusica();
    float VolumenEfectos();

    // The warrior's actions, each heard from where it happens at its own share of the
    // effects' volume (the source's volume is left as it is, for the voices sounding).
    // `golpe` is the combo's stroke, 1 to 3.
    void SonarEspadazo(int golpe, engine::Vec3 donde);
    // A blow of the warrior's side lands; a critical one rings besides.
    void SonarImpacto(engine::Vec3 donde);
    void SonarCritico(engine::Vec3 donde);
    void SonarDash(engine::Vec3 donde);
    void SonarPocion();
    void SonarMonedas(engine::Vec3 donde);

    void onCreate() override;

private:
    GF_REFLECTED;
    engine::Ref<engine::AudioSource> audioSourceEfectos;
    engine::Ref<engine::AudioSource> audioSourceAmbiente;
    engine::Ref<engine::AudioSource> audioSourceExploracion;
    float volumenAntesDeMute_ = -1;  // the music's volume when it was muted; -1 while it is not
    float volumenExploracion_ = -1;  // the exploration layer's volume while it sinks; -1 while it sounds

    void Sonar(const std::shared_ptr<const engine::AudioClip>& clip, float escala, const engine::Vec3* donde);
    std::vector<std::shared_ptr<const engine::AudioClip>> espadazos;
    std::vector<std::shared_ptr<const engine::AudioClip>> golpes;
    std::shared_ptr<const engine::AudioClip> golpeCritico;
    std::shared_ptr<const engine::AudioClip> sonidoDash;
    std::shared_ptr<const engine::AudioClip> sonidoPocion;
    std::shared_ptr<const engine::AudioClip> sonidoMonedas;
    std::size_t siguienteGolpe_ = 0;  // hits take turns through `golpes`
};

}  // namespace gatefall
