#pragma once
// The saved game carried out of the game and back in, from a settings screen: Exportar
// hands the stored "datos" text, byte for byte, to the platform's file exchange as
// "gatefall-save.json"; Importar asks it for a file and takes what comes back as the
// command line's `save import` does: checked first (a refused file, or one that cannot
// be read or is far too large, changes nothing and the screen says why), the saved game it replaces kept under "datos.backup.N", then
// stored, and the running scene started again from it. Without a file exchange the
// screen says so. What happened is shown in `mensaje` and narrated.
#include <string>

#include "engine/scene/object.hpp"

namespace engine {
class Text;
}

namespace gatefall {

class TransferirPartida : public engine::Component {
public:
    static constexpr const char* kArchivo = "gatefall-save.json";

    engine::Ref<engine::Text> mensaje;

    void Exportar();
    void Importar();
    // The text of a file the player chose to import.
    void Recibir(const std::string& text);
    // The file the player chose could not be taken in (unreadable, far too large).
    void Rehusar(const std::string& why);

private:
    void Decir(const std::string& key, const std::string& detalle = {});
};

}  // namespace gatefall
