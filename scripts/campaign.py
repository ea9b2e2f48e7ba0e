#!/usr/bin/env python3
"""Writes the campaign's data files from the tables below: the scene order, the first
scene, the map selection menu, the nine level scenes (maps 1 to 36, four to a scene),
their block templates and the three test arenas, every enemy of them from the roster.

    python3 scripts/campaign.py          # from the repository's root, or from anywhere
    python3 scripts/campaign.py --check  # writes nothing: says whether content/ is up to date

The tables are the place to tune the campaign: the roster of enemy kinds and their attack
records, a land's look, its maze, its enemy mix and how much stronger its enemies, bosses
and traps are than the roster's own numbers. The files it writes are plain content and
load without this script; an edit made straight in one of them is lost the next time the
script runs, so make it here. Read the difference (git diff --stat content/) before
committing it.
"""
import argparse
import difflib
import functools
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CONTENT = os.path.join(ROOT, "content")

LEVELS_PER_SCENE = 4
PLAYABLE_MAPS = 33          # maps 1 to 33 have a button; beating map 33 completes the campaign
FIRST_LEVEL_SCENE = 2       # the scene order: boot, menu, then the level scenes
TEST_SCENES = ["arena", "arena-horde", "arena-boss"]
BLOCK = 10                  # distance between neighbouring cells, and a block's side
# The walk-in volumes of a block's spawners and its wind gust lie on the traps' layer, which
# every projectile passes (content/README.md): a shot is not stopped by a volume it crosses.
LAYER_VOLUMES = 9

# ---------------------------------------------------------------- the roster
# Every kind of enemy a scene brings, one row each, from which every scene with enemies is
# written (the lands, their blocks and the test arenas):
# - `template`: the kind itself, with its behaviour, its object name, its base numbers
#   (health, defence, coins, pause between attacks: a land scales them) and its colour,
#   which stay there because a template placed by hand has to play the same;
# - `look`: the mesh its model draws with (content/looks.json gives it a shape);
# - `ataques`: its attack records, written here and nowhere else: every scene that brings
#   the kind gets them in its enemy attack table (`ControladorGame.ataques`), each named
#   after its record, and an attack object of the template with no record of its name
#   stops this script, as it stops `gatefall check`. Shots that carry a record of their own
#   (a boss's fang, a hazard) are found through the effect kinds the kind asks for.
# An ordinary unit also has `clave`, the letter a land's mix and the boss's guard name it by,
# `horda`, its turn in each round of the horde arena, and `descripcion`, what it is to a
# player, for content/README.md's table of the kinds (which this script writes). The
# ordinary units' order is their enemy-pool kind in the test arenas. A new kind is a
# template, an animation set and a row (and a look).


def ataque(nombre, damage, damageMax, probCrit=10, aturde=False):
    """An attack record (DatosUnidad) as the scenes' enemy attack tables hold it."""
    r = {"nombre": nombre, "damage": damage, "damageMax": damageMax, "multiplicador": 1, "probCrit": probCrit,
         "dmgCrit": 150}
    if aturde:
        r["ControlDeMasas"] = True
    return r


UNIDADES = [
    {"clave": "J", "template": "guerrero_jaguar", "look": "meshes/guerrero_jaguar", "horda": 2,
     "descripcion": "melee warrior", "ataques": [ataque("GolpeJaguar", 4, 6)]},
    {"clave": "C", "template": "corredor_coyote", "look": "meshes/corredor_coyote", "horda": 1,
     "descripcion": "fast, weak runner", "ataques": [ataque("ZarpazoCoyote", 2, 3, probCrit=15)]},
    {"clave": "G", "template": "guardian_piedra", "look": "meshes/guardian_piedra", "horda": 4,
     "descripcion": "slow, tough; its slam stuns and shakes the camera",
     "ataques": [ataque("MazazoPiedra", 7, 10, probCrit=5, aturde=True)]},
    {"clave": "S", "template": "hechicero_obsidiana", "look": "meshes/hechicero_obsidiana", "horda": 3,
     "descripcion": "keeps its distance and casts darts (effect kind 13)", "ataques": [ataque("DardoObsidiana", 5, 7)]},
]
SUBJEFES = [  # the mission's sub-boss of a land (`subjefe`)
    {"template": "subjefe_ocelotl", "look": "meshes/subjefe_ocelotl",
     "ataques": [ataque("GolpeOcelotl", 6, 8, aturde=True), ataque("EmbestidaOcelotl", 8, 10, aturde=True)]},
    {"template": "subjefe_cuauhtli", "look": "meshes/subjefe_cuauhtli",
     "ataques": [ataque("GolpeCuauhtli", 6, 8, aturde=True), ataque("EmbestidaCuauhtli", 8, 10, aturde=True)]},
]
JEFES = [  # the bosses of levels 1 to 4 of every land
    {"template": "jefe_tezcatl", "look": "meshes/jefe_tezcatl",
     "ataques": [ataque("GolpeTezcatl", 9, 11, aturde=True), ataque("EmbestidaTezcatl", 11, 13, aturde=True)]},
    {"template": "jefe_xiuhcoatl", "look": "meshes/jefe_xiuhcoatl",
     "ataques": [ataque("GolpeXiuhcoatl", 10, 12, aturde=True), ataque("EmbestidaXiuhcoatl", 12, 15, aturde=True)]},
    {"template": "jefe_tlaloque", "look": "meshes/jefe_tlaloque",
     "ataques": [ataque("GolpeTlaloque", 12, 14, aturde=True), ataque("EmbestidaTlaloque", 14, 17, aturde=True)]},
    {"template": "jefe_mictlan", "look": "meshes/jefe_mictlan",
     "ataques": [ataque("GolpeMictlan", 14, 17, aturde=True), ataque("EmbestidaMictlan", 16, 20, aturde=True)]},
]
# Base numbers of a kind, read from its template when the script runs.
STATS = ("hp", "def", "monedas", "cooldownAtack")

# The traps a route block can hold, and the hazards they fire (each carries its record).
TRAMPAS = {"pinchos": "trampa_pinchos", "flechas": "trampa_flechas", "fuego": "trampa_fuego"}
PELIGROS = ["pinchos", "flecha_cae", "llamarada"]  # the hazards' templates, with their records

# Enemy-pool kinds of a level scene: first the land's mix (the level table of the waves
# weighs four kinds), then the sub-bosses, then the bosses.
MEZCLA = 4
KIND_SUBJEFE = MEZCLA
KIND_JEFE = KIND_SUBJEFE + len(SUBJEFES)

# One land a scene. `mezcla`: the roster's units, by their letters, at enemy-pool kinds 0
# to 3 (kind 0 fills level 1's waves, kind 1 most of level 4's, kind 3 is rare and, with
# kind 1, the mission's waves); a land's enemy attack table holds the records of these.
# `vida`, `dano`, `defensa`, `monedas`: the land's enemies against the roster's numbers
# (health and coins times, damage of every attack and hazard times, defence plus);
# `jefe_vida` the same for the sub-bosses' and bosses' health, `jefe_ritmo` times their
# pause between attacks. `subjefe`: the mission's sub-boss (0 Ocelotl, 1 Cuauhtli).
# `trampas`: the traps of a route block and `pro` the chance of each when its fight starts.
# `viento`: a wind trap in the +Z opening of route blocks. `guardia`: the boss's guard in
# the final block (units of the mix and counts a wave) and its waves. The colours: floor, walls,
# pillars and barriers, torches and chests, the gate set.
#
# The rise of the route fights. A route block's waves grow with the level (6, 8, 12 and 16
# enemies), so the unit that takes levels 3 and 4 over (kind 1) must have about half the
# health of level 1's (kind 0), or a land's later maps leap over the earlier ones and cost
# life after life: the jaguar and the coyote in every land. The other units come in the
# mission's waves, the rare ones of level 4 and the boss's guard. `vida` then starts each
# land's route (its
# maze is longer too) a little under the last map of the land before, so the health of
# every map's route blocks together stays within 1.3 times the map before's, either way
# (Campaign.TheRoutesHealthRisesSmoothlyFromMapToMap).
LANDS = [
    {"name": "selva", "titulo": "the jungle temple", "x": 3, "y": 4,
     "suelo": "#4E6B3A", "muro": "#6B5B3E", "prop": "#2F4F2F", "acento": "#C8A03C", "puerta": "#5A4632",
     "mezcla": "JCGS", "vida": 0.8, "dano": 0.45, "defensa": 0, "monedas": 1.0, "jefe_vida": 0.6, "jefe_ritmo": 1.0,
     "trampas": ["pinchos", "flechas"], "pro": 0.4, "viento": False, "subjefe": 0,
     "guardia": {"J": 2}, "guardia_oleadas": 1},
    {"name": "canon", "titulo": "the red canyon", "x": 3, "y": 5,
     "suelo": "#A0522D", "muro": "#8B3A2B", "prop": "#5C2E1F", "acento": "#E0B040", "puerta": "#6E2C1C",
     "mezcla": "JCGS", "vida": 0.8, "dano": 1.2, "defensa": 2, "monedas": 1.35, "jefe_vida": 1.2, "jefe_ritmo": 0.97,
     "trampas": ["flechas", "pinchos"], "pro": 0.5, "viento": False, "subjefe": 1,
     "guardia": {"J": 2, "S": 1}, "guardia_oleadas": 1},
    {"name": "pantano", "titulo": "the sunken marsh", "x": 4, "y": 5,
     "suelo": "#3E5E55", "muro": "#4A4A32", "prop": "#2C3E36", "acento": "#9FC06A", "puerta": "#3A3A28",
     "mezcla": "JCGS", "vida": 0.9, "dano": 1.4, "defensa": 4, "monedas": 1.7, "jefe_vida": 1.5, "jefe_ritmo": 0.94,
     "trampas": ["pinchos", "flechas"], "pro": 0.55, "viento": True, "subjefe": 0,
     "guardia": {"J": 2, "C": 2}, "guardia_oleadas": 1},
    {"name": "obsidiana", "titulo": "the obsidian caves", "x": 4, "y": 6,
     "suelo": "#2A2530", "muro": "#1C1A22", "prop": "#3A2A4A", "acento": "#9B6CFF", "puerta": "#221E2A",
     "mezcla": "JCGS", "vida": 1.0, "dano": 1.6, "defensa": 6, "monedas": 2.05, "jefe_vida": 1.8, "jefe_ritmo": 0.91,
     "trampas": ["pinchos", "fuego", "flechas"], "pro": 0.6, "viento": True, "subjefe": 1,
     "guardia": {"S": 2, "J": 2}, "guardia_oleadas": 1},
    {"name": "volcan", "titulo": "the fire mountain", "x": 4, "y": 7,
     "suelo": "#4A2A20", "muro": "#2E1A16", "prop": "#7A2A10", "acento": "#FF6A20", "puerta": "#3A1E14",
     "mezcla": "JCGS", "vida": 1.15, "dano": 1.8, "defensa": 8, "monedas": 2.4, "jefe_vida": 2.1, "jefe_ritmo": 0.88,
     "trampas": ["fuego", "pinchos", "fuego"], "pro": 0.65, "viento": True, "subjefe": 0,
     "guardia": {"G": 1, "J": 2}, "guardia_oleadas": 2},
    {"name": "tormenta", "titulo": "the storm plateau", "x": 5, "y": 7,
     "suelo": "#4A5866", "muro": "#36404C", "prop": "#2A3440", "acento": "#7FB8FF", "puerta": "#2C3440",
     "mezcla": "JCGS", "vida": 1.4, "dano": 2.0, "defensa": 10, "monedas": 2.75, "jefe_vida": 2.4, "jefe_ritmo": 0.85,
     "trampas": ["flechas", "flechas", "pinchos"], "pro": 0.7, "viento": True, "subjefe": 1,
     "guardia": {"G": 1, "S": 2}, "guardia_oleadas": 2},
    {"name": "cumbres", "titulo": "the snow peaks", "x": 5, "y": 8,
     "suelo": "#C8D4DC", "muro": "#8C9CA8", "prop": "#6A7A88", "acento": "#3A6AA0", "puerta": "#7A8894",
     "mezcla": "JCGS", "vida": 1.65, "dano": 2.2, "defensa": 12, "monedas": 3.1, "jefe_vida": 2.7, "jefe_ritmo": 0.82,
     "trampas": ["pinchos", "flechas", "fuego"], "pro": 0.75, "viento": True, "subjefe": 0,
     "guardia": {"G": 2, "S": 2}, "guardia_oleadas": 2},
    {"name": "ciudad", "titulo": "the golden city", "x": 5, "y": 9,
     "suelo": "#D8C08A", "muro": "#B89A5A", "prop": "#8A6A2A", "acento": "#F0D060", "puerta": "#9A7A3A",
     "mezcla": "JCGS", "vida": 2.0, "dano": 2.4, "defensa": 14, "monedas": 3.45, "jefe_vida": 3.0, "jefe_ritmo": 0.79,
     "trampas": ["fuego", "flechas", "pinchos"], "pro": 0.8, "viento": True, "subjefe": 1,
     "guardia": {"G": 2, "S": 2}, "guardia_oleadas": 3},
    {"name": "mictlan", "titulo": "the land of the dead", "x": 6, "y": 9,
     "suelo": "#5A5650", "muro": "#3A3632", "prop": "#E8E0D0", "acento": "#A02020", "puerta": "#2E2A26",
     "mezcla": "JCGS", "vida": 2.5, "dano": 2.6, "defensa": 16, "monedas": 3.8, "jefe_vida": 3.3, "jefe_ritmo": 0.76,
     "trampas": ["fuego", "fuego", "pinchos"], "pro": 0.85, "viento": True, "subjefe": 0,
     "guardia": {"G": 2, "S": 2, "J": 1}, "guardia_oleadas": 3},
]


