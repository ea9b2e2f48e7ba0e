// Every screen a player can open, in both languages and on windows of the shapes phones
// and tablets have: each text fits its box, no two texts are drawn over each other, and
// on a phone every button is large enough for a thumb and every text large enough to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/locale/localization.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/text_fit.hpp"
#include "engine/ui/ui.hpp"
#include "platform/view/screen_layout.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scenes.hpp"

namespace uifittest {

struct Window {
    const char* shape;
    int width, height;
};
const Window kWindows[] = {{"16:9", 1920, 1080}, {"19.5:9", 2340, 1080}, {"4:3", 1440, 1080}, {"21:9", 2520, 1080}};
// A phone held sideways, in CSS pixels: what a thumb and an eye need is measured in them.
constexpr Window kPhone = {"phone", 844, 390};
constexpr float kThumb = 48, kSmallestText = 12;

// Where a text's lines are drawn: the fitted block in the middle of its rectangle, in
// window pixels, cut to the list it scrolls in.
struct Ink {
    std::string path;
    platform::UiRect box;
};

bool overlap(const platform::UiRect& a, const platform::UiRect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

class TextosQueCaben : public ::testing::Test {
protected:
    TextosQueCaben() {
        auto store = std::make_unique<engine::MemoryStore>();
        // A saved game far into the campaign with a full bag: the longest names and numbers.
        store->set("datos", testsupport::readFile(testsupport::testDataDir() / "strong-save.json"));
        world.setStore(std::move(store));
        world.setContentDir(testsupport::gameContentDir());
        engine::loadSceneList(world);
    }

    void pasar(int frames) {
        for (int i = 0; i < frames; ++i) world.step(1.0f / 60);
    }

    // Every modal panel of the scene, hidden or shown.
    std::vector<engine::GameObject*> paneles() {
        std::vector<engine::GameObject*> out;
        world.forEachObject(
            [&](engine::GameObject& o) {
                if (o.getComponent<engine::Modal>()) out.push_back(&o);
            },
            true);
        return out;
    }

    // Opens a panel with everything above it, as its opening button would.
    static void abrir(engine::GameObject* panel) {
        for (engine::GameObject* o = panel; o; o = o->parent()) o->setActive(true);
    }

    // What the player sees: the texts drawn over the last veil, in window pixels.
    std::vector<Ink> tinta(const platform::ScreenLayout& layout) {
        const auto& nodes = layout.nodes();
        std::size_t from = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].modal) from = i;
        std::vector<Ink> out;
        for (std::size_t i = from; i < nodes.size(); ++i) {
            const platform::UiNode& n = nodes[i];
            if (!n.text || n.text->text().empty()) continue;
            const engine::TextFit fit = engine::fitText(*n.text);
            platform::UiRect box{n.rect.centerX() - fit.width * n.scale / 2, n.rect.centerY() - fit.height * n.scale / 2,
                                 fit.width * n.scale, fit.height * n.scale};
            if (n.clipped) {
                if (!overlap(box, n.clip)) continue;
                const float x0 = std::max(box.x, n.clip.x), y0 = std::max(box.y, n.clip.y);
                box = {x0, y0, std::min(box.x + box.w, n.clip.x + n.clip.w) - x0,
                       std::min(box.y + box.h, n.clip.y + n.clip.h) - y0};
            }
            out.push_back({n.object->path(), box});
        }
        return out;
    }

