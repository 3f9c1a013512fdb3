#!/usr/bin/env bash
# Runs the tests that compare what two runs stored (the runs at once against
# the same requests in turn, the crash reruns against a run never killed)
# under a wall clock that runs 600 times fast from 23:59:30 on 29 December:
# a minute passes every tenth of a second, the day ends 50 ms in, and a test
# whose runs store the machine's clock in place of a fixed one (test-clock)
# fails here nearly every time.
#   tests/fast-clock.sh BUILD [JOBS]     (JOBS: suites at once, default 8)
#
# The clock is Debian's libfaketime (scripts/install-deps.sh test), preloaded
# into each test program and, by its environment, into every host it starts.
# The monotonic clock keeps real time, so the waits measured by it (the
# hosts' lock and busy waits, the fixtures' deadlines) are kept; every sleep
# is 600 times shorter, but SQLite's pauses between its tries at a lock:
# SQLite counts its patience in them (some 10 s, which came to 17 ms), so
# the build's test-preload/real-pauses.so, preloaded in front of the clock,
# keeps usleep and sleep at their real length.  One clock for a test
# program and all its hosts (FAKETIME_DONT_RESET): a rerun on a host
# started again comes minutes after the run it is compared with.  The file
# times stay real (NO_FAKE_STAT): faking them takes a lock that all the
# processes share, and a host killed while it holds it (the crash tests
# kill theirs) stops every other.
#
# libfaketime keeps that one clock in shared memory, /dev/shm/faketime_shm_PID
# and sem.faketime_sem_PID, made by the first process of the clock (PID) and
# removed by it when it exits.  A process that cannot open them (a host run
# as another user: they are mode 0600) makes its own, and a host killed
# leaves its own behind; so every such pair made during the run whose
# process has ended is removed when the run ends, however it ends.
set -euo pipefail

# The clocks' shared memory there before the run (left alone), and after
# it: the pairs whose process has ended, removed.  Only those this run's
# programs could have made: this user's, and, run as root, those of the
# system's users and the tests' own (uids below 1000, or 60000 and up),
# whose hosts it ran; never an ordinary user's, whose run of its own, at
# the same time, made it.
clocks_before=$(ls /dev/shm 2>/dev/null | grep -E '^(faketime_shm_|sem\.faketime_sem_)[0-9]+$' || true)
remove_ended_clocks() {
  local name pid owner
  for name in $(ls /dev/shm 2>/dev/null | grep -E '^(faketime_shm_|sem\.faketime_sem_)[0-9]+$'); do
    grep -qxF "$name" <<< "$clocks_before" && continue
    pid=${name##*_}
    [ -d "/proc/$pid" ] && continue
    owner=$(stat -c %u "/dev/shm/$name" 2>/dev/null) || continue
    if [ "$owner" -ne "$(id -u)" ]; then
      [ "$(id -u)" -eq 0 ] && { [ "$owner" -lt 1000 ] || [ "$owner" -ge 60000 ]; } || continue
    fi
    rm -f "/dev/shm/$name" 2>/dev/null || true
  done
}

# One suite: PROGRAM TESTS LOG; prints "passed" or "FAILED" and the suite.
if [ "${1:-}" = "--suite" ]; then
  program=$2 tests=$3 log=$4
  LD_PRELOAD=$FAST_CLOCK_PRELOAD FAKETIME="@2026-12-29 23:59:30 x600" FAKETIME_DONT_RESET=1 \
    FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 timeout 900 "$program" --gtest_filter="$tests" > "$log" 2>&1 &
  pid=$!
  rc=0
  wait $pid || rc=$?
  rm -f "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid"  # left when it is cut short
  [ $rc -eq 0 ] && echo "passed  ${program##*/} ${tests%%.*}" || echo "FAILED  ${program##*/} ${tests%%.*}"
  exit 0
fi

build=$(CDPATH= cd -- "${1:?usage: tests/fast-clock.sh BUILD [JOBS]}" && pwd)
jobs=${2:-8}
FAST_CLOCK_LIB=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketimeMT\.so\.1$' | head -n 1 || true)
if [ -z "$FAST_CLOCK_LIB" ]; then
  echo "fast-clock.sh: libfaketime is missing (scripts/install-deps.sh test)" >&2
  exit 2
fi
out=$(mktemp -d "${TMPDIR:-/tmp}/fast-clock-XXXXXX")
# The pauses' library as the loader takes it: LD_PRELOAD is cut at every
# blank and colon, which the build's path may hold, and the hosts that the
# tests run as another user load it too; so a copy in a folder of its own
# that every user may read.
pauses=$(mktemp -d "${TMPDIR:-/tmp}/fast-clock-pauses-XXXXXX")
trap 'rm -rf "$out" "$pauses"; remove_ended_clocks' EXIT
case $pauses in
  *[[:space:]:]*)
    echo "fast-clock.sh: the temporary folder $pauses holds a blank or a colon, which LD_PRELOAD cannot take: set TMPDIR to another" >&2
    exit 2 ;;
