# Entry points: `make panel` (build the modules and show the panel) and
# `make test` (build all three ways and run every test). Both install what is
# missing first.
BUILD      ?= build
BUILD_I686 ?= build-i686
BUILD_W64  ?= build-win64
BUILD_REL  ?= build-release
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
# The bitmaps and sounds compiled into the Windows modules, drawn by the art
# generator of the optimised build (no sanitizers: `make dist` needs nothing more).
ART_DIR    := $(abspath $(BUILD_REL))/modules

.PHONY: all setup native art win32 win64 dist test panel gallery bench fuzz clean

all: dist

setup:
	@scripts/setup.sh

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

win64: art
	cmake -S . -B $(BUILD_W64) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
	      -DCMAKE_BUILD_TYPE=Release -DART_DIR=$(ART_DIR)
	cmake --build $(BUILD_W64) -j $(JOBS)

dist: win32
	mkdir -p dist
	cp $(BUILD_I686)/modules/*.gau dist/

test: native dist win64
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

panel: native
	scripts/show-panel.sh $(BUILD)

# Every gauge of both modules rendered in flight, side by side: out/gallery.png.
gallery: native
	scripts/gallery.sh $(BUILD)

# Speed checks: an optimised build without sanitizers, then the benchmarks.
bench: setup
	cmake -S . -B $(BUILD_REL) -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF
	cmake --build $(BUILD_REL) -j $(JOBS) --target render_bench
	$(BUILD_REL)/bin/render_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# The parameter-text readers under libFuzzer, ASan and UBSan: FUZZ_SECONDS each.
FUZZ_TARGETS := find_option option_names toggle_install plate_options
fuzz: setup
	cmake -S tests/fuzz -B $(BUILD_FUZZ) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	for t in $(FUZZ_TARGETS); do tests/fuzz/run_fuzzer.sh $(BUILD_FUZZ) $$t $(FUZZ_SECONDS) || exit 1; done

clean:
	rm -rf $(BUILD) $(BUILD_I686) $(BUILD_W64) $(BUILD_REL) $(BUILD_FUZZ) dist out