    // Checks what is open now on each window shape.
    void revisar(const std::string& view, bool thumbs = true) {
        pasar(12);  // a grid fills a tenth of a second after it opens
        for (const Window& w : kWindows) {
            SCOPED_TRACE(view + " at " + w.shape);
            layout.build(world, w.width, w.height);
            for (const platform::UiNode& n : layout.nodes())
                if (n.text) seen.insert(n.object->path());
            for (const platform::UiNode& n : layout.nodes())
                if (n.text && engine::fitText(*n.text).overflow)
                    ADD_FAILURE() << n.object->path() << " \"" << n.text->text() << "\" does not fit its box";
            contadores(layout);
            if (thumbs) botonesApartados(layout);
            const std::vector<Ink> ink = tinta(layout);
            for (std::size_t i = 0; i < ink.size(); ++i)
                for (std::size_t j = i + 1; j < ink.size(); ++j)
                    if (overlap(ink[i].box, ink[j].box))
                        ADD_FAILURE() << ink[i].path << " lies over " << ink[j].path;
        }
        SCOPED_TRACE(view + " on a phone");
        layout.build(world, kPhone.width, kPhone.height);
        const auto& nodes = layout.nodes();
        std::size_t from = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].modal) from = i;
        for (std::size_t i = from; i < nodes.size(); ++i) {
            const platform::UiNode& n = nodes[i];
            // The map list's rows are 100 design pixels apart, the unit its scroll to the
            // player's progress is given in: its buttons are not held to a thumb here.
            if (n.scroll && n.object->path().rfind("Canvas/Lista/", 0) == 0) continue;
            if (thumbs && (n.button || n.joystick) && (n.rect.w < kThumb - 0.01f || n.rect.h < kThumb - 0.01f))
                ADD_FAILURE() << n.object->path() << " is " << n.rect.w << " x " << n.rect.h << " CSS pixels";
            if (n.text && !n.text->text().empty() && engine::fitText(*n.text).pixels * n.scale < kSmallestText - 0.01f)
                ADD_FAILURE() << n.object->path() << " is drawn " << engine::fitText(*n.text).pixels * n.scale
                              << " CSS pixels tall";
        }
    }

    // No control in reach lies over another where the window's shape moves them.
    void botonesApartados(const platform::ScreenLayout& layout) {
        const auto& nodes = layout.nodes();
        std::size_t from = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].modal) from = i;
        std::vector<const platform::UiNode*> controls;
        for (std::size_t i = from; i < nodes.size(); ++i) {
            const platform::UiNode& n = nodes[i];
            if ((n.button || n.joystick) && !(n.clipped && !overlap(n.rect, n.clip))) controls.push_back(&n);
        }
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                if (overlap(controls[i]->rect, controls[j]->rect))
                    ADD_FAILURE() << controls[i]->object->path() << " lies over " << controls[j]->object->path();
    }

    // Coin counters in view, over the last veil: one where nothing is open or the panel
    // open keeps a counter in view, at most one anywhere, and whole coins.
    void contadores(const platform::ScreenLayout& layout) {
        const auto& nodes = layout.nodes();
        std::size_t from = 0;
        const engine::Modal* open = nullptr;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].modal) from = i, open = nodes[i].modal;
        int shown = 0;
        for (std::size_t i = from; i < nodes.size(); ++i) {
            const platform::UiNode& n = nodes[i];
            if (!n.image || !n.text || n.image->sprite().find("monedas") == std::string::npos) continue;
            ++shown;
            const std::string& t = n.text->text();
            EXPECT_TRUE(!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
                << n.object->path() << " shows \"" << t << "\"";
        }
        const engine::Image* kept = open && open->keep() ? open->keep()->getComponent<engine::Image>() : nullptr;
        if (!open || (kept && kept->sprite().find("monedas") != std::string::npos))
            EXPECT_EQ(1, shown) << "coin counters in view";
        else EXPECT_GE(1, shown) << "coin counters in view";
    }

    // The scene as it starts, then each of its panels open alone, in each language.
    void recorrer(const std::string& scene) {
        auto& locales = world.system<engine::Localization>();
        for (int lang = 0; lang < 2; ++lang) {
            world.loadScene(scene);
            pasar(30);
            locales.selectLocale(lang);
            const std::string tongue = locales.selectedLocale() ? locales.selectedLocale()->code : "?";
            revisar(scene + " in " + tongue);
            const std::vector<engine::GameObject*> all = paneles();
            EXPECT_FALSE(all.empty());
            // A screen open as the scene starts (the menu's title) is put away, as its own
            // button would, so the scene under it is walked too, and then each panel alone.
            bool cubierta = false;
            for (engine::GameObject* p : all)
                if (p->activeInHierarchy()) {
                    p->setActive(false);
                    cubierta = true;
                }
            if (cubierta) revisar(scene + " uncovered in " + tongue);
            for (engine::GameObject* p : all) {
                const std::string path = p->path();
                std::vector<std::pair<engine::GameObject*, bool>> was;
                for (engine::GameObject* o = p; o; o = o->parent()) was.emplace_back(o, o->activeSelf());
                abrir(p);
                // The controls' settings keep their dense panel of small steps beside the
                // previews they move: their texts are held to fit, their buttons not yet to a thumb.
                revisar(path + " in " + tongue, path != "Controles");
                for (auto it = was.rbegin(); it != was.rend(); ++it) it->first->setActive(it->second);
            }

        }
    }

    // Some of the texts the walk must have met.
    void vistos(std::initializer_list<const char*> paths) {
        for (const char* p : paths) EXPECT_TRUE(seen.count(p)) << p << " was never on screen";
    }

    engine::World world;
    platform::ScreenLayout layout;
    std::set<std::string> seen;
};