# ---------------------------------------------------------------- helpers

def read(rel):
    with open(os.path.join(CONTENT, rel), encoding="utf-8") as f:
        return json.load(f)


def dump(value, indent=0):
    """JSON with one member a line, but short arrays and small objects on one line."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= 112 or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return flat
        return "[\n" + ",\n".join(pad + dump(v, indent + 2) for v in value) + "\n" + " " * indent + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in value.items()) + \
        "\n" + " " * indent + "}"


def differs(rel, text):
    path = os.path.join(CONTENT, rel)
    if not os.path.exists(path):
        return True
    with open(path, encoding="utf-8") as f:
        return f.read() != text


def write(rel, text):
    # Beside the file, then renamed over it: an interrupted run leaves each file whole.
    path = os.path.join(CONTENT, rel)
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)
    print("wrote content/" + rel)


def r1(v):
    """Numbers a designer would write: one decimal at most."""
    v = round(v, 1)
    return int(v) if v == int(v) else v


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def find_component(obj, type_):
    for c in obj.get("components", []):
        if c["type"] == type_:
            return c.get("fields", {})
    return None


def records(obj, out):
    """Every attack record (DatosUnidad) of a data file, by name."""
    f = find_component(obj, "DatosUnidad")
    if f and "nombre" in f:
        out.setdefault(f["nombre"], dict(f))
    for ch in obj.get("children", []):
        records(ch, out)
    return out


def fail(message):
    sys.exit("scripts/campaign.py: " + message)


def nearest(name, known):
    near = difflib.get_close_matches(name, sorted(known), n=1, cutoff=0.6)
    return " (did you mean %s?)" % near[0] if near else ""


def template(name):
    if not os.path.exists(os.path.join(CONTENT, "templates", name + ".json")):
        fail("the roster names the template %s, and there is no templates/%s.json" % (name, name))
    return read("templates/" + name + ".json")


def walk(obj, path=""):
    """Every object of a data file with its path below the file's root object."""
    yield path, obj
    for ch in obj.get("children", []):
        yield from walk(ch, (path + "/" if path else "") + ch.get("name", ""))


def effect_kinds_asked(obj):
    """The effect-pool kinds a data file asks for (the `tipoObj` fields of content/README.md)."""
    return {v for _, o in walk(obj) for c in o.get("components", []) for k, v in c.get("fields", {}).items()
            if k in ("tipoObj", "tipoObj2") and isinstance(v, int)}


def reached_effects(obj):
    """The effect kinds a data file asks for, and the ones those ask for, with their templates."""
    tabla = effect_table()
    out, todo = {}, sorted(effect_kinds_asked(obj))
    while todo:
        k = todo.pop()
        if k in out or k not in tabla:
            continue
        out[k] = tabla[k]
        todo += sorted(effect_kinds_asked(template(tabla[k])) - set(out))
    return dict(sorted(out.items()))


@functools.lru_cache(maxsize=None)
def roster():
    """The roster's rows with what their templates add: the object name, the base numbers,
    the shots that carry a record of their own (`efectos`) and the effect kinds it asks for.
    Stops with the file and the name where a row and its template disagree."""
    out = {"unidades": [], "subjefes": [], "jefes": []}
    vistos = {}
    problemas = []
    for grupo, filas in (("unidades", UNIDADES), ("subjefes", SUBJEFES), ("jefes", JEFES)):
        for fila in filas:
            t = fila["template"]
            obj = template(t)
            archivo = "templates/%s.json" % t
            logica = find_component(obj, "LogicaEnemigo")
            if logica is None:
                problemas.append("%s: a kind of the roster, and it has no LogicaEnemigo" % archivo)
                continue
            mallas = {c["fields"]["mesh"] for _, o in walk(obj) for c in o.get("components", [])
                      if "mesh" in c.get("fields", {})}
            if fila["look"] not in mallas:
                problemas.append("the roster's row of %s: its look %s is no mesh of %s%s" % (
                    t, fila["look"], archivo, nearest(fila["look"], mallas)))
            # The attack objects the kind strikes with: its own and those of the shots it
            # fires; a shot that carries its record brings it along.
            efectos = reached_effects(obj)
            propios = {}  # attack object name -> where it is
            for archivo_de, o_de in [(archivo, obj)] + [("templates/%s.json" % e, template(e)) for e in efectos.values()]:
                for path, o in walk(o_de):
                    if o.get("tag") == "atackEnemy" and find_component(o, "DatosUnidad") is None:
                        propios.setdefault(o.get("name", ""), "%s: object '%s'" % (
                            archivo_de, "/".join(x for x in [o_de.get("name", ""), path] if x)))
            nombres = [a["nombre"] for a in fila["ataques"]]
            for n in nombres:
                if n not in propios:
                    problemas.append("the roster's row of %s: its attack record %s is no attack object of %s or of "
                                     "a shot it fires%s" % (t, n, archivo, nearest(n, propios)))
                if n in vistos:
                    problemas.append("the attack record %s is the roster's twice, for %s and for %s" % (n, vistos[n], t))
                vistos[n] = t
            fila = dict(fila, name=obj["name"], base={k: v for k, v in logica.items() if k in STATS},
                        efectos=[e for e in efectos.values() if records(template(e), {})], kinds=list(efectos),
                        propios=propios)
            out[grupo].append(fila)
    # A shot two kinds fire has its record in one row; a scene that brings either gets it.
    for fila in [f for g in out.values() for f in g]:
        nombres = [a["nombre"] for a in fila["ataques"]]
        for n, donde in fila["propios"].items():
            if n not in vistos:
                problemas.append("%s: '%s' is an attack object with no record in the roster's row of %s%s" % (
                    donde, n, fila["template"], nearest(n, nombres)))
        fila["golpes"] = nombres + [n for n in fila["propios"] if n not in nombres and n in vistos]
    if problemas:
        fail("the roster and its templates disagree:\n  " + "\n  ".join(problemas))
    turnos = [u["horda"] for u in out["unidades"]]
    if len(set(turnos)) != len(turnos):
        fail("two of the roster's units share a turn of the horde (`horda`): %s" % turnos)
    claves = [u["clave"] for u in out["unidades"]]
    if len(set(claves)) != len(claves):
        fail("two of the roster's units share a letter (`clave`): %s" % claves)
    return out


def unidad(clave):
    for u in roster()["unidades"]:
        if u["clave"] == clave:
            return u
    fail("no unit of the roster has the letter %s%s" % (clave, nearest(clave, [u["clave"] for u in UNIDADES])))


def base_records():
    """Every enemy attack record by name: the roster's, and those its shots and the hazards carry."""
    out = {}
    for fila in [f for g in roster().values() for f in g]:
        for a in fila["ataques"]:
            out[a["nombre"]] = dict(a)
        for e in fila["efectos"]:
            records(template(e), out)
    for t in PELIGROS:
        records(template(t), out)
    return out


def base_stats(template_name):
    for fila in [f for g in roster().values() for f in g]:
        if fila["template"] == template_name:
            return fila["base"]
    fail("%s is no kind of the roster" % template_name)


# ---------------------------------------------------------------- the first scene and the menu

def boot_scene():
    return {"objects": [
        {"name": "GuardarYCargar", "components": [comp("GuardarYCargar", iconEspada=0)]},
        {"name": "NivelDeMapaSelect", "components": [comp("NivelDeMapaSelect")]},
        LANGUAGE_OBJECT,
    ] + ads_boot_objects() + [
        # Once the run-long objects exist, on to the map selection (scene 1).
        {"name": "Arranque", "components": [comp("CambiarScena"), comp("Animator", controller="arranque")]},
    ]}


def boot_animation():
    return {"parameters": [], "defaultState": "Menu", "states": [
        {"name": "Menu", "length": 0.1, "events": [{"time": 0.0, "function": "CargarScena", "arg": 1}]}]}


def map_scene(n):
    return FIRST_LEVEL_SCENE + (n - 1) // LEVELS_PER_SCENE


def map_level(n):
    return (n - 1) % LEVELS_PER_SCENE + 1


def menu_scene():
    botones = []
    for n in range(1, PLAYABLE_MAPS + 1):
        path = "Canvas/Lista/Mapas/Mapa%d" % n
        fila, columna = (n - 1) // LEVELS_PER_SCENE, (n - 1) % LEVELS_PER_SCENE
        botones.append({
            "name": "Mapa%d" % n,
            "components": [
                comp("LayoutRect", x=20 + 120 * columna, y=-20 - 100 * fila, width=100, height=80),
                comp("Image", sprite="ui/mapa"),
                comp("Button", onClick=[{"target": path, "component": "MapaElegible",
                                         "operation": "Abrir_Ventana_StartGame"}]),
                comp("MapaElegible", numero_de_mapaJugable=n, btnMapa=path, imgCandado=path + "/Candado",
                     imgEstrella=path + "/Estrella", txtNum_Mapa=path + "/Num", escena=map_scene(n),
                     nivel_de_Mapa=map_level(n), mapaStart="Canvas/Start"),
            ],
            "children": [
                {"name": "Candado", "components": [comp("LayoutRect", x=60, y=-40, width=40, height=40),
                                                   comp("Image", sprite="ui/candado")]},
                {"name": "Estrella", "components": [comp("LayoutRect", x=60, y=0, width=40, height=40),
                                                    comp("Image", sprite="ui/estrella")]},
                {"name": "Num", "components": [comp("LayoutRect", x=0, y=0, width=100, height=80),
                                               comp("Text", text="", fontSize=36)]},
            ],
        })
    filas = (PLAYABLE_MAPS + LEVELS_PER_SCENE - 1) // LEVELS_PER_SCENE
    return {"objects": [
        {"name": "GuardarYCargar", "components": [comp("GuardarYCargar", iconEspada=0)]},
        # Only for a run started at the menu: the boot scene's selection survives and this one goes.
        {"name": "NivelDeMapaSelect", "components": [comp("NivelDeMapaSelect")]},
        {"name": "Canvas", "components": [comp("Canvas"), comp("ActivationSwitch"),
                                          comp("LayoutRect", x=0, y=0, width=1920, height=1080)],
         "children": [
             {"name": "Titulo", "components": [comp("LayoutRect", x=660, y=-30, width=600, height=80),
                                               comp("Text", text="Gatefall", fontSize=64)]},
             campaign_complete_line(),
             map_list(botones, filas),
             {"name": "Start", "components": [comp("MapaStart", vtnStartGame="Canvas/Start/Ventana",
                                                   txt_Ventana_Numero_mapa="Canvas/Start/Ventana/Numero")],
              "children": [
                  {"name": "Ventana", "active": False,
                   "components": [comp("LayoutRect", x=660, y=-340, width=600, height=400),
                                  comp("Image", sprite="ui/ventana"), comp("Modal"), comp("ActivationSwitch")],
                   "children": [
                       {"name": "Numero", "components": [comp("LayoutRect", x=200, y=-40, width=200, height=100),
                                                         comp("Text", text="", fontSize=72)]},
                       {"name": "BtnStart", "components": [
                           comp("LayoutRect", x=200, y=-250, width=200, height=134),
                           comp("Image", sprite="ui/btn_start"),
                           comp("Button", onClick=[{"target": "Canvas/Start", "component": "MapaStart",
                                                    "operation": "CambiarEscena"}])]},
                       {"name": "BtnCerrar", "components": [
                           comp("LayoutRect", x=456, y=-10, width=134, height=134),
                           comp("Image", sprite="ui/cerrar"),
                           comp("Button", onClick=[{"target": "Canvas/Start/Ventana", "component": "ActivationSwitch",
                                                    "operation": "SwitchOff", "arg": ""}])]},
                   ]},
              ]},
         ] + inventory_menu() + chest_shop() + ads_menu_canvas_children() + [language_button(), controls_button()]},
        menu_sound(),
        # The title, open as the menu starts, and the credits it opens.
        title_screen(),
        credits_screen(),
        # The settings screen, the language choice and the controls' settings, screens of
        # their own over the menu, closed until asked for; the player's language is brought
        # back as the menu starts, as in every scene.
        settings_screen(),
        {"template": "language_choice", "name": "Idiomas", "active": False},
        LANGUAGE_OBJECT,
        {"template": CONTROLS_TEMPLATE, "name": CONTROLS_SCREEN, "active": False},
    ] + ads_menu_objects()}


