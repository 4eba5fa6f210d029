# The two commands a new machine needs: `make play` and `make test`.
# Both install the Debian packages first (quick when they are present).
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)

.PHONY: deps play test asan bench build-dev build-release format

deps:
	@tools/install-deps

build-dev: deps
	@SEAM_WERROR=$(WERROR) cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

build-release: deps
	@SEAM_WERROR=$(WERROR) cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# With a display the game opens in its window; without one the autopilot plays three levels
# headless and prints what happened.
play: build-release
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  build/release/src/app/seamline play $(ARGS); \
	else \
	  echo "No display: the autopilot plays three levels headless."; \
	  build/release/src/app/seamline run --autopilot --levels 3 $(ARGS); \
	fi

test: build-dev
	@ctest --preset dev

asan: deps
	@SEAM_WERROR=$(WERROR) cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

bench: build-release
	@tools/run-bench

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i
