# The two commands of the README. Each installs what is missing, then
# configures and builds with CMake; the build itself lives in build/.
# make run and make package install and build the game alone; make test
# installs the test bench too and builds everything.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

SANITIZE_BUILD ?= build-sanitize
# Where make package puts the Debian package, and make dist the tarball.
DEB_BUILD ?= build-deb
DIST ?= dist

.PHONY: all deps deps-game deps-package game build run test sanitize package dist bench clean

all: build

deps-game:
	@bash scripts/install-deps.sh game

deps-package:
	@bash scripts/install-deps.sh package

deps:
	@bash scripts/install-deps.sh test

# A new build tree leaves the tests out, so that a player's first make run
# needs no test tools; one that make test has set up keeps them.
game: deps-game
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	 $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target tarvik manpage

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=ON \
	 $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: game
	@$(BUILD)/app/tarvik

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite again, built with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer; all but the package, which is built hardened
# and without them.
sanitize:
	@$(MAKE) --no-print-directory build BUILD=$(SANITIZE_BUILD) BUILD_TYPE=Debug \
	 CMAKE_FLAGS="$(CMAKE_FLAGS) -DTARVIK_SANITIZE=ON"
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	 ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -LE packaging

# Start-up time and memory against plain Qt windows, and key handling.
bench:
	@$(MAKE) --no-print-directory build CMAKE_FLAGS="$(CMAKE_FLAGS) -DTARVIK_BENCH=ON"
	@python3 bench/run.py $(BUILD)

# The Debian package, tarvik_VERSION_ARCH.deb, in build-deb/: debian/ built
# with dpkg-buildpackage, as a distribution builds it.
package: deps-package
	@bash scripts/package.sh $(DEB_BUILD)

# The release tarball of the commit checked out, in dist/.
dist:
	@bash scripts/dist.sh $(DIST)

clean:
	@rm -rf $(BUILD) $(SANITIZE_BUILD) $(DEB_BUILD) $(DIST)