def map_list(botones, filas):
    # A window onto the maps, four (one land's levels) a row, a row every 100 units: the
    # list scrolls behind it by finger, wheel and keys, and starts where the saved progress
    # puts it (-200 to 297, held between the list's ends).
    return {"name": "Lista", "components": [
        comp("LayoutRect", x=720, y=-190, width=480, height=620),
        comp("ScrollView", content="Canvas/Lista/Mapas")], "children": [
        {"name": "Mapas", "components": [
            comp("LayoutRect", x=0, y=0, width=480, height=100 * filas + 40),
            comp("BajarScrolPorMapa")], "children": botones}]}


def campaign_complete_line():
    # Shown under the title once the last map is beaten (progress past it), hidden before.
    return {"name": "CampanaCompleta", "components": [
        comp("LayoutRect", x=560, y=-110, width=800, height=60),
        comp("Text", text="", fontSize=36, key="menu.campaign_complete"),
        comp("OcultarObjetoPorMapaDesbloqueado", invertir=True, nivelAOcultar=PLAYABLE_MAPS)]}


# Every scene brings back the language the player chose as it starts, so a scene played on
# its own (`--scene`) speaks it too.
LANGUAGE_OBJECT = {"name": "Idioma", "components": [{"type": "CambiarLenguaje"}]}


def language_button():
    return {"name": "BtnIdioma", "components": [
        comp("LayoutRect", x=1560, y=-130, width=320, height=134), comp("Image", sprite="ui/boton"),
        comp("Button", onClick=[{"target": "Idiomas", "component": "ActivationSwitch", "operation": "SwitchOn",
                                 "arg": ""}])],
        "children": [{"name": "Texto", "components": [comp("LayoutRect", x=0, y=0, width=320, height=134),
                                                      comp("Text", key="language.title")]}]}


# ---------------------------------------------------------------- the controls' settings screen
# A screen of its own over the menu (templates/ajustes_controles.json, written from the
# game screen's template): a preview of the game screen's controls at their places, each
# dragged where the player's thumbs are, and a panel that resizes the chosen one, sets its
# opacity, makes the joystick fixed or floating, brings back the game screen's own layout,
# and exports or imports the saved game. Every level's game screen puts the layout on as it
# starts (AplicarDisenoControles).

CONTROLS_TEMPLATE = "ajustes_controles"
CONTROLS_SCREEN = "Controles"
CONTROLS = ["Joystick", "BtnAtaque", "BtnDash", "BtnCuadrado", "BtnTriangulo", "BtnCirculo", "BtnPocion"]


def controls_button():
    return {"name": "BtnControles", "components": [
        comp("LayoutRect", x=1560, y=-640, width=320, height=134), comp("Image", sprite="ui/boton"),
        comp("Button", onClick=[{"target": CONTROLS_SCREEN, "component": "ActivationSwitch", "operation": "SwitchOn",
                                 "arg": ""}])],
        "children": [{"name": "Texto", "components": [comp("LayoutRect", x=0, y=0, width=320, height=134),
                                                      comp("Text", key="controls.open")]}]}


def controls_layout_object():
    """The game screen's child that puts the player's layout on it."""
    return {"name": "DisenoControles", "components": [comp("AplicarDisenoControles")]}


def controls_screen():
    root = CONTROLS_SCREEN
    panel_path = root + "/Panel"

    def call(op, arg=None, component="AjustesControles"):
        b = {"target": root, "component": component, "operation": op}
        if arg is not None:
            b["arg"] = arg
        return b

    def label(name, x, y, w, h, key=None, text="", size=24):
        return ui_text(name, x, y, w, h, size, text=text, key=key)

    def boton(name, x, y, w, h, on_click, key=None, text=None, size=18):
        b = ui_button(name, x, y, w, h, on_click)
        b["children"].append(ui_text("Txt", 0, 0, w, h, size, text=text or "", key=key))
        return b

    pantalla = read("templates/game_screen.json")
    previews = []
    for o in pantalla["children"]:
        if o["name"] not in CONTROLS:
            continue
        rect = find_component(o, "LayoutRect")
        image = find_component(o, "Image")
        previews.append({"name": o["name"], "components": [
            comp("LayoutRect", **{k: rect[k] for k in ("x", "y", "width", "height")}),
            comp("Image", **image),
            comp("Draggable", onGrab=[call("Elegir", o["name"])], onDrop=[call("Soltar", o["name"])])]})
    assert len(previews) == len(CONTROLS), "the game screen lacks a control of the layout"

    rows = [
        label("EtiquetaElegido", 20, -130, 200, 60, "controls.chosen"),
        label("Nombre", 230, -130, 330, 60, "controls.name.joystick", size=22),
        boton("BtnSiguiente", 580, -130, 300, 60, [call("Siguiente")], key="controls.next", size=14),
        label("EtiquetaTamano", 20, -200, 200, 60, "controls.size"),
        boton("BtnAchicar", 260, -200, 80, 60, [call("Achicar")], text="-", size=30),
        label("Tamano", 350, -200, 140, 60, text="100%", size=26),
        boton("BtnAgrandar", 500, -200, 80, 60, [call("Agrandar")], text="+", size=30),
        label("EtiquetaOpacidad", 20, -270, 200, 60, "controls.opacity"),
        boton("BtnMenosOpacidad", 260, -270, 80, 60, [call("MenosOpacidad")], text="-", size=30),
        label("Opacidad", 350, -270, 140, 60, text="100%", size=26),
        boton("BtnMasOpacidad", 500, -270, 80, 60, [call("MasOpacidad")], text="+", size=30),
        label("EtiquetaJoystick", 20, -340, 200, 60, "controls.joystick"),
        boton("BtnFijo", 260, -340, 220, 60, [call("JoystickFijo")], key="controls.joystick.fixed"),
        boton("BtnFlotante", 500, -340, 220, 60, [call("JoystickFlotante")], key="controls.joystick.floating"),
        boton("BtnRestablecer", 20, -430, 420, 70, [call("Restablecer")], key="controls.reset"),
        boton("BtnCerrar", 460, -430, 420, 70, [call("Cerrar")], key="controls.close"),
        boton("BtnExportar", 20, -520, 420, 70, [call("Exportar", component="TransferirPartida")],
              key="controls.export"),
        boton("BtnImportar", 460, -520, 420, 70, [call("Importar", component="TransferirPartida")],
              key="controls.import"),
        label("Mensaje", 20, -600, 860, 70, size=12),
    ]
    return {"name": root, "components": [
        # Over the whole menu, which takes no touch while it is open; its own veil hides it.
        comp("Canvas", sortOrder=2), comp("LayoutRect", x=0, y=0, width=1920, height=1080), comp("Modal", dim=0),
        comp("ActivationSwitch"), comp("AjustesControles", txtNombre=panel_path + "/Nombre", txtTamano=panel_path + "/Tamano",
             txtOpacidad=panel_path + "/Opacidad", btnFijo=panel_path + "/BtnFijo",
             btnFlotante=panel_path + "/BtnFlotante"),
        comp("TransferirPartida", mensaje=panel_path + "/Mensaje")],
        "children": [
            # The menu is hidden behind, so the preview reads as the game screen.
            {"name": "Velo", "components": [comp("LayoutRect", x=0, y=0, width=1920, height=1080),
                                            comp("Image", sprite="ui/velo", color="#3A4A58")]},
            {"name": "Panel", "components": [comp("LayoutRect", x=510, y=-110, width=900, height=690),
                                             comp("Image", sprite="ui/ventana", color="#1C232CE6")],
             # The hint's two lines at the screens' smallest text fill the room above the rows.
             "children": [label("Titulo", 20, -6, 860, 50, "controls.title", size=30),
                          label("Ayuda", 20, -58, 860, 72, "controls.hint", size=12)] + rows},
        ] + previews}


# ---------------------------------------------------------------- the frame around the game
# The title comes up over the menu as it starts (Play uncovers the map selection under it),
# and the settings and credits screens are screens of their own over whatever is open:
# the title, the menu, or a level's pause. Every control is a thumb wide on a phone (134
# design units of a 1080-high screen).

# They are written into each scene rather than kept as templates, so their buttons reach
# the screens beside them (a template's bindings reach only inside it). In a level the
# settings screen is the game screen's own child, which its pause panel opens.
TITLE_SCREEN, SETTINGS_SCREEN, CREDITS_SCREEN = "Portada", "Ajustes", "Creditos"
THUMB = 134


def labelled_button(name, x, y, w, h, on_click, key, size=30):
    b = ui_button(name, x, y, w, h, on_click)
    b["children"].append(ui_text("Txt", 0, 0, w, h, size, key=key))
    return b


def opener(screen):
    return {"target": screen, "component": "ActivationSwitch", "operation": "SwitchOn", "arg": ""}


def closer(screen):
    return {"target": screen, "component": "ActivationSwitch", "operation": "SwitchOff", "arg": ""}


def frame_screen(root, order, extra_components, children, active=True):
    # Opaque over everything under it, which takes no touch while it is open.
    canvas = [comp("Canvas", sortOrder=order)] if order is not None else []
    return {"name": root, "active": active, "components": canvas + [
        # Nearly black past its own edges, where a wider window shows what lies under it.
        comp("LayoutRect", x=0, y=0, width=1920, height=1080), comp("Modal", dim=0.9),
        comp("ActivationSwitch")] + extra_components,
        # A square veil to the corners, under the screen's own opaque ground.
        "children": [{"name": "Velo", "components": [comp("LayoutRect", x=0, y=0, width=1920, height=1080),
                                                     comp("Image", sprite="ui/fondo_dialogo")]},
                     {"name": "Fondo", "components": [comp("LayoutRect", x=0, y=0, width=1920, height=1080),
                                                      comp("Image", sprite="ui/velo", color="#1C232C")]}] + children}


def title_screen():
    root = TITLE_SCREEN
    return frame_screen(root, 1, [], [
        {"name": "Marca", "components": [comp("LayoutRect", x=360, y=-110, width=1200, height=220),
                                         comp("Text", text="Gatefall", fontSize=160, color="#F2C14E")]},
        labelled_button("BtnJugar", 710, -400, 500, THUMB, [closer(root)], "title.play", size=44),
        labelled_button("BtnAjustes", 710, -580, 500, THUMB, [opener(SETTINGS_SCREEN)], "title.settings", size=36),
        labelled_button("BtnCreditos", 710, -760, 500, THUMB, [opener(CREDITS_SCREEN)], "title.credits", size=36),
    ])


def settings_screen(inside=None):
    """The settings screen, a screen of its own or, `inside` a level's game screen, its child."""
    root = inside + "/" + SETTINGS_SCREEN if inside else SETTINGS_SCREEN
    panel_path = root + "/Panel"

    def call(op, component="AjustesJuego"):
        return {"target": root, "component": component, "operation": op}

    def step(name, x, y, op, sign):
        return ui_button(name, x, y, THUMB, THUMB, [call(op)], children=[ui_text("Txt", 0, 0, THUMB, THUMB, 48, text=sign)])

    def row(name, y, key, down, up):
        return [ui_text("Etiqueta" + name, 40, y, 420, THUMB, 34, key=key),
                step("BtnMenos" + name, 480, y, down, "-"),
                ui_text(name, 640, y, 220, THUMB, 36, text="100%"),
                step("BtnMas" + name, 880, y, up, "+")]

    rows = row("Musica", -20, "settings.music", "BajarMusica", "SubirMusica") + \
        row("Efectos", -160, "settings.effects", "BajarEfectos", "SubirEfectos")
    rows += [
        ui_text("EtiquetaVibracion", 40, -300, 420, THUMB, 34, key="settings.vibration"),
        labelled_button("BtnVibracion", 480, -300, 534, THUMB, [call("CambiarVibracion")], "settings.on", size=34),
        labelled_button("BtnIdioma", 1100, -20, 580, THUMB, [opener("Idiomas")], "language.title"),
        labelled_button("BtnControles", 1100, -160, 580, THUMB, [opener(CONTROLS_SCREEN)], "controls.open"),
        labelled_button("BtnExportar", 1100, -300, 580, THUMB, [call("Exportar", "TransferirPartida")],
                        "controls.export", size=26),
        labelled_button("BtnImportar", 1100, -440, 580, THUMB, [call("Importar", "TransferirPartida")],
                        "controls.import", size=26),
        ui_text("Mensaje", 40, -440, 1000, THUMB, 20),
        labelled_button("BtnCerrar", 560, -600, 600, THUMB, [closer(root)], "dialog.close", size=36),
    ]
    # The vibration button's text is the setting's state, set by the screen.
    return frame_screen(SETTINGS_SCREEN, None if inside else 2, [
        comp("AjustesJuego", txtMusica=panel_path + "/Musica", txtEfectos=panel_path + "/Efectos",
             txtVibracion=panel_path + "/BtnVibracion/Txt"),
        comp("TransferirPartida", mensaje=panel_path + "/Mensaje")], [
        ui_text("Titulo", 560, -20, 800, 100, 56, key="settings.title"),
        # Clear of the advert banner along the bottom of the screen.
        {"name": "Panel", "components": [comp("LayoutRect", x=100, y=-130, width=1720, height=770),
                                         comp("Image", sprite="ui/ventana", color="#2A3440")],
         "children": rows}], active=False)