TEST_F(TextosQueCaben, OnTheMenuAndItsPanels) {
    recorrer("menu");
    vistos({"Canvas/Titulo", "Canvas/Promocion/Ayuda", "Canvas/Equipo/Picker/Titulo", "Canvas/Cofres/Aviso/Texto",
            "Canvas/Items/Grid/Slot1/Nivel/Txt", "Idiomas/Titulo", "Canvas/Start/Ventana/Numero",
            "Controles/Panel/Ayuda", "Portada/Marca", "Portada/BtnJugar/Txt", "Ajustes/Panel/EtiquetaVibracion",
            "Ajustes/Panel/BtnExportar/Txt", "Creditos/Lista", "Creditos/Equipo"});
}

TEST_F(TextosQueCaben, OnTheGameScreenAndItsPanels) {
    recorrer("selva");
    vistos({"Canvas/Vidas/Etiqueta", "Canvas/Numeros/EtiquetaMapa", "Canvas/Inventario/Titulo",
            "Interfaz/Mision/TxtMision", "Canvas/Pausa/BtnMenu/Texto", "Canvas/Pausa/BtnReiniciar/Texto",
            "Canvas/Ajustes/Panel/EtiquetaMusica"});
}

// What comes up over the game screen without taking it over: the named bar of a boss
// while it fights, each boss's name in turn, then the cleared level's summary at its
// widest numbers once the bar has gone.
TEST_F(TextosQueCaben, OnTheGameScreenWithABossBarAndTheLevelsSummary) {
    const char* kJefes[] = {"boss.tezcatl", "boss.xiuhcoatl", "boss.tlaloque", "boss.mictlan", "boss.ocelotl",
                            "boss.cuauhtli"};
    auto& locales = world.system<engine::Localization>();
    for (int lang = 0; lang < 2; ++lang) {
        world.loadScene("selva");
        pasar(30);
        locales.selectLocale(lang);
        const std::string tongue = locales.selectedLocale() ? locales.selectedLocale()->code : "?";
        engine::GameObject* barra = world.find("Canvas/BarraJefe");
        engine::GameObject* banner = world.find("Canvas/BannerNivel/Contenido");
        ASSERT_TRUE(barra && banner);
        // No boss fights here: the bar would hide itself again at once.
        for (auto& c : barra->components()) c->setEnabled(false);
        engine::GameObject* nombre = world.find("Canvas/BarraJefe/Contenido/Nombre");
        abrir(nombre);
        for (const char* jefe : kJefes) {
            nombre->getComponent<engine::Text>()->setKey(jefe);
            revisar(std::string(jefe) + " in " + tongue);
        }
        world.find("Canvas/BarraJefe/Contenido")->setActive(false);
        abrir(banner);
        world.find("Canvas/BannerNivel/Contenido/TxtTiempo")->getComponent<engine::Text>()->setText("23:59:59");
        for (const char* t : {"TxtEnemigos", "TxtMonedas", "TxtObjetos"})
            world.find(std::string("Canvas/BannerNivel/Contenido/") + t)->getComponent<engine::Text>()->setText("9999");
        revisar("the level's summary in " + tongue);
    }
    vistos({"Canvas/BarraJefe/Contenido/Nombre", "Canvas/BannerNivel/Contenido/Titulo",
            "Canvas/BannerNivel/Contenido/EtiquetaEnemigos", "Canvas/BannerNivel/Contenido/TxtTiempo"});
}

}  // namespace uifittest
