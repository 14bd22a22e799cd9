# Entry points: `make demo` (the main job) and `make test`. Both run the
# set-up (idempotent) and the build first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/i386-linux.cmake
CTEST_ARGS := --output-on-failure -j $(JOBS)

.PHONY: all setup build build-asan demo test test-normal test-asan format format-check bench clean

all: build

setup:
	@bash scripts/setup

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_ARGS) -DVX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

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

test: format-check test-normal test-asan

bench: build
	scripts/run32 $(BUILD)/bin/vxbench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) out
