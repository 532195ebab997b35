# The two commands of the README.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Lets ccache reuse objects across clones of the tree.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: run test deps configure build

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
