# Entry points: `make panel` (build the modules and show the panel) and
# `make test` (build all four ways and run every test). Both install what is
# missing first: `make panel` only the packages the host and the modules need
# (scripts/setup.sh panel), `make test` everything.
BUILD      ?= build
BUILD_I686 ?= build-i686
BUILD_W64  ?= build-win64
BUILD_I386 ?= build-i386
BUILD_REL  ?= build-release
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 3
SOAK_SECONDS ?= 300
JOBS       ?= $(shell nproc)
# The bitmaps and sounds compiled into the Windows modules, drawn by the art
# generator of the optimised build (no sanitizers: `make dist` needs nothing more).
ART_DIR    := $(abspath $(BUILD_REL))/modules

PANEL_TARGETS := panel-host Korvane Sollwick art

.PHONY: all setup setup-panel native art win32 win32-driver win64 dist release test panel gallery bench bench-smoke fuzz soak i386 clean live release-host bench-live fly bench-flightgear

all: dist

setup:
	@scripts/setup.sh

setup-panel:
	@scripts/setup.sh panel

native: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD) -j $(JOBS)

art: setup
	cmake -S . -B $(BUILD_REL) -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF
	cmake --build $(BUILD_REL) -j $(JOBS) --target art

win32: art
	cmake -S . -B $(BUILD_I686) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	      -DCMAKE_BUILD_TYPE=Release -DART_DIR=$(ART_DIR)
	cmake --build $(BUILD_I686) -j $(JOBS)

# The Windows test driver and the host library for i686, run under 32-bit wine
# against the shipped dist/ files; outside the deliverables' own targets.
win32-driver: win32
	cmake --build $(BUILD_I686) -j $(JOBS) --target korvane-win-driver

win64: art
	cmake -S . -B $(BUILD_W64) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
	      -DCMAKE_BUILD_TYPE=Release -DART_DIR=$(ART_DIR)
	cmake --build $(BUILD_W64) -j $(JOBS)

# The host core for 32-bit Linux and the tests that drive the shipped i386 modules
# (dist/) under qemu-i386-static.
i386: setup
	cmake -S . -B $(BUILD_I386) -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i386.cmake \
	      -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_I386) -j $(JOBS)

dist: win32
	mkdir -p dist
	cp $(BUILD_I686)/modules/*.gau dist/

# The archive a pilot installs, dist/Korvane-<version>.zip (the version from the
# modules' version resource, resources/version.h): the make-dist modules, the
# panel with its backgrounds, the handbook, Install.txt and SHA256SUMS.
release: dist release-host
	scripts/release.py --dist dist --host $(BUILD_REL)/bin/panel-host \
	    --art-gen $(BUILD_REL)/bin/art-gen --modules $(abspath $(BUILD_REL))/modules

# ctest over the native build (which also drives the Windows and i386 builds
# and checks the release archive), then every fuzz target for a few seconds.
test: native dist win64 win32-driver i386 release
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)
	$(MAKE) bench-smoke

# The panel picture: the host, both modules and their art, optimised and without
# sanitizers (the build-release tree), then out/panel.png. No test is built.
panel: setup-panel
	cmake -S . -B $(BUILD_REL) -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF -DKORVANE_SERVE=OFF
	cmake --build $(BUILD_REL) -j $(JOBS) --target $(PANEL_TARGETS)
	scripts/show-panel.sh $(BUILD_REL)

# Every gauge of both modules rendered in flight, side by side: out/gallery.png.
gallery: native
	scripts/gallery.sh $(BUILD)

# Speed checks: an optimised build without sanitizers, then the benchmarks.
bench: setup
	cmake -S . -B $(BUILD_REL) -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF
	cmake --build $(BUILD_REL) -j $(JOBS) --target render_bench
	$(BUILD_REL)/bin/render_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# Every benchmark once at the least time, so that a broken one shows in
# `make test`: a smoke run, no time asserted (the optimised build: the
# sanitized benchmark binary does not start).
bench-smoke: setup
	cmake -S . -B $(BUILD_REL) -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF
	cmake --build $(BUILD_REL) -j $(JOBS) --target render_bench
	$(BUILD_REL)/bin/render_bench --benchmark_min_time=0.001

# The panel live in the browser: http://127.0.0.1:$(LIVE_PORT)/ (an optimised
# host, without sanitizers, so that the page keeps up).
LIVE_PORT ?= 8080
LIVE_TARGETS := panel-host Korvane Sollwick art
release-host: setup
	cmake -S . -B $(BUILD_REL) -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF -DKORVANE_SERVE=ON
	cmake --build $(BUILD_REL) -j $(JOBS) --target $(LIVE_TARGETS)

live: release-host
	$(BUILD_REL)/bin/panel-host serve --panel examples/panel.cfg --flight examples/demo.flight --port $(LIVE_PORT)

# FlightGear's flight on the live page: the c172p in the air with its engine
# running near a beacon the ADF receives, FlightGear on a virtual screen when
# there is none; open http://127.0.0.1:$(LIVE_PORT)/. FLY_PORT takes its datagrams.
FLY_PORT ?= 5700
fly: release-host
	scripts/fly.sh $(BUILD_REL)/bin/panel-host $(LIVE_PORT) $(FLY_PORT)

# Frames per second of the live page's picture with the demo flight on, the
# server on one core, and the time from a click to the frame that shows it.
bench-live: release-host
	node --experimental-websocket bench/live_bench.mjs $(BUILD_REL)/bin examples/panel.cfg examples/demo.flight
	node bench/editor_bench.mjs $(BUILD_REL)/bin tests/fixtures/designer_aircraft examples/demo.flight

# FlightGear's datagrams to the live page: from a datagram to its pushed
# picture (median, 99th percentile) and the server's CPU share at 20 a second.
bench-flightgear: release-host
	node --experimental-websocket bench/flightgear_bench.mjs $(BUILD_REL)/bin examples/panel.cfg

# Every registered fuzz target under libFuzzer (clang, AddressSanitizer and
# UBSan) for FUZZ_SECONDS each: executions and findings per target and in all.
fuzz: setup
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=Debug -DFUZZING=ON \
	      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz-targets
	scripts/fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

# Every gauge of both modules driven at random for SOAK_SECONDS under the
# sanitizers of the native build: frames, clicks and findings.
soak: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD) -j $(JOBS) --target panel-soak
	$(BUILD)/bin/panel-soak --seconds $(SOAK_SECONDS) --modules $(abspath $(BUILD))/modules

clean:
	rm -rf $(BUILD) $(BUILD_I686) $(BUILD_W64) $(BUILD_I386) $(BUILD_REL) $(BUILD_FUZZ) dist out
