# Entry points: `make demo` (the main job) and `make test`. Both run the
# set-up (idempotent) and the build first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# `make fuzz` runs each fuzz target this long; `make test` runs each 20 s.
FUZZ_SECONDS ?= 600
JOBS       ?= $(shell nproc)
CMAKE_ARGS := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/i386-linux.cmake
CTEST_ARGS := --output-on-failure -j $(JOBS)

.PHONY: all setup build build-asan fuzz-build fuzz memcheck demo test test-normal test-asan \
	test-fuzz format format-check bench clean

all: build

setup:
	@bash scripts/setup

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_ARGS) -DVX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

# The fuzz targets: clang for i386 with libFuzzer, ASan and UBSan, in their
# own tree; the image target runs the normal build's images.
$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S fuzz -B $(FUZZ_BUILD) -DVX_FUZZ=ON -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DVX_FUZZ_IMAGES=$(CURDIR)/$(BUILD)/images

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

fuzz-build: setup $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

FUZZ_RUN = VX_FUZZ_BUILD=$(CURDIR)/$(FUZZ_BUILD) VX_FUZZ_IMAGES=$(CURDIR)/$(BUILD)/images scripts/fuzz

fuzz: build fuzz-build
	$(FUZZ_RUN) $(FUZZ_SECONDS) $(JOBS)

test-fuzz: build fuzz-build
	$(FUZZ_RUN) 20 $(JOBS)

# valgrind over one render of every plug-in (skipped where it cannot run).
memcheck: build
	scripts/memcheck $(BUILD)

demo: build
	scripts/run32 $(BUILD)/bin/vxhost demo --out out

test-normal: build
	cd $(BUILD) && ctest $(CTEST_ARGS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest $(CTEST_ARGS)

# Sources follow .clang-format; `make format` rewrites them in place.
format-check: setup
	git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

format: setup
	git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | xargs clang-format -i

test: format-check test-normal test-asan test-fuzz memcheck

bench: build
	scripts/run32 $(BUILD)/bin/vxbench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) out
