/*
 * Builds scene and saved-game JSON as text, loads both into an engine world and gives tests short
 * ways to read the result. A test usually makes a record with record(), passes it to open(), then
 * touches slots or calls a screen and reads back texts, slots and saved fields. The scene's
 * components refer to each other by full path, so the names in the builder functions, the paths in
 * their fields and the paths used by the tests must change together. The fixture's world is the
 * state all helpers share, and they work only once a scene is loaded into it.
 */
#pragma once
// A scene with every inventory screen as the game wires them (grids copying the shipped
// empty slot, the sale panel, both equipment screens with pickers, the promotion screen
// with its auto button and notices), and helpers to fill the saved game first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/auto_promocionar.hpp"
#include "game/interface/interfaz_equipar.hpp"
#include "game/interface/interfaz_equipar_perro.hpp"
#include "game/interface/interfaz_items.hpp"
#include "game/interface/interfaz_promocion.hpp"
#include "game/interface/inventario.hpp"
#include "game/interface/monedas_interfaz.hpp"
#include "game/interface/notificacion_btn.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/slot_info.hpp"
#include "tests/support/scenes.hpp"

namespace inventorytest {

// The name is pasted into the JSON unescaped, so it must not contain quotes or backslashes. The
// same holds for the other builders here.
inline std::string text(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Text"}]})";
}

// A grid `name` under `parent` of the given kind, copying the shipped empty slot.
inline std::string grid(const std::string& parent, const std::string& name, const std::string& kind) {
    // References need the full path: parent "Canvas/Items" and name "Grid" give the holder
    // "Canvas/Items/Grid/Holder". The function does not place the object, so the caller must put
    // the text among the children of that same parent.
    const std::string p = parent + "/" + name;
    // Holder starts with no children, so every slot of such a grid is one the grid made itself.
    return R"({"name": ")" + name + R"(", "components": [{"type": "Inventario", "fields": {
        "slotHolder": ")" + p + R"(/Holder", "slotVacio": {"template": "slot_vacio"}, "tipoSlot": ")" + kind + R"("}}],
      "children": [{"name": "Holder", "components": [{"type": "LayoutGroup", "fields": {"direction": "grid"}}]}]})";
}

// Returns bare fields with no braces and no trailing comma, so it has to be the last thing pasted
// into a fields block. Each path ends in a name that summaryTexts creates.
inline std::string summary(const std::string& p) {
    return R"("txtAtack": ")" + p + R"(/Atk", "txtDmgCrit": ")" + p + R"(/DmgCrit", "txtProbCrit": ")" + p +
           R"(/ProbCrit", "txtHp": ")" + p + R"(/Hp", "txtDef": ")" + p + R"(/Def", "txtVel": ")" + p + R"(/Vel")";
}
// The objects that summary() points to. A screen using one needs the other among its children,
// with the same six names.
inline std::string summaryTexts() {
    return text("Atk") + "," + text("DmgCrit") + "," + text("ProbCrit") + "," + text("Hp") + "," + text("Def") + "," +
           text("Vel");
}

// A copy of the same template the grids use, under a fixed name, for slots that a screen refers to
// directly.
inline std::string slotCopy(const std::string& name) { return R"({"template": "slot_vacio", "name": ")" + name + R"("})"; }

