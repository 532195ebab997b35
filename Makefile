# The two commands of the README.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Lets ccache reuse objects across clones of the tree.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: run test test-sanitize deps configure build install

run: build
	PELMOX_PREVIEW=1 ./$(BUILD_DIR)/app/pelmox

test: build
	bash scripts/run-tests $(BUILD_DIR)

deps:
	bash scripts/install-deps

# CMake options for the build folder, e.g. CMAKE_OPTIONS=-DPELMOX_WERROR=ON as .ci/run passes.
CMAKE_OPTIONS ?=

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_OPTIONS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program and its desktop entry (pelmox: links) under PREFIX; per user, see scripts/install-desktop-entry.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)
	-update-desktop-database $(PREFIX)/share/applications

# The whole tree under AddressSanitizer (with leak checking) and UndefinedBehaviorSanitizer, every label.
test-sanitize: deps
	cmake -S . -B build-asan -G Ninja -DPELMOX_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	bash scripts/run-tests --sanitize build-asan
