# Front door of the build: `make test` and `make demo` are the two set-up commands.
BUILD     ?= build
JOBS      ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps configure build build-wizard-demo build-client-demo test demo demo-client demo-client-sip demo-client-window \
  demo-client-folder demo-window bench fuzz test-sanitize clean

all: build

deps:
	@scripts/deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: deps
	$(MAKE) build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# What the demos run, and no more: the tests are built by `make test`.
WIZARD_DEMO_TARGETS := Flashmate devsim_program pkgtool
CLIENT_DEMO_TARGETS := dashboard-host view ZophUC ZophMedia ZophUSBPhone XMessageBox \
  TalvikLoginPlugin TalvikLoginUIPlugin TalvikCallPlugin TalvikCallUIPlugin TalvikConfPlugin TalvikConfUIPlugin

build-wizard-demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(WIZARD_DEMO_TARGETS)

build-client-demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(CLIENT_DEMO_TARGETS)

# The wizard's demo, then the client's.
demo: deps
	$(MAKE) build-wizard-demo build-client-demo
	@scripts/demo.sh $(BUILD)
	@scripts/demo-client.sh $(BUILD)

# The client's login and calls as a person makes them, offscreen, in English
# and Hebrew:
# steps and notifications printed, pictures in $(BUILD)/screenshots/client/.
demo-client: deps
	$(MAKE) build-client-demo
	@scripts/demo-client.sh $(BUILD)

# The client over a real SIP stack: SIPp as the registrar and a caller on
# loopback, the engine's SIP backend, offscreen.
demo-client-sip: deps
	$(MAKE) build-client-demo
	@scripts/demo-client-sip.sh $(BUILD)

# The client on the display with the demo's engine, for a person to use;
# CLIENT_LANGUAGE=he for Hebrew.
demo-client-window: deps
	$(MAKE) build-client-demo
	@scripts/demo-client.sh $(BUILD) window $(CLIENT_LANGUAGE)

# A host folder in DIR, left for running dashboard-host by hand.
demo-client-folder: deps
	@[ -n "$(DIR)" ] || { echo "make demo-client-folder DIR=<folder>" >&2; exit 2; }
	$(MAKE) build-client-demo
	@scripts/demo-client.sh $(BUILD) folder $(DIR)

# The wizard window against the simulated card, on the display; ARGS=/d
# shows the card's information first. The card goes when the window ends.
demo-window: deps
	$(MAKE) build-wizard-demo
	@scripts/demo.sh $(BUILD) window $(ARGS)

bench: deps
	$(MAKE) build
	@scripts/bench.sh $(BUILD)

# libFuzzer targets (clang, build-fuzz/), one after another, each for
# FUZZ_SECONDS (default 60) in FUZZ_JOBS processes (default: all cores),
# or until FUZZ_RUNS executions when that is given (then with no time limit
# unless FUZZ_SECONDS is given too).
FUZZ_JOBS ?= $(JOBS)
fuzz: deps
	@JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_RUNS=$(FUZZ_RUNS) scripts/fuzz.sh build-fuzz

# The tests under ASan+UBSan (build-asan/) and the engine's under TSan (build-tsan/).
test-sanitize: deps
	@JOBS=$(JOBS) scripts/test-sanitize.sh

clean:
	rm -rf $(BUILD)
