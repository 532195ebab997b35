# The two commands of the README.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Lets ccache reuse objects across clones of the tree.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: run test test-sanitize deps configure build

run: build
	PELMOX_PREVIEW=1 ./$(BUILD_DIR)/app/pelmox

test: build
	bash scripts/run-tests $(BUILD_DIR)

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The whole tree under AddressSanitizer (with leak checking) and UndefinedBehaviorSanitizer, every label.
test-sanitize: deps
	cmake -S . -B build-asan -G Ninja -DPELMOX_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	bash scripts/run-tests --sanitize build-asan
