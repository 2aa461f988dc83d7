# make run: build and start VEXOR.  make test: build and run every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings stop the build where it is checked (make test); elsewhere a newer
# compiler's new warning must not keep anyone from running the system.
WERROR ?= OFF
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXOR_WERROR=$(WERROR) >/dev/null

.PHONY: run test build asan-test bench fuzz fuzz-smoke clean install

# Everything, the tests included.
build:
	@scripts/setup.sh test
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and what it needs.
run:
	@scripts/setup.sh run
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target vexor
	@$(BUILD)/vexor $(ARGS)

# The program, the tutor tables and the manual page under PREFIX.
PREFIX ?= /usr/local
install:
	@scripts/setup.sh run
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target vexor
	@cmake --install $(BUILD) --prefix $(PREFIX)

test: WERROR = ON
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory asan-test
	@$(MAKE) --no-print-directory fuzz-smoke WERROR=ON

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer; line tables
# only (-g1) are enough for the reports' file and line and keep the build lighter.
asan-test:
	@scripts/setup.sh test
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVEXOR_SANITIZE=ON \
		-DVEXOR_WERROR=$(WERROR) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) -LE slow

bench:
	@scripts/setup.sh bench
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVEXOR_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@bench/run.sh build-bench

fuzz:
	@scripts/setup.sh fuzz
	@CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXOR_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

# The file readers' fuzz targets, a fixed number of runs each over the seed corpus.
fuzz-smoke:
	@scripts/setup.sh fuzz
	@CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXOR_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_dbf fuzz_dbt fuzz_ntx fuzz_memfile
	@scripts/fuzz_smoke.sh build-fuzz

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz
