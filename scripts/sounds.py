#!/usr/bin/env python3
"""The game's sound effects, each a recipe the synthesiser renders.

Writes one content/sounds/<name>.json per effect and per land's ambience loop: its length and its recipe (layers of
oscillators with their envelopes, filters, sweeps and distortion, then an echo and a
reverb; engine/audio/sound_recipe.hpp has the form), and one per music track: a loop of
patterns played by instruments of the same synthesiser, at a tempo, in a key.
Change a recipe here and run `python3 scripts/sounds.py`; an edit made straight in one of
those files is lost the next time it runs. `gatefall sound render NAME --out NAME.wav`
renders one to listen to.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOUNDS = os.path.join(ROOT, "content", "sounds")


def env(a=0.0, d=0.0, s=0.0, r=0.0):
    out = {}
    for key, value in (("attack", a), ("decay", d), ("sustain", s), ("release", r)):
        if value:
            out[key] = value
    return out


def layer(wave, length, start=0, freq=None, gain=None, e=None, filt=None, fm=None, drive=None):
    out = {"wave": wave, "length": length}
    if start:
        out["start"] = start
    if freq is not None and wave != "noise":
        out["freq"] = freq
    if gain is not None:
        out["gain"] = gain
    if e is not None:
        out["env"] = e
    if filt is not None:
        out["filter"] = filt
    if fm is not None:
        out["fm"] = {"ratio": fm[0], "index": fm[1]}
    if drive:
        out["drive"] = drive
    return out


def lp(cutoff, q=None):
    return _filter("lowpass", cutoff, q)


def hp(cutoff, q=None):
    return _filter("highpass", cutoff, q)


def bp(cutoff, q=None):
    return _filter("bandpass", cutoff, q)


def _filter(kind, cutoff, q):
    out = {"kind": kind, "cutoff": cutoff}
    if q is not None:
        out["q"] = q
    return out


# The pieces most effects are built from.
def crack(start=0, length=0.03, cutoff=2500, gain=0.8):
    """The first instant of an impact: a burst of bright noise."""
    return layer("noise", length, start, gain=gain, e=env(a=0.0005, d=length - 0.0005), filt=hp(cutoff))


def whoosh(length, sweep, q=1.5, start=0, gain=1.0, a=None):
    """Air moved by something fast: band-passed noise whose centre sweeps."""
    attack = a if a is not None else length * 0.3
    return layer("noise", length, start, gain=gain, e=env(a=attack, d=length - attack), filt=bp(sweep, q))


def thump(freq, length, start=0, gain=1.0, drive=None, wave="sine"):
    """The body of an impact: a low tone falling in pitch."""
    return layer(wave, length, start, freq=freq, gain=gain, e=env(a=0.002, d=length - 0.002), drive=drive)


def note(freq, length, start=0, wave="triangle", gain=0.6, fm=None, filt=None, sustain=0.0):
    return layer(wave, length, start, freq=freq, gain=gain, fm=fm, filt=filt,
                 e=env(a=0.004, d=length * 0.6, s=sustain, r=length * 0.4 - 0.004 if sustain else 0))


def recipe(layers, peak=None, vary=None, delay=None, reverb=None):
    out = {}
    if peak is not None:
        out["peak"] = peak
    if vary is not None:
        out["vary"] = {"pitch": vary[0], "volume": vary[1]}
    out["layers"] = layers
    if delay is not None:
        out["delay"] = {"time": delay[0], "feedback": delay[1], "mix": delay[2]}
    if reverb is not None:
        out["reverb"] = {"size": reverb[0], "mix": reverb[1]}
    return out


EFFECTS = {
    # ---- the warrior ----
    # The three strokes of the combo rise in weight: a light slash, a wider one, and the
    # finisher with a low body under its air.
    "espadazo_1": (0.42, recipe([whoosh(0.3, [900, 3800], q=1.8, a=0.09),
                                 whoosh(0.18, [5000, 7000], q=2.5, start=0.05, gain=0.3, a=0.05)],
                                vary=(0.06, 0.15), reverb=(0.2, 0.12))),
    "espadazo_2": (0.45, recipe([whoosh(0.34, [2600, 1000], q=2.2, a=0.12),
                                 layer("saw", 0.2, 0.06, freq=[380, 240], gain=0.15, e=env(a=0.05, d=0.15),
                                       filt=lp(1500))],
                                vary=(0.06, 0.15), reverb=(0.25, 0.12))),
    "espadazo_3": (0.6, recipe([whoosh(0.42, [500, 3000], q=1.2, a=0.2),
                                thump([140, 60], 0.35, start=0.18, gain=0.7, drive=2),
                                crack(start=0.18, length=0.04, cutoff=3500, gain=0.5)],
                               vary=(0.04, 0.1), reverb=(0.35, 0.18))),
    "dash": (0.5, recipe([whoosh(0.4, [300, 4500], q=0.9, a=0.06),
                          layer("sine", 0.3, 0.02, freq=[180, 720], gain=0.35, e=env(a=0.02, d=0.28)),
                          layer("noise", 0.12, 0.3, gain=0.25, e=env(a=0.01, d=0.11), filt=lp(900))],
                         vary=(0.05, 0.1))),
    "pocion": (0.9, recipe([note(520, 0.12, 0.0, wave="sine", fm=(2, 1.5)),
                            note(690, 0.12, 0.1, wave="sine", fm=(2, 1.5)),
                            note(880, 0.14, 0.2, wave="sine", fm=(2, 1.5)),
                            layer("triangle", 0.55, 0.3, freq=[1320, 1760], gain=0.35, e=env(a=0.1, d=0.45)),
                            layer("noise", 0.5, 0.3, gain=0.12, e=env(a=0.2, d=0.3), filt=hp(6000))],
                           vary=(0.02, 0.05), reverb=(0.5, 0.3))),

    # ---- hits ----
    "golpe_1": (0.32, recipe([crack(length=0.04, cutoff=2000, gain=1.0),
                              layer("noise", 0.09, 0.002, gain=0.45, e=env(a=0.001, d=0.089), filt=bp(4200, 1.0)),
                              thump([190, 70], 0.22, start=0.003, gain=0.9, drive=3),
                              layer("noise", 0.2, 0.01, gain=0.35, e=env(a=0.003, d=0.19), filt=bp([1800, 500], 1.2))],
                             vary=(0.07, 0.15))),
    "golpe_2": (0.35, recipe([crack(length=0.035, cutoff=3000, gain=0.9),
                              layer("noise", 0.07, 0.003, gain=0.4, e=env(a=0.001, d=0.069), filt=bp(2800, 1.4)),
                              thump([130, 50], 0.28, start=0.004, gain=1.0, drive=5, wave="square"),
                              layer("noise", 0.25, 0.02, gain=0.3, e=env(a=0.004, d=0.24), filt=lp(700))],
                             vary=(0.07, 0.15))),
    # A critical rings: a struck, bell-like FM tone over a harder impact, left to sound out.
    "golpe_critico": (0.5, recipe([crack(length=0.03, cutoff=2500, gain=1.0),
                                   thump([220, 70], 0.25, start=0.003, gain=0.9, drive=4),
                                   layer("sine", 0.45, 0.005, freq=1250, gain=0.45, fm=(1.41, 3.5),
                                         e=env(a=0.002, d=0.44))],
                                  vary=(0.04, 0.1), reverb=(0.4, 0.25))),

    # ---- enemies: the jaguar warriors and other ordinary kinds share these ----
    "enemigo_ataque": (0.6, recipe([layer("saw", 0.45, freq=[120, 85], gain=0.7, fm=(0.5, 2), drive=3,
                                          e=env(a=0.05, d=0.4), filt=lp([1800, 600], 2)),
                                    whoosh(0.3, [700, 2500], q=1.5, start=0.2, gain=0.5, a=0.1)],
                                   vary=(0.06, 0.1))),
    "enemigo_entrada": (1.2, recipe([layer("saw", 1.0, freq=[98, 110], gain=0.6, e=env(a=0.3, d=0.4, s=0.5, r=0.3),
                                           filt=lp([250, 3000], 1.5)),
                                     layer("saw", 1.0, freq=[147, 165], gain=0.35, e=env(a=0.35, d=0.35, s=0.5, r=0.3),
                                           filt=lp([250, 1600], 1.5)),
                                     layer("noise", 0.4, gain=0.3, e=env(a=0.05, d=0.35), filt=bp(400, 1.0))],
                                    vary=(0.03, 0.1), reverb=(0.5, 0.25))),
    "enemigo_aturdido": (0.8, recipe([layer("square", 0.35, freq=[640, 330], gain=0.5, fm=(0.02, 25),
                                            e=env(a=0.01, d=0.34), filt=bp(1400, 1.2)),
                                      layer("square", 0.3, 0.3, freq=[560, 280], gain=0.35, fm=(0.02, 25),
                                            e=env(a=0.01, d=0.29), filt=bp(1200, 1.2)),
                                      crack(length=0.02, cutoff=1800, gain=0.5)],
                                     vary=(0.05, 0.1))),
    "enemigo_muerte": (1.5, recipe([layer("saw", 1.0, freq=[240, 55], gain=0.7, fm=(0.5, 1.5),
                                          e=env(a=0.03, d=0.6, s=0.3, r=0.37), filt=lp([2400, 200], 1.4)),
                                    thump([90, 40], 0.4, start=0.85, gain=0.9, drive=2),
                                    layer("noise", 0.5, 0.85, gain=0.4, e=env(a=0.005, d=0.49), filt=lp(600))],
                                   vary=(0.04, 0.1), reverb=(0.55, 0.25))),
    "coyote_mordida": (0.35, recipe([crack(length=0.015, cutoff=2500, gain=1.0),
                                     crack(start=0.09, length=0.02, cutoff=1800, gain=0.8),
                                     thump([300, 120], 0.1, gain=0.5),
                                     layer("noise", 0.2, 0.1, gain=0.25, e=env(a=0.01, d=0.19), filt=bp(1200, 3))],
                                    vary=(0.08, 0.15))),
    "coyote_aullido": (0.9, recipe([layer("sine", 0.85, freq=[430, 780], gain=0.6, fm=(0.012, 18),
                                          e=env(a=0.15, d=0.3, s=0.6, r=0.3)),
                                    layer("sine", 0.85, freq=[860, 1560], gain=0.15, fm=(0.012, 18),
                                          e=env(a=0.15, d=0.3, s=0.6, r=0.3)),
                                    layer("noise", 0.8, gain=0.08, e=env(a=0.2, d=0.6), filt=bp([900, 1600], 4))],
                                   vary=(0.05, 0.1), reverb=(0.6, 0.35))),
    # The stone guardian: dull thuds, grinding and rubble.
    "piedra_paso": (0.3, recipe([layer("noise", 0.2, gain=0.8, e=env(a=0.002, d=0.198), filt=lp([500, 150], 1.2)),
                                 thump([75, 40], 0.25, gain=0.9, drive=1.5)],
                                vary=(0.08, 0.15))),
    "piedra_mazazo": (0.8, recipe([crack(length=0.04, cutoff=1500, gain=1.0),
                                   thump([90, 32], 0.5, start=0.004, gain=1.0, drive=6),
                                   layer("noise", 0.7, 0.02, gain=0.5, e=env(a=0.01, d=0.69), filt=lp([1200, 200], 1.0))],
                                  vary=(0.05, 0.1), reverb=(0.6, 0.2))),
    "piedra_despierta": (1.4, recipe([layer("noise", 1.3, gain=0.7, e=env(a=0.5, d=0.5, s=0.3, r=0.3),
                                            filt=bp([180, 900], 2.5)),
                                      layer("saw", 1.2, 0.1, freq=[38, 70], gain=0.5, drive=2,
                                            e=env(a=0.4, d=0.5, s=0.3, r=0.3), filt=lp(400)),
                                      crack(start=1.0, length=0.05, cutoff=1200, gain=0.6)],
                                     vary=(0.03, 0.1), reverb=(0.5, 0.2))),
    "piedra_derrumbe": (1.8, recipe([layer("noise", 0.25, 0.0, gain=0.8, e=env(a=0.003, d=0.247), filt=lp(900)),
                                     layer("noise", 0.3, 0.2, gain=0.7, e=env(a=0.003, d=0.297), filt=lp(700)),
                                     layer("noise", 0.3, 0.45, gain=0.6, e=env(a=0.003, d=0.297), filt=lp(1100)),
                                     layer("noise", 0.35, 0.7, gain=0.5, e=env(a=0.003, d=0.347), filt=lp(600)),
                                     layer("sine", 1.5, freq=[55, 35], gain=0.7, drive=2, e=env(a=0.05, d=1.45))],
                                    vary=(0.03, 0.1), reverb=(0.7, 0.25))),
    # Archers and spear throwers.
    "flecha_disparo": (0.4, recipe([layer("triangle", 0.3, freq=[340, 300], gain=0.7, e=env(a=0.001, d=0.299), fm=(2, 1)),
                                    whoosh(0.25, [2500, 7000], q=2, start=0.03, gain=0.5, a=0.04)],
                                   vary=(0.05, 0.1))),
    "lanza_estocada": (0.45, recipe([whoosh(0.18, [1600, 500], q=1.5, a=0.04),
                                     thump([160, 90], 0.15, start=0.14, gain=0.7, drive=2),
                                     crack(start=0.14, length=0.02, cutoff=2200, gain=0.5)],
                                    vary=(0.06, 0.1))),
    # Sorcerers: a charge that climbs and a release that falls away.
    "hechizo_carga": (0.6, recipe([layer("saw", 0.58, freq=[180, 760], gain=0.5, fm=(1.5, 2),
                                         e=env(a=0.45, d=0.13), filt=lp([300, 4500], 3)),
                                   layer("noise", 0.55, gain=0.12, e=env(a=0.45, d=0.1), filt=bp([1000, 6000], 3))],
                                  vary=(0.03, 0.1), delay=(0.07, 0.3, 0.2))),
    "hechizo_lanzar": (0.5, recipe([layer("sine", 0.4, freq=[1400, 260], gain=0.6, fm=(2.5, 4),
                                          e=env(a=0.005, d=0.395)),
                                    layer("noise", 0.3, gain=0.4, e=env(a=0.005, d=0.295), filt=bp([5000, 900], 1.5))],
                                   vary=(0.04, 0.1), delay=(0.09, 0.35, 0.25))),

    # ---- bosses ----
    "jefe_ataque": (0.9, recipe([whoosh(0.35, [400, 1800], q=1.0, a=0.2),
                                 layer("saw", 0.5, 0.1, freq=[90, 60], gain=0.6, fm=(0.5, 3), drive=4,
                                       e=env(a=0.1, d=0.4), filt=lp(900)),
                                 crack(start=0.32, length=0.05, cutoff=1500, gain=0.9),
                                 thump([80, 30], 0.5, start=0.32, gain=1.0, drive=5)],
                                vary=(0.04, 0.1), reverb=(0.6, 0.2))),
    "jefe_entrada": (2.5, recipe([layer("saw", 2.3, freq=[55, 58], gain=0.6, e=env(a=0.8, d=0.5, s=0.6, r=0.9),
                                        filt=lp([150, 2000], 1.8)),
                                  layer("saw", 2.3, freq=[82.5, 87], gain=0.4, e=env(a=0.9, d=0.5, s=0.6, r=0.9),
                                        filt=lp([150, 2000], 1.8)),
                                  layer("noise", 1.2, gain=0.3, e=env(a=1.1, d=0.1), filt=bp([200, 3000], 1.2)),
                                  thump([70, 30], 0.8, start=1.15, gain=1.0, drive=4)],
                                 vary=(0.02, 0.05), reverb=(0.85, 0.35))),
    "jefe_aturdido": (1.1, recipe([layer("square", 0.8, freq=[200, 110], gain=0.6, fm=(0.5, 4), drive=3,
                                         e=env(a=0.02, d=0.5, s=0.2, r=0.28), filt=bp(700, 1.0)),
                                   crack(length=0.04, cutoff=2000, gain=0.8),
                                   layer("noise", 0.6, 0.05, gain=0.3, e=env(a=0.05, d=0.55), filt=bp(500, 2))],
                                  vary=(0.04, 0.1), reverb=(0.6, 0.25))),
    "jefe_muerte": (3.0, recipe([layer("saw", 2.4, freq=[160, 28], gain=0.7, fm=(0.5, 2.5), drive=3,
                                       e=env(a=0.05, d=1.2, s=0.4, r=1.1), filt=lp([2500, 150], 1.5)),
                                 layer("noise", 2.2, 0.4, gain=0.5, e=env(a=0.3, d=1.9), filt=lp([800, 120])),
                                 thump([70, 25], 1.0, start=1.7, gain=1.0, drive=6),
                                 crack(start=1.7, length=0.06, cutoff=1200, gain=0.8)],
                                vary=(0.02, 0.05), reverb=(0.9, 0.35))),
    "jefe_rugido": (1.8, recipe([layer("saw", 1.6, freq=[95, 70], gain=0.7, fm=(0.5, 4), drive=5,
                                       e=env(a=0.25, d=0.6, s=0.5, r=0.6), filt=lp(1400, 2)),
                                 layer("noise", 1.6, gain=0.5, e=env(a=0.25, d=0.6, s=0.5, r=0.6), filt=bp([500, 900], 2.5)),
                                 layer("saw", 1.6, freq=[142, 104], gain=0.3, fm=(0.04, 6),
                                       e=env(a=0.3, d=0.5, s=0.5, r=0.6), filt=lp(2200))],
                                vary=(0.03, 0.08), reverb=(0.75, 0.3))),

    # ---- the level ----
    "pinchos": (0.5, recipe([crack(length=0.02, cutoff=4000, gain=0.8),
                             layer("saw", 0.25, 0.005, freq=[2200, 1500], gain=0.35, fm=(1.7, 2),
                                   e=env(a=0.001, d=0.249), filt=hp(1200)),
                             thump([120, 60], 0.2, start=0.01, gain=0.6, drive=2),
                             layer("noise", 0.3, 0.05, gain=0.2, e=env(a=0.01, d=0.29), filt=hp(5000))],
                            vary=(0.06, 0.1))),
    "llamarada": (1.1, recipe([layer("noise", 1.0, gain=0.9, e=env(a=0.08, d=0.5, s=0.4, r=0.42),
                                     filt=lp([500, 3500], 0.9), drive=2),
                               layer("noise", 0.9, 0.05, gain=0.3, e=env(a=0.2, d=0.7), filt=bp([2500, 6000], 4)),
                               thump([60, 40], 0.4, gain=0.5)],
                              vary=(0.04, 0.1), reverb=(0.4, 0.15))),
    "puertas": (2.2, recipe([layer("noise", 2.0, gain=0.8, e=env(a=0.3, d=0.5, s=0.7, r=0.6), filt=lp([350, 180], 1.2)),
                             layer("saw", 2.0, freq=[48, 44], gain=0.35, fm=(0.09, 3),
                                   e=env(a=0.3, d=0.5, s=0.7, r=0.6), filt=lp(300)),
                             layer("noise", 1.8, 0.1, gain=0.15, e=env(a=0.4, d=1.4), filt=bp(1400, 3)),
                             thump([60, 30], 0.5, start=1.6, gain=0.7, drive=3)],
                            vary=(0.03, 0.05), reverb=(0.6, 0.2))),
    "objeto_recogido": (0.6, recipe([note(660, 0.12, 0.0, gain=0.6),
                                     note(990, 0.3, 0.08, gain=0.6),
                                     layer("noise", 0.2, 0.05, gain=0.1, e=env(a=0.05, d=0.15), filt=hp(7000))],
                                    vary=(0.02, 0.05), delay=(0.11, 0.3, 0.25))),
    "monedas": (0.7, recipe([layer("sine", 0.25, 0.0, freq=2600, gain=0.5, fm=(3.5, 1.5), e=env(a=0.001, d=0.249)),
                             layer("sine", 0.25, 0.07, freq=3100, gain=0.45, fm=(3.5, 1.5), e=env(a=0.001, d=0.249)),
                             layer("sine", 0.3, 0.15, freq=2850, gain=0.4, fm=(3.5, 1.5), e=env(a=0.001, d=0.299)),
                             layer("noise", 0.04, gain=0.3, e=env(a=0.001, d=0.039), filt=hp(5000))],
                            vary=(0.05, 0.1), delay=(0.06, 0.3, 0.2))),
    "cofre_abrir": (1.4, recipe([layer("saw", 0.5, freq=[85, 150], gain=0.4, fm=(0.06, 8),
                                       e=env(a=0.05, d=0.2, s=0.6, r=0.25), filt=bp(600, 3)),
                                 thump([110, 60], 0.2, start=0.5, gain=0.7),
                                 crack(start=0.5, length=0.03, cutoff=1500, gain=0.4),
                                 note(784, 0.3, 0.65, wave="sine", gain=0.35),
                                 note(1175, 0.35, 0.75, wave="sine", gain=0.35),
                                 note(1568, 0.5, 0.85, wave="sine", gain=0.3),
                                 layer("noise", 0.5, 0.7, gain=0.1, e=env(a=0.1, d=0.4), filt=hp(6000))],
                                vary=(0.02, 0.05), reverb=(0.5, 0.25))),
    "promocion": (1.2, recipe([note(523, 0.2, 0.0, wave="square", gain=0.35, filt=lp(2500)),
                               note(659, 0.2, 0.12, wave="square", gain=0.35, filt=lp(2500)),
                               note(784, 0.2, 0.24, wave="square", gain=0.35, filt=lp(2500)),
                               layer("square", 0.8, 0.36, freq=1047, gain=0.4, filt=lp([4000, 1500]),
                                     e=env(a=0.01, d=0.3, s=0.4, r=0.48)),
                               layer("noise", 0.6, 0.36, gain=0.12, e=env(a=0.05, d=0.55), filt=hp(6000))],
                              vary=(0.0, 0.05), reverb=(0.6, 0.3))),
}


# ---- ambience: a bed for each land, looped under everything so a level is never silent ----
AMBIENCE_LENGTH = 12.0


def bed(layers_):
    """A loop, quieter than the effects and the same on every pass."""
    return recipe(layers_, peak=0.5, vary=(0, 0))


def wind(cutoff, q=0.8, gain=0.8):
    """Air that never stops: noise through a band that drifts across the loop and back."""
    half = AMBIENCE_LENGTH / 2
    return [layer("noise", half, 0, gain=gain, filt=bp(cutoff, q)),
            layer("noise", half, half, gain=gain, filt=bp([cutoff[1], cutoff[0]], q))]


def gust(start, length, cutoff, gain=0.5):
    return layer("noise", length, start, gain=gain, e=env(a=length * 0.45, d=length * 0.55), filt=bp(cutoff, 1.2))


def chirp(start, freq, length=0.5, rate=40, gain=0.25):
    """An insect: a high tone trilled by a fast modulator."""
    return layer("sine", length, start, freq=freq, gain=gain, fm=(rate / freq, 3), e=env(a=0.05, d=length - 0.05))


def call(start, freq, length=0.25, gain=0.2):
    """A bird or a frog: a short sweep."""
    return layer("triangle", length, start, freq=freq, gain=gain, e=env(a=0.02, d=length - 0.02))


def crackle(start, gain=0.35):
    return layer("noise", 0.03, start, gain=gain, e=env(a=0.001, d=0.029), filt=hp(3000))


AMBIENCE = {
    # Insects trilling in the trees over a warm breeze, now and then a bird.
    "ambiente_selva": bed(wind([400, 1200], gain=0.5) + [
        chirp(0.5, 4200), chirp(1.4, 4600, 0.8), chirp(3.1, 3900), chirp(5.2, 4400, 1.0), chirp(7.0, 4100),
        chirp(8.6, 4700, 0.7), chirp(10.3, 4300),
        call(2.2, [1800, 2600]), call(2.5, [1900, 2800]), call(9.1, [2100, 1500], 0.35)]),
    # Dry wind through rock, gusting.
    "ambiente_canon": bed(wind([250, 700], q=1.2) + [
        gust(1.0, 3.0, [600, 1600]), gust(6.0, 3.5, [500, 1400]), gust(9.5, 2.0, [900, 2200], 0.3),
        call(4.5, [2400, 1700], 0.5, 0.12)]),
    # Water lapping, frogs.
    "ambiente_pantano": bed(wind([700, 1800], q=3, gain=0.5) + [
        layer("square", 0.18, t, freq=[190, 150], gain=0.18, filt=lp(700), e=env(a=0.01, d=0.17))
        for t in (0.8, 1.1, 4.0, 4.3, 4.6, 8.2, 10.7)] + [chirp(6.0, 3600, 1.2, 25, 0.15)]),
    # Drips in a cave and a low hum.
    "ambiente_obsidiana": bed([layer("sine", AMBIENCE_LENGTH, freq=55, gain=0.3, fm=(0.5, 0.5)),
                               layer("noise", AMBIENCE_LENGTH, gain=0.3, filt=bp(300, 2))] + [
        layer("sine", 0.15, t, freq=[f, f * 1.5], gain=0.3, e=env(a=0.001, d=0.149))
        for t, f in ((0.7, 1900), (2.9, 2300), (5.1, 1700), (7.4, 2500), (9.9, 2100))]),
    # Embers crackling over a deep rumble.
    "ambiente_volcan": bed([layer("noise", AMBIENCE_LENGTH, gain=0.8, filt=lp(160)),
                            layer("noise", AMBIENCE_LENGTH, gain=0.15, filt=bp(2500, 1.5))] + [
        crackle(t) for t in (0.3, 0.9, 1.2, 2.6, 3.3, 4.8, 5.1, 6.7, 7.2, 8.8, 10.1, 11.0)]),
    # Rain, and thunder far away.
    "ambiente_tormenta": bed([layer("noise", AMBIENCE_LENGTH, gain=0.4, filt=hp(2500)),
                              layer("noise", AMBIENCE_LENGTH, gain=0.3, filt=bp(1200, 0.8)),
                              layer("noise", 4.0, 5.0, gain=1.0, e=env(a=0.2, d=3.8), filt=lp([400, 80])),
                              layer("sine", 3.0, 5.1, freq=[45, 30], gain=0.5, e=env(a=0.1, d=2.9))]),
    # Cold high wind.
    "ambiente_cumbres": bed(wind([900, 2500], q=1.5, gain=0.6) + [
        gust(2.0, 4.0, [1500, 3500], 0.35), gust(7.5, 3.5, [1200, 3000], 0.35)]),
    # A town's murmur far below, a temple drum keeping time and a bell now and then.
    "ambiente_ciudad": bed(wind([150, 400], q=0.7, gain=0.3) + [
        thump([95, 60], 0.4, start=t, gain=0.45) for t in (0.0, 1.5, 3.0, 4.5, 6.0, 7.5, 9.0, 10.5)] + [
        layer("sine", 3.0, 1.0, freq=660, gain=0.3, fm=(2.76, 1.5), e=env(a=0.002, d=2.998)),
        layer("sine", 3.0, 7.0, freq=587, gain=0.25, fm=(2.76, 1.5), e=env(a=0.002, d=2.998))]),
    # A hollow wind of the dead, and far wails.
    "ambiente_mictlan": bed(wind([200, 500], q=2, gain=0.7) + [
        layer("sine", 3.0, 2.0, freq=[300, 240], gain=0.2, fm=(0.02, 12), e=env(a=1.0, d=2.0)),
        layer("sine", 3.5, 7.5, freq=[260, 330], gain=0.15, fm=(0.02, 12), e=env(a=1.2, d=2.3)),
        layer("noise", AMBIENCE_LENGTH, gain=0.12, filt=hp(4000))]),
}


# ---- music: a loop of patterns the level's music source repeats ----
MUSIC_LENGTH = 96
def instrument(wave, e, freq=None, filt=None, fm=None, drive=None, gain=None):
    out = {"wave": wave, "env": e}
    for key, value in (("freq", freq), ("filter", filt), ("drive", drive), ("gain", gain)):
        if value is not None:
            out[key] = value
    if fm is not None:
        out["fm"] = {"ratio": fm[0], "index": fm[1]}
    return out


def track(inst, notes, octave=3, step=0.5, gain=1.0):
    return {"instrument": inst, "octave": octave, "step": step, "gain": gain, "notes": notes}


KICK = instrument("sine", env(a=0.001, d=0.25), freq=[150, 45], drive=2)
SNARE = instrument("noise", env(a=0.001, d=0.16), filt=bp(1900, 0.8))
HAT = instrument("noise", env(a=0.001, d=0.035), filt=hp(7500))
TOM = instrument("sine", env(a=0.002, d=0.3), freq=[110, 70], drive=1.5)
BASS = instrument("saw", env(a=0.005, d=0.15, s=0.5, r=0.05), filt=lp(700, 1.5))
LEAD = instrument("square", env(a=0.01, d=0.2, s=0.4, r=0.1), filt=lp(2600))
BRASS = instrument("saw", env(a=0.06, d=0.3, s=0.6, r=0.2), filt=lp([500, 1800], 1.2), fm=(1, 0.5))

def song(tempo, key, scale, tracks, bars=8, peak=0.6, delay=None, reverb=None):
    out = recipe([], peak=peak, delay=delay, reverb=reverb)
    del out["layers"]
    out["music"] = {"tempo": tempo, "key": key, "scale": scale, "bars": bars, "tracks": tracks}
    return out


MUSIC = {
    # A fight: drums driving at 132, a bass on the root and the fifth, a pentatonic call.
    "musica_pelea": (96, song(132, "A", "pentatonic", [
        track(KICK, "x . . . x . . . x . . . x . x .", step=0.25, gain=1.0),
        track(SNARE, ". . . . x . . . . . . . x . . .", step=0.25, gain=0.5),
        track(HAT, "x . x x x . x x", step=0.25, gain=0.25),
        track(BASS, "0 . 0 . 3 . 0 - | 0 . 0 . 2 . 4 -", octave=1, step=0.5, gain=0.6),
        track(LEAD, "5 - 4 3 2 - 0 - | . . 2 3 4 - 3 2 | 5 - 7 - 6 5 4 - | 3 - 2 - 0 - - -", octave=3, step=0.5,
              gain=0.22)], delay=(0.34, 0.25, 0.15), reverb=(0.4, 0.15))),
    # The boss: slower and heavier, toms and a brass line low in the minor.
    "musica_jefe": (128, song(100, "D", "minor", [
        track(KICK, "x . . x x . . .", step=0.5, gain=1.0),
        track(TOM, ". . x . . x x .", step=0.5, gain=0.6),
        track(HAT, "x x x x", step=0.5, gain=0.2),
        track(SNARE, ". . x .", step=1, gain=0.45),
        track(BASS, "0 - - - 0 - 1 - | -2 - - - -3 - - -", octave=1, step=0.5, gain=0.7),
        track(BRASS, "0 - - 2 | 4 - 3 - | 1 - - - | -1 - - -", octave=2, step=1, gain=0.35)], reverb=(0.6, 0.2))),
}


# Each land fights to a theme of its own: its tempo, key and scale, the voice of its lead
# and its drums. The menu's theme has no drums at all.
def lead(wave, cutoff, fm=None, drive=None):
    return instrument(wave, env(a=0.01, d=0.2, s=0.45, r=0.1), filt=lp(cutoff), fm=fm, drive=drive)


def theme(tempo, key, scale, voice, melody, bass, kick, snare, hat, extra=(), delay=None, reverb=(0.45, 0.18)):
    tracks = [track(KICK, kick, step=0.25, gain=1.0), track(SNARE, snare, step=0.25, gain=0.45),
              track(HAT, hat, step=0.25, gain=0.22), track(BASS, bass, octave=1, step=0.5, gain=0.6),
              track(voice, melody, octave=3, step=0.5, gain=0.25)] + list(extra)
    return song(tempo, key, scale, tracks, delay=delay, reverb=reverb)


FOUR = "x . . . x . . . x . . . x . . ."
BACKBEAT = ". . . . x . . . . . . . x . . ."
THEMES = {
    "musica_selva": theme(128, "A", "pentatonic", lead("triangle", 3000),
                          "0 2 3 4 | 3 2 0 - | 2 3 4 5 | 4 - 2 - | 0 2 3 4 | 5 4 3 2 | 0 - -1 - | 0 - - -",
                          "0 . 0 3 . 0 4 .", "x . . x . . x . x . . . x . . .", BACKBEAT, "x x . x",
                          extra=[track(TOM, ". . x . . x . . . . x . x . . .", step=0.25, gain=0.5)]),
    "musica_canon": theme(112, "E", "minor", lead("saw", 1800),
                          "4 - 3 - 2 - 0 - | 2 3 4 - 6 - 4 - | 7 - 6 4 3 - 2 - | 0 - - - . . . .",
                          "0 - 0 . -3 - -2 .", FOUR, BACKBEAT, "x . x ."),
    "musica_pantano": theme(96, "G", "dorian", lead("sine", 2400, fm=(2, 1.5)),
                            "0 . 2 . 3 - 5 - | 4 . 3 . 2 - - - | 5 . 6 . 7 - 6 5 | 4 - 3 - 2 - - -",
                            "0 - - . 4 - - .", "x . . . . . x . x . . . . . . .", ". . . . x . . . . . . . x . . x",
                          ". . x ."),
    "musica_obsidiana": theme(104, "C#", "minor", lead("square", 1200),
                              "0 - 3 - 2 - 0 - | -1 - 0 - 2 - - - | 4 - 3 - 2 - 3 - | 0 - - - - - - -",
                              "0 . 0 . 0 . -1 .", FOUR, ". . . . x . . . . . . . x . x .", "x . . x",
                              delay=(0.43, 0.35, 0.25)),
    "musica_volcan": theme(140, "D", "minor", lead("saw", 2200, drive=3),
                           "0 0 3 0 4 0 3 2 | 0 0 3 0 5 4 3 - | 0 0 3 0 4 0 3 2 | 6 5 4 3 2 - 0 -",
                           "0 0 . 0 0 . 3 .", "x . x . x . . . x . x . x . . x", BACKBEAT, "x x x x"),
    "musica_tormenta": theme(136, "F", "minor", lead("square", 3500),
                             "7 - 6 - 4 - 3 - | 4 - 3 - 2 - 0 - | 7 - 8 - 9 - 7 - | 6 - 4 - 3 - - -",
                             "0 . . 0 . . 0 .", "x . . x . . x . x . . x . . x .", ". . . . x . . x . . . . x . . .",
                             "x . x x"),
    "musica_cumbres": theme(100, "B", "pentatonic", lead("sine", 4000, fm=(3.5, 1.2)),
                            "0 - 1 - 2 - 4 - | 3 - 2 - 1 - - - | 2 - 3 - 4 - 5 - | 4 - 2 - 0 - - -",
                            "0 - - - 3 - - -", "x . . . . . . . x . . . . . . .", BACKBEAT, ". x . x",
                            reverb=(0.8, 0.3)),
    "musica_ciudad": theme(120, "G", "major", BRASS,
                           "0 - 2 - 4 - 2 - | 5 - 4 - 2 - 4 - | 7 - 5 - 4 - 2 - | 1 - 2 - 0 - - -",
                           "0 . 4 . 0 . 4 .", FOUR, BACKBEAT, "x . x x"),
    "musica_mictlan": theme(84, "Eb", "minor", lead("triangle", 1500, fm=(0.5, 1)),
                            "0 - - - -1 - - - | 0 - 1 - 2 - - - | 3 - 2 - 1 - 0 - | -2 - - - -1 - - -",
                            "0 - - - -2 - - -", "x . . . . . . . . . x . . . . .", ". . . . . . . . x . . . . . . .",
                            ". . x .", reverb=(0.9, 0.35)),
    # The menu: calm, a bell over a soft triangle pad, no drums.
    "musica_menu": song(84, "C", "major", [
        track(instrument("sine", env(a=0.002, d=1.2), fm=(3.5, 1.5)),
              "4 . 2 . 0 . 2 . | 4 . 5 . 4 - - - | 2 . 0 . 1 . 2 . | 0 - - - . . . .", octave=4, step=0.5, gain=0.3),
        track(instrument("triangle", env(a=0.4, d=0.5, s=0.6, r=0.5), filt=lp(1500)),
              "0 - - - | -3 - - - | -2 - - - | -4 - - -", octave=3, step=2, gain=0.35),
        track(BASS, "0 - - - -3 - - - -2 - - - -4 - - -", octave=1, step=1, gain=0.4),
        track(HAT, ". . x .", step=0.5, gain=0.08)], reverb=(0.7, 0.3)),
}


# The title screen: a call of brass over slow toms, lower and grander than the menu's bells.
THEMES["musica_titulo"] = song(92, "D", "minor", [
    track(BRASS, "0 - - 4 | 3 - 2 - | 1 - 2 - | 4 - - - | 0 - - 4 | 5 - 4 - | 3 - 1 - | 0 - - -", octave=2, step=1,
          gain=0.35),
    track(TOM, "x . . . x . x . x . . . x x x .", step=0.5, gain=0.55),
    track(BASS, "0 - - - -3 - - - -2 - - - -4 - - -", octave=1, step=1, gain=0.5),
    track(HAT, ". . x . . . x x", step=0.5, gain=0.1)], reverb=(0.7, 0.3))


# Between a land's fights its exploration layer plays: the theme's melody on a soft bell
# and its bass as a pad, no drums but a faint shaker, in the same key and tempo so the
# cross-fade into the fight layer stays in tune.
BELL = instrument("sine", env(a=0.01, d=0.9), fm=(2, 0.8), filt=lp(3000))
PAD = instrument("triangle", env(a=0.3, d=0.4, s=0.6, r=0.4), filt=lp(900))
SHAKER = instrument("noise", env(a=0.002, d=0.05), filt=hp(6000))


def exploration(fight):
    m = fight["music"]
    melody, bass = m["tracks"][4], m["tracks"][3]
    return song(m["tempo"], m["key"], m["scale"], [
        track(BELL, melody["notes"], octave=melody["octave"], step=melody["step"], gain=0.3),
        track(PAD, bass["notes"], octave=2, step=bass["step"] * 2, gain=0.3),
        track(SHAKER, ". . x . . x x .", step=0.25, gain=0.07)], reverb=(0.7, 0.3))


EXPLORATION = {"exploracion_" + name[len("musica_"):]: exploration(rec) for name, rec in THEMES.items()
               if name not in ("musica_menu", "musica_titulo")}


def write(name, length, rec):
    text = json.dumps({"length": length, "recipe": rec}, ensure_ascii=False, indent=1) + "\n"
    with open(os.path.join(SOUNDS, name + ".json"), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    for name, (length, rec) in sorted(EFFECTS.items()):
        write(name, length, rec)
    for name, rec in sorted(AMBIENCE.items()):
        write(name, AMBIENCE_LENGTH, rec)
    for name, (length, rec) in sorted(MUSIC.items()):
        write(name, length, rec)
    for name, rec in sorted(THEMES.items()):
        write(name, MUSIC_LENGTH, rec)
    for name, rec in sorted(EXPLORATION.items()):
        write(name, MUSIC_LENGTH, rec)


if __name__ == "__main__":
    main()
