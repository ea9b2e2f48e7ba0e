// The saved game carried out and back in from the settings screen, through a file
// exchange the test holds: exported byte for byte, a refused file changing nothing, an
// accepted one keeping the old record as a backup and starting the menu again from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/file_exchange.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/record_text.hpp"
#include "tests/support/files.hpp"

namespace savetransfertest {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60;

// Remembers what it is offered; a pick waits until the test hands the file over.
class FakeExchange : public engine::FileExchange {
public:
    // Name and text of each accepted offer, in order; one that throws leaves nothing here.
    std::vector<std::pair<std::string, std::string>> offered;
    bool canPick = true;
    bool offerFails = false;
    // The two callbacks of a waiting pick. A test calls one of them to play the platform's part:
    // the first with the file's text, the second with the reason it could not be taken in.
    std::function<void(std::string)> waiting;
    std::function<void(std::string)> refusing;
    // The size limit the game passed with its latest accepted pick.
    std::size_t largest = 0;
    int picks = 0;

    std::string offer(std::string_view name, std::string_view text) override {
        // The exception's text is what the settings screen must show to the player.
        if (offerFails) throw std::runtime_error("the disk is full");
        offered.emplace_back(name, text);
        return "Handed over as " + std::string(name);
    }
    bool pick(std::size_t most, std::function<void(std::string)> chosen,
              std::function<void(std::string)> refused) override {
        ++picks;
        // Returning false says that no file can be chosen here, and neither callback is kept.
        if (!canPick) return false;
        largest = most;
        waiting = std::move(chosen);
        refusing = std::move(refused);
        return true;
    }
};

class Transfer : public ::testing::Test {
protected:
    // The world takes ownership of the store and the exchange, so their raw pointers are saved
    // before the move. They stay valid only while the world keeps those objects.
    Transfer() {
        auto owned = std::make_unique<engine::MemoryStore>();
        store = owned.get();
        world.setStore(std::move(owned));
        auto fake = std::make_unique<FakeExchange>();
        files = fake.get();
        world.setFiles(std::move(fake));
        world.setContentDir(fs::path(GATEFALL_TEST_DIR) / ".." / "content");
        engine::loadSceneList(world);
    }
    // The scene is given 0.2 seconds to load and start before the settings button is pressed. A
    // failed check here ends this helper but not the test that called it.
    void openScreen() {
        world.loadScene("menu");
        stepFor(0.2);
        ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/BtnControles"));
    }
    void stepFor(double seconds) {
        const double end = world.time().unscaledTime + seconds;
        while (world.time().unscaledTime + 1e-6 < end) world.step(kFrame);
    }
    void click(const std::string& path) {
        ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, path)) << path;
    }
    std::string text(const std::string& path) { return world.find(path)->getComponent<engine::Text>()->text(); }
    // Hands the waiting pick its file, as the platform does in a later frame.
    void choose(const std::string& file) {
        ASSERT_TRUE(files->waiting) << "nothing asked for a file";
        // The callback is moved out and the member cleared before the call, so it runs once, a
        // second choose without a new pick fails, and a pick started from inside the callback
        // would not overwrite the one running. The step afterwards lets the world act on the
        // result.
        auto chosen = std::move(files->waiting);
        files->waiting = nullptr;
        chosen(file);
        world.step(kFrame);
    }

    engine::World world;
    engine::MemoryStore* store = nullptr;
    FakeExchange* files = nullptr;
};

const std::string kImported = testsupport::readFile(fs::path(GATEFALL_TEST_DIR) / "scripts" / "inventory.save");

TEST_F(Transfer, ExportHandsOverTheStoredTextByteForByte) {
    openScreen();
    // A stored text as another writer left it (not the game's own form), to be sure it is
    // the stored bytes that go, not the record written again.
    const std::string stored = " " + kImported + "\n";
    // Written straight into the store behind the running game, so the live record and the stored
    // text differ, and only an export that reads the store can pass.
    store->set(gatefall::kClaveDatos, stored);
    click("Controles/Panel/BtnExportar");
    ASSERT_EQ(1u, files->offered.size());
    EXPECT_EQ("gatefall-save.json", files->offered[0].first);
    EXPECT_EQ(stored, files->offered[0].second);
    EXPECT_EQ("Saved game exported.\nHanded over as gatefall-save.json", text("Controles/Panel/Mensaje"));

    files->offerFails = true;
    click("Controles/Panel/BtnExportar");
    EXPECT_EQ("The saved game could not be exported:\nthe disk is full", text("Controles/Panel/Mensaje"));
}

