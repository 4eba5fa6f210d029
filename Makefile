# The two commands a new machine needs: `make play` and `make test`.
# Both install the Debian packages first (quick when they are present).
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)

.PHONY: deps play test asan season bench build-dev build-release format web web-deps web-serve web-test \
  field-reference art wardrobe fit sounds screens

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

# The whole season once, each level to be won by the autopilot, in the optimised build (CI runs
# it). Only the seamline command is built in release.
season: deps
	@SEAM_WERROR=$(WERROR) cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target seamline
	@build/release/src/app/seamline run --autopilot --levels 0 --quiet

bench: build-release
	@tools/run-bench

# Every C++ file of the tree, the same ones tools/check-format checks.
format:
	@tools/check-format --list | xargs -d '\n' clang-format -i

# The browser build: build/web/ holds the page (index.html, seamline.js, .wasm, .data). Needs
# emscripten and the wasm libraries (tools/install-web-deps, tools/build-wasm-deps). Its compiler
# (emscripten's clang) warns differently from the desktop one, so its warnings stay warnings; the
# desktop build keeps them errors.
WEB_JOBS ?= $(if $(filter-out 0 1 2 3 4 5,$(JOBS)),6,$(JOBS))
export NODE_PATH ?= /usr/share/nodejs

web-deps:
	@tools/install-web-deps
	@JOBS=$(WEB_JOBS) tools/build-wasm-deps

web: web-deps
	@emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DSEAM_BUILD_TESTS=OFF -DSEAM_BUILD_BENCH=OFF -DSEAM_BUILD_FRONTEND=OFF \
	  -DSEAM_WERROR=OFF -DCMAKE_CXX_FLAGS=-fexceptions -DCMAKE_EXE_LINKER_FLAGS=-fexceptions >/dev/null
	@cmake --build build/web-cmake -j $(WEB_JOBS) --target seamline_page
	@echo "The page is in build/web/ (make web-serve to open it)"

# Serves build/web/ on 127.0.0.1 (PORT, default 8080); HOST=0.0.0.0 lets a phone on the same
# network open it.
web-serve:
	@python3 tools/web-serve --dir build/web --host $${HOST:-127.0.0.1} --port $${PORT:-8080}

# The page in headless Chromium: drawn, steered by a touch drag, won by the autopilot, saved.
web-test: web
	@tests/web/run

# The game's music and effects, made again into content/sounds/ from tools/sound/ (the files are
# committed: play, test and CI never need FluidSynth or LAME).
sounds: build-dev
	@tools/sound/install-deps
	@/usr/bin/python3 tools/sound/build.py --meter build/dev/tools/sound/seam_sound_check

# docs/screens/*.png: every moment of the game at 540x960 and on a 390x844 phone, drawn in a
# virtual display (Xvfb, Mesa).
screens: build-dev
	@xvfb-run -a tools/screens build/dev >/dev/null
	@echo "docs/screens/ written"

# content/README.md's field reference, regenerated from the type registry.
field-reference: build-dev
	@tools/update-field-reference

# The models under content/models, made by the Blender scripts in tools/art (needs Debian's
# blender, which the game does not): build them, check the files, draw the sheets, then report
# the fit (`make fit` fails on a clipping piece; here the report does not stop the sheets).
art:
	@tools/art/blender build.py
	@python3 tools/art/glbcheck.py --readme
	@tools/art/blender wardrobe.py
	-@tools/art/blender fitcheck.py

# docs/wardrobe.png (every garment worn in the key poses) and docs/props.png.
wardrobe:
	@tools/art/blender wardrobe.py

# Which garments sink into the body or into each other in the key poses.
fit:
	@tools/art/blender fitcheck.py
