# Two commands set up a fresh Debian 12 machine: `make run` and `make test`.
# Each installs the Debian packages it needs and that are missing, then builds.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run build test test-wm bench deb fuzz clean

run: build
	cmake --build $(BUILD) --target run

build:
	scripts/deps.sh run
	cmake -S . -B $(BUILD) -DVORTENA_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target vortena

test:
	scripts/deps.sh test
	scripts/test.sh

# make test with the window-manager walk under the managers whose packages are large as well, in
# a build directory of its own.
test-wm:
	scripts/deps.sh test-wm
	cmake -S . -B $(BUILD)-wm-test -DVORTENA_TESTS=ON -DVORTENA_TEST_WM_EXTRA=ON
	BUILD=$(BUILD)-wm scripts/test.sh

bench:
	scripts/deps.sh bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVORTENA_TESTS=OFF -DVORTENA_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	scripts/bench.sh $(BUILD)-bench

deb:
	scripts/deps.sh deb
	cmake -S . -B $(BUILD)-deb -DCMAKE_BUILD_TYPE=Release -DVORTENA_TESTS=OFF -DVORTENA_BENCH=OFF
	cmake --build $(BUILD)-deb -j $(JOBS) --target vortena
	cd $(BUILD)-deb && cpack -G DEB
	@ls $(BUILD)-deb/vortena_*.deb

# The long fuzzing run: three targets side by side for FUZZ_SECONDS (1800 by default) each, in
# worker processes; `make test` runs a short one (45 s per target).
fuzz:
	scripts/deps.sh fuzz
	BUILD=$(BUILD) JOBS=$(JOBS) scripts/fuzz.sh long

clean:
	rm -rf $(BUILD) $(BUILD)-*