def credits_screen():
    root = CREDITS_SCREEN
    return frame_screen(root, 2, [], [
        ui_text("Titulo", 560, -40, 800, 110, 60, key="credits.title"),
        ui_text("Marca", 460, -170, 1000, 150, 96, text="Gatefall"),
        ui_text("Equipo", 260, -340, 1400, 90, 44, key="credits.team"),
        ui_text("Librerias", 260, -460, 1400, 80, 34, key="credits.libraries"),
        ui_text("Lista", 160, -550, 1600, 180, 30,
                text="SDL2 \u00b7 OpenAL Soft \u00b7 Mesa (OpenGL ES, EGL) \u00b7 libepoxy \u00b7 SQLite \u00b7 "
                     "stb \u00b7 DejaVu fonts \u00b7 GoogleTest \u00b7 Google Benchmark"),
        labelled_button("BtnCerrar", 660, -740, 600, THUMB, [closer(root)], "dialog.close", size=36),
    ], active=False)


def frame_objects():
    """A level's screens that its settings screen opens, closed until asked for."""
    return [{"template": "language_choice", "name": "Idiomas", "active": False},
            {"template": CONTROLS_TEMPLATE, "name": CONTROLS_SCREEN, "active": False}]


# ---------------------------------------------------------------- adverts

# The item an advert pays on the menu: a first-tier piece while the highest unlocked map
# is 16 or less, a second-tier one from 17 on (templates of scripts/items.py).
AD_PRIZES_1 = ["macuahuitl", "tlahuitolli", "tepoztopilli", "casco_jaguar", "pechera_algodon", "maxtlatl",
               "brazales", "cactli"]
AD_PRIZES_2 = ["macuahuitl_iztli", "tlahuitolli_iztli", "tepoztopilli_iztli", "casco_aguila", "pechera_jade",
               "maxtlatl_jade", "brazales_jade", "cactli_jade", "anillo_jade", "collar_jade"]


def ads_boot_objects():
    """The run-long interstitial placement, made with the map selection."""
    return [{"name": "Interstitial", "components": [comp("Interstitial")]}]


def ads_level_objects():
    """A level's rewarded placement (the game-over panel's advert for a life), the ask for
    the interstitial as the level starts, and the review prompt at a land's fourth level."""
    return [{"name": "Anuncios", "components": [comp("Rewarded"), comp("InvocarIntersitial"), comp("ReviewCheck")]}]


def ads_menu_objects():
    """The menu's rewarded placement and its banner at the bottom. The menu asks for no
    interstitial: it comes straight after the first scene, before an advert has filled."""
    return [{"name": "Anuncios", "components": [comp("Rewarded"), comp("Banner")]}]


# The tiers' colours, as the item icons' frames in content/looks.json show them: copper, jade.
TIER_COLOURS = ["#C99A5B", "#3FD69A"]


def prize_text(name, x, y, w, h, size):
    """A line of a prize's card, written by the card from the prize it shows."""
    return {"name": name, "components": [comp("LayoutRect", x=x, y=y, width=w, height=h),
                                         comp("Text", text="", fontSize=size)]}


def ads_menu_canvas_children():
    """The gift button and its window: watch an advert to its end for an item."""
    w = "Canvas/Regalo"
    return [
        {"name": "BtnRegalo", "components": [
            comp("LayoutRect", x=1560, y=-790, width=320, height=134), comp("Image", sprite="ui/regalo"),
            comp("Button", onClick=[{"target": "Canvas", "component": "ActivationSwitch",
                                     "operation": "SwitchOn", "arg": "Regalo"}])],
         "children": [{"name": "Texto", "components": [comp("LayoutRect", x=0, y=0, width=320, height=134),
                                                       comp("Text", key="ads.gift.button")]}]},
        {"name": "Regalo", "active": False, "components": [
            comp("LayoutRect", x=560, y=-240, width=800, height=600), comp("Image", sprite="ui/ventana"),
            comp("Modal", keep="Canvas/Monedas"), comp("AgregarRecompenzaInterstitial", btn_Anuncio=w + "/BtnAnuncio", imgAlert=w + "/BtnAnuncio/Alerta",
                 ganarVidaEnLugarDeOro=False, audioC="objeto_recogido", espiral=w + "/Espiral", brillo=w + "/Brillo",
                 inventario=w + "/Inventario", slot=w + "/Muestra",
                 objetosPosibleslvl1=[{"template": "item_" + k} for k in AD_PRIZES_1],
                 objetosPosibleslvl2=[{"template": "item_" + k} for k in AD_PRIZES_2])],
         "children": [
             {"name": "Titulo", "components": [comp("LayoutRect", x=50, y=-30, width=590, height=80),
                                               comp("Text", key="ads.gift.title", fontSize=40)]},
             {"name": "BtnAnuncio", "components": [
                 comp("LayoutRect", x=250, y=-440, width=300, height=134), comp("Image", sprite="ui/anuncio"),
                 comp("Button", onClick=[{"target": w, "component": "AgregarRecompenzaInterstitial",
                                          "operation": "MostrarAnuncioRewarded"}])],
              "children": [
                  {"name": "Texto", "components": [comp("LayoutRect", x=0, y=0, width=300, height=134),
                                                   comp("Text", key="ads.gift.watch")]},
                  {"name": "Alerta", "active": False, "components": [
                      comp("LayoutRect", x=270, y=10, width=40, height=40), comp("Image", sprite="ui/alerta")]}]},
             {"name": "Espiral", "active": False, "components": [
                 comp("LayoutRect", x=300, y=-150, width=200, height=200), comp("Image", sprite="fx/espiral")]},
             {"name": "Brillo", "active": False, "components": [
                 comp("LayoutRect", x=120, y=-120, width=560, height=300), comp("Image", sprite="fx/brillo"),
                 comp("TarjetaPremio", premio=w + "/Muestra", nombre=w + "/Brillo/Nombre",
                      estadisticas=w + "/Brillo/Estadisticas", colorTier1=TIER_COLOURS[0], colorTier2=TIER_COLOURS[1])],
              "children": [prize_text("Nombre", 200, -20, 340, 80, 36), prize_text("Estadisticas", 200, -110, 340, 170, 30)]},
             {"template": "slot_vacio", "name": "Muestra", "active": False,
              "override": [{"type": "LayoutRect", "fields": {"x": 150, "y": -203, "width": 134, "height": 134}}]},
             # The inventory the prize is stored into, newest first. Its slots are kept out of
             # sight: a bag's worth does not fit the window, and the prize shows in Muestra.
             {"name": "Inventario", "components": [
                 comp("LayoutRect", x=50, y=-380, width=700, height=60),
                 comp("Inventario", slotHolder=w + "/Inventario/Holder", slotVacio={"template": "slot_vacio"},
                      tipoSlot="")],
              "children": [{"name": "Holder", "active": False, "components": [
                  comp("LayoutRect", x=0, y=0, width=700, height=60),
                  comp("LayoutGroup", direction="horizontal", spacing=4)]}]},
             {"name": "BtnCerrar", "components": [
                 comp("LayoutRect", x=656, y=-10, width=134, height=134), comp("Image", sprite="ui/cerrar"),
                 comp("Button", onClick=[{"target": "Canvas", "component": "ActivationSwitch",
                                          "operation": "SwitchOff", "arg": "Regalo"}])]},
         ]},
    ]


# ---------------------------------------------------------------- the chest shop

# The menu's chest shop: each chest its price and its prizes (catalog keys by tier, each
# entry as likely as the next, so a key listed three times comes up three times as often).
# The second chest is locked until map 17 is unlocked.
COFRES = [
    {"name": "Cofre1", "costo": 100, "bloqueo": False, "clave": "cofre.wood", "veces": {1: 3, 2: 1},
     "sprite": "ui/cofre_madera"},
    {"name": "Cofre2", "costo": 200, "bloqueo": True, "clave": "cofre.gold", "veces": {1: 1, 2: 3},
     "sprite": "ui/cofre_oro"},
]


# The menu's coin counter, which stays in view over the shop: the shop's one counter too.
MENU_COINS = "Canvas/Monedas"


def chest_shop():
    """The menu's button that opens the shop, and the shop screen itself."""
    shop = "Canvas/Cofres"

    def text(name, key, x, y, w, h, size=32, **extra):
        return {"name": name, **extra, "components": [comp("LayoutRect", x=x, y=y, width=w, height=h),
                                                      comp("Text", key=key, fontSize=size)]}

    def button(name, x, y, w, h, sprite, on_click, label, active=True, interactable=True):
        b = {"name": name, "components": [comp("LayoutRect", x=x, y=y, width=w, height=h), comp("Image", sprite=sprite),
                                          comp("Button", onClick=on_click)],
             "children": [text("Texto", label, 0, -h / 2 + 20, w, 40, 28)]}
        if not active:
            b["active"] = False
        if not interactable:
            b["components"][2]["fields"]["interactable"] = False
        return b

    def switch(target, op, path):
        return {"target": target, "component": "ActivationSwitch", "operation": op, "arg": path}

    cofres = []
    for i, c in enumerate(COFRES):
        path = "%s/%s" % (shop, c["name"])
        premios = [{"template": "item_" + key} for key, tier in catalog() for _ in range(c["veces"][tier])]
        fields = dict(costo=c["costo"], txtMonedas=MENU_COINS, slot=shop + "/Premio", espiral=shop + "/Espiral",
                      brillo=shop + "/Brillo", inventario=shop + "/Items", objetosPosibles=premios,
                      aviso=shop + "/Aviso", bloqueoLvl=c["bloqueo"], btnComprar=path + "/BtnComprar",
                      audioC="cofre_abrir")
        hijos = [text("Nombre", c["clave"], 0, -10, 500, 60, 40),
                 {"name": "Precio", "components": [comp("LayoutRect", x=0, y=-80, width=500, height=50),
                                                   comp("Text", text=str(c["costo"]), fontSize=36)]},
                 # A locked chest waits greyed out under its padlock until its lock is read.
                 button("BtnComprar", 130, -350, 240, 134, "ui/btn_comprar",
                        [{"target": path, "component": "LoteriaCofre", "operation": "CobrarCofre"}], "cofre.buy",
                        interactable=not c["bloqueo"])]
        if c["bloqueo"]:
            fields.update(imgCandado=path + "/Candado", avisoBloqueo=path + "/AvisoBloqueo")
            hijos += [{"name": "Candado", "components": [comp("LayoutRect", x=200, y=-160, width=100, height=100),
                                                         comp("Image", sprite="ui/candado")]},
                      text("AvisoBloqueo", "cofre.locked", 0, -280, 500, 50, 28)]
        cofres.append({"name": c["name"], "components": [
            comp("LayoutRect", x=300 + 820 * i, y=-160, width=500, height=500), comp("Image", sprite=c["sprite"]),
            comp("LoteriaCofre", **fields)], "children": hijos})

    cerrar_premio = [switch(shop, "SwitchOff", p) for p in ("Premio", "Brillo", "Espiral")]
    return [
        button("BtnCofres", 40, -840, 320, 134, "ui/btn_cofres", [switch("Canvas", "SwitchOn", "Cofres")],
               "cofre.open_shop"),
        {"name": "Cofres", "active": False, "components": [
            # The menu's coin counter stays in view over the shop, its one counter.
            comp("LayoutRect", x=0, y=0, width=1920, height=1080), comp("Image", sprite="ui/ventana"),
            comp("Modal", keep=MENU_COINS), comp("ActivationSwitch"), comp("MonedasInterfaz", txtMonedas=MENU_COINS)],
         "children": cofres + [
             text("Titulo", "cofre.title", 660, -30, 600, 80, 56),
             # The shop's own view of the inventory, newest first; a touch there does nothing.
             {"name": "Items", "components": [
                 comp("LayoutRect", x=520, y=-700, width=880, height=340),
                 comp("LayoutGroup", direction="grid", cellWidth=134, cellHeight=134, spacing=10, columns=6),
                 comp("Inventario", slotHolder=shop + "/Items", slotVacio={"template": "slot_vacio"}, tipoSlot="")]},
             {"name": "Espiral", "active": False, "components": [
                 comp("LayoutRect", x=760, y=-340, width=400, height=400), comp("Image", sprite="ui/espiral"),
                 comp("Rotar", rotationTime=180)]},
             # The prize view holds the shop until it is closed, the prize kept in view over it:
             # a card with its name above and what it gives below, framed in its tier's colour.
             {"name": "Brillo", "active": False, "components": [
                 comp("LayoutRect", x=700, y=-140, width=520, height=760), comp("Image", sprite="ui/brillo"),
                 comp("Modal", keep=shop + "/Premio"),
                 comp("TarjetaPremio", premio=shop + "/Premio", nombre=shop + "/Brillo/Nombre",
                      estadisticas=shop + "/Brillo/Estadisticas", colorTier1=TIER_COLOURS[0], colorTier2=TIER_COLOURS[1])],
              "children": [prize_text("Nombre", 20, -30, 480, 80, 40), prize_text("Estadisticas", 20, -400, 480, 170, 32),
                           button("BtnCerrarPremio", 160, -590, 200, 134, "ui/btn_ok", cerrar_premio, "cofre.ok")]},
             {"template": "slot_vacio", "name": "Premio", "active": False,
              "override": [{"type": "LayoutRect", "fields": {"x": 893, "y": -380, "width": 134, "height": 134}}]},
             {"name": "Aviso", "active": False, "components": [
                 comp("LayoutRect", x=660, y=-380, width=600, height=280), comp("Image", sprite="ui/ventana"),
                 comp("Modal")],
              "children": [text("Texto", "cofre.not_enough", 20, -30, 560, 80, 32),
                           button("BtnOk", 200, -130, 200, 134, "ui/btn_ok", [switch(shop, "SwitchOff", "Aviso")],
                                  "cofre.ok")]},
             # Closing the shop also brings the menu's own coin counter up to date.
             button("BtnCerrar", 1690, -930, 200, 134, "ui/cerrar", [
                 switch("Canvas", "SwitchOff", "Cofres"),
                 {"target": "Canvas/Monedas", "component": "MonedasInterfaz", "operation": "ActulizarTxt"}],
                 "cofre.close"),
         ]},
    ]


