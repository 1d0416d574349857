# make run   installs what is missing, builds, starts the clock
# make test  installs what is missing, builds, runs the whole suite headless
# make package builds the Debian package build/kelo-timing_<version>_amd64.deb
# make bench installs the peer, builds the benchmarks and prints their table (not part of CI)
# make       just builds
# make windows       the Windows program, build-windows/kelo-timing.exe (a static Qt
#                    for Windows is built once into ~/.cache/kelo-timing first)
# make test-windows  its suites and a smoke run of the program under Wine
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

WINDOWS_BUILD ?= build-windows

.PHONY: all build deps run test bench install package clean windows test-windows

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

bench: deps build
	@bench/install-peer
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

windows:
	@scripts/install-deps windows
	JOBS=$(JOBS) scripts/windows-build $(WINDOWS_BUILD)

test-windows: windows
	tests/windows/run $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD)
