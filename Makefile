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

play: build-release
	@build/release/src/app/seamline $(ARGS)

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
