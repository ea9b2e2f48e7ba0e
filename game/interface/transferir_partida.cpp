/*
 * Moves the stored saved game out to the platform's file exchange and back. Export finishes within
 * one call. Import has two halves: Importar asks for a file and returns, and a later callback runs
 * Recibir with the text or Rehusar with the reason. Nothing is written to the store until the text
 * has passed ValidarDatos, and a successful import ends by loading the active scene again.
 */
#include "game/interface/transferir_partida.hpp"

#include <stdexcept>

#include "engine/locale/localization.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/file_exchange.hpp"
#include "engine/ui/ui.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/record_text.hpp"

namespace gatefall {

// With no text object bound this does nothing, which is why the callers also write an event for
// each outcome.
void TransferirPartida::Decir(const std::string& key, const std::string& detalle) {
    if (!mensaje) return;
    // A bare text follows the language; one with the platform's own words is written out.
    if (detalle.empty()) mensaje->setKey(key);
    else mensaje->setText(world().system<engine::Localization>().text(key) + "\n" + detalle);
}

void TransferirPartida::Exportar() {
    engine::FileExchange* files = world().files();
    if (!files) {
        Decir("controls.files.none");
        world().event("saved game export: this platform cannot hand over files");
        return;
    }
    // Only an absent key stops the export; a stored text that is empty or does not parse is still
    // offered as it stands.
    std::optional<std::string> text = world().store().get(kClaveDatos);
    if (!text) {
        Decir("controls.export.nothing");
        world().event("saved game export: there is no saved game to export");
        return;
    }
    try {
        // The line returned by offer goes both to the screen and to the event. A failure arrives
        // as std::runtime_error; any other exception type passes through to the caller.
        const std::string line = files->offer(kArchivo, *text);
        Decir("controls.export.done", line);
        world().event("saved game exported (" + std::to_string(text->size()) + " bytes): " + line);
    } catch (const std::runtime_error& e) {
        Decir("controls.export.failed", e.what());
        world().event(std::string("saved game export failed: ") + e.what());
    }
}

void TransferirPartida::Importar() {
    engine::FileExchange* files = world().files();
    if (!files) {
        Decir("controls.files.none");
        world().event("saved game import: this platform cannot take in files");
        return;
    }
    engine::Ref<TransferirPartida> self(this);
    // The answer comes in a later frame, when this screen may be gone.
    const bool asked = files->pick(
        kMaximoDatos, [self](std::string text) {
            if (TransferirPartida* t = self.get()) t->Recibir(text);
        },
        [self](std::string why) {
            if (TransferirPartida* t = self.get()) t->Rehusar(why);
        });
    if (!asked) {
        Decir("controls.import.unavailable");
        world().event("saved game import: no file to import");
        return;
    }
    Decir("controls.import.choose");
}

void TransferirPartida::Rehusar(const std::string& why) {
    Decir("controls.import.unreadable", why);
    world().event("saved game import refused, nothing was changed: " + why);
}

// The order matters: check, back up, store, refresh the live record, reload. Returning at the
// first step leaves both the store and the running scene untouched.
void TransferirPartida::Recibir(const std::string& text) {
    if (std::optional<std::string> why = ValidarDatos(text)) {
        Decir("controls.import.refused", *why);
        world().event("saved game import refused, nothing was changed: " + *why);
        return;
    }
    engine::KeyValueStore& store = world().store();
    std::string previo;
    // Must run before the set below, which overwrites the same key. With an absent or empty record
    // no backup is made and previo stays empty, which the event further down reports as no earlier
    // game.
    if (std::optional<std::string> actual = store.get(kClaveDatos); actual && !actual->empty())
        previo = GuardarBackup(store, *actual);
    store.set(kClaveDatos, text);
    store.flush();
    // The scene's record is the imported one from now on: anything that saves before the
    // scene is built again writes it, never the old one back over it.
    if (GuardarYCargar* datos = GuardarYCargar::Instance.get()) {
        DatosGuardados& registro = *datos;
        DatosGuardados base;
        // The live iconEspada goes into the base handed to LeerDatos, so the reader starts from it
        // and not from a default-constructed one.
        base.iconEspada = registro.iconEspada;
        LecturaDatos lectura = LeerDatos(text, base);
        if (lectura.ok()) registro = std::move(lectura.datos);
    }
    world().event("saved game imported (" + std::to_string(text.size()) + " bytes); " +
                  (previo.empty() ? std::string("there was no saved game before")
                                  : "the saved game it replaced is kept under " + previo));
    world().loadScene(world().activeScene().name());
}

}  // namespace gatefall

// Only the two entry points are bound by name; Recibir and Rehusar are reached through the
// callbacks of pick.
GF_REGISTER_COMPONENT(gatefall::TransferirPartida, "TransferirPartida") {
    using C = gatefall::TransferirPartida;
    t.field("mensaje", &C::mensaje);
    t.op("Exportar", &C::Exportar).op("Importar", &C::Importar);
}
