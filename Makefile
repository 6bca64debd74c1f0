# Two commands on a fresh Debian machine:
#   make run    installs what is missing, builds the program and its tools, starts the program
#   make test   installs what is missing, builds everything, runs every test headless
#   make bench  also holds the timed tests to their absolute time limits (run it on a quiet machine;
#               make test prints the same figures without holding them)
BUILD ?= build
JOBS  ?= $(shell nproc)
# What `make run` builds: the program, the simulated analyser and the test-database generator
# (the tests are left to `make test`).
PROGRAM_TARGETS = tovix tovix-analyser-sim tovix-gen-tests-db

.PHONY: all deps configure program build run test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM_TARGETS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: program
	./$(BUILD)/tovix

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD) --target bench

clean:
	rm -rf $(BUILD)
