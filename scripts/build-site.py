#!/usr/bin/env python3
"""Puts the browser site together: the page (its script and stylesheet inlined), the game's
gatefall.js, .wasm and .data under names that carry a hash of their content, the web app
manifest, the service worker (its cache named after this build's files) and the icons,
drawn here as PNG with zlib and struct alone; then a brotli and a gzip copy beside each
file (scripts/compress-site.mjs, with node).

A hashed name never changes content, so a server may let browsers keep it for good; the
page and the worker keep their names and are asked again each time.

    build-site.py --page web --game build/wasm/game --out build/wasm/site [--node node]
"""
import argparse
import hashlib
import json
import math
import pathlib
import re
import shutil
import subprocess
import struct
import sys
import zlib

GAME_FILES = ["gatefall.js", "gatefall.wasm", "gatefall.data"]
ICON_SIZES = [192, 512]


def png(width, height, rows):
    """A PNG of 8-bit RGBA rows (bytes each)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def icon(size):
    """A gold gate (two posts under an arch) on the game's night blue, inside the safe
    circle a maskable icon keeps."""
    night = (16, 19, 26)
    gold = (232, 183, 74)
    dark_gold = (150, 108, 36)
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            # Centre-based coordinates, -1..1.
            x = (px + 0.5) / size * 2 - 1
            y = (py + 0.5) / size * 2 - 1
            colour = night
            r = math.hypot(x, y + 0.05)
            # The arch: a ring's upper half, and the posts down from its ends.
            arch = y < -0.05 and 0.34 <= r <= 0.50
            posts = -0.05 <= y <= 0.52 and 0.34 <= abs(x) <= 0.50
            bars = -0.05 <= y <= 0.52 and abs(x) < 0.34 and (abs(x) % 0.17) < 0.045
            ground = 0.52 < y <= 0.58 and abs(x) <= 0.56
            if arch or posts or ground:
                colour = gold
            elif bars:
                colour = dark_gold
            row += bytes(colour) + b"\xff"
        rows.append(bytes(row))
    return png(size, size, rows)


def hashed_name(name, data):
    """gatefall.wasm -> gatefall.0123456789abcdef.wasm, after the content's SHA-256."""
    stem, ext = name.rsplit(".", 1)
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:16]}.{ext}"


def point_at_game(html, names):
    """The page told where the build's files are: the game's script under its hashed name,
    and the map of names the game's loader reads. No preload of the wasm and the data: on a
    slow link it saves a third of a second and puts their download in front of the page's
    first paint, as Lighthouse then counts it."""
    tag = '<script async src="gatefall.js"></script>'
    if tag not in html:
        sys.exit(f"build-site.py: web/index.html has no {tag}")
    table = f"<script>var gatefallFiles = {json.dumps(names, sort_keys=True)};</script>\n"
    html = html.replace("</head>", table + "</head>", 1)
    return html.replace(tag, f'<script async src="{names["gatefall.js"]}"></script>', 1)


def inline(page_dir, html):
    def style(match):
        css = (page_dir / match.group(1)).read_text(encoding="utf-8")
        return "<style>\n" + css + "</style>"

    def script(match):
        js = (page_dir / match.group(1)).read_text(encoding="utf-8")
        return "<script>\n" + js + "</script>"

    html = re.sub(r'<link rel="stylesheet" href="([\w.-]+\.css)">', style, html)
    html = re.sub(r'<script src="(page\.js)"></script>', script, html)
    return html


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True, type=pathlib.Path, help="the page's source folder (web/)")
    parser.add_argument("--game", required=True, type=pathlib.Path, help="where the game was linked")
    parser.add_argument("--out", required=True, type=pathlib.Path, help="the site's folder (emptied first)")
    parser.add_argument("--node", default=shutil.which("node") or "node", help="node, for the compressed copies")
    a = parser.parse_args()

    for name in GAME_FILES:
        if not (a.game / name).is_file():
            sys.exit(f"build-site.py: {a.game / name} is missing: build the gatefall_web target first")
    if a.out.exists():
        shutil.rmtree(a.out)
    a.out.mkdir(parents=True)

    digest = hashlib.sha256()
    names = {}
    for name in GAME_FILES:
        data = (a.game / name).read_bytes()
        names[name] = hashed_name(name, data)
        (a.out / names[name]).write_bytes(data)
        digest.update(data)

    html = point_at_game(inline(a.page, (a.page / "index.html").read_text(encoding="utf-8")), names)
    (a.out / "index.html").write_text(html, encoding="utf-8")
    digest.update(html.encode("utf-8"))
    shutil.copyfile(a.page / "manifest.webmanifest", a.out / "manifest.webmanifest")
    digest.update((a.page / "manifest.webmanifest").read_bytes())

    for size in ICON_SIZES:
        (a.out / f"icon-{size}.png").write_bytes(icon(size))

    build = digest.hexdigest()[:16]
    worker = (a.page / "sw.js").read_text(encoding="utf-8")
    for mark in ("@BUILD@", "@GAME_FILES@"):
        if mark not in worker:
            sys.exit(f"build-site.py: web/sw.js has no {mark}")
    game_files = ", ".join(json.dumps(names[n]) for n in GAME_FILES)
    (a.out / "sw.js").write_text(worker.replace("@BUILD@", build).replace("@GAME_FILES@", game_files), encoding="utf-8")

    compress = pathlib.Path(__file__).with_name("compress-site.mjs")
    try:
        subprocess.run([a.node, str(compress), str(a.out)], check=True)
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit(f"build-site.py: the compressed copies could not be written ({e})")
    print(f"build-site.py: site in {a.out} (build {build})")


if __name__ == "__main__":
    main()
