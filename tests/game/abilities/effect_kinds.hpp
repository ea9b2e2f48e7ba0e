#pragma once
// The game's one table of effect-pool kinds, read from content/README.md where it is
// written for designers, and the kinds a data file asks the effect pool for. Shared by the
// tests that hold templates and scenes to that table.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/scene/scene_file.hpp"

namespace effectkinds {

namespace fs = std::filesystem;
namespace json = engine::json;

inline fs::path Contenido() { return fs::path(GATEFALL_TEST_DIR) / ".." / "content"; }

inline std::string Recortar(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Kind number -> template name: the rows of the first table under the README's "Pool
// kinds" (the effect pool's) whose first cell is a number and whose second names a
// template in backticks. A number written twice is a fault of the table.
inline std::map<int, std::string> Tabla(const fs::path& readme = Contenido() / "README.md") {
    std::ifstream in(readme);
    if (!in) throw std::runtime_error("cannot read " + readme.string());
    std::map<int, std::string> tabla;
    bool enSeccion = false, enTabla = false;
    for (std::string linea; std::getline(in, linea);) {
        if (linea.rfind("## ", 0) == 0) enSeccion = linea == "## Pool kinds";
        if (!enSeccion) continue;
        if (linea.rfind("|", 0) != 0) {
            if (enTabla) break;
            continue;
        }
        enTabla = true;
        std::vector<std::string> celdas;
        std::stringstream ss(linea.substr(1));
        for (std::string c; std::getline(ss, c, '|');) celdas.push_back(Recortar(c));
        if (celdas.size() < 2 || celdas[0].empty()) continue;
        bool numero = true;
        for (char c : celdas[0]) numero = numero && std::isdigit(static_cast<unsigned char>(c));
        const std::string& t = celdas[1];
        if (!numero || t.size() < 3 || t.front() != '`' || t.back() != '`') continue;
        const int kind = std::stoi(celdas[0]);
        if (!tabla.emplace(kind, t.substr(1, t.size() - 2)).second)
            throw std::runtime_error(readme.string() + ": kind " + celdas[0] + " is listed twice");
    }
    return tabla;
}

// One request of the effect pool, and where it was made.
struct Pedido {
    int kind;
    std::string donde;
};

inline const json::Value* Campo(const json::Value& comp, const char* nombre) {
    const json::Value* fields = comp.find("fields");
    return fields && fields->isObject() ? fields->find(nombre) : nullptr;
}

inline int Entero(const json::Value* v) { return v && v->isNumber() ? static_cast<int>(v->asNumber()) : 0; }
inline bool Verdad(const json::Value* v) { return v && v->isBool() && v->asBool(); }

// The kinds one component (or one override of a template copy) asks for; an unset kind
// field asks for kind 0, as the component's default does.
inline void PedidosDe(const json::Value& comp, const std::string& donde, std::vector<Pedido>& out) {
    const json::Value* tipo = comp.find("type");
    if (!tipo || !tipo->isString()) return;
    const std::string& t = tipo->asString();
    const std::string en = donde + ": " + t;
    if (t == "SpawmProyectiles" || t == "SpawnMultiple") {
        out.push_back({Entero(Campo(comp, "tipoObj")), en + ".tipoObj"});
    } else if (t == "VelocidadObj") {
        if (Verdad(Campo(comp, "usarPS"))) out.push_back({Entero(Campo(comp, "tipoObj")), en + ".tipoObj"});
    } else if (t == "Trampa") {
        out.push_back({Entero(Campo(comp, "tipoObj")), en + ".tipoObj"});
        if (Verdad(Campo(comp, "segundoObj"))) out.push_back({Entero(Campo(comp, "tipoObj2")), en + ".tipoObj2"});
    }
}

// Every request made by an object of a data file and its children, and (into `plantillas`)
// every template the file names, as a copy or as a reference.
inline void Recorrer(const json::Value& v, const std::string& donde, std::vector<Pedido>& pedidos,
                     std::set<std::string>& plantillas) {
    if (v.isArray()) {
        for (const auto& e : v.asArray()) Recorrer(e, donde, pedidos, plantillas);
        return;
    }
    if (!v.isObject()) return;
    std::string aqui = donde;
    if (const json::Value* n = v.find("name"); n && n->isString()) aqui = donde.empty() ? n->asString() : donde + "/" + n->asString();
    if (const json::Value* t = v.find("template"); t && t->isString()) plantillas.insert(t->asString());
    for (const char* lista : {"components", "override"})
        if (const json::Value* cs = v.find(lista); cs && cs->isArray())
            for (const auto& c : cs->asArray())
                if (c.isObject()) PedidosDe(c, aqui, pedidos);
    for (const auto& [clave, valor] : v.asObject())
        if (clave != "name" && clave != "template") Recorrer(valor, aqui, pedidos, plantillas);
}

inline json::Value Leer(const fs::path& p) { return engine::readJsonFile(p, p.filename().string()); }

// Everything a scene (or a template) brings into play: its own requests and those of every
// template it reaches, directly or through other templates.
struct Alcance {
    std::vector<Pedido> pedidos;
    std::set<std::string> plantillas;
};

inline Alcance Alcanzado(const json::Value& doc, const std::string& nombre) {
    Alcance a;
    std::set<std::string> pendientes;
    Recorrer(doc, nombre, a.pedidos, pendientes);
    while (!pendientes.empty()) {
        const std::string t = *pendientes.begin();
        pendientes.erase(pendientes.begin());
        if (!a.plantillas.insert(t).second) continue;
        std::set<std::string> mas;
        Recorrer(Leer(Contenido() / "templates" / (t + ".json")), "templates/" + t, a.pedidos, mas);
        for (const auto& m : mas)
            if (!a.plantillas.count(m)) pendientes.insert(m);
    }
    return a;
}

}  // namespace effectkinds
