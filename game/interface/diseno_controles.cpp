/*
 * Reads, writes and describes the text form of the controls' layout. Cargar passes the stored text
 * through Leer and falls back to a default layout when there is none or it is refused; Guardar
 * stores what Texto builds. Leer and Texto must agree on keys, words and bounds, because Leer
 * refuses a text holding anything it does not know. Resumen puts the same layout into a readable
 * line with rounded positions, which is not a form Leer accepts.
 */
#include "game/interface/diseno_controles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/input_script.hpp"
#include "engine/storage/kv_store.hpp"

namespace gatefall {

namespace json = engine::json;

namespace {

// These two words are both written by Texto and matched by Leer, so changing one makes layouts
// already stored with it unreadable.
constexpr std::string_view kFijo = "fijo";
constexpr std::string_view kFlotante = "flotante";

// Rounds to the nearest whole number, halves away from zero: 219.5 gives "220".
std::string entero(double d) {
    std::string s;
    json::writeNumber(s, static_cast<std::int64_t>(std::llround(d)));
    return s;
}

// A number between bounds, whole when asked.
bool numero(const json::Value* v, double min, double max, bool enteroPedido, double& out) {
    // A missing key arrives as null and fails like a wrong type. Both bounds are themselves
    // allowed, and `out` is written only on success.
    if (!v || !v->isNumber()) return false;
    const double d = v->asNumber();
    // NaN would slip past both comparisons, which are false for it, so it is ruled out first.
    if (!std::isfinite(d) || d < min || d > max) return false;
    if (enteroPedido && d != std::floor(d)) return false;
    out = d;
    return true;
}

std::string limites(double min, double max) { return entero(min) + " to " + entero(max); }

}  // namespace

bool DisenoControles::EsControl(std::string_view nombre) {
    return std::find(kControles.begin(), kControles.end(), nombre) != kControles.end();
}

const ColocacionControl* DisenoControles::Control(std::string_view nombre) const {
    // The map's transparent comparison finds a string_view without building a string. The pointer
    // returned leads into the map, so it lasts only as long as that entry; null means this layout
    // holds no placement for the control.
    auto it = controles.find(nombre);
    return it == controles.end() ? nullptr : &it->second;
}

LecturaControles DisenoControles::Leer(std::string_view text) {
    LecturaControles r;
    // Every refusal goes through here and leaves its reason in `error`, which is what makes ok()
    // false. By then `diseno` may already hold the controls accepted before the bad one.
    auto refuse = [&r](std::string why) {
        r.error = std::move(why);
        return r;
    };
    json::Value doc;
    try {
        doc = json::parse(text);
    } catch (const json::ParseError& e) {
        return refuse(std::string("not JSON: ") + e.what());
    }
    if (!doc.isObject()) return refuse(std::string("expected a JSON object, found ") + json::typeName(doc.type()));
    for (const auto& [key, value] : doc.asObject())
        if (key != "version" && key != "joystick" && key != "controles")
            return refuse("unknown key \"" + engine::excerpt(key) + "\" (a layout has version, joystick, controles)");
    const json::Value* version = doc.find("version");
    if (!version) return refuse("no \"version\": not a layout of the game's controls");
    if (!version->isIntegral() || version->asNumber() != kVersion)
        return refuse("\"version\" is not " + std::to_string(kVersion) + ", the only layout version this game reads");
    const json::Value* joystick = doc.find("joystick");
    if (!joystick || !joystick->isString() || (joystick->asString() != kFijo && joystick->asString() != kFlotante))
        return refuse("\"joystick\" must be \"fijo\" or \"flotante\"");
    r.diseno.joystickFlotante = joystick->asString() == kFlotante;
    const json::Value* lista = doc.find("controles");
    if (!lista || !lista->isObject()) return refuse("\"controles\" must be an object of the controls placed");
    for (const auto& [nombre, valor] : lista->asObject()) {
        const std::string at = "control \"" + engine::excerpt(nombre) + "\": ";
        if (!EsControl(nombre)) return refuse(at + "no such control on the game screen");
        if (!valor.isObject()) return refuse(at + "expected an object {x, y, tamano, opacidad}");
        for (const auto& [key, v] : valor.asObject())
            if (key != "x" && key != "y" && key != "tamano" && key != "opacidad")
                return refuse(at + "unknown key \"" + engine::excerpt(key) + "\" (a control has x, y, tamano, opacidad)");
        ColocacionControl c;
        // Left unset because each numero call below either fills its variable or ends the reading.
        double x, y, tamano, opacidad;
        if (!numero(valor.find("x"), 0, kAnchoDiseno, false, x))
            return refuse(at + "\"x\" must be a number from " + limites(0, kAnchoDiseno));
        if (!numero(valor.find("y"), 0, kAltoDiseno, false, y))
            return refuse(at + "\"y\" must be a number from " + limites(0, kAltoDiseno));
        // With bounds of 60 and 150, 75 passes while 75.5 and 155 are refused; the step of 10 is
        // not checked here.
        if (!numero(valor.find("tamano"), kTamanoMin, kTamanoMax, true, tamano))
            return refuse(at + "\"tamano\" must be a whole percentage from " + limites(kTamanoMin, kTamanoMax));
        if (!numero(valor.find("opacidad"), kOpacidadMin, kOpacidadMax, true, opacidad))
            return refuse(at + "\"opacidad\" must be a whole percentage from " + limites(kOpacidadMin, kOpacidadMax));
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
        c.tamano = static_cast<int>(tamano);
        c.opacidad = static_cast<int>(opacidad);
        r.diseno.controles[nombre] = c;
    }
    return r;
}

std::string DisenoControles::Texto() const {
    std::string out = "{\"version\":" + std::to_string(kVersion) + ",\"joystick\":";
    json::writeString(out, joystickFlotante ? kFlotante : kFijo);
    out += ",\"controles\":{";
    bool first = true;
    // Values are written as they stand, unchecked: one outside the bounds, such as a tamano of
    // 160, would make Leer refuse the whole text at the next load.
    for (const auto& [nombre, c] : controles) {
        if (!first) out += ',';
        first = false;
        json::writeString(out, nombre);
        out += ":{\"x\":";
        json::writeNumber(out, c.x);
        out += ",\"y\":";
        json::writeNumber(out, c.y);
        out += ",\"tamano\":" + std::to_string(c.tamano) + ",\"opacidad\":" + std::to_string(c.opacidad) + "}";
    }
    out += "}}";
    return out;
}

DisenoControles DisenoControles::Cargar(engine::KeyValueStore& store) {
    std::optional<std::string> text = store.get(kClaveControles);
    if (!text) return {};
    LecturaControles r = Leer(*text);
    if (r.ok()) return std::move(r.diseno);
    engine::log::warning("the controls' layout under \"controles\" cannot be read, the game screen keeps its own "
                         "(the text is kept until a new layout is saved): " + r.error);
    return {};
}

void DisenoControles::Guardar(engine::KeyValueStore& store) const { store.set(kClaveControles, Texto()); }

std::string DisenoControles::Resumen() const {
    std::string out;
    // Goes by kControles and not by the map, so the joystick comes first here, while Texto writes
    // the controls in name order.
    for (std::string_view nombre : kControles) {
        const ColocacionControl* c = Control(nombre);
        if (!c) continue;
        if (!out.empty()) out += "; ";
        out += std::string(nombre) + " at " + entero(c->x) + "," + entero(c->y) + " size " +
               std::to_string(c->tamano) + "% opacity " + std::to_string(c->opacidad) + "%";
    }
    if (joystickFlotante) out += std::string(out.empty() ? "" : "; ") + "floating joystick";
    return out.empty() ? "the game screen's own" : out;
}

}  // namespace gatefall
