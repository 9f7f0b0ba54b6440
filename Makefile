# The two entry points of the README.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: test run build deps configure clean package pot

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2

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
