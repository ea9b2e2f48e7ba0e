# The README's two commands are `make play` and `make test`; each sets itself up.
JOBS ?= $(shell nproc)
DEPS_STAMP := build/.deps-ok

.PHONY: all deps build play test test-dev test-asan test-web web serve-web test-browser test-browser-engines bench bench-web fuzz format clean

all: build

$(DEPS_STAMP): scripts/install-deps.sh
	bash scripts/install-deps.sh
	@mkdir -p build && touch $@

deps: $(DEPS_STAMP)

build/%/build.ninja: CMakeLists.txt CMakePresets.json | $(DEPS_STAMP)
	cmake --preset $* >/dev/null

build: build/release/build.ninja
	cmake --build --preset release -j $(JOBS)

# The first map of the campaign, played from a new game by the autopilot through a
# player's controls, on a save of its own: in a window where there is a display, else
# headless (scripts/play.sh says which in one line).
play: build
	@bash scripts/play.sh

test-dev: build/dev/build.ninja
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev

test-asan: build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

test: test-dev test-asan

# The engine's and the game's unit tests as WebAssembly (Debian's emscripten), each run
# under node; not part of `make test`. Emscripten's optimiser finds its JavaScript
# modules through NODE_PATH.
WEB_STAMP := build/.deps-web-ok
$(WEB_STAMP): scripts/install-deps.sh
	bash scripts/install-deps.sh --web
	@mkdir -p build && touch $@

test-web: export NODE_PATH := /usr/share/nodejs
test-web: $(WEB_STAMP)
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)
	ctest --preset web

# The game as a web site in build/web (what a static server hands a browser): the page,
# gatefall.js, .wasm and .data, the manifest, the service worker and the icons.
web: export NODE_PATH := /usr/share/nodejs
web: $(WEB_STAMP)
	cmake --preset web >/dev/null
	cmake --build --preset web --target gatefall_site -j $(JOBS)
	rm -rf build/web
	cp -r build/wasm/site build/web
	@echo "The site is in build/web: make serve-web, then open http://127.0.0.1:$${PORT:-8080}/"

serve-web:
	node scripts/serve-web.mjs build/web $${PORT:-8080}

# The browser build played in Debian's chromium (headless, puppeteer-core, tests/web):
# the site `make web` builds, and the desktop program for the save transfer between the
# two (the release build's; DESKTOP_PRESET=dev takes the one `make test` has built).
# Not part of `make test`. BROWSER_JOBS test files at once, each with a chromium of its
# own drawing in software.
BROWSER_JOBS ?= 2
DESKTOP_PRESET ?= release
$(WEB_STAMP): tests/web/package-lock.json
test-browser: $(WEB_STAMP) web build/$(DESKTOP_PRESET)/build.ninja
	cmake --build --preset $(DESKTOP_PRESET) --target gatefall -j $(JOBS)
	cd tests/web && GATEFALL_DESKTOP=$(CURDIR)/build/$(DESKTOP_PRESET)/gatefall \
	  node --test --test-concurrency=$(BROWSER_JOBS) *.test.mjs

# The browser tests' core (tests/web/core) in each engine a phone has: Chromium, Firefox
# ESR and WebKitGTK (MiniBrowser with its back/forward cache on, as Safari). The two
# others draw WebGL2 only with a display, so all run under one Xvfb server of their own.
# ENGINES=firefox,webkit picks some. Not part of `make test`.
ENGINES ?= chromium,firefox,webkit
test-browser-engines: $(WEB_STAMP) web
	cd tests/web && GATEFALL_ENGINES=$(ENGINES) xvfb-run -a -s "-screen 0 1280x800x24" \
	  node --test --test-concurrency=$(BROWSER_JOBS) core/*.test.mjs

# The browser build's figures: frame time in a fight, the drawing's cost by resolution,
# download size and load time, what a saving frame costs, the first visit on a slow link, and Lighthouse (pinned in
# bench/web's own lock file, installed there when the lock changes).
BENCH_WEB_STAMP := bench/web/node_modules/.gatefall-lock
$(BENCH_WEB_STAMP): bench/web/package-lock.json
	cd bench/web && npm ci --no-audit --no-fund --loglevel=error
	cp bench/web/package-lock.json $@

bench-web: $(WEB_STAMP) $(BENCH_WEB_STAMP) web
	node bench/web/frame_time.mjs
	node bench/web/save_cost.mjs
	node bench/web/resolution.mjs
	node bench/web/download_size.mjs
	node bench/web/first_visit.mjs
	node bench/web/lighthouse.mjs

bench: build
	./build/release/gatefall_bench
	SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} ./build/release/gatefall_render_bench

# Coverage-guided fuzzing (clang and libFuzzer), not part of `make test`: each target runs
# FUZZ_SECONDS from the seed corpora; what a target finds lands in build/fuzz/crashes/.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := record item save_import input_script data_file
fuzz: $(DEPS_STAMP)
	bash scripts/install-deps.sh --fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	./build/fuzz/fuzz_seed_corpus build/fuzz/corpus
	mkdir -p build/fuzz/crashes
	for t in $(FUZZ_TARGETS); do \
	  ./build/fuzz/fuzz_$$t build/fuzz/corpus/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -rss_limit_mb=2048 -artifact_prefix=build/fuzz/crashes/$$t- -print_final_stats=1 || exit 1; \
	done

# Lays the C++ sources out as .clang-format says: FILES="a.cpp b.hpp", else every tracked
# C++ source.
CLANG_FORMAT ?= clang-format
FILES ?= $(shell git ls-files '*.cpp' '*.hpp')
format:
	@command -v $(CLANG_FORMAT) >/dev/null || { echo "make format needs clang-format: apt-get install clang-format"; exit 1; }
	$(CLANG_FORMAT) -i --style=file $(FILES)

clean:
	rm -rf build
