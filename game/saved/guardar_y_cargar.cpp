/*
 * Holds the player's progress in memory, reads it from the world's key-value store when the object
 * is created and writes the whole record back after changes. Loading has to come before the
 * new-game check, which relies on what the load found. Inventory entries stay as JSON texts:
 * lookups and edits parse them through one shared walk, then change the list by matching text.
 * Adding an item and granting the starting sword both draw ids from contId and move it on.
 */
#include "game/saved/guardar_y_cargar.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/scene/world.hpp"
#include "game/saved/record_text.hpp"

namespace gatefall {

namespace json = engine::json;
namespace log = engine::log;

engine::Single<GuardarYCargar> GuardarYCargar::Instance;

namespace {
// Bounds the operations keep to, as the tables give them.
constexpr auto kContId = campos::entero(kCamposDatos, &DatosGuardados::contId);
constexpr auto kPociones = campos::entero(kCamposDatos, &DatosGuardados::pocionHP);
constexpr auto kVidas = campos::entero(kCamposDatos, &DatosGuardados::vidas);
constexpr auto kIdItem = campos::entero(kCamposSlotInfo, &SlotInfo::id);
constexpr auto kNivelItem = campos::entero(kCamposSlotInfo, &SlotInfo::lvl);
}  // namespace

void GuardarYCargar::onCreate() {
    // Instance reads null once its scene is unloaded, so the first object of the next scene takes
    // over. A further object in the same scene leaves Instance alone, and still loads the record
    // before it is destroyed.
    const bool segundo = Instance && Instance.get() != this;
    if (!segundo) Instance = this;
    CargarDatos();
    // Last thing: outside a frame the object is freed at once.
    if (segundo) world().destroy(gameObject());
}

void GuardarYCargar::onStart() { RevisarJuegoNuevo(); }

void GuardarYCargar::RevisarJuegoNuevo() {
    if (juegoRevisado_) return;
    // Set before any work, so that of several callers only the first can hand out a sword.
    juegoRevisado_ = true;
    if (!listInventario.empty()) return;
    if (registroLeido_)
        ReponerEspadaInicial();
    else
        NuevoJuego();
}

SlotInfo GuardarYCargar::EspadaInicial(int id) const {
    return SlotInfo(id, "Arma", "Macuahuitl", 1, 1, "Atk", 20, "Crit Atk", 15, iconEspada);
}

void GuardarYCargar::ReponerEspadaInicial() {
    if (!listInventario.empty()) return;
    // The same id rule as a new game's sword: nothing is in use with the list empty.
    const int id = std::max(contId, kIdItem.min);
    // The sum is made in 64 bits and then clamped. With contId 7 the sword gets id 7 and contId
    // becomes 8; at INT_MAX the sword gets INT_MAX and contId stays there instead of overflowing.
    contId = kContId.acotar(std::int64_t{id} + 1);
    listInventario.push_back(EspadaInicial(id).ToJson());
    idArma = id;
    // A record that never reached the first map (a text the game did not write) would
    // otherwise lock every map.
    if (mapas < 1) mapas = 1;
    GuardarDatos();
}

bool GuardarYCargar::VuelveSiSeQuita(const SlotInfo& item) const {
    // The comparison sword borrows the item's own id, so every field except the id decides. A
    // sword promoted to level 2 no longer matches, nor does one whose icon differs from
    // iconEspada.
    return listInventario.size() == 1 && item == EspadaInicial(item.id);
}

void GuardarYCargar::NuevoJuego() {
    // With the inventory empty and the equip fields cleared no id is in use, so the sword
    // takes contId even at its top (see IdItemNuevo), and is worn by that id.
    idCollarXolot = idCasco = idPecho = idPants = idGuantes = idBotas = idAnillo = idCollar = -1;
    const int id = std::max(contId, kIdItem.min);
    contId = kContId.acotar(std::int64_t{id} + 1);
    listInventario.push_back(EspadaInicial(id).ToJson());
    idArma = id;
    // A language chosen before the first frame stays chosen: the flag says it is, and the
    // next run would otherwise read a chosen language of -1.
    if (!lenguajeDefault) lenguaje = -1;
    mapas = 1;
    pocionHP = 2;
    vidas = 2;
    monedas = 100;

    // An empty inventory may come from a text that could not be read; the player's
    // progress is never written over without a copy to go back to.
    engine::KeyValueStore& store = world().store();
    // The old text is taken from the store because a failed load keeps nothing of it in memory.
    // This must precede GuardarDatos, which replaces that key.
    if (std::optional<std::string> previo = store.get(kClaveDatos); previo && !previo->empty()) {
        std::string key = GuardarBackup(store, *previo);
        store.flush();  // the warning promises a copy: it must be on the disk first
        log::warning("starting a new game over the saved game; the previous text is kept under " + key);
    }
    GuardarDatos();
}

void GuardarYCargar::CargarDatos() {
    std::optional<std::string> text = world().store().get(kClaveDatos);
    if (!text || text->empty()) return;
    // Cleared before parsing, so a later load that fails also counts as unread. An absent or empty
    // text returns earlier and leaves the flag as it was.
    registroLeido_ = false;
    // The record part of this object is passed as a copy: keys absent from the text keep their
    // current values, and a failed read leaves the object untouched.
    LecturaDatos r = LeerDatos(*text, *this);
    if (!r.ok()) {
        log::error("the saved game under \"datos\" cannot be read, nothing of it is loaded: " + r.error);
        return;
    }
    static_cast<DatosGuardados&>(*this) = std::move(r.datos);
    registroLeido_ = true;
}

// The namespace is spelled out because the member functions of the same name hide the free one.
void GuardarYCargar::TextoDatos(std::string& out) const { gatefall::TextoDatos(*this, out); }

std::string GuardarYCargar::TextoDatos() const {
    std::string out;
    TextoDatos(out);
    return out;
}

void GuardarYCargar::GuardarDatos() {
    // TextoDatos appends, so without this the previous save would stay in front of the new text.
    buffer_.clear();
    TextoDatos(buffer_);
    world().store().set(kClaveDatos, buffer_);
}

void GuardarYCargar::MapaDesbloqueado(int nivel) {
    // Progress only rises here: with mapas at 3, a nivel of 2 changes and saves nothing, while 5
    // stores 5.
    if (mapas < nivel) {
        mapas = nivel;
        GuardarDatos();
    }
}

void GuardarYCargar::IndiceLenguaje(int indice) {
    lenguajeDefault = true;
    lenguaje = indice;
    GuardarDatos();
}

void GuardarYCargar::SetPocion(int n) {
    // Adds n to the count instead of replacing it: 3 potions and n = 2 give 5, and a negative n
    // takes potions away.
    pocionHP = kPociones.acotar(std::int64_t{pocionHP} + n);
    GuardarDatos();
}

void GuardarYCargar::GuardarPocion() {
    pocionHP = kPociones.acotar(std::int64_t{pocionHP} + 1);
    GuardarDatos();
}

int GuardarYCargar::GetPocionHp() {
    // Asking for the count also saves, so a change made directly to the public fields is stored by
    // this call too.
    GuardarDatos();
    return pocionHP;
}

void GuardarYCargar::UsarPocion() {
    pocionHP = kPociones.acotar(std::int64_t{pocionHP} - 1);
    GuardarDatos();
}

void GuardarYCargar::GuardarVida() {
    vidas = kVidas.acotar(std::int64_t{vidas} + 1);
    GuardarDatos();
}

void GuardarYCargar::UsarVida() {
    // At zero lives nothing changes and nothing is written.
    if (vidas > 0) {
        vidas -= 1;
        GuardarDatos();
    }
}

void GuardarYCargar::addMonedas(float moneda) {
    if (!std::isfinite(moneda))
        log::warning("addMonedas was given an amount that is not a finite number; the coins are unchanged");
    else
        monedas = campos::acotar(monedas + moneda);
    GuardarDatos();
}

std::string GuardarYCargar::FormatoFecha(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // Rounds down, not towards zero, which matters before the clock's epoch. Half a second before
    // it gives secs = -1 and day = -1, leaving 86399 seconds, so 23:59:59 of the day before.
    const auto secs = floor<seconds>(t);
    const auto day = floor<days>(secs);
    const year_month_day ymd{day};
    const hh_mm_ss hms{secs - day};
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

void GuardarYCargar::ActualizarTimeAds(std::chrono::system_clock::time_point actualTime) {
    lastAdTime = FormatoFecha(actualTime);
    GuardarDatos();
}

// Only the store is emptied. The record in memory stays, and the next GuardarDatos writes it
// again.
void GuardarYCargar::BorrarTodo() { world().store().removeAll(); }

// The visitor receives references into the list and the cache, so it must not change
// listInventario during the walk. Callers copy what they need and edit the list afterwards.
template <class F>
void GuardarYCargar::RecorrerInventario(F&& visit) {
    cache_.Reserve(listInventario.size());
    for (std::size_t i = 0; i < listInventario.size(); ++i) {
        const std::string& text = listInventario[i];
        const ItemTextCache::Entry& e = cache_.Get(text);
        // A bad entry is passed over but stays in the list, so later saves keep its text.
        if (!e.item) {
            log::warning("inventory entry " + std::to_string(i) + " is not an item text, skipped: " + e.error);
            continue;
        }
        visit(text, *e.item);
    }
}

std::optional<SlotInfo> GuardarYCargar::BuscarItem(int id) {
    std::optional<SlotInfo> found;
    RecorrerInventario([&](const std::string&, const SlotInfo& s) {
        if (s.id == id) found = s;
    });
    return found;
}

std::vector<SlotInfo> GuardarYCargar::ItemsInventario() {
    std::vector<SlotInfo> items;
    items.reserve(listInventario.size());
    // Skipped entries leave no gap, so an index here need not be one in listInventario: for item,
    // unreadable text, item, result 1 is list entry 2.
    RecorrerInventario([&](const std::string&, const SlotInfo& s) { items.push_back(s); });
    return items;
}

std::optional<int> GuardarYCargar::IdItemNuevo() {
    std::int64_t siguiente = std::max(contId, kIdItem.min);
    RecorrerInventario([&](const std::string&, const SlotInfo& s) {
        // With contId 5 and items 3 and 9 the result is 10. The 64-bit sum lets a held id of
        // INT_MAX go past the top without overflow, and the test below then refuses it.
        siguiente = std::max(siguiente, std::int64_t{s.id} + 1);
    });
    if (siguiente >= kContId.max) {
        log::warning("no free item id is left (contId is at its top); the item is not added");
        return std::nullopt;
    }
    return static_cast<int>(siguiente);
}

void GuardarYCargar::GuardanItemInventario(const SlotInfo& itemNuevo) {
    // The caller's id is ignored. The lowest valid id stands in while the other fields are
    // checked, and the real one is assigned only once the item is accepted.
    SlotInfo s(kIdItem.min, itemNuevo.type, itemNuevo.nombre, itemNuevo.lvl, itemNuevo.tier, itemNuevo.stat1Name,
               itemNuevo.stat1, itemNuevo.stat2Name, itemNuevo.stat2, itemNuevo.icon);
    // An item the reader would refuse would vanish from the inventory at the next load.
    if (std::optional<std::string> why = campos::Revisar(s, kCamposSlotInfo)) {
        log::warning("the item is not added, it could not be read back: " + *why);
    } else if (std::optional<int> id = IdItemNuevo()) {
        s.id = *id;
        listInventario.insert(listInventario.begin(), s.ToJson());
        contId = kContId.acotar(std::int64_t{*id} + 1);
    }
    GuardarDatos();
}

namespace {
// Removes one entry at most, even when identical texts are present; a text not in the list changes
// nothing.
void quitarPrimero(std::vector<std::string>& list, const std::string& text) {
    auto it = std::find(list.begin(), list.end(), text);
    if (it != list.end()) list.erase(it);
}
}  // namespace

// Merges two items: idRemove is used up, and idPromo moves to the front one level higher under the
// same id, so an equip field naming it still holds. If idRemove is not found, the promotion goes
// ahead without it.
void GuardarYCargar::PromoverItemInventario(int idPromo, int idRemove) {
    std::optional<SlotInfo> promo;
    std::string textoPromo;
    std::optional<std::string> textoRemove;
    RecorrerInventario([&](const std::string& text, const SlotInfo& s) {
        if (s.id == idPromo) {
            promo = s;
            textoPromo = text;
        }
        if (s.id == idRemove) textoRemove = text;
    });
    if (!promo) {
        // Merging into nothing would lose the other item; leave the inventory alone.
        log::warning("no item " + std::to_string(idPromo) + " to promote; the inventory is unchanged");
    } else if (promo->lvl >= kNivelItem.max) {
        // Likewise when the level cannot rise.
        log::warning("item " + std::to_string(idPromo) + " is at the top level and cannot be promoted; the "
                     "inventory is unchanged");
    } else {
        // Removal needs the text as it was found; once lvl is raised, the item's new text would
        // match no entry.
        quitarPrimero(listInventario, textoPromo);
        if (textoRemove) quitarPrimero(listInventario, *textoRemove);
        promo->lvl += 1;
        listInventario.insert(listInventario.begin(), promo->ToJson());
    }
    GuardarDatos();
}

void GuardarYCargar::BorrarItem(int idRemove) {
    std::optional<std::string> texto;
    RecorrerInventario([&](const std::string& text, const SlotInfo& s) {
        // When several entries share the id, the last one is chosen, as in BuscarItem.
        if (s.id == idRemove) texto = text;
    });
    if (texto) quitarPrimero(listInventario, *texto);
    GuardarDatos();
}

void GuardarYCargar::EquiparItem(const std::string& type, int id) {
    // Stays null for a type not listed below, in which case no equip field changes. The id is not
    // looked up in the inventory; -1 stands for nothing worn.
    int GuardarYCargar::*campo = nullptr;
    if (type == "Arma") campo = &GuardarYCargar::idArma;
    else if (type == "Helm") campo = &GuardarYCargar::idCasco;
    else if (type == "Pechera") campo = &GuardarYCargar::idPecho;
    else if (type == "Pants") campo = &GuardarYCargar::idPants;
    else if (type == "Guantes") campo = &GuardarYCargar::idGuantes;
    else if (type == "Botas") campo = &GuardarYCargar::idBotas;
    else if (type == "Anillo") campo = &GuardarYCargar::idAnillo;
    else if (type == "Collar") campo = &GuardarYCargar::idCollar;
    else if (type == "CollarXolot") campo = &GuardarYCargar::idCollarXolot;
    if (campo) this->*campo = id;
    GuardarDatos();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::GuardarYCargar, "GuardarYCargar") {
    using G = gatefall::GuardarYCargar;
    t.field("iconEspada", &G::iconEspada);
    t.op("CargarDatos", &G::CargarDatos);
    t.op("GuardarDatos", &G::GuardarDatos);
    t.op("MapaDesbloqueado", &G::MapaDesbloqueado);
    // Mapas is overloaded as getter and setter, so the cast is needed to pick the setter.
    t.op("Mapas", static_cast<void (G::*)(int)>(&G::Mapas));
    t.op("IndiceLenguaje", &G::IndiceLenguaje);
    t.op("SetPocion", &G::SetPocion);
    t.op("GuardarPocion", &G::GuardarPocion);
    t.op("GetPocionHp", &G::GetPocionHp);
    t.op("UsarPocion", &G::UsarPocion);
    t.op("GuardarVida", &G::GuardarVida);
    t.op("UsarVida", &G::UsarVida);
    t.op("addMonedas", &G::addMonedas);
    t.op("BorrarTodo", &G::BorrarTodo);
    t.op("BorrarItem", &G::BorrarItem);
}
