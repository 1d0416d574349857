# make run   installs what is missing, builds, starts the clock
# make test  installs what is missing, builds, runs the whole suite headless
# make package builds the Debian package build/kelo-timing_<version>_amd64.deb
# make bench builds the benchmarks and prints their table (not part of CI)
# make       just builds
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build deps run test bench install package clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

bench: deps build
	cmake --build $(BUILD) --target bench-programs -j $(JOBS)
	python3 bench/run.py $(BUILD)

run: deps build
	./$(BUILD)/kelo-timing

test: deps build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

install: deps build
	cmake --install $(BUILD)

package: deps build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