# ---------------------------------------------------------------- the menu's inventory screens
# Four buttons on the menu open the item list with its sale panel, the warrior's and the
# dog's equipment and the promotion screen; each panel starts hidden and is switched by
# the Canvas's ActivationSwitch. Grids copy templates/slot_vacio (scripts/items.py); their
# slots are Slot1, Slot2, ... in the stored order, newest first, the first GRID_SLOTS laid
# out beforehand and hidden until the grid fills them.

def ui_text(name, x, y, w, h, size=28, text="", key=None):
    fields = {"text": text, "fontSize": size}
    if key:
        fields["key"] = key
    return {"name": name, "components": [comp("LayoutRect", x=x, y=y, width=w, height=h), comp("Text", **fields)]}


def ui_button(name, x, y, w, h, on_click, key=None, sprite="ui/boton", interactable=True, children=None):
    fields = {"onClick": on_click}
    if not interactable:
        fields["interactable"] = False
    kids = [ui_text("Txt", 0, 0, w, h, 26, key=key)] if key else []
    return {"name": name, "components": [comp("LayoutRect", x=x, y=y, width=w, height=h), comp("Image", sprite=sprite),
                                         comp("Button", **fields)], "children": kids + (children or [])}


def switch(on, path, target="Canvas"):
    return {"target": target, "component": "ActivationSwitch", "operation": "SwitchOn" if on else "SwitchOff",
            "arg": path}


def slot_copy(name, x, y, size=120, on_click=None):
    o = {"template": "slot_vacio", "name": name, "override": [comp("LayoutRect", x=x, y=y, width=size, height=size)]}
    if on_click is not None:
        o["override"].append(comp("Button", onClick=on_click))
    return o


GRID_SLOTS = 12  # slots laid out in each grid beforehand, so scripts can click Slot1 to Slot12


def item_grid(panel, name, kind, x, y, w, h, active=True):
    path = panel + "/" + name
    o = {"name": name, "children": [{"template": "slot_vacio", "name": "Slot%d" % (i + 1)}
                                    for i in range(GRID_SLOTS)],
         "components": [
        comp("LayoutRect", x=x, y=y, width=w, height=h),
        comp("LayoutGroup", direction="grid", cellWidth=140, cellHeight=140, spacing=10, columns=0),
        comp("Inventario", slotHolder=path, slotVacio={"template": "slot_vacio"}, tipoSlot=kind)]}
    if not active:
        o["active"] = False
    return o


def panel(name, title_key, components, children, keep=None):
    path = "Canvas/" + name
    modal = comp("Modal", keep=keep) if keep else comp("Modal")
    return {"name": name, "active": False,
            "components": [comp("LayoutRect", x=160, y=-90, width=1600, height=900), comp("Image", sprite="ui/ventana"),
                           modal, comp("ActivationSwitch")] + components,
            "children": [ui_text("Titulo", 40, -20, 800, 70, 44, key=title_key),
                         ui_button("BtnCerrar", 1456, -10, 134, 134, [switch(False, name)], sprite="ui/cerrar")] +
            children}


def summary_texts(y):
    """The six summary lines, one every 56 units from y down."""
    return [ui_text(n, 40, y - 56 * i, 600, 56, 30) for i, n in
            enumerate(["Atk", "DmgCrit", "ProbCrit", "Hp", "Def", "Vel"])]


def summary_fields(path):
    return {"txtAtack": path + "/Atk", "txtDmgCrit": path + "/DmgCrit", "txtProbCrit": path + "/ProbCrit",
            "txtHp": path + "/Hp", "txtDef": path + "/Def", "txtVel": path + "/Vel"}


def items_panel():
    p = "Canvas/Items"
    return panel("Items", "inv.items.title", [
        comp("Interfaz_Items", itemSelect=p + "/Sel", titulo=p + "/Nombre", estadisticas=p + "/Stats",
             precioItem=p + "/Precio", inventarioItems=p + "/Grid", uiMonedas="Canvas/Monedas")], [
        item_grid(p, "Grid", "Items", 40, -110, 900, 760),
        slot_copy("Sel", 1000, -110, 160),
        ui_text("Nombre", 1000, -290, 560, 60, 36, text="-"),
        ui_text("Stats", 1000, -360, 560, 180, 30, text="Lvl: -\n-: -\n-: -"),
        ui_text("PrecioTxt", 1000, -560, 280, 60, 30, key="inv.items.price"),
        ui_text("Precio", 1280, -560, 280, 60, 30),
        ui_button("BtnVender", 1000, -660, 360, 134,
                  [{"target": p, "component": "Interfaz_Items", "operation": "BorrarItem"}], key="inv.items.sell"),
    ], keep="Canvas/Monedas")  # a sale adds to the menu's counter, kept in view


EQUIPO = [  # slot object, Interfaz_Equipar field, item kind
    ("Casco", "cascoItem", "Helm"), ("Pecho", "pechoItem", "Pechera"), ("Pants", "pantsItem", "Pants"),
    ("Guantes", "guantesItem", "Guantes"), ("Botas", "botasItem", "Botas"), ("Anillo", "anilloItem", "Anillo"),
    ("Collar", "collarItem", "Collar"), ("Arma", "armaItem", "Arma"),
]


def picker(panel_path, kind):
    """The picker panel: a grid of every item; a touch puts one on and closes it."""
    return {"name": "Picker", "active": False,
            "components": [comp("LayoutRect", x=700, y=-110, width=860, height=760), comp("Image", sprite="ui/ventana"),
                           comp("Modal"), comp("ActivationSwitch")],
            "children": [ui_text("Titulo", 20, -10, 680, 60, 32, key="inv.equip.pick"),
                         ui_button("BtnCerrar", 716, -10, 134, 134, [switch(False, "", panel_path + "/Picker")],
                                   sprite="ui/cerrar"),
                         item_grid(panel_path + "/Picker", "Grid", kind, 20, -150, 820, 600)]}


