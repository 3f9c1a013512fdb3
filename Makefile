# make serve: install what is missing, build, start ips-host on a demo root.
# make test:  the same set-up, then every test, and every test once more
#             under AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
DEMO_ROOT ?= $(CURDIR)/demo-root
LISTEN ?= 127.0.0.1:8080
# What the end-to-end tests' hosts record of the modules they loaded.
LOADS = $(abspath $(BUILD))/module-loads
# Ninja for a new build folder when it is there; a folder keeps its generator.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))

.PHONY: deps build test asan serve bench-serve demo bench clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(call generator,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

# Every test once more with AddressSanitizer and UndefinedBehaviorSanitizer:
# the unit tests of the platform and the frame, and the end-to-end tests on a
# sanitized host and sanitized modules.
asan: deps
	cmake -S . -B $(ASAN_BUILD) $(call generator,$(ASAN_BUILD)) -DCMAKE_BUILD_TYPE=Debug -DIPS_SANITIZE=ON -DIPS_BENCH=OFF -DIPS_UNIT_ONLY=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j$(JOBS) -L '^unit$$'
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j$(JOBS) -L '^e2e$$'

# Every test, then the check that every module listed was built and loaded
# by some end-to-end test, then the sanitizer pass.
test: build
	rm -rf $(LOADS) && mkdir -p $(LOADS)
	cd $(BUILD) && IPS_E2E_LOADS=$(LOADS) ctest --output-on-failure -j$(JOBS)
	bash tests/modules-loaded.sh $(BUILD) $(LOADS)
	$(MAKE) asan

demo: build
	rm -rf $(DEMO_ROOT)
	$(BUILD)/ips-data --root $(DEMO_ROOT) demo

serve: demo
	@echo
	@echo "Try it:"
	@echo "  curl -s -d 'datosh=000000000012345ABCDEFGHIJKLMN|EMPRESA|01|11001|0000' http://$(LISTEN)/city-code-lookup"
	@echo
	$(BUILD)/ips-host --root $(DEMO_ROOT) --listen $(LISTEN) --modules $(BUILD)/modules --pages $(CURDIR)/pages

# A host on the demo root whose modules folder also holds the fixed-page
# module that bench/wrk-lookup.sh compares with.
bench-serve: demo
	rm -rf $(BUILD)/bench-modules && mkdir -p $(BUILD)/bench-modules
	ln -sf $(CURDIR)/$(BUILD)/modules/*.so $(CURDIR)/$(BUILD)/test-modules/*.so $(BUILD)/bench-modules/
	$(BUILD)/ips-host --root $(DEMO_ROOT) --listen $(LISTEN) --modules $(BUILD)/bench-modules --pages $(CURDIR)/pages

bench: build
	@for b in $(BUILD)/bench-*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(DEMO_ROOT)
