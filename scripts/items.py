#!/usr/bin/env python3
"""The item catalog: every item the game can hand out, as slot-widget templates.

Writes content/templates/slot_vacio.json (the empty slot every grid copies, with the
shared icon table) and one content/templates/item_<key>.json per item: a slot widget that
holds the complete item, which pickups, chests and advert rewards name as their prize.
Change a number here and run `python3 scripts/items.py`; an edit made straight in one of
those files is lost the next time it runs.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

# Which stat each kind's two values feed is decided by the slot it is worn in (the
# labels are only shown): weapon attack / critical damage, helmet critical chance / HP,
# chest piece and trousers HP / defence, gloves critical chance / defence, boots speed /
# HP, ring and necklace critical damage / attack, the dog's collar its HP / defence.
# Every value is per level. Names of weapons and armour are those the warrior's model
# tables (SkinPlayer in templates/warrior.json) list. The icon is the row's index, an order
# stored records already use (tests/data/strong-save.json): a new item goes at the end.
ITEMS = [
    # key, type, nombre, tier, stat1Name, stat1, stat2Name, stat2, picture
    ("macuahuitl", "Arma", "Macuahuitl", 1, "Atk", 20, "Crit Atk", 15, "items/macuahuitl"),
    ("macuahuitl_iztli", "Arma", "Macuahuitl iztli", 2, "Atk", 28, "Crit Atk", 20, "items/macuahuitl_iztli"),
    ("casco_jaguar", "Helm", "Casco de jaguar", 1, "Prob Crit", 2, "HP", 10, "items/casco_jaguar"),
    ("casco_aguila", "Helm", "Casco de aguila", 2, "Prob Crit", 3, "HP", 15, "items/casco_aguila"),
    ("pechera_algodon", "Pechera", "Pechera de algodon", 1, "HP", 10, "Def", 2, "items/pechera_algodon"),
    ("pechera_jade", "Pechera", "Pechera de jade", 2, "HP", 15, "Def", 3, "items/pechera_jade"),
    ("brazales", "Guantes", "Brazales", 1, "Prob Crit", 2, "Def", 1, "items/brazales"),
    ("brazales_jade", "Guantes", "Brazales de jade", 2, "Prob Crit", 3, "Def", 2, "items/brazales_jade"),
    ("maxtlatl", "Pants", "Maxtlatl", 1, "HP", 8, "Def", 1, "items/maxtlatl"),
    ("maxtlatl_jade", "Pants", "Maxtlatl de jade", 2, "HP", 12, "Def", 2, "items/maxtlatl_jade"),
    ("cactli", "Botas", "Cactli", 1, "Vel", 0.2, "HP", 8, "items/cactli"),
    ("cactli_jade", "Botas", "Cactli de jade", 2, "Vel", 0.3, "HP", 12, "items/cactli_jade"),
    ("anillo_jade", "Anillo", "Anillo de jade", 2, "Crit Atk", 10, "Atk", 3, "items/anillo_jade"),
    ("collar_jade", "Collar", "Collar de jade", 2, "Crit Atk", 8, "Atk", 4, "items/collar_jade"),
    ("collar_xolo", "CollarXolot", "Collar de xolo", 2, "HP", 15, "Def", 2, "items/collar_xolo"),
    ("tlahuitolli", "Arma", "Tlahuitolli", 1, "Atk", 16, "Crit Atk", 25, "items/tlahuitolli"),
    ("tlahuitolli_iztli", "Arma", "Tlahuitolli iztli", 2, "Atk", 23, "Crit Atk", 32, "items/tlahuitolli_iztli"),
    ("tepoztopilli", "Arma", "Tepoztopilli", 1, "Atk", 24, "Crit Atk", 10, "items/tepoztopilli"),
    ("tepoztopilli_iztli", "Arma", "Tepoztopilli iztli", 2, "Atk", 33, "Crit Atk", 14, "items/tepoztopilli_iztli"),
]

ICONS = [row[8] for row in ITEMS]
ICON_DEFAULT = "items/vacio"


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def slot(name, item=None, size=134):
    """A slot widget: its picture, a button that routes the touch, and the level badge."""
    # The empty form, as the promotion screen's slots start: no id, level 0, no picture.
    fields = dict(id=-1, type="", nombre="", lvl=0, tier=1, stat1Name="", stat1=0, stat2Name="", stat2=0,
                  empty=True, icon=-1)
    if item:
        key, type_, nombre, tier, s1n, s1, s2n, s2, _ = item
        fields.update(id=0, lvl=1, type=type_, nombre=nombre, tier=tier, stat1Name=s1n, stat1=s1, stat2Name=s2n, stat2=s2,
                      empty=False, icon=ICONS.index(item[8]))
    fields.update(tipoSlot="", imagen=name, objlvl=name + "/Nivel", txt_lvl=name + "/Nivel/Txt",
                  iconDefault=ICON_DEFAULT, icons=ICONS)
    sprite = ICONS[fields["icon"]] if fields["icon"] >= 0 else ICON_DEFAULT
    return {
        "name": name,
        "components": [
            comp("LayoutRect", x=0, y=0, width=size, height=size),
            comp("Image", sprite=sprite),
            comp("Button", onClick=[{"target": name, "component": "Slot", "operation": "InteraccionItem"}]),
            comp("Slot", **fields),
        ],
        "children": [
            # Wide enough for a level of three digits at the screens' smallest text.
            {"name": "Nivel", "active": fields["icon"] >= 0, "components": [
                comp("LayoutRect", x=size - 64, y=-(size - 40), width=64, height=40),
                comp("Image", sprite="items/nivel")],
             "children": [{"name": "Txt", "components": [comp("LayoutRect", x=0, y=0, width=64, height=40),
                                                         comp("Text", text=str(fields["lvl"]), fontSize=20)]}]},
        ],
    }


def write(rel, value):
    path = os.path.join(CONTENT, rel)
    text = json.dumps(value, ensure_ascii=False, indent=2) + "\n"
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote content/" + rel)


def main():
    keys = [row[0] for row in ITEMS]
    if len(set(keys)) != len(keys) or len(set(ICONS)) != len(ICONS):
        sys.exit("every item needs a key and a picture of its own")
    if ITEMS[0][2] != "Macuahuitl":
        sys.exit("icon 0 is the starting sword's (iconEspada in every scene)")
    write("templates/slot_vacio.json", slot("Slot"))
    for row in ITEMS:
        write("templates/item_%s.json" % row[0], slot("Item", row))


if __name__ == "__main__":
    main()
