# The two entry points of the README.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
space := $(subst ,, )

.PHONY: test run build deps configure clean package pot test-sanitize test-tsan fuzz format format-check

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer (gcc, the
# compiler of `make test`; clang 14 would build a quarter faster but lacks C++20 captures of
# structured bindings, which the window code uses), run
# offscreen; any report fails the test that caused it. Only what the tests run is built (not the
# program, tools, benchmarks or the package, whose test is left to `make test`); -O1 and small
# line tables keep it quick enough for CI.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_CXX ?= g++
SANITIZE_FLAGS := -O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) -DQUORVEL_HARDEN=OFF \
	  "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
	  "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined"
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target quorvel-tests
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/tests/sanitize/ubsan.supp \
	  ctest --output-on-failure -j 2 -E '^package_'

# The link, its scheduler and the windows that use it built with ThreadSanitizer (gcc), run
# offscreen; any report fails the test. Debian's Qt is not built with it, so the only reports
# suppressed are those whose two racing accesses are both inside Qt's own libraries, each by name in
# tests/sanitize/tsan.supp with its reason.
TSAN_BUILD ?= build-tsan
TSAN_FLAGS := -O1 -g1 -fno-omit-frame-pointer -fsanitize=thread
TSAN_TESTS := tst_link tst_linkscheduler tst_linkreads tst_scanner tst_sensors tst_report
# One processor for the tests: Qt's thread pool then has one thread, whose handovers from the
# GUI thread are the only ones left to suppress. Qt's own event dispatcher (not glib's), whose
# functions are named in the reports.
TSAN_CPU ?= $(shell taskset -pc $$$$ 2>/dev/null | sed 's/.*: //; s/[-,].*//')

test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) -DQUORVEL_HARDEN=OFF \
	  "-DCMAKE_CXX_FLAGS=$(TSAN_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" \
	  "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread"
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS) quorvel-robot-sim
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen QT_NO_GLIB=1 \
	  TSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/tsan.supp:halt_on_error=0:second_deadlock_stack=1:die_after_fork=0 \
	  taskset -c $(TSAN_CPU) ctest --output-on-failure -j 2 -R '^($(subst $(space),|,$(TSAN_TESTS)))$$'

# libFuzzer (clang, ASan + UBSan) on every reader of outside input, FUZZ_SECONDS each, starting
# from the real replies and files in tests/fixtures. Found inputs are kept in $(FUZZ_BUILD)/corpus;
# a failing input is left in $(FUZZ_BUILD)/crashes and belongs in tests/fixtures/fuzz/<target>/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# Targets run at a time.
FUZZ_JOBS ?= 1
FUZZ_FLAGS := -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_FUZZ=ON -DQUORVEL_HARDEN=OFF \
	  "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The Debian package, in $(BUILD)/; it is unpacked and started before this reports success.
package: build
	cmake --build $(BUILD) --target package

run: build
	@scripts/run-with-simulator $(BUILD)

# Rewrites languages/Quorvel.pot from the program and merges it into the translations.
pot: configure
	cmake --build $(BUILD) -j $(JOBS) --target pot

clean:
	rm -rf $(BUILD)

# Every C++ file of the tree against .clang-format: format-check fails on the first difference
# (CI runs it), format rewrites the files in place.
format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

format: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
