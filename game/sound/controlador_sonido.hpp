#pragma once
// The sound service of a scene: one source for sound effects, which may overlap, and one
// for the music of fights, one track at a time. Whatever makes a sound hands its clip here.
#include <memory>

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
    // A fight starts: the music gets 0.1 louder than it stands (at most 1), or after a
    // won fight comes back as loud as it was, and `pista` plays from its beginning.
    void CambiarAmbiente(const std::shared_ptr<const engine::AudioClip>& pista);
    // A fight is won: the music goes silent but runs on; its volume is kept for the next.
    void MuteAmbiente();
    void PausarMusica();
    void PlayMusica();

    void onCreate() override;

private:
    GF_REFLECTED;
    engine::Ref<engine::AudioSource> audioSourceEfectos;
    engine::Ref<engine::AudioSource> audioSourceAmbiente;
    float volumenAntesDeMute_ = -1;  // the music's volume when it was muted; -1 while it is not
};

}  // namespace gatefall
