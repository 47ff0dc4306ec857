# Quick start: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
# The headless suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
# The libFuzzer programs (clang), run by `make fuzz` for FUZZ_SECONDS each.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
# The benchmarks of bench/, run by `make bench` (BENCH_QUICK=1 for a short run).
BENCH_BUILD ?= build-bench
# The long runs, each on its own: `make bench-watch` (playing, no growth) and `make soak`.
WATCH_MINUTES ?= 30
SOAK_MINUTES ?= 120
JOBS ?= 2

.PHONY: setup configure build configure-asan run test fuzz bench configure-bench bench-card bench-watch soak package clean

setup:
	@scripts/setup.sh
	@scripts/fetch-web-deps.sh $(BUILD)

configure: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@scripts/run-demo.sh $(BUILD)

configure-asan: setup
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DSUVRATV_WITH_QT=OFF -DSUVRATV_SANITIZE=ON >/dev/null

test: build configure-asan
	@cmake --build $(ASAN_BUILD) -j$(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS)

fuzz: setup
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUVRATV_WITH_QT=OFF -DSUVRATV_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target service_text_fuzz records_fuzz message_list_fuzz demo_chat_fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh $(FUZZ_BUILD)

# Installs Google Benchmark and the browser the client is compared with, for these
# targets only; each writes its results table into bench/README.md.
configure-bench: setup
	@scripts/setup.sh --bench
	@scripts/fetch-web-deps.sh $(BENCH_BUILD)
	@test -f $(BENCH_BUILD)/CMakeCache.txt || cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DSUVRATV_BENCH=ON >/dev/null

bench: configure-bench
	@cmake --build $(BENCH_BUILD) -j$(JOBS) --target suvratv-demo store_bench memory_soak startup_race \
		bare_view quick_view playback_race settings_open idle_watch
	@bench/run.sh $(BENCH_BUILD)

# The playback rows on this machine's own display and graphics card (bench/card.sh).
bench-card: configure-bench
	@cmake --build $(BENCH_BUILD) -j$(JOBS) --target suvratv-demo bare_view playback_race
	@bench/card.sh $(BENCH_BUILD)

bench-watch: configure-bench
	@cmake --build $(BENCH_BUILD) -j$(JOBS) --target suvratv-demo watch_soak
	@bench/long.sh watch $(BENCH_BUILD) $(WATCH_MINUTES)

soak: configure-bench
	@cmake --build $(BENCH_BUILD) -j$(JOBS) --target suvratv-demo watch_soak
	@bench/long.sh soak $(BENCH_BUILD) $(SOAK_MINUTES)

# A Debian package of the client, in $(BUILD)/.
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls -1 "$$PWD"/suvratv_*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
