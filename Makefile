# The two commands a new user needs: `make run` builds and starts the program, `make test`
# builds and runs every test. Both install the missing system packages first.
#
# Two configurations serve every target: the optimised GCC build (`make run`, `make test`,
# `make bench`) and one clang build instrumented with AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage, which runs the tests (`make test-asan`) and links the fuzz targets
# (`make fuzz`), so CI compiles the code twice, not three times.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
TSAN_BUILD  ?= build-tsan
# The program for 64-bit Windows, cross-built with MinGW-w64 (`make windows`): Zelbo.exe and the
# platform layer's tests; `make test` builds it too and runs it under Wine where Wine is there.
WIN_BUILD   ?= build-windows
WINE        ?= /usr/lib/wine/wine64
# The fuzz run has one budget in seconds of fuzzing, shared equally by the targets but at least
# 10 seconds each (scripts/fuzz.sh), so that more targets mean shorter runs each until that floor;
# FUZZ_SECONDS, when given, is the time of each target instead. The targets run JOBS at a time,
# every core by default.
FUZZ_TOTAL   ?= 100
FUZZ_SECONDS ?=
JOBS        ?= $(shell nproc)

.PHONY: all deps build run test test-asan test-threads bench fuzz format lint clean windows

all: build

deps:
	@bash scripts/deps.sh

# Optimised without debug info: the debug info costs a third of a build from scratch, and the
# sanitizer build below keeps line tables for its reports.
$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/Zelbo

# The tests of tests/wine/ find the Windows build and Wine by these variables, and skip without
# them.
test: build
	@if [ -x $(WINE) ]; then $(MAKE) --no-print-directory windows; fi
	cd $(BUILD) && ZELBO_WINDOWS_BUILD=$(abspath $(WIN_BUILD)) ZELBO_WINE=$(WINE) \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

# The Debian sources of expat and utf8proc are unpacked into the build folder once.
$(WIN_BUILD)/build.ninja:
	bash scripts/windows-sources.sh $(abspath $(WIN_BUILD))/sources
	cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
	  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"

windows: deps $(WIN_BUILD)/build.ninja
	cmake --build $(WIN_BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DZELBO_SANITIZE=ON -DZELBO_FUZZ=ON

test-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# The store's threads under ThreadSanitizer: the tests that drive concurrent changes, folds, the
# connections of the real program and its restarts after a kill, which this build alone compiles.
# Any race ends the process, the program's own included, so a race fails its test.
$(TSAN_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DZELBO_THREADS=ON

test-threads: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target zelbo_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ./zelbo_tests

# The C++ benchmarks, then the web client's long tables in Chromium (bench/long_tables.mjs), which
# deps installs with the npm packages.
bench: build
	$(BUILD)/zelbo_bench
	ZELBO_BINARY=$(abspath $(BUILD))/Zelbo node bench/long_tables.mjs

# Each fuzz target runs from its own corpus folder and its seeds; any crash fails the run.
fuzz: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@FUZZ_BUILD=$(ASAN_BUILD) FUZZ_TOTAL=$(FUZZ_TOTAL) FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) \
	  bash scripts/fuzz.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# ESLint over the web client and the landing page, configured for the one scope the page's
# scripts share (eslint.config.mjs); `make test` runs it too, with the test of the lint step.
lint: deps
	node_modules/.bin/eslint app site

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WIN_BUILD)
