# Thin wrapper over CMake. `make run` starts the program on the demo
# directory; `make test` builds everything and runs every test: the unit and
# end-to-end tests, the same again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then a bounded run of every fuzz target.
# `make package` builds the Debian package in build-package. `make windows`
# cross-builds the Windows programs in build-windows, `make package-windows`
# zips them, and `make test-windows` (part of `make test`) runs the unit
# tests and the end-to-end tests of the Windows build under wine.
BUILD ?= build
ASAN_BUILD ?= build-asan
PACKAGE_BUILD ?= build-package
JOBS ?= $(shell nproc)
DEMO_RUN := demo-run

# Any sanitizer report fails the sanitized run: each one is written to a file
# here (also those of the program under tmux, where stderr is the screen).
SANITIZER_REPORTS := $(abspath $(ASAN_BUILD))/sanitizer-reports
SANITIZER_ENV := \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:log_path=$(SANITIZER_REPORTS)/asan \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$(SANITIZER_REPORTS)/ubsan

WINDOWS_BUILD ?= build-windows
WINDOWS_TEST_BUILD ?= build-windows-test
WINDOWS_TOOLCHAIN := $(abspath cmake/mingw-w64-x86_64.cmake)
# The native programs of the Windows build: kebres makes its data files (the
# same bytes as the cross-built one under wine), kebcolor is what the
# end-to-end runs compare the Windows program with.
WINDOWS_NATIVE := $(WINDOWS_BUILD)/native
# wine keeps its prefix in the test build; no display, no debug chatter.
WINE_ENV := WINEPREFIX=$(abspath $(WINDOWS_TEST_BUILD))/wineprefix WINEDEBUG=-all DISPLAY=

.PHONY: all build run test test-unit test-asan test-fuzz test-windows reset-demo clean install \
  package windows windows-native package-windows

all: build

# A fresh build directory holds the program only; the test targets switch
# the tests on (and then the build directory keeps them).
$(BUILD)/build.ninja:
	@scripts/ensure-tools.sh build
	cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=OFF

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The demo keeps its edited files in demo-run/ between runs; the two .DAT
# files are found along PATH in build/bin.
run: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target kebcolor keb_data
	@mkdir -p $(DEMO_RUN)
	@[ -e $(DEMO_RUN)/CONFIG.KEB ] || cp demo/CONFIG.KEB $(DEMO_RUN)/CONFIG.KEB
	@[ -e '$(DEMO_RUN)/$$KEB.OVL' ] || cp '$(BUILD)/bin/$$KEB.OVL' '$(DEMO_RUN)/$$KEB.OVL'
	cd $(DEMO_RUN) && PATH="$(abspath $(BUILD))/bin:$$PATH" kebcolor

reset-demo:
	rm -rf $(DEMO_RUN)

test:
	$(MAKE) test-unit
	$(MAKE) test-asan
	$(MAKE) test-fuzz
	$(MAKE) test-windows

test-unit:
	@scripts/ensure-tools.sh test
	cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=ON -DKEB_DEV_WARNINGS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The kept fuzz inputs run here too (KEB_FUZZ with g++ builds replay programs).
test-asan:
	@scripts/ensure-tools.sh test
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DKEB_SANITIZE=ON -DKEB_FUZZ=ON -DKEB_BENCH=OFF \
	  -DKEB_DEV_WARNINGS=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@rm -rf $(SANITIZER_REPORTS) && mkdir -p $(SANITIZER_REPORTS)
	@status=0; \
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) || status=1; \
	if [ -n "$$(ls -A $(SANITIZER_REPORTS))" ]; then \
	  echo "Sanitizer reports:"; cat $(SANITIZER_REPORTS)/*; status=1; \
	fi; \
	exit $$status

test-fuzz:
	scripts/run-fuzz.sh

install: build
	cmake --install $(BUILD)

# A release build installed under /usr, packed by cpack's DEB generator.
# The package's file times are SOURCE_DATE_EPOCH, by default the time of the
# last commit, so two package builds of one commit are the same bytes.
package:
	@scripts/ensure-tools.sh package
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && \
	  epoch=$${SOURCE_DATE_EPOCH:-$$(git log -1 --format=%ct 2>/dev/null)}; \
	  if [ -n "$$epoch" ]; then export SOURCE_DATE_EPOCH=$$epoch; fi; \
	  cpack -G DEB

windows-native:
	@scripts/ensure-tools.sh windows
	cmake -S . -B $(WINDOWS_NATIVE) -G Ninja -DBUILD_TESTING=OFF
	cmake --build $(WINDOWS_NATIVE) -j $(JOBS) --target kebres kebcolor keb_data

# Statically linked programs and their data files in build-windows/bin.
windows: windows-native
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DKEB_HOST_KEBRES=$(abspath $(WINDOWS_NATIVE))/bin/kebres
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	x86_64-w64-mingw32-strip $(WINDOWS_BUILD)/bin/kebcolor.exe $(WINDOWS_BUILD)/bin/kebres.exe \
	  $(WINDOWS_BUILD)/bin/kebkeys.exe

package-windows: windows
	python3 scripts/package-windows.py $(WINDOWS_BUILD) .

# The wine server is started first with its output detached (else ctest
# waits on wine's services for good), and stopped at the end.
test-windows: package-windows
	cmake -S . -B $(WINDOWS_TEST_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) \
	  -DBUILD_TESTING=ON -DKEB_HOST_KEBRES=$(abspath $(WINDOWS_NATIVE))/bin/kebres
	cmake --build $(WINDOWS_TEST_BUILD) -j $(JOBS)
	@$(WINE_ENV) wineserver -p </dev/null >/dev/null 2>&1; \
	$(WINE_ENV) wine cmd /c exit </dev/null >/dev/null 2>&1; \
	status=0; \
	ctest --test-dir $(WINDOWS_TEST_BUILD) --output-on-failure -j $(JOBS) || status=1; \
	for t in tests/e2e_windows/test_*.py; do \
	  echo "== $$t"; \
	  $(WINE_ENV) python3 $$t $(abspath $(WINDOWS_BUILD))/bin $(abspath $(WINDOWS_NATIVE))/bin \
	    $(abspath $(WINDOWS_TEST_BUILD)) || status=1; \
	done; \
	$(WINE_ENV) wineserver -k </dev/null >/dev/null 2>&1; \
	exit $$status

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(PACKAGE_BUILD) build-fuzz $(WINDOWS_BUILD) $(WINDOWS_TEST_BUILD)