def equip_panel():
    p = "Canvas/Equipo"
    fields = {f: p + "/" + n for n, f, _ in EQUIPO}
    fields.update(summary_fields(p), inventarioEquipo=p + "/Picker")
    slots = [slot_copy(n, 40 + 150 * (i % 4), -110 - 150 * (i // 4), 140,
                       [{"target": p, "component": "Interfaz_Equipar", "operation": "DesequiparItem", "arg": kind}])
             for i, (n, _, kind) in enumerate(EQUIPO)]
    return panel("Equipo", "inv.equip.title", [comp("Interfaz_Equipar", **fields)], slots + [
        ui_text("Ayuda", 40, -420, 700, 50, 24, key="inv.equip.hint")] + summary_texts(-476) + [
        ui_button("BtnElegir", 700, -476, 360, 134, [switch(True, "Picker", p)], key="inv.equip.choose"),
        picker(p, "Equipo"),
    ])


def dog_panel():
    p = "Canvas/Perro"
    fields = dict(summary_fields(p), collarXolotItem=p + "/CollarXolot", inventarioEquipo=p + "/Picker")
    return panel("Perro", "inv.dog.title", [comp("Interfaz_EquiparPerro", **fields)], [
        slot_copy("CollarXolot", 40, -110, 160,
                  [{"target": p, "component": "Interfaz_EquiparPerro", "operation": "DesequiparItem",
                    "arg": "CollarXolot"}]),
        ui_text("Ayuda", 40, -290, 700, 50, 24, key="inv.equip.hint")] + summary_texts(-360) + [
        ui_button("BtnElegir", 700, -360, 360, 134, [switch(True, "Picker", p)], key="inv.equip.choose"),
        picker(p, "EquipoXolot"),
    ])


def promo_panel():
    p = "Canvas/Promocion"
    return panel("Promocion", "inv.promo.title", [
        comp("Interfaz_Promocion", inventarioPromo=p + "/Grid", slotUp=p + "/Up", slotDown=p + "/Down",
             btnPromocion=p + "/BtnPromover", brillo=p + "/Brillo", audioC="promocion")], [
        item_grid(p, "Grid", "Promocion", 40, -110, 900, 760),
        slot_copy("Up", 1020, -110, 160),
        slot_copy("Down", 1220, -110, 160),
        {"name": "Brillo", "active": False, "components": [comp("LayoutRect", x=980, y=-90, width=440, height=200),
                                                           comp("Image", sprite="ui/brillo")]},
        ui_text("Ayuda", 1000, -300, 560, 290, 24, key="inv.promo.hint"),
        ui_button("BtnPromover", 1000, -610, 400, 134,
                  [{"target": p, "component": "Interfaz_Promocion", "operation": "PromocionarItem"}],
                  key="inv.promo.promote", interactable=False),
        {"name": "Auto", "components": [
            comp("LayoutRect", x=1000, y=-756, width=400, height=134), comp("Image", sprite="ui/boton"),
            comp("Button", onClick=[{"target": p + "/Auto", "component": "AutoPromocionar",
                                     "operation": "AsigarItemsAslotsPromocionar"}]),
            comp("AutoPromocionar", slot_1_Promocion=p + "/Up", slot_2_Promocion=p + "/Down",
                 btn_Autopromocion=p + "/Auto", EfectoActivo=p + "/Auto/Efecto")],
         "children": [ui_text("Txt", 0, 0, 400, 134, 26, key="inv.promo.auto"),
                      {"name": "Efecto", "active": False,
                       "components": [comp("LayoutRect", x=-10, y=10, width=420, height=154),
                                      comp("Image", sprite="ui/brillo")]}]},
    ])


def notice(name, key=None, x=250, y=0, w=40):
    """A notice mark, hidden until NotificacionBtn shows it."""
    kids = [ui_text("Txt", 0, 0, w, 44, 20, key=key)] if key else []
    return {"name": name, "active": False, "components": [comp("LayoutRect", x=x, y=y, width=w, height=44),
                                                          comp("Image", sprite="ui/aviso")], "children": kids}


# Seconds a level's two music layers take to cross-fade as gates rise and sink.
MUSIC_FADE = 1.5

# The warrior's own actions, heard through a level's sound service.
WARRIOR_SOUNDS = {"espadazos": ["espadazo_1", "espadazo_2", "espadazo_3"], "golpes": ["golpe_1", "golpe_2"],
                  "golpeCritico": "golpe_critico", "sonidoDash": "dash", "sonidoPocion": "pocion",
                  "sonidoMonedas": "monedas"}


def menu_sound():
    """The menu's sound service: the promotion plays its sound through it."""
    return {"name": "Sonido", "components": [comp("ControladorSonido", audioSourceEfectos="Sonido/Efectos")],
            "children": [{"name": "Efectos", "components": [comp("AudioSource", volume=1)]},
                         {"name": "Musica", "components": [comp("AudioSource", clip="musica_menu", volume=0.4,
                                                                loop=True, playOnEnable=True, ignorePause=True,
                                                                musicBus=True)]}]}


def inventory_menu():
    """The Canvas children the inventory screens add to the menu."""
    def opener(name, y, target, key, avisos=(), extra=()):
        b = ui_button(name, 40, y, 320, 134, [switch(True, target)], key=key, children=[notice(a) for a in avisos])
        b["components"] += list(extra)
        return b
    return [
        {"name": "Monedas", "components": [comp("LayoutRect", x=1560, y=-30, width=320, height=70),
                                           comp("Image", sprite="ui/monedas"), comp("Text", text="", fontSize=40),
                                           comp("MonedasInterfaz", txtMonedas="Canvas/Monedas")]},
        opener("BtnItems", -150, "Items", "inv.menu.items", ["Aviso"]),
        # The warrior's button shows the kind of weapon worn.
        opener("BtnEquipo", -295, "Equipo", "inv.menu.equip", extra=[
            comp("CambioDeIcono", botonAModificar="Canvas/BtnEquipo", espada_Sprite="ui/boton_espada",
                 arco_Sprite="ui/boton_arco", lanza_Sprite="ui/boton_lanza")]),
        opener("BtnPerro", -440, "Perro", "inv.menu.dog"),
        opener("BtnPromocion", -585, "Promocion", "inv.menu.promo", ["Aviso"]),
        {"name": "Avisos", "components": [
            comp("LayoutRect", x=40, y=-730, width=460, height=100),
            comp("NotificacionBtn", btn1="Canvas/BtnPromocion/Aviso", btn2="Canvas/BtnItems/Aviso",
                 btnTienda="Canvas/Avisos/Tienda", btn2cofre="Canvas/Avisos/Cofre2")],
         "children": [notice("Tienda", "inv.notice.chest", 0, 0, 460),
                      notice("Cofre2", "inv.notice.chest2", 0, -50, 460)]},
        items_panel(), equip_panel(), dog_panel(), promo_panel(),
    ]


# ---------------------------------------------------------------- block templates

def walls(root, land):
    """The four side pieces in the order +Z, +X, -Z, -X, each with a torch on its inner
    face (gone with its wall when the side opens), and the corner pillars."""
    h = BLOCK / 2 - 0.25
    lados = [("MuroNorte", [0, 1.5, h], [BLOCK, 3, 0.5], [0, 0.7, -0.35]),
             ("MuroEste", [h, 1.5, 0], [0.5, 3, BLOCK], [-0.35, 0.7, 0]),
             ("MuroSur", [0, 1.5, -h], [BLOCK, 3, 0.5], [0, 0.7, 0.35]),
             ("MuroOeste", [-h, 1.5, 0], [0.5, 3, BLOCK], [0.35, 0.7, 0])]
    piezas = [{"name": n, "position": p, "components": [
        comp("BoxCollider", size=s), comp("MeshFilter", mesh="meshes/muro_bloque"),
        comp("MeshRenderer", material="materials/%s_muro" % land["name"], color=land["muro"])],
        "children": [{"name": "Antorcha", "position": t, "components": [
            comp("MeshFilter", mesh="meshes/antorcha"),
            comp("MeshRenderer", material="materials/%s_acento" % land["name"], color=land["acento"]),
            comp("VisualEffect", duration=1, loop=True, playOnEnable=True)]}]} for n, p, s, t in lados]
    c = BLOCK / 2 - 0.5
    pilares = [{"name": "Pilar%d" % (i + 1), "position": [x, 1.75, z], "components": [
        comp("BoxCollider", size=[1, 3.5, 1]), comp("MeshFilter", mesh="meshes/pilar"),
        comp("MeshRenderer", material="materials/%s_prop" % land["name"], color=land["prop"])]}
        for i, (x, z) in enumerate([(c, c), (c, -c), (-c, -c), (-c, c)])]
    return piezas, ["%s/%s" % (root, n) for n, _, _, _ in lados], pilares


def block(land, root, kind, extra):
    piezas, puertas, pilares = walls(root, land)
    return {
        "name": root,
        "tag": "Terreno",
        "components": [
            comp("Bloques", puertas=puertas),
            comp("BoxCollider", size=[BLOCK, 1, BLOCK], center=[0, -0.5, 0]),
            comp("MeshFilter", mesh="meshes/suelo_" + kind),
            comp("MeshRenderer", material="materials/%s_suelo" % land["name"], color=land["suelo"]),
        ],
        "children": piezas + pilares + extra,
    }


def chest(land, root, name="Recompensa", active=False, extra=None, botin=None):
    """A cleared block's reward: a chest and the loot spots beside it, which drop their
    pickups when the reward switches on. It has no collider: the dog runs straight at the
    warrior and would stop against it."""
    o = {"name": name, "active": active, "position": [0, 0, 2.5], "components": [
        comp("AudioSource", clip="cofre_abrir", playOnEnable=True)],
        "children": [{"name": "Cofre", "components": [
            comp("MeshFilter", mesh="meshes/cofre"),
            comp("MeshRenderer", material="materials/cofre", color=land["acento"])]}]}
    o["children"] += loot_spots(botin or LOOT_RUTA)
    if extra:
        o["children"] += extra
    return o


# ---------------------------------------------------------------- loot

# The pickups a cleared block drops (templates/botin_*.json). A pickup's trigger volume
# lies on the volumes' layer, which shots pass; its button takes the same place on the
# screen as every other pickup's, shown only while the warrior stands by it.
LOOT_CONSUMIBLES = [
    # template, object name, Item flag, mesh, colour
    ("botin_pocion", "Pocion", "pocion", "meshes/pocion", "#D03040"),
    ("botin_vida", "Vida", "vida", "meshes/corazon", "#F06080"),
    ("botin_oro", "Oro", "oro", "meshes/monedas", "#F0C040"),
]
LOOT_RADIO = 1.5  # how near the warrior must come to pick one up
# An item's colour by its tier: the piece itself, and the glowing ring it stands in
# (a little see-through), so a better drop is told apart from across the block.
LOOT_TIER_COLORS = {1: "#C0C0C0", 2: "#40C0A0"}
LOOT_RING_ALPHA = "B0"


def catalog():
    """The item catalog of scripts/items.py: (key, tier) of every item, in its order."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import items
    return [(row[0], row[3]) for row in items.ITEMS]


# What the spots of a reward object hold: the item spot's candidates with their weights by
# tier (gold when no item drops, likelier the lower the level), and the extra spot's
# candidates, equally likely, with its chance of dropping anything. The boss's reward
# favours the better tier and always adds a potion or a life.
LOOT_PESO_RUTA = {1: 3, 2: 1}
LOOT_PESO_FINAL = {1: 1, 2: 2}
LOOT_RUTA = {"peso": LOOT_PESO_RUTA, "extra": ["botin_pocion", "botin_pocion", "botin_vida", "botin_oro"],
             "extra_pro": 0.5}
LOOT_FINAL = {"peso": LOOT_PESO_FINAL, "extra": ["botin_pocion", "botin_vida"], "extra_pro": 1}


def pickup(name, item_fields, mesh, color, tier=None):
    """A pickup template: its trigger volume, its look (an item's in its tier's ring) and its
    pick-up button."""
    o = {"name": name, "layer": LAYER_VOLUMES, "components": [
        comp("SphereCollider", isTrigger=True, radius=LOOT_RADIO, center=[0, 0.5, 0]),
        comp("MeshFilter", mesh=mesh),
        comp("MeshRenderer", material="materials/botin", color=color),
        comp("Rotar", rotationTime=90),
        comp("Item", audioC2="objeto_recogido", btn=name + "/Recoger", **item_fields)],
        "children": [{"name": "Recoger", "active": False, "components": [
            comp("Canvas", sortOrder=1), comp("LayoutRect", x=1230, y=-940, width=150, height=100),
            comp("Image", sprite="ui/btn_recoger"),
            comp("Button", interactable=False, onClick=[{"target": name, "component": "Item",
                                                         "operation": "InteraccionConelItem"}])],
            "children": [{"name": "Texto", "components": [
                comp("LayoutRect", x=0, y=-60, width=150, height=40),
                comp("Text", key="loot.pick_up", fontSize=24)]}]}]}
    if tier is not None:
        o["children"].append({"name": "Aro", "components": [
            comp("MeshFilter", mesh="meshes/botin_aro"),
            comp("MeshRenderer", material="materials/nivel_10", color=LOOT_TIER_COLORS[tier] + LOOT_RING_ALPHA)]})
    return o


def loot_templates():
    out = {}
    for template, name, flag, mesh, color in LOOT_CONSUMIBLES:
        out[template] = pickup(name, {flag: True}, mesh, color)
    # A piece of equipment looks like itself (the warrior's model tables know the names).
    for key, tier in catalog():
        out["botin_" + key] = pickup("Prenda", {"slotInfo": {"template": "item_" + key}}, "meshes/" + key,
                                     LOOT_TIER_COLORS[tier], tier)
    return out


def loot_spots(botin):
    """The reward's two loot spots, one either side of the chest."""
    items = ["botin_" + key for key, _ in catalog()]
    pesos = [botin["peso"][tier] for _, tier in catalog()]
    return [
        {"name": "Botin", "position": [-1.5, 0, 0], "components": [
            comp("SpawnerItemPorNivel", objetos_Posibles=[{"template": t} for t in items],
                 probabilidades_Objetos=list(pesos), itemOro={"template": "botin_oro"})]},
        {"name": "BotinExtra", "position": [1.5, 0, 0], "components": [
            comp("SpawnObjRamdon", objetosPosibles=[{"template": t} for t in botin["extra"]], rotacion=True,
                 pro=botin["extra_pro"])]},
    ]


def traps(land, root):
    """The block's traps, switched on at random when its fight starts."""
    puestos = [[-3, 0, 3], [3, 0, -3], [3, 0, 3], [-3, 0, -3]]
    hijos = [{"template": TRAMPAS[t], "name": "Trampa%d" % (i + 1), "active": False, "position": puestos[i]}
             for i, t in enumerate(land["trampas"])]
    return {"name": "Trampas", "components": [
        comp("TrampasBloque", trampas=["%s/Trampas/%s" % (root, h["name"]) for h in hijos], pro=land["pro"])],
        "children": hijos}


def land_theme(land):
    """The music a land's fights play to (scripts/sounds.py makes it)."""
    return "musica_" + land["name"]


def wave_spawner(root, extra_fields=None):
    f = {"enemyIndice": [0, 0, 0, 0], "boxCollider": root + "/Oleadas", "trampasBloque": root + "/Trampas",
         "spawnObjRamdon": root + "/Recompensa", "audioFondo": "musica_pelea"}
    f.update(extra_fields or {})
    # The walk-in volume is the block's middle (6 by 6 once scaled); enemies come within it.
    return {"name": "Oleadas", "layer": LAYER_VOLUMES, "scale": [3, 1, 3], "components": [
        comp("BoxCollider", isTrigger=True, size=[2, 4, 2], center=[0, 0.5, 0]), comp("SpawnEnemyRamdon", **f)]}


def wind(land, root):
    """A gust in the +Z opening, toward +Z: against a warrior walking down the maze."""
    return {"name": "Viento", "layer": LAYER_VOLUMES, "position": [0, 1, BLOCK / 2 - 0.25], "components": [
        comp("BoxCollider", isTrigger=True, size=[8, 2, 1]),
        comp("TrampaViento", puerta=root + "/MuroNorte", fuerza=4, polvo=root + "/Viento/Polvo")],
        "children": [{"name": "Polvo", "components": [comp("VisualEffect", duration=0.6)]}]}


def block_inicio(land):
    root = "BloqueInicio"
    perro = {"template": "perro", "name": "Perro", "position": [-2, 0, -2]}
    estandarte = {"name": "Estandarte", "position": [0, 0, -3.5], "components": [
        comp("MeshFilter", mesh="meshes/estandarte"),
        comp("MeshRenderer", material="materials/%s_acento" % land["name"], color=land["acento"]),
        comp("Rotar", rotationTime=30)]}
    return block(land, root, "inicio", [perro, estandarte] + gates_sign(land))


def gates_sign(land):
    # The first land's first block tells a new player what its gates do; the screen's
    # interaction button reads it out while the warrior stands by it.
    if land is not LANDS[0]:
        return []
    madera = comp("MeshRenderer", material="materials/madera", color="#8B5A2B")
    return [{"template": "letrero", "name": "Letrero", "position": [3, 0, 2.5], "children": [
        {"name": "Poste", "position": [0, 0.8, 0], "scale": [0.2, 1.6, 0.2],
         "components": [comp("MeshFilter", mesh="meshes/cylinder"), madera]},
        {"name": "Tabla", "position": [0, 1.7, 0], "scale": [1.4, 0.8, 0.12],
         "components": [comp("MeshFilter", mesh="meshes/box"), madera]}]}]


PROMPTS = "Interfaz"


def prompts_screen(land):
    """The dialog screen of a level: the mission panel says what the map asks, and in the
    first land the interaction button reads the gates' sign."""
    # Under the map's numbers at the top left, one line wide, clear of the minimap.
    override = [
        {"object": "Mision", "type": "LayoutRect", "fields": {"x": 40, "y": -140, "width": 1000, "height": 210}},
        {"object": "Mision/TxtMision", "type": "LayoutRect", "fields": {"x": 0, "y": 0, "width": 1000, "height": 60}},
        {"object": "Mision/TxtMision", "type": "Text", "fields": {"key": "mission.defeat_boss", "fontSize": 20}},
        {"object": "Mision/BtnMision", "type": "LayoutRect", "fields": {"x": 0, "y": -70, "width": 220, "height": 134}},
        {"object": "Mision/BtnMision/TxtBtn", "type": "LayoutRect", "fields": {"width": 220, "height": 134}}]
    if land is LANDS[0]:
        # The maze makes the sign as the level starts, and neither can name the other: the
        # sign lights the screen's button, which asks for the place the warrior stands in.
        override.append({"type": "ShowInterfaz", "fields": {"btnInteractuar": PROMPTS + "/BtnInteractuar"}})
        override.append({"object": "BtnInteractuar", "type": "Button", "fields": {"onClick": [
            {"target": PROMPTS, "component": "ShowInterfaz", "operation": "MostrarDialogoDelLugar"}]}})
    return {"template": "dialog_screen", "name": PROMPTS, "override": override}


def block_ruta(land):
    root = "BloqueRuta"
    extra = [wave_spawner(root, {"audioFondo": land_theme(land)}), traps(land, root), chest(land, root)]
    if land["viento"]:
        extra.append(wind(land, root))
    return block(land, root, "ruta", extra)


def block_mision(land):
    root = "BloqueMision"
    sub = KIND_SUBJEFE + land["subjefe"]
    extra = [wave_spawner(root, {"spawnSubBoos": True, "subBoos": sub, "audioFondo": land_theme(land)}),
             traps(land, root), chest(land, root)]
    return block(land, root, "mision", extra)


def block_final(land):
    root = "BloqueFinal"
    guardia = land["guardia"]
    # The guard's units with the land's numbers, kept switched off in the block: a block is a
    # data file of its own and cannot name the scene's templates, so it carries its own copies.
    plantillas = {"name": "Plantillas", "active": False, "position": [0, -50, 0],
                  "children": [dict(land_unit(unidad(u), land), name=unidad(u)["name"]) for u in guardia]}
    # The boss's guard comes along the +Z side, outside the ring, whichever way the warrior enters.
    guardia_obj = {"name": "Guardia", "layer": LAYER_VOLUMES, "position": [0, 0, 3.2], "scale": [3.5, 1, 0.8],
                   "components": [
        comp("BoxCollider", isTrigger=True, size=[round(9 / 3.5, 3), 4, 9 / 0.8], center=[0, 0.5, -3.2 / 0.8]),
        comp("SpawnEnemy", numeroDeEnemies=list(guardia.values()),
             enemies=["%s/Plantillas/%s" % (root, unidad(u)["name"]) for u in guardia],
             numOleadas=land["guardia_oleadas"], numEnemyesNextOleada=1, boxCollider=root + "/Guardia",
             audioFondo=land_theme(land))]}
    # A ring of stone around the boss's walk-in volume; it sinks once the guard is beaten.
    a = 1.75
    anillo = [{"name": n, "position": p, "components": [
        comp("BoxCollider", size=s), comp("MeshFilter", mesh="meshes/barrera"),
        comp("MeshRenderer", material="materials/%s_prop" % land["name"], color=land["prop"])]}
        for n, p, s in [("Norte", [0, 1.5, a], [2 * a + 0.5, 3, 0.5]), ("Este", [a, 1.5, 0], [0.5, 3, 2 * a + 0.5]),
                        ("Sur", [0, 1.5, -a], [2 * a + 0.5, 3, 0.5]), ("Oeste", [-a, 1.5, 0], [0.5, 3, 2 * a + 0.5])]]
    barrera = {"name": "Barrera", "components": [
        comp("Rigidbody", isKinematic=True, useGravity=False),
        comp("BarreraNivel", velOpen=3.5, timeMovimiento=1, bajar=True, spawn=root + "/Guardia",
             audioEfecto="piedra_derrumbe")], "children": anillo}
    jefe = {"name": "Jefe", "layer": LAYER_VOLUMES, "components": [
        comp("BoxCollider", isTrigger=True, size=[2, 4, 2], center=[0, 0.5, 0]),
        comp("SpawnBoosPorNivel", boxColliderSpawn=root + "/Jefe",
             indiceBossNivel=[KIND_JEFE + k for k in range(LEVELS_PER_SCENE)],
             spawnRecompensa=root + "/Recompensa", musicaDeFondo="musica_jefe")]}
    panel = {"name": "Panel", "components": [comp("Canvas"), comp("CambiarScena"),
                                             comp("LayoutRect", x=660, y=-700, width=600, height=200)],
             "children": [
                 {"name": "BtnSiguiente", "components": [
                     comp("LayoutRect", x=20, y=-50, width=260, height=100), comp("Image", sprite="ui/siguiente_mapa"),
                     comp("Button", onClick=[{"target": root + "/Recompensa/Panel", "component": "CambiarScena",
                                              "operation": "SiguienteMapa"}])]},
                 {"name": "BtnMenu", "components": [
                     comp("LayoutRect", x=320, y=-50, width=260, height=100), comp("Image", sprite="ui/menu"),
                     comp("Button", onClick=[{"target": root + "/Recompensa/Panel", "component": "CambiarScena",
                                              "operation": "CargarScena", "arg": 1}])]}]}
    recompensa = chest(land, root, extra=[panel], botin=LOOT_FINAL)
    recompensa["position"] = [0, 0, -2.5]
    return block(land, root, "final", [plantillas, guardia_obj, barrera, jefe, recompensa])


# ---------------------------------------------------------------- level scenes

def scaled_record(rec, dano):
    out = dict(rec)
    out["damage"] = r1(rec["damage"] * dano)
    out["damageMax"] = r1(rec["damageMax"] * dano)
    return out


def land_unit(unit, land):
    """A unit of the roster with the land's numbers, as the land's pool and the boss's guard copy it."""
    s = unit["base"]
    return {"template": unit["template"], "override": [{"type": "LogicaEnemigo", "fields": {
        "hp": r1(s["hp"] * land["vida"]), "def": r1(s["def"] + land["defensa"]),
        "monedas": int(round(s["monedas"] * land["monedas"]))}}]}


def level_scene(i, land, recs):
    n = land["name"]
    if len(land["mezcla"]) != MEZCLA:
        fail("the land %s mixes %d units (`mezcla`), and its waves weigh %d kinds" % (n, len(land["mezcla"]), MEZCLA))
    mezcla = [unidad(u) for u in land["mezcla"]]
    # The guard's units are copies of the land's own, with its numbers, as its pool has them.
    for u in land["guardia"]:
        if u not in land["mezcla"]:
            fail("the land %s's boss guard (`guardia`) brings %s, which its mix %s (`mezcla`) has not"
                 % (n, unidad(u)["name"], land["mezcla"]))
    jefes = roster()["subjefes"] + roster()["jefes"]
    # The land's enemies: the roster's units and the bosses with this land's numbers.
    plantillas = [land_unit(u, land) for u in mezcla]
    for b in jefes:
        s = b["base"]
        plantillas.append({"template": b["template"], "override": [{"type": "LogicaEnemigo", "fields": {
            "hp": r1(s["hp"] * land["jefe_vida"]), "def": r1(s["def"] + land["defensa"]),
            "monedas": int(round(s["monedas"] * land["monedas"])),
            "cooldownAtack": r1(s["cooldownAtack"] * land["jefe_ritmo"])}}]})
    nombres = [u["name"] for u in mezcla] + [b["name"] for b in jefes]

    # The enemy attack table: every attack of the land's units (in the roster's order),
    # bosses and traps, scaled.
    suyas = set(land["mezcla"]) | set(land["guardia"])
    ataques_nombres = []
    for b in [u for u in roster()["unidades"] if u["clave"] in suyas] + jefes:
        ataques_nombres += [a for a in b["golpes"] if a not in ataques_nombres]
        ataques_nombres += [recs_name(e, recs) for e in b["efectos"]]
    ataques_nombres += [recs_name(p, recs) for p in PELIGROS]
    registros = [{"name": a, "components": [comp("DatosUnidad", **scaled_record(recs[a], land["dano"]))]}
                 for a in ataques_nombres]

    efectos = []
    tabla = effect_table()
    for k in range(max(tabla) + 1):
        efectos.append({"template": tabla[k]} if k in tabla else None)

    first_map = i * LEVELS_PER_SCENE + 1
    return {"objects": [
        {"name": "GuardarYCargar", "components": [comp("GuardarYCargar", iconEspada=0)]},
        LANGUAGE_OBJECT,
        {"name": "ControladorGame", "components": [
            comp("ControladorGame", ataques=["ControladorGame/AtaquesEnemigos/" + a for a in ataques_nombres],
                 controllerEspada="sword", controllerArco="bow", controllerLanza="spear", puertas="Puertas",
                 camara="CameraRig", impulseSource="CameraRig/Camera"),
            comp("ComboManager", reciveTecladoInput=True)],
         "children": [{"name": "AtaquesEnemigos", "children": registros}]},
        {"name": "Sonido", "components": [
            comp("ControladorSonido", audioSourceEfectos="Sonido/Efectos", audioSourceAmbiente="Sonido/Musica",
                 audioSourceExploracion="Sonido/Exploracion", **WARRIOR_SOUNDS)],
         "children": [{"name": "Efectos", "components": [comp("AudioSource", volume=1)]},
                      # The fight layer and, between fights, the exploration layer cross-fade.
                      {"name": "Musica", "components": [comp("AudioSource", volume=0.4, loop=True, ignorePause=True,
                                                             musicBus=True, fade=MUSIC_FADE)]},
                      {"name": "Exploracion", "components": [comp("AudioSource", clip="exploracion_" + n, volume=0.3,
                                                                  loop=True, playOnEnable=True, ignorePause=True,
                                                                  musicBus=True, fade=MUSIC_FADE)]},
                      # The land's own air, under everything from the start, so a level is never silent.
                      {"name": "Ambiente", "components": [comp("AudioSource", clip="ambiente_" + n, volume=0.35,
                                                               loop=True, playOnEnable=True, musicBus=True)]}]},
        {"template": "warrior", "name": "Player", "position": [0, 1, 0]},
        {"name": "CameraRig", "components": [comp("CamaraSeguir", target="Player")], "children": [
            {"name": "Camera", "position": [0, 9, -7], "rotation": [50, 0, 0],
             "components": [comp("Camera", fieldOfView=50), comp("CameraImpulseSource")]}]},
        {"name": "MinimapCamera", "position": [0, 40, 0], "rotation": [90, 0, 0],
         "components": [comp("MiniMap"), comp("Camera", fieldOfView=60)]},
        {"template": "game_screen", "name": "Canvas", "children": [
            # The map and level being played, under the health bar, each with its caption.
            {"name": "Numeros", "components": [
                comp("LayoutRect", x=40, y=-100, width=340, height=40),
                comp("Numerode_Mapa_Nivel", mapa_Text="Canvas/Numeros/Mapa", nivel_Text="Canvas/Numeros/Nivel")],
             "children": [
                 {"name": "EtiquetaMapa", "components": [comp("LayoutRect", x=0, y=0, width=100, height=40),
                                                         comp("Text", key="hud.map", fontSize=24)]},
                 {"name": "Mapa", "components": [comp("LayoutRect", x=100, y=0, width=60, height=40),
                                                 comp("Text", text=str(first_map), fontSize=32)]},
                 {"name": "EtiquetaNivel", "components": [comp("LayoutRect", x=170, y=0, width=110, height=40),
                                                          comp("Text", key="hud.level", fontSize=24)]},
                 {"name": "Nivel", "components": [comp("LayoutRect", x=280, y=0, width=60, height=40),
                                                  comp("Text", text="1", fontSize=32)]}]},
            controls_layout_object(), settings_screen("Canvas")]},
        # Before the maze, whose first block's sign names its button.
        prompts_screen(land),
        {"name": "EffectPool", "position": [0, -50, 0], "components": [comp("InstanciarObjPool", obj=efectos)]},
        {"name": "EnemyPool", "position": [0, -50, 0],
         "components": [comp("InstanciarPoolEnemies", obj=["Plantillas/" + x for x in nombres])]},
        # The land's units as the pool copies them; kept switched off, they never act themselves.
        {"name": "Plantillas", "active": False, "position": [0, -50, 0], "children": plantillas},
        {"name": "Puertas", "position": [0, -6, 0], "components": [
            comp("Rigidbody", isKinematic=True, useGravity=False, constraints=["FreezePosition", "FreezeRotation"]),
            comp("CameraImpulseSource"),
            comp("UpDownForSpawn", impulseSource="Puertas", velOpen=6, timeMovimiento=1, rgb="Puertas",
                 limitTop=0, limitBot=-6, audioC="puertas")],
         "children": [{"name": nm, "position": p, "components": [
             comp("BoxCollider", size=s), comp("MeshFilter", mesh="meshes/reja"),
             comp("MeshRenderer", material="materials/%s_puerta" % n, color=land["puerta"])]}
             for nm, p, s in [("PuertaNorte", [0, 1.5, 5.25], [BLOCK, 3, 0.5]),
                              ("PuertaEste", [5.25, 1.5, 0], [0.5, 3, BLOCK]),
                              ("PuertaSur", [0, 1.5, -5.25], [BLOCK, 3, 0.5]),
                              ("PuertaOeste", [-5.25, 1.5, 0], [0.5, 3, BLOCK])]]},
        # After the controller, which first puts the warrior at the origin.
        {"name": "Laberinto", "components": [comp("Laberinto", size=BLOCK, x=land["x"], y=land["y"],
                                                  bloqueInicial={"template": "bloque_%s_inicio" % n},
                                                  bloque={"template": "bloque_%s_ruta" % n},
                                                  bloqueFinal={"template": "bloque_%s_final" % n},
                                                  bloqueMision={"template": "bloque_%s_mision" % n})]},
    ] + frame_objects() + ads_level_objects()}


# ---------------------------------------------------------------- the test arenas
# A flat yard with walls, the warrior, the dog and the game screen, where the tests and
# the replays meet the roster on its own (README.md): `arena` with a training dummy,
# `arena-horde` with three of every ordinary unit a few at a time, `arena-boss` with the
# first land's boss. Each has the enemy attack records of what it brings, and the effect
# kinds the warrior and the code need (0 to 8) with those its enemies ask for.
ARENA_EFECTOS = range(9)
ARENA_LADO = 30
HORDA_RONDAS = 3  # how many of each ordinary unit the horde brings


def arena_attack_table(kinds, extra=()):
    """The arena's level controller: the records of the kinds it brings, named after them;
    the shots that carry a record of their own are named by their template."""
    recs = base_records()
    ataques = list(extra)
    registros = []
    for k in kinds:
        nuevos = [a for a in k["golpes"] if a not in [r["name"] for r in registros]]
        ataques += ["ControladorGame/AtaquesEnemigos/" + a for a in nuevos]
        ataques += [{"template": e} for e in k["efectos"] if {"template": e} not in ataques]
        registros += [{"name": a, "components": [comp("DatosUnidad", **recs[a])]} for a in nuevos]
    return {"name": "ControladorGame", "components": [
        comp("ControladorGame", ataques=ataques, controllerEspada="sword", controllerArco="bow",
             controllerLanza="spear", camara="CameraRig", impulseSource="CameraRig/Camera"),
        comp("ComboManager", reciveTecladoInput=True)],
        "children": [{"name": "AtaquesEnemigos", "children": registros}]}


def arena_effect_pool(kinds):
    tabla = effect_table()
    return {"name": "EffectPool", "components": [comp("InstanciarObjPool", obj=[
        {"template": tabla[k]} if k in kinds else None for k in range(max(kinds) + 1)])]}


def arena_scene(pool, controlador, efectos, extra, musica=None, seleccion=False):
    h = ARENA_LADO // 2
    muro = comp("MeshRenderer", material="materials/piedra", color="#8C8A86")
    muros = [{"name": n, "position": p, "components": [comp("BoxCollider", size=s), muro]}
             for n, p, s in [("MuroNorte", [0, 1.5, h], [ARENA_LADO, 3, 1]), ("MuroSur", [0, 1.5, -h], [ARENA_LADO, 3, 1]),
                             ("MuroEste", [h, 1.5, 0], [1, 3, ARENA_LADO]), ("MuroOeste", [-h, 1.5, 0], [1, 3, ARENA_LADO])]]
    fondo = dict(volume=0.4, loop=True, ignorePause=True, musicBus=True)
    if musica:
        fondo.update(clip=musica, playOnEnable=True)
    return {"objects": [
        {"name": "GuardarYCargar", "components": [comp("GuardarYCargar", iconEspada=0)]},
    ] + ([{"name": "NivelDeMapaSelect", "components": [comp("NivelDeMapaSelect")]}] if seleccion else []) + [
        controlador,
        {"name": "Sonido", "components": [
            comp("ControladorSonido", audioSourceEfectos="Sonido/Efectos", audioSourceAmbiente="Sonido/Musica")],
         "children": [{"name": "Efectos", "components": [comp("AudioSource", volume=1)]},
                      {"name": "Musica", "components": [comp("AudioSource", **fondo)]}]},
        {"name": "Terreno", "tag": "Terreno", "position": [0, -0.5, 0], "components": [
            comp("BoxCollider", size=[ARENA_LADO, 1, ARENA_LADO]), comp("MeshRenderer", material="materials/arena", color="#B09260")]},
    ] + muros + [
        {"template": "warrior", "name": "Player", "position": [0, 1, 0]},
        {"template": "perro", "name": "Perro", "position": [-2, 0, -1.5]},
        {"name": "CameraRig", "position": [0, 0, 0], "components": [comp("CamaraSeguir", target="Player")],
         "children": [{"name": "Camera", "position": [0, 9, -7], "rotation": [50, 0, 0],
                       "components": [comp("Camera", fieldOfView=50), comp("CameraImpulseSource")]}]},
        {"name": "MinimapCamera", "position": [0, ARENA_LADO, 0], "rotation": [90, 0, 0],
         "components": [comp("MiniMap"), comp("Camera", fieldOfView=60)]},
        {"template": "game_screen", "name": "Canvas", "children": [settings_screen("Canvas")]},
        arena_effect_pool(efectos),
        {"name": "EnemyPool", "components": [
            comp("InstanciarPoolEnemies", obj=[{"template": k["template"]} for k in pool])]},
    ] + frame_objects() + extra}


def arena():
    """The training yard: a dummy that strikes every three seconds, and the first unit in the pool."""
    pool = roster()["unidades"][:1]
    golpe = {"nombre": "GolpeMuneco", "damage": 9, "damageMax": 11, "multiplicador": 1, "probCrit": 20,
             "dmgCrit": 150, "ControlDeMasas": True}
    dummy = {"name": "Dummy", "position": [0, 0, 6], "components": [
        comp("CapsuleCollider", radius=0.6, height=2, center=[0, 1, 0]),
        comp("MeshRenderer", material="materials/madera", color="#8B5A2B"),
        comp("TrainingDummy", ataque="Dummy/GolpeMuneco", intervalo=3, duracionGolpe=0.2, retrasoInicial=12)],
        "children": [{"name": "GolpeMuneco", "tag": "atackEnemy", "active": False, "components": [
            comp("SphereCollider", isTrigger=True, radius=3, center=[0, 1, 0]), comp("DatosUnidad", **golpe)]}]}
    return arena_scene(pool, arena_attack_table(pool, extra=["Dummy/GolpeMuneco"]),
                       set(ARENA_EFECTOS) | {k for u in pool for k in u["kinds"]}, [dummy])


def arena_horde():
    """Every ordinary unit of the roster, at its pool kind, coming in the turns of its row."""
    unidades = roster()["unidades"]
    ronda = [i for i, _ in sorted(enumerate(unidades), key=lambda iu: iu[1]["horda"])]
    horda = {"name": "Horda", "position": [0, 0, 9], "components": [comp(
        "SpawnHordaPrueba", tipos=ronda * HORDA_RONDAS, puntos=[[0, 0, 9], [6, 0, 7], [-6, 0, 7]],
        retrasoInicial=2, intervalo=4, maxVivos=3)]}
    return arena_scene(unidades, arena_attack_table(unidades),
                       set(ARENA_EFECTOS) | {k for u in unidades for k in u["kinds"]}, [horda])


def arena_boss():
    """The first land's boss on its own, to its music; any boss or sub-boss of the roster
    fights here by its template's name. The pool holds what every one of them asks for,
    with the traps' hazards, as a land's does."""
    pool = roster()["unidades"][:1]
    jefes = roster()["subjefes"] + roster()["jefes"]
    trampas = {k for t in TRAMPAS.values() for k in reached_effects(template(t))}
    efectos = set(ARENA_EFECTOS) | trampas | {k for b in jefes + pool for k in b["kinds"]}
    jefe = {"template": roster()["jefes"][0]["template"], "position": [0, 0, 9], "rotation": [0, 180, 0]}
    return arena_scene(pool, arena_attack_table(pool + jefes), efectos, [jefe], musica="musica_jefe",
                       seleccion=True)


README_KINDS = "| Kind | Template | Unit | Attack record |\n|---|---|---|---|\n"


def readme_roster():
    """content/README.md with its table of the ordinary kinds written from the roster."""
    with open(os.path.join(CONTENT, "README.md"), encoding="utf-8") as f:
        text = f.read()
    at = text.find(README_KINDS)
    if at < 0:
        fail("content/README.md has no table of the ordinary kinds (%s)" % README_KINDS.split("\n")[0])
    start = at + len(README_KINDS)
    end = text.find("\n\n", start)
    end = len(text) if end < 0 else end + 1
    rows = "".join("| %d | `%s` | %s | %s |\n" % (i, u["template"], u["descripcion"],
                                                   ", ".join("`%s`" % a["nombre"] for a in u["ataques"]))
                   for i, u in enumerate(roster()["unidades"]))
    return text[:start] + rows + text[end:]


def recs_name(template, recs):
    """The record an effect template carries (its DatosUnidad's name)."""
    out = records(read("templates/" + template + ".json"), {})
    assert len(out) == 1, template
    name = next(iter(out))
    assert name in recs, name
    return name


def effect_table():
    """The effect-pool kinds of content/README.md, where they are written."""
    tabla = {}
    seccion = en_tabla = False
    with open(os.path.join(CONTENT, "README.md"), encoding="utf-8") as f:
        for linea in f:
            linea = linea.rstrip("\n")
            if linea.startswith("## "):
                seccion = linea == "## Pool kinds"
            if not seccion:
                continue
            if not linea.startswith("|"):
                if en_tabla:
                    break
                continue
            en_tabla = True
            celdas = [c.strip() for c in linea.strip("|").split("|")]
            if len(celdas) >= 2 and celdas[0].isdigit() and celdas[1].startswith("`"):
                tabla[int(celdas[0])] = celdas[1].strip("`")
    return tabla


def campaign():
    """Every file the script writes, by its path under content/, as its text."""
    last = len(LANDS) * LEVELS_PER_SCENE
    if last < PLAYABLE_MAPS:
        fail("the lands hold %d maps, fewer than the %d playable" % (last, PLAYABLE_MAPS))
    recs = base_records()
    out = {
        "scenes.json": {"scenes": ["boot", "menu"] + [l["name"] for l in LANDS] + TEST_SCENES},
        "scenes/boot.json": boot_scene(),
        "animations/arranque.json": boot_animation(),
        "templates/%s.json" % CONTROLS_TEMPLATE: controls_screen(),
        "scenes/menu.json": menu_scene(),
    }
    for i, land in enumerate(LANDS):
        out["scenes/%s.json" % land["name"]] = level_scene(i, land, recs)
        out["templates/bloque_%s_inicio.json" % land["name"]] = block_inicio(land)
        out["templates/bloque_%s_ruta.json" % land["name"]] = block_ruta(land)
        out["templates/bloque_%s_mision.json" % land["name"]] = block_mision(land)
        out["templates/bloque_%s_final.json" % land["name"]] = block_final(land)
    for name, t in loot_templates().items():
        out["templates/%s.json" % name] = t
    out["scenes/arena.json"] = arena()
    out["scenes/arena-horde.json"] = arena_horde()
    out["scenes/arena-boss.json"] = arena_boss()
    texts = {rel: dump(value) + "\n" for rel, value in out.items()}
    texts["README.md"] = readme_roster()
    return texts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true",
                        help="write nothing; name each file that differs from what the script would write, "
                             "and exit with status 1 if any does")
    args = parser.parse_args()
    # Everything is made before anything is written, so a table the script refuses
    # leaves the content as it was.
    cambios = [(rel, text) for rel, text in campaign().items() if differs(rel, text)]
    if args.check:
        for rel, _ in cambios:
            print("content/%s differs from what scripts/campaign.py writes" % rel)
        if cambios:
            sys.exit(1)
        print("content/ is what scripts/campaign.py writes")
        return
    for rel, text in cambios:
        write(rel, text)


if __name__ == "__main__":
    main()
