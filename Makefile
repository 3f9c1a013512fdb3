# make serve: install what serving needs, build, start ips-host on a demo root.
# make test:  install what the tests need too, build, every test, and every
#             test once more under AddressSanitizer and UndefinedBehaviorSanitizer.
# make tsan:  the host's concurrency tests once more under ThreadSanitizer.
# make bench: install the benchmark tools too, build, run the benchmarks.
# make install: what `make build` built, into PREFIX (the programs, their
#             libraries, the modules and the pages), the settings file into
#             /etc/ips and the systemd unit into /etc/systemd/system, each
#             below DESTDIR (docs/operations.md, "Serving it").
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
# The demo root of make serve and make demo: DEMO_ROOT when given; else
# demo-root/ in the checkout, or, when the checkout is on a share (an NFS
# home, WSL's /mnt/c, a container's bind mount), where ips-host and
# ips-data refuse a data root, the user's own folder ips-demo-USER in
# /var/tmp (scripts/local-root.sh).
DEMO_NAMED := $(if $(filter undefined,$(origin DEMO_ROOT)),,yes)
ifeq ($(origin DEMO_ROOT),undefined)
# Asked of the checkout as ".", the folder make runs in: the checkout's own
# path goes into no shell word.
DEMO_PLACE := $(shell bash scripts/local-root.sh where . /var/tmp)
DEMO_ROOT := $(if $(filter-out ./demo-root,$(DEMO_PLACE)),$(DEMO_PLACE),$(CURDIR)/demo-root)
endif
# The target a refusal of the demo root names to run again.
DEMO_GOAL = $(firstword $(filter serve bench-serve demo,$(MAKECMDGOALS)) demo)
LISTEN ?= 127.0.0.1:8080
PREFIX ?= /opt/ips
DESTDIR ?=
# The names that the recipes below hand to scripts and programs, through
# the environment: each as it was typed (a `$` in a make variable is make's
# own), never inside a shell word of a recipe, where a quote, a backquote
# or a `$(...)` in it would be the shell's.  Not named IPS_..., which the
# programs read as their settings.
export MAKE_IPS_BUILD = $(BUILD)
export MAKE_IPS_ASAN_BUILD = $(ASAN_BUILD)
export MAKE_IPS_TSAN_BUILD = $(TSAN_BUILD)
export MAKE_IPS_DEMO_ROOT = $(DEMO_ROOT)
export MAKE_IPS_CHECKOUT = $(CURDIR)
export MAKE_IPS_PREFIX = $(PREFIX)
export MAKE_IPS_DESTDIR = $(DESTDIR)
export MAKE_IPS_JOBS = $(JOBS)
export MAKE_IPS_LISTEN = $(LISTEN)
# The tests' temp folder, where given (make test IPS_TEST_TMPDIR=DIR): it
# goes to CMake, whose cache keeps it for the runs after (CMakeLists.txt,
# /dev/shm where there is one); never into the programs' environment.  The
# sanitized build takes the plain build's (PLAIN_TMPDIR: "$$@" the option
# for CMake), and so do the tests run outside CTest (IN_TMPDIR: TMPDIR).
TEST_TMPDIR_GIVEN := $(if $(filter undefined,$(origin IPS_TEST_TMPDIR)),,yes)
export MAKE_IPS_TEST_TMPDIR = $(IPS_TEST_TMPDIR)
unexport IPS_TEST_TMPDIR
TEST_TMPDIR = $(if $(TEST_TMPDIR_GIVEN),-DIPS_TEST_TMPDIR="$$MAKE_IPS_TEST_TMPDIR")
CACHED_TMPDIR = $$(sed -n 's/^IPS_TEST_TMPDIR:[A-Z]*=/=/p' "$$MAKE_IPS_BUILD/CMakeCache.txt" 2>/dev/null || :)
PLAIN_TMPDIR = tmp=$(CACHED_TMPDIR) && set -- && { [ -z "$$tmp" ] || set -- "-DIPS_TEST_TMPDIR$$tmp"; }
IN_TMPDIR = tmp=$(CACHED_TMPDIR) && tmp=$${tmp\#=} && export TMPDIR=$${tmp:-$${TMPDIR:-/tmp}}
# In the build folder, by its absolute path (the tests run in it): what
# the end-to-end tests' hosts record of the modules they loaded, what the
# modules note of the files and answers their tables do not declare, and
# the tables of change stamps in /dev/shm before a test pass; and the
# sanitized build folder, by its absolute path.
IN_BUILD = build=$$(CDPATH= cd -- "$$MAKE_IPS_BUILD" && pwd) && loads=$$build/module-loads && \
	undeclared=$$build/undeclared-notes && tables=$$build/stamp-tables-before
ASAN_AT = asan=$$(CDPATH= cd -- "$$MAKE_IPS_ASAN_BUILD" && pwd)
# Ninja for a new build folder (the one the environment's variable $(1)
# names) when it is there and the paths let it follow the build's headers
# (scripts/build-names.sh --ninja); a folder keeps its generator.
generator = $$(test -f "$$$(1)/CMakeCache.txt" || ! command -v ninja >/dev/null || bash scripts/build-names.sh --ninja "$$MAKE_IPS_CHECKOUT" "$$$(1)")
CONFIGURE = cmake -S . -B "$$MAKE_IPS_BUILD" $(call generator,MAKE_IPS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: names deps deps-test deps-bench build test-build test-room asan-room test test-pass asan asan-pass tsan tsan-pass install serve bench-serve demo bench clean

# The checkout's and the build folders' names, before anything is installed
# or built: one that CMake, Ninja or the linker cannot take (a double
# quote, a newline, ...) is refused in one line (scripts/build-names.sh).
names:
	@bash scripts/build-names.sh "$$MAKE_IPS_CHECKOUT" "$$MAKE_IPS_BUILD" "$$MAKE_IPS_ASAN_BUILD" "$$MAKE_IPS_TSAN_BUILD"

deps: names
	@bash scripts/install-deps.sh serve

deps-test: names
	@bash scripts/install-deps.sh serve test

deps-bench: names
	@bash scripts/install-deps.sh serve bench

# What serving needs: the host, the tool, the modules.
build: deps
	$(CONFIGURE) -DIPS_TESTS=OFF -DIPS_BENCH=OFF
	cmake --build "$$MAKE_IPS_BUILD" -j"$$MAKE_IPS_JOBS"

test-build: deps-test
	$(CONFIGURE) -DIPS_TESTS=ON $(TEST_TMPDIR)
	cmake --build "$$MAKE_IPS_BUILD" -j"$$MAKE_IPS_JOBS"

# Whether the tests' temp folder has the room that the pass lays there at
# once at JOBS, said before the build: where it has not, the room the pass
# takes, the room there is, and how to give the tests another folder
# (tests/temp-room.sh).
test-room asan-room: names
	@bash tests/temp-room.sh $(patsubst %-room,%,$@) "$$MAKE_IPS_JOBS" "$$MAKE_IPS_BUILD" "$(TEST_TMPDIR_GIVEN)" "$$MAKE_IPS_TEST_TMPDIR"

# Every test once more with AddressSanitizer and UndefinedBehaviorSanitizer:
# the unit tests of the platform and the frame, sanitized; and the end-to-end
# tests, the plain build's programs (IPS_E2E_BUILD), on a sanitized host, tool
# and modules.  Like `make test`, it leaves no table of change stamps that
# its programs made behind (tests/stamp-tables.sh), passed or failed.
asan: asan-room test-build
	@$(IN_BUILD) && bash tests/stamp-tables.sh before "$$tables"
	@$(IN_BUILD) && { $(MAKE) --no-print-directory asan-pass; rc=$$?; bash tests/stamp-tables.sh after "$$tables"; exit $$rc; }

asan-pass:
	$(PLAIN_TMPDIR) && cmake -S . -B "$$MAKE_IPS_ASAN_BUILD" $(call generator,MAKE_IPS_ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DIPS_SANITIZE=ON -DIPS_TESTS=ON -DIPS_E2E=OFF -DIPS_BENCH=OFF -DIPS_UNIT_ONLY=OFF "$$@"
	cmake --build "$$MAKE_IPS_ASAN_BUILD" -j"$$MAKE_IPS_JOBS"
	cd -- "$$MAKE_IPS_ASAN_BUILD" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$$MAKE_IPS_JOBS" -L '^unit$$'
	$(ASAN_AT) && cd -- "$$MAKE_IPS_BUILD" && IPS_E2E_BUILD=$$asan ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$$MAKE_IPS_JOBS" -L '^e2e$$'

# The host's concurrency tests once more with ThreadSanitizer: the plain
# build's end-to-end programs (IPS_E2E_BUILD) on a host, tool and modules
# built with it in a folder of their own; a report of the sanitizer fails
# the pass, and is shown (tests/tsan-pass.sh).  Not a part of make test: a
# whole build more, for the few tests of the host's threads.  Like make
# test, it leaves no table of change stamps that its programs made behind.
tsan: test-build
	@$(IN_BUILD) && bash tests/stamp-tables.sh before "$$tables"
	@$(IN_BUILD) && { $(MAKE) --no-print-directory tsan-pass; rc=$$?; bash tests/stamp-tables.sh after "$$tables"; exit $$rc; }

tsan-pass:
	cmake -S . -B "$$MAKE_IPS_TSAN_BUILD" $(call generator,MAKE_IPS_TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIPS_TSAN=ON -DIPS_SANITIZE=OFF -DIPS_TESTS=OFF -DIPS_BENCH=OFF
	cmake --build "$$MAKE_IPS_TSAN_BUILD" -j"$$MAKE_IPS_JOBS"
	bash tests/tsan-pass.sh "$$MAKE_IPS_BUILD" "$$MAKE_IPS_TSAN_BUILD" "$$MAKE_IPS_JOBS"

# Every test, then the checks that every module listed was built and loaded
# by some end-to-end test and that every file opened and answer given is in
# its module's table, the tests that compare two runs' stores once more on a
# wall clock that runs fast, then the sanitizer pass.  The tables of change
# stamps that the tests' programs made in /dev/shm for their users (the
# tests' own, the service user's they run programs as) are removed at the
# end, passed or failed, once no process maps them.
test: test-room test-build
	@$(IN_BUILD) && bash tests/stamp-tables.sh before "$$tables"
	@$(IN_BUILD) && { $(MAKE) --no-print-directory test-pass; rc=$$?; bash tests/stamp-tables.sh after "$$tables"; exit $$rc; }

test-pass:
	$(IN_BUILD) && rm -rf -- "$$loads" "$$undeclared" && mkdir -p -- "$$loads" "$$undeclared"
	$(IN_BUILD) && cd -- "$$build" && IPS_E2E_LOADS=$$loads IPS_E2E_UNDECLARED=$$undeclared ctest --output-on-failure -j"$$MAKE_IPS_JOBS"
	$(IN_TMPDIR) && cd -- "$$MAKE_IPS_BUILD" && seed=$$(shuf -i 1-99999 -n 1) && echo "unit-tests as one process, shuffled: --gtest_shuffle --gtest_random_seed=$$seed" && ./unit-tests --gtest_brief=1 --gtest_shuffle --gtest_random_seed=$$seed
	$(IN_BUILD) && bash tests/modules-loaded.sh "$$build" "$$loads"
	$(IN_BUILD) && bash tests/descriptions-checked.sh "$$build" "$$undeclared"
	$(IN_TMPDIR) && bash tests/fast-clock.sh "$$MAKE_IPS_BUILD" "$$MAKE_IPS_JOBS"
	$(MAKE) --no-print-directory asan-pass

# Installs the build as it is (run `make build` first; as root for the
# system's folders).
install:
	@test -x "$$MAKE_IPS_BUILD/ips-host" -a -x "$$MAKE_IPS_BUILD/ips-data" || { printf '%s holds no build: run make build first\n' "$$MAKE_IPS_BUILD"; exit 2; }
	DESTDIR="$$MAKE_IPS_DESTDIR" cmake --install "$$MAKE_IPS_BUILD" --prefix "$$MAKE_IPS_PREFIX"

# A fresh demo root, laid only where the demo's is: a folder not there or
# empty, a demo root that make demo laid (its mark .ips-demo-root), or, at
# the default places alone, a data root that an earlier build laid there
# and nothing else; anything else (a folder of the user's, a clinic's root
# named by mistake), a link, another user's folder, a folder with a file
# system mounted below it, or a root that a host serves is refused in one
# line and left as it is.  Whether a host serves it is asked of the build's
# ips-data (ips-data served: the host's hold of the root's store, there
# whatever became of its lock file's name) before anything is removed.
# Its place is looked at before the build: a root on a share, which
# ips-data would refuse, is refused at once, and so are an empty
# DEMO_ROOT and one holding a newline (scripts/local-root.sh).
demo:
	@bash scripts/local-root.sh check "$$MAKE_IPS_DEMO_ROOT" "$(DEMO_NAMED)" "$(DEMO_GOAL)" "$$MAKE_IPS_CHECKOUT" /var/tmp "$$MAKE_IPS_BUILD/ips-data"
	@$(MAKE) --no-print-directory build
	bash scripts/local-root.sh lay "$$MAKE_IPS_BUILD/ips-data" "$$MAKE_IPS_DEMO_ROOT" "$(DEMO_GOAL)" "$$MAKE_IPS_CHECKOUT" /var/tmp

serve: demo
	@echo
	@echo "Try it (README.md, \"Calling an endpoint\", has one example of each kind):"
	@printf '  curl -s -d %s http://%s/city-code-lookup\n' "'datosh=000000000012345ABCDEFGHIJKLMN|EMPRESA|01|11001|0000'" "$$MAKE_IPS_LISTEN"
	@echo
	"$$MAKE_IPS_BUILD/ips-host" --root "$$MAKE_IPS_DEMO_ROOT" --listen "$$MAKE_IPS_LISTEN" --modules "$$MAKE_IPS_BUILD/modules" --pages "$$MAKE_IPS_CHECKOUT/pages"

# A host on the demo root whose modules folder also holds the fixed-page
# module that bench/wrk-lookup.sh compares with.
bench-serve: deps-bench demo
	rm -rf -- "$$MAKE_IPS_BUILD/bench-modules" && mkdir -p -- "$$MAKE_IPS_BUILD/bench-modules"
	cd -- "$$MAKE_IPS_BUILD" && ln -sf "$$PWD"/modules/*.so "$$PWD"/test-modules/*.so bench-modules/
	"$$MAKE_IPS_BUILD/ips-host" --root "$$MAKE_IPS_DEMO_ROOT" --listen "$$MAKE_IPS_LISTEN" --modules "$$MAKE_IPS_BUILD/bench-modules" --pages "$$MAKE_IPS_CHECKOUT/pages"

bench: deps-bench
	$(CONFIGURE) -DIPS_BENCH=ON
	cmake --build "$$MAKE_IPS_BUILD" -j"$$MAKE_IPS_JOBS"
	@for b in "$$MAKE_IPS_BUILD"/bench-*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done

# The demo root when it is the demo's as make demo lays it (above), asked
# first, then the build folders.  A DEMO_ROOT that is not, or that a host
# serves, is refused in one line before anything is removed: the demo root
# and the build folders are left as they are (the build's ips-data is the
# one that asks), and make clean fails.
clean:
	bash scripts/local-root.sh remove "$$MAKE_IPS_DEMO_ROOT" clean "$$MAKE_IPS_CHECKOUT" /var/tmp "$$MAKE_IPS_BUILD/ips-data"
	rm -rf -- "$$MAKE_IPS_BUILD" "$$MAKE_IPS_ASAN_BUILD" "$$MAKE_IPS_TSAN_BUILD"
