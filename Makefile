# The two commands: `make demo` and `make test`. Everything else is CMake; this file only
# installs what is missing, configures the builds and runs them. The builds, their options and the
# tests' label filters are the presets of CMakePresets.json, which editors with CMake support read
# too.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
BUILD = mkdir -p build && { cmake --preset $(1) >build/$(1).configure.log || { cat build/$(1).configure.log; exit 1; }; } \
	&& cmake --build --preset $(1) -j$(JOBS)

.PHONY: all setup build native win32 asan tsan fuzz-targets test check fuzz format lint demo docs dist bench install-lv2 lv2-port-table clean

all: build

setup:
	@scripts/setup.sh

# The native build's compile commands are also at build/compile_commands.json, where editors look.
native: setup
	@$(call BUILD,native)
	@ln -sf native/compile_commands.json build/compile_commands.json

win32: setup
	@$(call BUILD,win32)

asan: setup
	@$(call BUILD,asan)

tsan: setup
	@$(call BUILD,tsan)

# The fuzz build: the plug-ins, the host library and the LV2 bundles with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, a fuzz target per plug-in and one for the LV2
# bridge (tests/fuzz/).
fuzz-targets: setup
	@$(call BUILD,fuzz)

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
	@bash -o pipefail -c "GTEST_FILTER='$(T)' ctest --preset native -j$(JOBS) \
		| grep -Ev '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed'"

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

# lv2/ports.md, the committed table of the LV2 ports, written again from the bundles; a port that
# moved or changed needs a new VERSION first.
lv2-port-table: native
	@ZEL_WRITE_LV2_PORT_TABLE=1 build/native/tests/lv2_bundle_tests --gtest_filter='PortTable.*' --gtest_brief=1

clean:
	rm -rf build demo-out dist
