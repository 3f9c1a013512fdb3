# make serve: install what serving needs, build, start ips-host on a demo root.
# make test:  install what the tests need too, build, every test, and every
#             test once more under AddressSanitizer and UndefinedBehaviorSanitizer.
# make bench: install the benchmark tools too, build, run the benchmarks.
# make install: what `make build` built, into PREFIX (the programs, their
#             libraries, the modules and the pages), the settings file into
#             /etc/ips and the systemd unit into /etc/systemd/system, each
#             below DESTDIR (docs/operations.md, "Serving it").
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
# The demo root of make serve and make demo: DEMO_ROOT when given; else
# demo-root/ in the checkout, or, when the checkout is on a share (an NFS
# home, WSL's /mnt/c, a container's bind mount), where ips-host and
# ips-data refuse a data root, the user's own folder ips-demo-USER in
# /var/tmp (scripts/local-root.sh).
DEMO_NAMED := $(if $(filter undefined,$(origin DEMO_ROOT)),,yes)
ifeq ($(origin DEMO_ROOT),undefined)
DEMO_ROOT := $(or $(shell bash scripts/local-root.sh where "$(CURDIR)" /var/tmp),$(CURDIR)/demo-root)
endif
# The target a refusal of the demo root names to run again.
DEMO_GOAL = $(firstword $(filter serve bench-serve demo,$(MAKECMDGOALS)) demo)
LISTEN ?= 127.0.0.1:8080
PREFIX ?= /opt/ips
DESTDIR ?=
# What the end-to-end tests' hosts record of the modules they loaded, and
# what the modules note of the files and answers their tables do not declare.
LOADS = $(abspath $(BUILD))/module-loads
UNDECLARED = $(abspath $(BUILD))/undeclared-notes
# The tables of change stamps in /dev/shm before a test pass.
TABLES_BEFORE = $(abspath $(BUILD))/stamp-tables-before
# Ninja for a new build folder when it is there; a folder keeps its generator.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))
CONFIGURE = cmake -S . -B $(BUILD) $(call generator,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps deps-test deps-bench build test-build test test-pass asan asan-pass install serve bench-serve demo bench clean

deps:
	@bash scripts/install-deps.sh serve

deps-test:
	@bash scripts/install-deps.sh serve test

deps-bench:
	@bash scripts/install-deps.sh serve bench

# What serving needs: the host, the tool, the modules.
build: deps
	$(CONFIGURE) -DIPS_TESTS=OFF -DIPS_BENCH=OFF
	cmake --build $(BUILD) -j$(JOBS)

test-build: deps-test
	$(CONFIGURE) -DIPS_TESTS=ON
	cmake --build $(BUILD) -j$(JOBS)

# Every test once more with AddressSanitizer and UndefinedBehaviorSanitizer:
# the unit tests of the platform and the frame, sanitized; and the end-to-end
# tests, the plain build's programs (IPS_E2E_BUILD), on a sanitized host, tool
# and modules.  Like `make test`, it leaves no table of change stamps that
# its programs made behind (tests/stamp-tables.sh), passed or failed.
asan: test-build
	@bash tests/stamp-tables.sh before $(TABLES_BEFORE)
	@$(MAKE) --no-print-directory asan-pass; rc=$$?; bash tests/stamp-tables.sh after $(TABLES_BEFORE); exit $$rc

asan-pass:
	cmake -S . -B $(ASAN_BUILD) $(call generator,$(ASAN_BUILD)) -DCMAKE_BUILD_TYPE=Debug -DIPS_SANITIZE=ON -DIPS_TESTS=ON -DIPS_E2E=OFF -DIPS_BENCH=OFF -DIPS_UNIT_ONLY=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j$(JOBS) -L '^unit$$'
	cd $(BUILD) && IPS_E2E_BUILD=$(abspath $(ASAN_BUILD)) ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j$(JOBS) -L '^e2e$$'

# Every test, then the checks that every module listed was built and loaded
# by some end-to-end test and that every file opened and answer given is in
# its module's table, the tests that compare two runs' stores once more on a
# wall clock that runs fast, then the sanitizer pass.  The tables of change
# stamps that the tests' programs made in /dev/shm for their users (the
# tests' own, the service user's they run programs as) are removed at the
# end, passed or failed, once no process maps them.
test: test-build
	@bash tests/stamp-tables.sh before $(TABLES_BEFORE)
	@$(MAKE) --no-print-directory test-pass; rc=$$?; bash tests/stamp-tables.sh after $(TABLES_BEFORE); exit $$rc

test-pass:
	rm -rf $(LOADS) $(UNDECLARED) && mkdir -p $(LOADS) $(UNDECLARED)
	cd $(BUILD) && IPS_E2E_LOADS=$(LOADS) IPS_E2E_UNDECLARED=$(UNDECLARED) ctest --output-on-failure -j$(JOBS)
	cd $(BUILD) && seed=$$(shuf -i 1-99999 -n 1) && tmp=$$(sed -n 's/^IPS_TEST_TMPDIR:PATH=//p' CMakeCache.txt) && echo "unit-tests as one process, shuffled: --gtest_shuffle --gtest_random_seed=$$seed" && TMPDIR=$${tmp:-$${TMPDIR:-/tmp}} ./unit-tests --gtest_brief=1 --gtest_shuffle --gtest_random_seed=$$seed
	bash tests/modules-loaded.sh $(BUILD) $(LOADS)
	bash tests/descriptions-checked.sh $(BUILD) $(UNDECLARED)
	bash tests/fast-clock.sh $(BUILD) $(JOBS)
	$(MAKE) --no-print-directory asan-pass

# Installs the build as it is (run `make build` first; as root for the
# system's folders).
install:
	@test -x $(BUILD)/ips-host -a -x $(BUILD)/ips-data || { echo "$(BUILD) holds no build: run make build first"; exit 2; }
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# A fresh demo root, laid only where the demo's is: a folder not there or
# empty, a demo root that make demo laid (its mark .ips-demo-root), or, at
# the default places alone, a data root that an earlier build laid there
# and nothing else; anything else (a folder of the user's, a clinic's root
# named by mistake), a link, another user's folder, or a root that a host
# serves (the host holds the root's lock file while it runs) is refused in
# one line and left as it is.  Its place is looked at before the build: a
# root on a share, which ips-data would refuse, is refused at once
# (scripts/local-root.sh).
demo:
	@bash scripts/local-root.sh check "$(DEMO_ROOT)" "$(DEMO_NAMED)" "$(DEMO_GOAL)" "$(CURDIR)" /var/tmp
	@$(MAKE) --no-print-directory build
	bash scripts/local-root.sh lay "$(BUILD)/ips-data" "$(DEMO_ROOT)" "$(DEMO_GOAL)" "$(CURDIR)" /var/tmp

serve: demo
	@echo
	@echo "Try it (README.md, \"Calling an endpoint\", has one example of each kind):"
	@echo "  curl -s -d 'datosh=000000000012345ABCDEFGHIJKLMN|EMPRESA|01|11001|0000' http://$(LISTEN)/city-code-lookup"
	@echo
	"$(BUILD)/ips-host" --root "$(DEMO_ROOT)" --listen "$(LISTEN)" --modules "$(BUILD)/modules" --pages "$(CURDIR)/pages"

# A host on the demo root whose modules folder also holds the fixed-page
# module that bench/wrk-lookup.sh compares with.
bench-serve: deps-bench demo
	rm -rf $(BUILD)/bench-modules && mkdir -p $(BUILD)/bench-modules
	ln -sf $(CURDIR)/$(BUILD)/modules/*.so $(CURDIR)/$(BUILD)/test-modules/*.so $(BUILD)/bench-modules/
	"$(BUILD)/ips-host" --root "$(DEMO_ROOT)" --listen "$(LISTEN)" --modules "$(BUILD)/bench-modules" --pages "$(CURDIR)/pages"

bench: deps-bench
	$(CONFIGURE) -DIPS_BENCH=ON
	cmake --build $(BUILD) -j$(JOBS)
	@for b in $(BUILD)/bench-*; do [ -f $$b ] && [ -x $$b ] || continue; echo "== $$b"; $$b; done

# The build folders, and the demo root when it is the demo's as make demo
# lays it (above); a DEMO_ROOT that is not is refused in one line, left as
# it is, and make clean fails: the build folders are gone all the same.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
	bash scripts/local-root.sh remove "$(DEMO_ROOT)" clean "$(CURDIR)" /var/tmp
