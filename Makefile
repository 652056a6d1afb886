# The two set-up commands: `make play` runs the game, `make test` runs every test.
# Both install missing Debian packages first (scripts/install-deps, the only step that needs
# root); the build itself runs as the calling user.

JOBS ?= $(shell nproc)

.PHONY: deps release debug asan play test test-asan bench balance sounds fuzz lint format clean \
  deps-web web serve

deps:
	@bash scripts/install-deps base

# Refuses to write a build folder that belongs to another user, or to make one as root in
# another user's tree; only the folder about to be written is looked at.
OWNER_CHECKS := owner-release owner-debug owner-asan owner-fuzz
.PHONY: $(OWNER_CHECKS)
$(OWNER_CHECKS): owner-%:
	@bash scripts/check-owner build/$*

# Configure a preset once; after that ninja re-runs cmake itself when a CMakeLists.txt
# changes. A change to the presets configures again.
build/%/build.ninja: CMakePresets.json | deps owner-%
	@cmake --preset $* >/dev/null
	@touch $@

release: build/release/build.ninja
	@cmake --build --preset release -j $(JOBS)

debug: build/debug/build.ninja
	@cmake --build --preset debug -j $(JOBS)

asan: build/asan/build.ninja
	@cmake --build --preset asan -j $(JOBS)

# Builds only the executable it runs. With a display it opens the game's window; without one
# it runs the headless demo instead and says so.
play: build/release/build.ninja
	@cmake --build --preset release -j $(JOBS) --target sniper
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./build/release/sniper; \
	else \
	  echo "make play: no display (DISPLAY and WAYLAND_DISPLAY are unset), so the headless demo examples/level-road.txt runs instead of the window"; \
	  ./build/release/sniper --headless --fresh --script examples/level-road.txt; \
	fi

test: release
	ctest --preset release -j $(JOBS)

test-asan: asan
	ctest --preset asan -j $(JOBS)

# Each benchmark runs BENCH_REPS times; the report shows the median and the spread (standard
# deviation and coefficient of variation) of each case. BENCH_FILTER picks cases by regex.
BENCH_REPS ?= 5
BENCH_FILTER ?= .
bench: release
	@for b in build/release/bench/bench_*; do echo "== $$b"; \
	  $$b --benchmark_repetitions=$(BENCH_REPS) --benchmark_report_aggregates_only=true \
	      --benchmark_filter='$(BENCH_FILTER)' 2>&1 | grep -v '_mean '; done

# The balance report committed under docs/balance/: the bot's level runs (expert 30 x 20, novice
# 30 x 5) and campaigns from a fresh install (10 expert, 10 average), in parallel processes.
BALANCE_DIR ?= docs/balance
balance: release
	@bash scripts/balance $(BALANCE_DIR) $(JOBS)

# Every clip as the game makes it, under docs/sounds/: a WAV to play and, beside it, sox's
# spectrogram (time across, frequency up to 22 kHz, loudness as brightness) to look at.
SOUNDS_DIR ?= docs/sounds
sounds: build/release/build.ninja
	@cmake --build --preset release -j $(JOBS) --target sniper_soundgen
	@rm -f $(SOUNDS_DIR)/*.wav $(SOUNDS_DIR)/*.png
	@./build/release/tools/sniper_soundgen assets $(SOUNDS_DIR) >/dev/null
	@for w in $(SOUNDS_DIR)/*.wav; do \
	  sox "$$w" -n spectrogram -x 600 -y 257 -z 90 -t "$$(basename $$w .wav)" -o "$${w%.wav}.png"; \
	done
	@echo "sounds: $$(ls $(SOUNDS_DIR)/*.wav | wc -l) clips in $(SOUNDS_DIR), $$(du -sh $(SOUNDS_DIR) | cut -f1)"

# clang-tidy (.clang-tidy) over every source the release build compiles, tests and benchmarks
# included. Prints each finding once (a header's finding comes from every file including it),
# at the header's own path rather than its link in the build's include tree; any finding
# fails it.
# LINT_FILES (a regular expression over the sources' paths) narrows it, e.g. LINT_FILES=bot/.
LINT_FILES ?=
lint: build/release/build.ninja
	@run-clang-tidy -quiet -j $(JOBS) -p build/release $(LINT_FILES) >build/release/lint.txt 2>&1; \
	status=$$?; \
	sed -i 's/\x1b\[[0-9;]*m//g' build/release/lint.txt; \
	sed -i -E 's#/build/release/include/sniper_[a-z_]+/#/#g' build/release/lint.txt; \
	grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): ' build/release/lint.txt | sort -u \
	  >build/release/lint-findings.txt; \
	cat build/release/lint-findings.txt; \
	findings=$$(wc -l <build/release/lint-findings.txt); \
	echo "lint: $$findings findings (all output: build/release/lint.txt)"; \
	if [ "$$findings" -gt 0 ]; then status=1; fi; \
	exit $$status

# The libFuzzer targets under fuzz/, FUZZ_SECONDS each (clang, build/fuzz).
FUZZ_SECONDS ?= 60
fuzz: deps owner-fuzz
	@bash scripts/fuzz $(FUZZ_SECONDS)

# The committed sources in a git checkout; every source outside build/ in an unpacked copy.
format:
	@if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
	  git ls-files -z '*.h' '*.cpp'; \
	else \
	  find . -path ./build -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print0; \
	fi | xargs -0 -r clang-format -i

# The game in a browser: build/web/ (index.html, sniper.js, sniper.wasm, sniper.data) from the
# same sources, compiled by emscripten for WebGL 2. Installs the optional web group of
# scripts/install-deps; the libraries it compiles in are built once under build/web-deps/.
deps-web:
	@bash scripts/install-deps web

WEB_ENV := NODE_PATH=/usr/share/nodejs
# Reconfigured when the libraries' script changes (a library added), which runs it again.
build/wasm/build.ninja: scripts/web-deps | deps-web owner-wasm
	@JOBS=$(JOBS) bash scripts/web-deps
	@$(WEB_ENV) emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DSNIPER_BUILD_TESTS=OFF -DSNIPER_BUILD_BENCH=OFF -DSNIPER_BUILD_TOOLS=OFF \
	  -DSNIPER_WEB_OUT=$(CURDIR)/build/web >/dev/null
	@touch $@

.PHONY: owner-wasm
owner-wasm:
	@bash scripts/check-owner build/wasm

web: build/wasm/build.ninja
	@$(WEB_ENV) cmake --build build/wasm -j $(JOBS)
	@echo "web: build/web/ ($$(du -sh build/web | cut -f1)); make serve serves it"

# Serves build/web/ over HTTP with the types browsers need (.wasm as application/wasm).
# WEB_HOST=0.0.0.0 lets a phone on the same network play it (README.md).
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080
serve:
	@test -f build/web/index.html || { echo "serve: no build/web/index.html; run make web first" >&2; exit 1; }
	@python3 scripts/serve --host $(WEB_HOST) --port $(WEB_PORT) build/web

clean:
	rm -rf build
