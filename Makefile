# The two commands a fresh Debian machine needs are `make run` and `make test`;
# both install what is missing first (scripts/bootstrap).

JOBS      ?= $(shell nproc)
PREFIX    ?= /usr/local
RELEASE   := build/release
ASAN      := build/asan
BENCHDIR  := build/bench
GENERATOR := -G Ninja

.PHONY: all bootstrap build run test bench fuzz soak install clean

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
test: bootstrap
	cmake -S . -B $(ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DFOOTPLATE_SANITIZE=ON >/dev/null
	cmake --build $(ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) --timeout 600

# Builds and runs the benchmarks (optimised, no sanitizers); not part of `make test`.
bench: bootstrap
	cmake -S . -B $(BENCHDIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DFOOTPLATE_TESTS=OFF -DFOOTPLATE_BENCH=ON >/dev/null
	cmake --build $(BENCHDIR) -j $(JOBS)
	bench/run $(BENCHDIR)
	bench/process_run $(BENCHDIR)/footplate EnglishCountry

# libFuzzer targets built with clang, each run for FUZZ_SECONDS (default 600); not part of `make test`.
fuzz: bootstrap
	JOBS=$(JOBS) scripts/fuzz

# Every scene under the sanitizers for SOAK_SECONDS (default 600) of seeded random input, with its
# memory recorded; not part of `make test`.
soak: bootstrap
	JOBS=$(JOBS) scripts/soak

install: build
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf build
