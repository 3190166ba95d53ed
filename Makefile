# The user commands. `make run` builds the program and drives it through jex-runner to a PNG.
# `make test` builds and runs every suite: the normal build, the unit suites again under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the dispatch and runtime suites under
# ThreadSanitizer. Each build tree is configured once and reused.

JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)
CONFIGURE = cmake -S . -G Ninja -DJEX_WERROR=$(WERROR) -Wno-dev --log-level=WARNING
CTEST = ctest --output-on-failure -j $(JOBS) --test-dir
# The window suites need an X display: a private Xvfb when DISPLAY is unset.
WITH_DISPLAY = scripts/with-test-display

.PHONY: all deps build run test test-normal test-asan test-tsan clean

all: build

deps:
	@scripts/install-deps

build/build.ninja:
	$(CONFIGURE) -B build

build-asan/build.ninja:
	$(CONFIGURE) -B build-asan -DJEX_SANITIZE=address,undefined

build-tsan/build.ninja:
	$(CONFIGURE) -B build-tsan -DJEX_SANITIZE=thread

build: deps build/build.ninja
	@echo "== building"
	@ninja -C build -j $(JOBS)

# One event into width and height renders the composition's layer list into outputImage; the
# telemetry shows the event's road through the nodes.
RUN_IMAGE = build/brimlow.png

run: build
	@echo "== running Brimlow through jex-runner"
	@build/bin/jex-runner --telemetry --width 640 --height 360 --out $(RUN_IMAGE)
	@echo "== the output image is $(abspath $(RUN_IMAGE))"

test: test-normal test-asan test-tsan

test-normal: build
	@echo "== tests"
	@$(WITH_DISPLAY) $(CTEST) build

# intercept_tls_get_addr=0: this compiler's leak checker guesses the bounds of a thread's
# dynamic TLS blocks from the 16 bytes in front of them, which for a block from its own heap are
# the allocation's header; now and then the guess points nowhere and the checker crashes at exit.
# Those blocks are heap allocations reachable from the thread's static TLS, so nothing goes
# unscanned without the hook.
test-asan: deps build-asan/build.ninja
	@echo "== unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
	@scripts/build-suites build-asan unit
	@ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 $(WITH_DISPLAY) scripts/sanitized-ctest build-asan -L unit

test-tsan: deps build-tsan/build.ninja
	@echo "== dispatch and runtime tests under ThreadSanitizer"
	@scripts/build-suites build-tsan 'dispatch|runtime'
	@TSAN_OPTIONS=halt_on_error=1 $(CTEST) build-tsan -L 'dispatch|runtime'

# Every reader of outside input under libFuzzer (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) for FUZZ_SECONDS each; make test replays their corpora.
FUZZ_SECONDS ?= 60

build-fuzz/build.ninja:
	CC=clang CXX=clang++ $(CONFIGURE) -B build-fuzz -DJEX_SANITIZE=fuzzer-no-link,address,undefined

.PHONY: fuzz
fuzz: deps build-fuzz/build.ninja
	@echo "== fuzzing every reader of outside input, $(FUZZ_SECONDS) s each"
	@scripts/build-suites build-fuzz fuzz
	@scripts/fuzz build-fuzz $(FUZZ_SECONDS)

# Every benchmarked path, briefly, in the normal build; the table at the end gives each path's
# ratio to its baseline and its goal. A path is a row of bench/ratios.table.
.PHONY: bench
bench: build
	@echo "== benchmarks"
	@bench/ratios.py build bench/ratios.table

clean:
	rm -rf build build-asan build-tsan build-fuzz
