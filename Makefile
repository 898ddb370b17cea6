# SPDX-License-Identifier: MIT
# The two entry points: `make run` and `make test` set up, build and go.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
MAKEFLAGS += --no-print-directory

.PHONY: run test build setup bench sanitize deb clean

setup:
	scripts/setup

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The program's windows; with no display to show them on, the chart of the
# first preset as text.
run: build
	@if scripts/display_available; then \
	  $(BUILD)/app/kelvane3; \
	else \
	  echo "No display available: showing the chart of the first preset as text instead."; \
	  $(BUILD)/app/kelvane3-cli chart "42.5x26.5x65 (275 gal Vertical)"; \
	fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	for b in chart_bench gfx_bench print_bench preview_bench preview_window_bench startup_bench load_ratio_bench render_ratio_bench; do $(BUILD)/bench/$$b || exit 1; done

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
