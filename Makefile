# Entry points: `make demo` (the main job) and `make test`. Both run the
# set-up (idempotent) and the build first.
#
# Each build folder holds a native tree (libvxfx, the native vxhost and their
# tests) with the i386 tree (the plug-ins, the 32-bit vxhost and their tests)
# in its i386/ folder; the plug-ins land in the native tree's plugins/.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
# `make fuzz` runs each fuzz target this long; `make test` runs each briefly.
FUZZ_SECONDS      ?= 600
FUZZ_TEST_SECONDS ?= 10
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
I386_ARGS  := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/i386-linux.cmake
# The MLT module and frei0r plug-ins are tested only inside their programs,
# which are not instrumented: the sanitizer trees leave them out.
ASAN_ARGS  := -DVX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DVX_MLT=OFF -DVX_FREI0R=OFF
CTEST_ARGS := --output-on-failure -j $(JOBS)

.PHONY: all setup build build-asan build-tsan fuzz-build fuzz memcheck demo test test-normal \
	test-asan test-tsan test-fuzz format format-check bench install package clean

all: build

setup:
	@bash scripts/setup

# The i386 tree of TREE in TREE/i386, with its plug-ins in TREE/plugins, and
# the native tree in TREE that hands plug-in renders to it. Each is
# configured on its own: the demo needs only the native one.
define trees
$(1)/i386/CMakeCache.txt:
	cmake -S . -B $(1)/i386 $(I386_ARGS) -DVX_PLUGIN_DIR=$(abspath $(1))/plugins $(2)

$(1)/CMakeCache.txt:
	cmake -S . -B $(1) -DVX_I386_DIR=$(abspath $(1))/i386 $(2)
endef
$(eval $(call trees,$(BUILD),))
$(eval $(call trees,$(ASAN_BUILD),$(ASAN_ARGS)))

$(TSAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(TSAN_BUILD) -DVX_SANITIZE_THREAD=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The fuzz targets: clang for i386 with libFuzzer, ASan and UBSan, in their
# own tree; the image target runs the normal build's images.
$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S fuzz -B $(FUZZ_BUILD) -DVX_FUZZ=ON -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DVX_FUZZ_IMAGES=$(CURDIR)/$(BUILD)/i386/images

build: setup $(BUILD)/i386/CMakeCache.txt $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD)/i386 -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup $(ASAN_BUILD)/i386/CMakeCache.txt $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD)/i386 -j $(JOBS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

build-tsan: setup $(TSAN_BUILD)/CMakeCache.txt
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target lib_thread_test host_field_pipeline_test \
	  host_threads_test vxhost

fuzz-build: setup $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

FUZZ_RUN = VX_FUZZ_BUILD=$(CURDIR)/$(FUZZ_BUILD) VX_FUZZ_IMAGES=$(CURDIR)/$(BUILD)/i386/images scripts/fuzz

fuzz: build fuzz-build
	$(FUZZ_RUN) $(FUZZ_SECONDS) $(JOBS)

test-fuzz: build fuzz-build
	$(FUZZ_RUN) $(FUZZ_TEST_SECONDS) $(JOBS)

# valgrind over one render of every plug-in (skipped where it cannot run).
memcheck: build
	scripts/memcheck $(BUILD)

# The demo renders with the library: only the native vxhost is built for it.
demo: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target vxhost
	$(BUILD)/bin/vxhost demo --out out

test-normal: build
	cd $(BUILD)/i386 && ctest $(CTEST_ARGS)
	cd $(BUILD) && ctest $(CTEST_ARGS)

test-asan: build-asan
	cd $(ASAN_BUILD)/i386 && ASAN_OPTIONS=detect_leaks=0 ctest $(CTEST_ARGS)
	cd $(ASAN_BUILD) && ctest $(CTEST_ARGS)

# The thread tests of the library and of vxhost under ThreadSanitizer.
test-tsan: build-tsan
	cd $(TSAN_BUILD) && ctest $(CTEST_ARGS) \
	  -R '^(lib_thread_test|host_field_pipeline_test|host_threads_test_[0-9]+)$$'

# Sources follow .clang-format; `make format` rewrites them in place.
format-check: setup
	git ls-files --cached --others --exclude-standard '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run -Werror

format: setup
	git ls-files --cached --others --exclude-standard '*.cpp' '*.h' '*.c' | xargs clang-format -i

# The checks that print no CTest summary run first, so that the output ends
# with the last tree's summary.
test: format-check test-normal test-fuzz memcheck test-tsan test-asan

# The library natively; the plug-ins only where this kernel runs 32-bit code
# itself: under emulation their times and ratios mean nothing.
bench: build
	$(BUILD)/bin/vxfxbench
	$(BUILD)/bin/falldownbench
	taskset -c 1 $(BUILD)/bin/vxtierbench
	taskset -c 1 $(BUILD)/bin/vxlayoutbench
	@if command -v melt >/dev/null && command -v ffmpeg >/dev/null; then \
	  bench/meltCompare.py $(BUILD); \
	else \
	  echo "bench: the melt comparison skipped: it needs melt and ffmpeg"; \
	fi
	@if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then \
	  $(BUILD)/i386/bin/vxbench; \
	else \
	  echo "bench: plug-in figures skipped: this kernel runs 32-bit code only under emulation," \
	    "where timings mean nothing (scripts/run32 $(BUILD)/i386/bin/vxbench shows them, marked emulated)"; \
	  echo "bench: instead, the library held to the kernels the plug-ins choose (VXFX_SIMD=avx2):"; \
	  VXFX_SIMD=avx2 $(BUILD)/bin/vxfxbench; \
	fi

# vxhost, the library, vxfx.h, vxfx.pc, the MLT module and the frei0r plug-ins,
# the plug-ins and the 32-bit vxhost.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of everything `install` installs, under /usr:
# $(BUILD)/vxfx_<version>_<arch>.deb, for `apt install ./build/vxfx_*.deb`.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) out
