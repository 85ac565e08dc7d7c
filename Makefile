# The two commands a fresh Debian machine needs are `make run` and `make test`;
# both install what is missing first (scripts/bootstrap).

JOBS      ?= $(shell nproc)
PREFIX    ?= /usr/local
RELEASE   := build/release
ASAN      := build/asan
BENCHDIR  := build/bench
FUZZDIR   := build/fuzz
DEB_OUT   := build/deb
# Seconds each fuzz target runs for in `make fuzz`.
FUZZ_SECONDS ?= 600
# Seconds of random play per scene in `make soak`, and its seed.
SOAK_SECONDS ?= 600
SOAK_SEED ?= 1
GENERATOR := -G Ninja

.PHONY: all bootstrap build run test bench fuzz soak install deb clean

all: build

bootstrap:
	@scripts/bootstrap

# The optimised program at build/release/footplate.
build: bootstrap
	cmake -S . -B $(RELEASE) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DFOOTPLATE_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

# Builds and starts the game.
run: build
	$(RELEASE)/footplate $(ARGS)

# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every suite.
# The suites of tests/app drive the optimised program, which players run, and unpack its package
# (skipped, and said so, on a machine without the packaging tools).
test: build
	@if command -v dh >/dev/null && command -v dpkg-buildpackage >/dev/null && command -v lintian >/dev/null; then \
	  $(MAKE) --no-print-directory deb; \
	else rm -f $(DEB_OUT)/footplate_*.deb; \
	  echo "make test: debhelper or lintian is not installed (scripts/bootstrap installs them): no package to test"; fi
	cmake -S . -B $(ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DFOOTPLATE_SANITIZE=ON \
	  -DFOOTPLATE_PROGRAM_UNDER_TEST=$(abspath $(RELEASE))/footplate \
	  -DFOOTPLATE_PACKAGE_DIR=$(abspath $(DEB_OUT)) >/dev/null
	cmake --build $(ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) --timeout 600

# Builds and runs the benchmarks (optimised, no sanitizers); not part of `make test`.
bench: bootstrap
	cmake -S . -B $(BENCHDIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DFOOTPLATE_TESTS=OFF -DFOOTPLATE_BENCH=ON >/dev/null
	cmake --build $(BENCHDIR) -j $(JOBS)
	bench/run $(BENCHDIR)
	bench/process_run $(BENCHDIR)/footplate EnglishCountry

# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for FUZZ_SECONDS (FUZZ_JOBS
# of them at a time, at niceness FUZZ_NICE) on seeds from fuzz/corpus and data/; crashes land in
# build/fuzz/crashes/<target>/.
fuzz:
	@scripts/bootstrap --fuzz
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZDIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DFOOTPLATE_TESTS=OFF -DFOOTPLATE_SANITIZE=ON -DFOOTPLATE_FUZZ=ON >/dev/null
	cmake --build $(FUZZDIR) -j $(JOBS)
	scripts/fuzz $(FUZZDIR) $(FUZZ_SECONDS)

# Every scene headless under ASan + UBSan with SOAK_SECONDS of seeded random input each; the
# memory of each run is sampled and must stay flat.
soak: bootstrap
	cmake -S . -B $(ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DFOOTPLATE_SANITIZE=ON >/dev/null
	cmake --build $(ASAN) -j $(JOBS) --target footplate
	scripts/soak $(ASAN)/footplate $(SOAK_SECONDS) $(SOAK_SEED)

install: build
	cmake --install $(RELEASE) --prefix $(PREFIX)

# The Debian package of the optimised program, build/deb/footplate_<version>_<arch>.deb, made by
# debhelper from build/release without compiling again; lintian checks it.
deb: build
	@mkdir -p $(DEB_OUT) && rm -f $(DEB_OUT)/footplate_*.deb
	dpkg-buildpackage -b -uc -us --no-check-builddeps \
	  --buildinfo-option=-u$(DEB_OUT) --buildinfo-option=-O$(DEB_OUT)/footplate.buildinfo \
	  --changes-option=-u$(DEB_OUT) --changes-option=-O$(DEB_OUT)/footplate.changes
	lintian --fail-on error $(DEB_OUT)/footplate_*.deb

clean:
	rm -rf build
