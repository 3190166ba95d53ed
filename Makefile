# The user commands. `make test` builds and runs every suite: the normal build, the unit
# suites again under AddressSanitizer + UndefinedBehaviorSanitizer, and the dispatch and
# runtime suites under ThreadSanitizer. Each build tree is configured once and reused.

JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)
CONFIGURE = cmake -S . -G Ninja -DJEX_WERROR=$(WERROR) -Wno-dev --log-level=WARNING
CTEST = ctest --output-on-failure -j $(JOBS) --test-dir

.PHONY: all deps build test test-normal test-asan test-tsan clean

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

test: test-normal test-asan test-tsan

test-normal: build
	@echo "== tests"
	@$(CTEST) build

test-asan: deps build-asan/build.ninja
	@echo "== unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
	@scripts/build-suites build-asan unit
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST) build-asan -L unit

test-tsan: deps build-tsan/build.ninja
	@echo "== dispatch and runtime tests under ThreadSanitizer"
	@scripts/build-suites build-tsan 'dispatch|runtime'
	@TSAN_OPTIONS=halt_on_error=1 $(CTEST) build-tsan -L 'dispatch|runtime'

clean:
	rm -rf build build-asan build-tsan