TEST_F(Transfer, ARefusedImportSaysWhyAndChangesNothing) {
    openScreen();
    click("Controles/Panel/BtnImportar");
    EXPECT_EQ("Choose the saved game to import.", text("Controles/Panel/Mensaje"));
    // Keys and text are noted after the button press and before the file arrives, so any later
    // difference comes from the refused file.
    const std::vector<std::string> keysBefore = store->keys();
    const std::string before = store->get(gatefall::kClaveDatos).value_or("");
    ASSERT_FALSE(before.empty());
    // Valid JSON with a familiar field, but without the item list, so the refusal has to come from
    // checking the record's content and not from parsing. The live coins must stay at 100 as well.
    choose(R"({"monedas":99999})");
    EXPECT_NE(std::string::npos, text("Controles/Panel/Mensaje").find("That file is not a saved game; nothing was changed:\n"))
        << text("Controles/Panel/Mensaje");
    EXPECT_NE(std::string::npos, text("Controles/Panel/Mensaje").find("listInventario")) << "and says why";
    EXPECT_EQ(before, store->get(gatefall::kClaveDatos).value_or(""));
    EXPECT_EQ(keysBefore, store->keys()) << "no backup either";
    EXPECT_TRUE(world.find("Controles")->activeInHierarchy()) << "the screen stays, showing why";
    EXPECT_EQ(100.0f, gatefall::GuardarYCargar::Instance->monedas);
}

TEST_F(Transfer, AFileThatCannotBeTakenInSaysWhyAndChangesNothing) {
    openScreen();
    click("Controles/Panel/BtnImportar");
    EXPECT_EQ(gatefall::kMaximoDatos, files->largest) << "no larger than a saved game can be";
    const std::vector<std::string> keysBefore = store->keys();
    ASSERT_TRUE(files->refusing);
    auto refused = std::move(files->refusing);
    // The reason is passed on word for word, and must appear unchanged under the screen's own
    // first line.
    refused("the file is 300 MiB, larger than a saved game can be (at most 64 MiB)");
    world.step(kFrame);
    EXPECT_EQ("That file could not be taken in; nothing was changed:\n"
              "the file is 300 MiB, larger than a saved game can be (at most 64 MiB)",
              text("Controles/Panel/Mensaje"));
    EXPECT_EQ(keysBefore, store->keys());
    EXPECT_TRUE(world.find("Controles")->activeInHierarchy());
}

TEST_F(Transfer, AnAcceptedImportKeepsABackupAndTheRunningGameShowsIt) {
    openScreen();
    const std::string before = store->get(gatefall::kClaveDatos).value_or("");
    click("Controles/Panel/BtnImportar");
    choose(kImported);
    EXPECT_EQ(kImported, store->get(gatefall::kClaveDatos).value_or(""));
    // The fallback text makes a missing backup fail with a readable value instead of an empty one.
    EXPECT_EQ(before, store->get("datos.backup.1").value_or("(none)"));
    // The menu starts again from the imported record, and nothing of the old one is
    // written back over it afterwards.
    EXPECT_FALSE(world.find("Controles")->activeSelf());
    stepFor(0.5);
    EXPECT_EQ("120", text("Canvas/Monedas"));
    EXPECT_EQ(3, gatefall::GuardarYCargar::Instance->mapas);
    // Choosing a language makes the game save. If it still held the old record, its 100 coins
    // would now overwrite the import; reading the store again must give 120 coins and five items.
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/BtnIdioma"));
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Idiomas/BtnEspanol"));  // a save
    const gatefall::LecturaDatos now = gatefall::LeerDatos(store->get(gatefall::kClaveDatos).value_or(""));
    ASSERT_TRUE(now.ok()) << now.error;
    EXPECT_EQ(120.0f, now.datos.monedas);
    EXPECT_EQ(5u, now.datos.listInventario.size());
}

TEST_F(Transfer, TheScreenSaysWhenThereIsNoFileOrNoWayToExchangeOne) {
    openScreen();
    // An exchange is there but cannot pick, so the screen names the command that imports a file
    // instead.
    files->canPick = false;
    click("Controles/Panel/BtnImportar");
    EXPECT_NE(std::string::npos, text("Controles/Panel/Mensaje").find("gatefall save import FILE"));

    // Dropping the exchange destroys the fake one, so the files pointer must not be used from here
    // on.
    world.setFiles(nullptr);
    const std::string before = store->get(gatefall::kClaveDatos).value_or("");
    for (const char* button : {"Controles/Panel/BtnExportar", "Controles/Panel/BtnImportar"}) {
        SCOPED_TRACE(button);
        // Both buttons give the same message. Blanking it first keeps the text left by the export
        // button from passing for the answer of the import button.
        world.find("Controles/Panel/Mensaje")->getComponent<engine::Text>()->setText("");
        click(button);
        EXPECT_EQ("This version of the game cannot exchange files.", text("Controles/Panel/Mensaje"));
    }
    EXPECT_EQ(before, store->get(gatefall::kClaveDatos).value_or(""));
}

}  // namespace savetransfertest
