#pragma once
// The player's layout of the game screen's controls: where each one sits, how big it is
// and how see-through, and whether the joystick floats. Kept in the key-value store
// under "controles" as a small JSON text of its own, apart from the saved game:
//
//   {"version":1,"joystick":"flotante",
//    "controles":{"BtnAtaque":{"x":1700,"y":900,"tamano":120,"opacidad":70}}}
//
// "joystick" is "fijo" or "flotante". A control's x and y are its middle in pixels of
// the game screen's design size (1920 x 1080) from the top-left corner, y down; the
// screen holds a control to its nearer edges, so the layout keeps on a screen of any
// shape. "tamano" is a percentage of the control's own size, "opacidad" of its own
// opacity; both move in steps within bounds, and a control is never wholly invisible.
// Only the controls the player changed are written; the others keep the game screen's
// own place.
#include <array>
#include <map>
#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace gatefall {

inline constexpr std::string_view kClaveControles = "controles";

struct ColocacionControl {
    float x = 0, y = 0;  // the middle, design pixels from the top-left corner, y down
    int tamano = 100;    // percent
    int opacidad = 100;  // percent
    bool operator==(const ColocacionControl&) const = default;
};

class DisenoControles {
public:
    static constexpr int kVersion = 1;
    static constexpr float kAnchoDiseno = 1920, kAltoDiseno = 1080;
    static constexpr int kTamanoMin = 60, kTamanoMax = 150, kPasoTamano = 10;
    static constexpr int kOpacidadMin = 30, kOpacidadMax = 100, kPasoOpacidad = 10;
    // The controls the player may place: the game screen's objects of these names.
    static constexpr std::array<std::string_view, 7> kControles = {
        "Joystick", "BtnAtaque", "BtnDash", "BtnCuadrado", "BtnTriangulo", "BtnCirculo", "BtnPocion"};

    bool joystickFlotante = false;
    std::map<std::string, ColocacionControl, std::less<>> controles;

    bool operator==(const DisenoControles&) const = default;
    // The game screen as it comes: nothing moved and a fixed joystick.
    bool PorDefecto() const { return !joystickFlotante && controles.empty(); }
    const ColocacionControl* Control(std::string_view nombre) const;
    static bool EsControl(std::string_view nombre);

    // Strict: the text must be this form exactly, every number within its bounds, or it
    // gives nothing and says why.
    static struct LecturaControles Leer(std::string_view text);
    // The stored form, compact, controls in name order.
    std::string Texto() const;

    // The stored layout; the default one when none is stored. A text that cannot be read
    // gives the default too, with a warning line, and stays in the store untouched until
    // a new layout is saved over it.
    static DisenoControles Cargar(engine::KeyValueStore& store);
    void Guardar(engine::KeyValueStore& store) const;

    // "Joystick at 220,860 size 120% opacity 70%; BtnDash ...; floating joystick": what a
    // narration line says of it.
    std::string Resumen() const;
};

struct LecturaControles {
    DisenoControles diseno;  // meaningful only when ok()
    std::string error;
    bool ok() const { return error.empty(); }
};

}  // namespace gatefall
