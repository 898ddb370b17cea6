# SPDX-License-Identifier: MIT
# The two entry points: `make run` and `make test` set up, build and go.
#
# `make run` installs and builds only what the two programs need; `make test`
# (and bench, sanitize, deb) installs what the tests need too, switches the
# tests on in the same build folder and builds everything.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
MAKEFLAGS += --no-print-directory

.PHONY: run programs test build setup setup-tests bench sanitize deb clean

setup:
	scripts/setup

setup-tests:
	scripts/setup --tests

# A build folder made for the programs has neither tests nor benchmarks; once
# `make test` has switched them on they stay on, and `make run` still builds
# only the programs.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DKELVANE_TESTS=OFF -DKELVANE_BENCH=OFF $(CMAKE_FLAGS)

programs: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target kelvane3 kelvane3-cli

# Everything: the programs, the tests and the benchmarks.
build: setup-tests
	cmake -S . -B $(BUILD) -DKELVANE_TESTS=ON -DKELVANE_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The program's windows; with no display to show them on, the chart of the
# first preset as text.
run: programs
	@if scripts/display_available; then \
	  $(BUILD)/app/kelvane3; \
	else \
	  echo "No display available: showing the chart of the first preset as text instead."; \
	  $(BUILD)/app/kelvane3-cli chart "42.5x26.5x65 (275 gal Vertical)"; \
	fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	for b in chart_bench gfx_bench print_bench preview_bench preview_window_bench startup_bench load_ratio_bench render_ratio_bench shape_ratio_bench; do $(BUILD)/bench/$$b || exit 1; done

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DKELVANE_SANITIZE=ON -DKELVANE_BENCH=OFF"

# The Debian package, built in $(BUILD) and checked by lintian:
# $(BUILD)/kelvane3_<version>_<arch>.deb.
deb: build
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error,warning $(BUILD)/kelvane3_*.deb

clean:
	rm -rf build build-sanitize
