# The README's two commands are `make play` and `make test`; each sets itself up.
JOBS ?= $(shell nproc)
DEPS_STAMP := build/.deps-ok

.PHONY: all deps build play test test-dev test-asan bench clean

all: build

$(DEPS_STAMP): scripts/install-deps.sh
	bash scripts/install-deps.sh
	@mkdir -p build && touch $@

deps: $(DEPS_STAMP)

build/%/build.ninja: CMakeLists.txt CMakePresets.json | $(DEPS_STAMP)
	cmake --preset $* >/dev/null

build: build/release/build.ninja
	cmake --build --preset release -j $(JOBS)

# Until the levels arrive, play is the tour of the test arena, on a save of its own.
play: build
	rm -rf build/play-data
	./build/release/gatefall play --headless --scene arena --seed 3 \
	  --input tests/scripts/arena-tour.txt --data-dir build/play-data --show-save

test-dev: build/dev/build.ninja
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev

test-asan: build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

test: test-dev test-asan

bench: build
	./build/release/gatefall_bench

clean:
	rm -rf build