esac
cp -- "$build/test-preload/real-pauses.so" "$pauses/"
chmod 755 "$pauses" && chmod 644 "$pauses/real-pauses.so"
export FAST_CLOCK_PRELOAD=$pauses/real-pauses.so:$FAST_CLOCK_LIB

# The clock reaches a host: two requests 0.3 seconds apart are logged
# minutes apart.
LD_PRELOAD=$FAST_CLOCK_PRELOAD FAKETIME="@2026-12-29 23:59:30 x600" FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
  "$build/ips-host" --root "$out" --listen 127.0.0.1:0 --modules "$build/test-modules" \
  --pages "$(dirname "$build")/pages" > "$out/host.log" 2>&1 &
host=$!
# Waited for as long as the host is there to say it (a busy machine may take
# seconds to start it); its log is made by the shell that starts it, maybe
# after the first look.
for _ in $(seq 3000); do
  grep -q 'listening on' "$out/host.log" 2>/dev/null && break
  kill -0 $host 2>/dev/null || break
  sleep 0.1
done
port=$(sed -n 's/^ips-host listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out/host.log")
curl -s -o /dev/null "http://127.0.0.1:$port/" || true
sleep 0.3
curl -s -o /dev/null "http://127.0.0.1:$port/" || true
kill $host && wait $host || true
rm -f "/dev/shm/faketime_shm_$host" "/dev/shm/sem.faketime_sem_$host"
mapfile -t seen < <(grep -o '^[0-9-]*T[0-9:]*' "$out/host.log")
if [ ${#seen[@]} -lt 2 ] || [ $(($(date -ud "${seen[1]/T/ }" +%s) - $(date -ud "${seen[0]/T/ }" +%s))) -lt 60 ]; then
  echo "fast-clock.sh: the host's clock does not run fast:" >&2
  cat "$out/host.log" >&2
  exit 2
fi
echo "a host on the fast clock logs two requests 0.3 s apart at ${seen[0]} and ${seen[1]}"

# The tests: those posted at once (their runs are compared with the same
# requests in turn), the runs killed or cut by power and run again, the
# loads killed and loaded again, the change that waits past another, and
# the requests sent again after a full disk at a file of their commit.
filter='*AtOnce*:*Killed*:*CutByPower*:ReceiptsImportCutBeforeTheMark.*:ReceivablesLoadedAgain.*'
filter+=':OppositePatientChangeWait.*:*/FullDiskAtAFileOfTheCommit.*'
# One job a suite, as CTest runs them: PROGRAM, Suite.a:Suite.b and LOG, each
# ended by a NUL (the program's path is the build's: it may hold a space, a
# tab, a quote).
n=0
for program in "$build"/e2e-[0-9][0-9]; do
  while read -r tests; do
    n=$((n + 1))
    printf '%s\0%s\0%s\0' "$program" "$tests" "$out/$n.log"
  done < <("$program" --gtest_list_tests --gtest_filter="$filter" |
           awk '/^[^ ]/ { s = $1; next } /^  / { t[s] = t[s] (t[s] == "" ? "" : ":") s $1 }
                END { for (s in t) print t[s] }')
done > "$out/jobs"
echo "$n suites, $(tr '\0' '\n' < "$out/jobs" | awk 'NR % 3 == 2' | tr ':' '\n' | wc -l) tests, $jobs at once"

xargs -0 -P "$jobs" -n 3 "$0" --suite < "$out/jobs" | sort -k2 > "$out/summary"
cat "$out/summary"
failed=$(grep -c '^FAILED' "$out/summary" || true)
if [ "$failed" -gt 0 ]; then
  while IFS= read -r -d '' program && IFS= read -r -d '' tests && IFS= read -r -d '' log; do
    grep -q '^\[  FAILED  \]' "$log" || continue
    echo "---- ${program##*/} ${tests%%.*}"
    grep -A14 'Failure$' "$log" | cut -c1-240 | head -40
  done < "$out/jobs"
  echo "$failed suites failed on the fast clock"
  exit 1
fi
echo "all passed on the fast clock"
