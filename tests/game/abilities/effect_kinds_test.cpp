// The effect pool's kinds are one table for the whole game (content/README.md): every kind
// a template or a scene asks for is in it, and every scene's effect pool holds each kind
// at its number, with nothing missing that the scene's content asks for.
#include "tests/game/abilities/effect_kinds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace effectkindstest {

using namespace effectkinds;

// The kinds the code itself asks for (critical numbers and coin labels).
const std::set<int> kFijos = {6, 7, 8};

// Scene names in file order, without the .json ending. scenes.json must hold a `scenes` array of
// strings.
std::vector<std::string> Escenas() {
    std::vector<std::string> out;
    const json::Value lista = Leer(Contenido() / "scenes.json");
    for (const auto& s : lista.find("scenes")->asArray()) out.push_back(s.asString());
    return out;
}

// The effect pools of a scene file: the `obj` list of every InstanciarObjPool in it.
void Pools(const json::Value& v, std::vector<const json::Value*>& out) {
    if (v.isArray()) {
        for (const auto& e : v.asArray()) Pools(e, out);
        return;
    }
    if (!v.isObject()) return;
    // A pool with no `obj` field is not collected, so its scene counts as having no pool. The
    // pointers lead into the parsed document, which must outlive `out`.
    if (const json::Value* t = v.find("type"); t && t->isString() && t->asString() == "InstanciarObjPool")
        if (const json::Value* obj = Campo(v, "obj")) out.push_back(obj);
    for (const auto& [k, val] : v.asObject()) Pools(val, out);
}

TEST(EffectKinds, TheTableNamesTemplatesThatExistWithTheFixedKindsWhereTheCodeWantsThem) {
    const std::map<int, std::string> tabla = Tabla();
    // Tabla returns an empty map when its heading is missing, and the loops below would then pass
    // without checking anything.
    ASSERT_GT(tabla.size(), 30u);
    for (const auto& [kind, plantilla] : tabla)
        EXPECT_TRUE(fs::exists(Contenido() / "templates" / (plantilla + ".json"))) << kind << " " << plantilla;
    EXPECT_EQ("texto_critico_enemigo", tabla.at(6));
    EXPECT_EQ("texto_monedas", tabla.at(7));
    EXPECT_EQ("texto_critico_jugador", tabla.at(8));
    // Tabla already refuses a number listed twice; this is the other direction, one template under
    // two numbers.
    std::set<std::string> distintas;
    for (const auto& [kind, plantilla] : tabla)
        EXPECT_TRUE(distintas.insert(plantilla).second) << plantilla << " has two kinds";
}

TEST(EffectKinds, EveryKindATemplateAsksForIsInTheTable) {
    const std::map<int, std::string> tabla = Tabla();
    int pedidos = 0;
    for (const auto& e : fs::directory_iterator(Contenido() / "templates")) {
        std::vector<Pedido> ps;
        std::set<std::string> ts;
        // The templates named in `ts` are left unfollowed, because the directory loop reads every
        // template file in its own turn.
        Recorrer(Leer(e.path()), "templates/" + e.path().stem().string(), ps, ts);
        for (const Pedido& p : ps) {
            ++pedidos;
            EXPECT_TRUE(tabla.count(p.kind)) << p.donde << " asks for kind " << p.kind << ", which the table lacks";
        }
    }
    // Guards against a walk that finds no requests and so passes with nothing checked.
    EXPECT_GT(pedidos, 20);
}

TEST(EffectKinds, EverySceneListsEachKindAtItsNumberAndAllItAsksFor) {
    const std::map<int, std::string> tabla = Tabla();
    for (const std::string& escena : Escenas()) {
        SCOPED_TRACE("scenes/" + escena + ".json");
        const json::Value doc = Leer(Contenido() / "scenes" / (escena + ".json"));
        std::vector<const json::Value*> pools;
        Pools(doc, pools);
        // The walk also enters the pool's own `obj` list, so what the pooled effects ask for in
        // their turn must be in the pool too.
        const Alcance alcance = Alcanzado(doc, escena);
        // Without a pool any request is a failure, but the kinds in kFijos are not demanded.
        if (pools.empty()) {
            for (const Pedido& p : alcance.pedidos) ADD_FAILURE() << p.donde << " asks for kind " << p.kind << " in a scene with no effect pool";
            continue;
        }
        // A failed ASSERT leaves the whole test, so the scenes after this one go unchecked.
        ASSERT_EQ(1u, pools.size()) << "one effect pool a scene";
        const json::Value& obj = *pools.front();
        ASSERT_TRUE(obj.isArray());
        const auto& lista = obj.asArray();
        for (std::size_t i = 0; i < lista.size(); ++i) {
            const json::Value& e = lista[i];
            // The index is the kind, so null holds the place of a kind the scene does not use: in
            // [null, {"template": "x"}] the template x is kind 1.
            if (e.isNull()) continue;
            const int kind = static_cast<int>(i);
            const json::Value* t = e.isObject() ? e.find("template") : nullptr;
            ASSERT_TRUE(t && t->isString()) << "entry " << i << " is neither null nor a template";
            ASSERT_TRUE(tabla.count(kind)) << "entry " << i << " (" << t->asString() << ") is a kind the table lacks";
            EXPECT_EQ(tabla.at(kind), t->asString()) << "entry " << i;
        }
        std::vector<Pedido> necesarios = alcance.pedidos;
        for (int k : kFijos) necesarios.push_back({k, "the code"});
        for (const Pedido& p : necesarios) {
            // The sign is tested first, since a negative kind cast to std::size_t would become a
            // huge index. Kind 8 needs a list of at least nine entries with something other than
            // null in the ninth.
            const bool hay = p.kind >= 0 && p.kind < static_cast<int>(lista.size()) && !lista[static_cast<std::size_t>(p.kind)].isNull();
            EXPECT_TRUE(hay) << p.donde << " asks for kind " << p.kind << ", which the scene's pool leaves empty";
        }
    }
}

}  // namespace effectkindstest
