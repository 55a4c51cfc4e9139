# Thin wrapper over CMake. `make run` starts the program on the demo
# directory; `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO_RUN := demo-run

.PHONY: all build run test reset-demo clean install

all: build

$(BUILD)/build.ninja:
	@scripts/ensure-tools.sh
	cmake -S . -B $(BUILD) -G Ninja

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The demo keeps its edited files in demo-run/ between runs; the two .DAT
# files are found along PATH in build/bin.
run: build
	@mkdir -p $(DEMO_RUN)
	@[ -e $(DEMO_RUN)/CONFIG.KEB ] || cp demo/CONFIG.KEB $(DEMO_RUN)/CONFIG.KEB
	@[ -e '$(DEMO_RUN)/$$KEB.OVL' ] || cp '$(BUILD)/bin/$$KEB.OVL' '$(DEMO_RUN)/$$KEB.OVL'
	cd $(DEMO_RUN) && PATH="$(abspath $(BUILD))/bin:$$PATH" kebcolor

reset-demo:
	rm -rf $(DEMO_RUN)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
