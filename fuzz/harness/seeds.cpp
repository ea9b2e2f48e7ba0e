/*
 * Supplies the valid starting texts and the extra words for mutation. Saved games come from
 * driving the real save component and copying its stored text after each stage, so they follow the
 * current format; hand-written texts add forms the game does not produce. Item and script seeds
 * mix ordinary entries with legal but unusual spellings.
 */
#include "fuzz/harness/seeds.hpp"

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/record_text.hpp"
#include "game/saved/slot_info.hpp"
#include "tests/support/files.hpp"

namespace gatefall::fuzz {

using testsupport::readFile;

std::vector<std::string> recordSeeds() {
    // Drops log messages while the game objects run, so that preparing seeds does not clutter the
    // test output.
    engine::LogSinkScope quiet([](engine::LogLevel, std::string_view) {});
    std::vector<std::string> out;
    engine::World world;
    GuardarYCargar& g = world.createObject("GuardarYCargar").addComponent<GuardarYCargar>();
    world.step(1 / 60.f);
    // Copies the stored text as it is at that moment, so the order of calls below decides what
    // each seed contains. A missing key gives an empty seed.
    auto stored = [&] { out.push_back(world.store().get(std::string(kClaveDatos)).value_or("")); };
    stored();  // the new game

    g.GuardanItemInventario(SlotInfo(0, "Arma", "Tlahuitolli", 1, 2, "Atk", 30.5f, "Crit Atk", 10, 3));
    // The same item is added twice on purpose, so the save holds two entries with equal content.
    g.GuardanItemInventario(SlotInfo(0, "Arma", "Tlahuitolli", 1, 2, "Atk", 30.5f, "Crit Atk", 10, 3));
    g.GuardanItemInventario(SlotInfo(0, "Helm", "Casco de jaguar", 2, 3, "Def", 4.25f, "HP", 12, 7));
    g.GuardanItemInventario(SlotInfo(0, "CollarXolot", "Collar \"Xólotl\" ñ €", 1, 1, "Atk", 2, "Def", 1, -1));
    g.EquiparItem("Helm", 3);
    g.EquiparItem("CollarXolot", 4);
    g.IndiceLenguaje(1);
    g.addMonedas(0.1f);
    stored();  // items, equipment, language, fractional coins

    // Continues from the state above, so these indices refer to the items already added.
    g.PromoverItemInventario(2, 1);
    g.BorrarItem(0);
    // A fixed time, not the clock, keeps the seed text identical from run to run.
    g.ActualizarTimeAds(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
    g.MapaDesbloqueado(6);
    g.UsarVida();
    g.UsarPocion();
    stored();  // after a promotion, a sale and an advert

    // Texts the game never writes but reads: partial, with unknown keys, with an entry
    // that is not an item, and one laid out by a person.
    out.push_back(R"({"monedas":7.5,"listInventario":[]})");
    out.push_back(R"({"contId":41,"listInventario":[],"lenguajeDefault":true})");
    // The raw literal keeps its backslashes, so the list entry is a string that itself holds JSON,
    // the case mutateJson opens and edits separately.
    out.push_back(R"({"contId":3,"extra":{"a":[1,2]},"listInventario":["{\"id\":2,\"nombre\":\"Tepoztopilli\"}"]})");
    out.push_back(R"({"listInventario":["not an item","{\"id\":1}"],"idArma":1})");
    // The line breaks make mutateJson write its variants of this text indented.
    out.push_back("{\n  \"monedas\": 1e2,\n  \"mapas\": 2.0,\n  \"lastAdTime\": \"01/02/2024 10:00:00\"\n}\n");
    out.push_back("");
    return out;
}

// Items built by ToJson() follow the current writer. The hand-written ones leave fields out, add
// unknown ones, write 2.0 and 1e2 for numbers, or use loose spacing.
std::vector<std::string> itemSeeds() {
    std::vector<std::string> out = {
        SlotInfo(0, "Arma", "Macuahuitl", 1, 1, "Atk", 20, "Crit Atk", 15, 0).ToJson(),
        SlotInfo(7, "Arma", "Tlahuitolli iztli", 3, 2, "Atk", 30.5f, "Crit Atk", 10, 3).ToJson(),
        SlotInfo(12, "Pechera", "Pechera de algodón", 2, 3, "Def", 4.25f, "HP", 12, 7).ToJson(),
        SlotInfo(-1, "CollarXolot", "Collar \"Xólotl\" €", 1, 1, "Atk", 2, "Def", -1.5f, -1).ToJson(),
        R"({"id":3,"nombre":"Tepoztopilli"})",
        R"({"id":4,"type":"Anillo","lvl":2.0,"stat1":1e2,"unknown":[null],"empty":true})",
        "{ \"id\" : 5 ,\n \"type\" : \"Botas\" }",
    };
    return out;
}

std::vector<std::string> inputScriptSeeds() {
    std::vector<std::string> out;
    // The path starts at the source directory, so the test can run from any working directory.
    out.push_back(readFile(std::string(GATEFALL_SOURCE_DIR) + "/tests/scripts/arena-tour.txt"));
    // One script with many spellings: tabs, repeated spaces, a carriage return, an exponent as the
    // time, a signed number, a blank line and a last line without a newline.
    out.push_back(
        "0.5  axis Horizontal 1     # hold a raw keyboard axis\n"
        "1    press Fire1           # a button goes down for one frame\n"
        "1.2  key space\n"
        "2    click Canvas/BtnDash\n"
        "2.5  joystick 0 1\n"
        "2.5\taxis Vertical -1\r\n"
        "3e0  joystick -0.25 +1\n"
        "\n"
        "# only a comment\n"
        "4    press Jump");
    out.push_back("");
    return out;
}

// Command names and targets alongside numbers that are malformed, out of range or just past a
// limit, such as 1.0000001.
std::vector<std::string> inputScriptWords() {
    return {
        "axis", "press", "key", "click", "joystick", "Horizontal", "Vertical", "Jump", "Fire1", "space",
        "Canvas/BtnDash", "Canvas/", "/", "..", "Canvas//BtnDash", "#", "-1", "0", "1", "1.5", "-0", "+1", "+-1",
        "1e309", "1e308", "-1e-320", "nan", "NaN", "inf", "-inf", "infinity", "0x10", "1,5", "1.", ".", ".5", "5.",
        "00", "1e", "e5", "--1", "1e-400", "4.9e-324", "2147483648", "99999999999999999999999", "1.0000001",
        "-1.0000001", "0.9999999999999999999", "1e-7",
    };
}

}  // namespace gatefall::fuzz
