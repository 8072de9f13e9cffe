# The two commands: `make demo` and `make test`. Everything else is CMake; this file only
MAKEFLAGS += --no-print-directory
# installs what is missing, configures the builds and runs them.
JOBS ?= $(shell nproc)
CONFIGURE = cmake -S . -B build/$(1) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(2) >build/$(1).configure.log \
	|| { cat build/$(1).configure.log; exit 1; }

.PHONY: all setup build native win32 asan tsan fuzz-targets test check fuzz format lint demo docs dist bench install-lv2 clean

all: build

setup:
	@scripts/setup.sh

# The native build's compile commands are also at build/compile_commands.json, where editors look.
native: setup
	@mkdir -p build && $(call CONFIGURE,native,)
	@ln -sf native/compile_commands.json build/compile_commands.json
	@cmake --build build/native -j$(JOBS)

win32: setup
	@mkdir -p build && $(call CONFIGURE,win32,-DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake)
	@cmake --build build/win32 -j$(JOBS)

asan: setup
	@mkdir -p build && $(call CONFIGURE,asan,-DZEL_SANITIZE=address)
	@cmake --build build/asan -j$(JOBS)

tsan: setup
	@mkdir -p build && $(call CONFIGURE,tsan,-DZEL_SANITIZE=thread)
	@cmake --build build/tsan -j$(JOBS)

# The fuzz build: the plug-ins and the host library with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and a fuzz target per plug-in (tests/fuzz/).
fuzz-targets: setup
	@mkdir -p build && $(call CONFIGURE,fuzz,-DZEL_SANITIZE=fuzzer -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)
	@cmake --build build/fuzz -j$(JOBS) --target fuzz_targets

# Both deliverable builds: the native shared objects and the Windows DLLs.
build: native win32

test: native win32 asan tsan fuzz-targets
	@scripts/run-tests.sh

# The fuzz targets for an hour each (FUZZ_SECONDS), as many at once as there are cores;
# scripts/fuzz.sh says more.
FUZZ_SECONDS ?= 3600
fuzz: fuzz-targets
	@scripts/fuzz.sh long $(FUZZ_SECONDS)

# The quick loop: the native build and its tests, without the cross-build comparison, the
# real-pointer tests, the tests that need an X display and the session in Ardour. T is a
# GoogleTest filter: make check T='FiltrixSound.*:PulsegateSound.*'.
T ?= *
check: native
	@bash -o pipefail -c "GTEST_FILTER='$(T)' ctest --test-dir build/native --output-on-failure -j$(JOBS) \
		-LE 'crossbuild|realpointer|display|ardour' | grep -Ev '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed'"

# Lays the C++ sources out as .clang-format says; `make test` fails on a file that is not.
format: setup
	@scripts/check-format.sh --fix

# clang-tidy with the checks of .clang-tidy over the native build's sources (a few minutes).
lint: native
	@scripts/lint.sh

demo: native
	@scripts/demo.sh

# The guide's pictures in docs/pictures, drawn again from the built plug-ins.
docs: native
	@scripts/docs.sh

# The release archives in dist/, one per platform, from both builds.
dist: build
	@scripts/dist.sh

bench: native
	@scripts/bench.sh

# The four effects as LV2 plug-ins, into ~/.lv2 (or LV2_INSTALL_DIR).
install-lv2: native
	@scripts/install-lv2.sh

clean:
	rm -rf build demo-out dist