inline std::string screensScene() {
    // The two arrays are paired by index: "Casco" and cascoItem give the field "cascoItem":
    // "Canvas/Equipo/Casco". A new piece has to be added to both, and to the loop's count of 8.
    const char* kSlots[] = {"Casco", "Pecho", "Pants", "Guantes", "Botas", "Anillo", "Collar", "Arma"};
    const char* kFields[] = {"cascoItem", "pechoItem", "pantsItem", "guantesItem", "botasItem", "anilloItem", "collarItem", "armaItem"};
    std::string equipSlots, equipFields;
    for (int i = 0; i < 8; ++i) {
        // The trailing commas are kept on purpose, because in both places more JSON follows: the
        // summary texts after the slots and inventarioEquipo after the fields.
        equipSlots += slotCopy(kSlots[i]) + ",";
        equipFields += std::string(R"(")") + kFields[i] + R"(": "Canvas/Equipo/)" + kSlots[i] + R"(",)";
    }
    // Each screen gets a grid of its own kind: Items, Equipo, EquipoXolot or Promocion. The glow,
    // the auto button's effect and the four notices are written inactive and the promotion button
    // not interactable, so a test can see them being switched on.
    return R"({"objects": [
      {"name": "GuardarYCargar", "components": [{"type": "GuardarYCargar", "fields": {"iconEspada": 0}}]},
      {"name": "Sonido", "components": [{"type": "ControladorSonido", "fields": {"audioSourceEfectos": "Sonido/Efectos"}}],
       "children": [{"name": "Efectos", "components": [{"type": "AudioSource", "fields": {"volume": 0.3, "pitch": 2}}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Monedas", "components": [{"type": "Text"}, {"type": "MonedasInterfaz", "fields": {"txtMonedas": "Canvas/Monedas"}}]},
        {"name": "Items", "components": [{"type": "Interfaz_Items", "fields": {
            "itemSelect": "Canvas/Items/Sel", "titulo": "Canvas/Items/Titulo", "estadisticas": "Canvas/Items/Stats",
            "precioItem": "Canvas/Items/Precio", "inventarioItems": "Canvas/Items/Grid", "uiMonedas": "Canvas/Monedas"}}],
         "children": [)" + slotCopy("Sel") + "," + text("Titulo") + "," + text("Stats") + "," + text("Precio") + "," +
           grid("Canvas/Items", "Grid", "Items") + R"(]},
        {"name": "Equipo", "components": [{"type": "Interfaz_Equipar", "fields": {)" + equipFields +
           R"("inventarioEquipo": "Canvas/Equipo/Picker", )" + summary("Canvas/Equipo") + R"(}}],
         "children": [)" + equipSlots + summaryTexts() + "," + grid("Canvas/Equipo", "Picker", "Equipo") + R"(]},
        {"name": "Perro", "components": [{"type": "Interfaz_EquiparPerro", "fields": {
            "collarXolotItem": "Canvas/Perro/CollarXolot", "inventarioEquipo": "Canvas/Perro/Picker", )" +
           summary("Canvas/Perro") + R"(}}],
         "children": [)" + slotCopy("CollarXolot") + "," + summaryTexts() + "," + grid("Canvas/Perro", "Picker", "EquipoXolot") + R"(]},
        {"name": "Promo", "components": [{"type": "Interfaz_Promocion", "fields": {
            "inventarioPromo": "Canvas/Promo/Grid", "slotUp": "Canvas/Promo/Up", "slotDown": "Canvas/Promo/Down",
            "btnPromocion": "Canvas/Promo/Btn", "brillo": "Canvas/Promo/Brillo", "audioC": "promocion"}}],
         "children": [)" + slotCopy("Up") + "," + slotCopy("Down") + R"(,
           {"name": "Btn", "components": [{"type": "Button", "fields": {"interactable": false, "onClick": [
               {"target": "Canvas/Promo", "component": "Interfaz_Promocion", "operation": "PromocionarItem"}]}}]},
           {"name": "Brillo", "active": false},
           {"name": "Auto", "components": [
             {"type": "Button", "fields": {"onClick": [{"target": "Canvas/Promo/Auto", "component": "AutoPromocionar",
                                                        "operation": "AsigarItemsAslotsPromocionar"}]}},
             {"type": "AutoPromocionar", "fields": {"btn_Autopromocion": "Canvas/Promo/Auto", "EfectoActivo": "Canvas/Promo/Auto/Efecto"}}],
            "children": [{"name": "Efecto", "active": false}]},
           )" + grid("Canvas/Promo", "Grid", "Promocion") + R"(]},
        {"name": "Avisos", "components": [{"type": "NotificacionBtn", "fields": {"btn1": "Canvas/Avisos/A1",
            "btn2": "Canvas/Avisos/A2", "btnTienda": "Canvas/Avisos/Tienda", "btn2cofre": "Canvas/Avisos/Cofre2"}}],
         "children": [{"name": "A1", "active": false}, {"name": "A2", "active": false},
                      {"name": "Tienda", "active": false}, {"name": "Cofre2", "active": false}]}
      ]}
    ]})";
}

// An item as the catalog would give it.
inline gatefall::SlotInfo item(const std::string& type, const std::string& nombre, int lvl, int tier, float s1, float s2,
                               int icon = 1) {
    // Every item gets id 0 and the stat names S1 and S2. A test that looks items up by id must set
    // the ids itself.
    return gatefall::SlotInfo(0, type, nombre, lvl, tier, "S1", s1, "S2", s2, icon);
}

// Nothing worn but what `extra` names.
inline const std::string kSinEquipo =
    R"("idCasco":-1,"idPecho":-1,"idPants":-1,"idGuantes":-1,"idBotas":-1,"idAnillo":-1,"idCollar":-1,)"
    R"("idCollarXolot":-1)";

// A stored record holding `items` (newest first, ids in order from 0) and `extra` keys.
inline std::string record(std::vector<gatefall::SlotInfo> items, const std::string& extra) {
    // Items are written with the ids they carry; only contId comes from their number, so an item
    // with a higher id needs contId raised by the caller. The extra keys are joined by commas on
    // both sides, so they must not be empty or bring their own outer commas. The worn weapon,
    // idArma, is left to them too.
    std::string out = "{" + kSinEquipo + "," + extra + R"(,"contId":)" + std::to_string(items.size()) + R"(,"listInventario":[)";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        // Each list entry is a JSON string that holds the item's own JSON, not a nested object,
        // hence the second round of quoting.
        engine::json::writeString(out, items[i].ToJson());
    }
    return out + "]}";
}

// The test framework makes a new fixture, and with it a new world and store, for each test. Within
// one test the store survives a second open(), so loops over cases clear it first.
class Screens : public ::testing::Test {
protected:
    // Loads the screens over the stored record `datos` (none: a new game) and lets the
    // grids build themselves.
    void open(const std::string& datos = {}) {
        // The order matters: the scene copies templates from the content directory, and the saved
        // game reads the store once the scene runs.
        world.setContentDir(testsupport::gameContentDir());
        // An empty argument leaves the store as it is, so it means a new game only when nothing
        // was stored before.
        if (!datos.empty()) world.store().set("datos", datos);
        testsupport::loadSceneText(world, "inventario", screensScene());
        run(0.2f);
    }
    void run(float seconds) {
        // Adding a half before the cast rounds to the nearest step, so a product just below a
        // whole number does not lose one. 0.2 seconds make 12 steps.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.step(1 / 60.f);
    }
    // Asks for the instance on each call, so it follows a change of scene. It is not checked for
    // null: a scene with a GuardarYCargar has to be loaded and run first.
    gatefall::GuardarYCargar& datos() { return *gatefall::GuardarYCargar::Instance; }
    template <class T>
    T& at(const std::string& path) {
        // A wrong path throws with the path in the message, so the test fails there and not on a
        // null pointer later. Inactive objects are found too.
        engine::GameObject* o = world.find(path);
        if (!o) throw std::runtime_error("no object " + path);
        T* c = o->getComponent<T>();
        if (!c) throw std::runtime_error("no component at " + path);
        return *c;
    }
    const std::string& shown(const std::string& path) { return at<engine::Text>(path).text(); }
    gatefall::Inventario& grid(const std::string& path) { return at<gatefall::Inventario>(path); }
    // The names and levels of the shown slots of a grid, in display order.
    std::vector<std::string> showing(const std::string& path) {
        // Each entry is the name and the id, as in "Tlahuitolli@1". Only the slot's own active
        // flag counts, so slots of a closed screen are listed as well.
        std::vector<std::string> out;
        for (const auto& s : grid(path).slots())
            if (s && s->gameObject().activeSelf()) out.push_back(s->nombre + "@" + std::to_string(s->id));
        return out;
    }
    // The index runs over all slots, hidden ones included, and one past the end throws.
    gatefall::Slot& slotOf(const std::string& gridPath, std::size_t i) { return *grid(gridPath).slots().at(i); }

    engine::World world;
};

}  // namespace inventorytest
