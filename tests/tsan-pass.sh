#!/usr/bin/env bash
# The host's concurrency tests once more on a host, tool and modules built
# with ThreadSanitizer (make tsan): the plain build's end-to-end program
# e2e-00, its hosts and tools those of the sanitized build (IPS_E2E_BUILD).
#   tests/tsan-pass.sh BUILD TSAN_BUILD JOBS
# The suites: the workers (a long request beside clerks at two workers,
# requests past the workers waiting for the first one free, clients gone
# while their request waits or runs), the short runs (moved at a step, at
# the stop, before a commit that would wait, in the order they came), the stop (requests on a flush, on a
# hold, at the end of the wait, connections made meanwhile), connections
# ready at once, storms of new ones, half-closes and bodies cut short, the
# connection limits, answers left unread and the send timeout, the gathers,
# the saves that find their work made with their flush held, and the
# stamps cut short and removed beside eight clerks at two workers.
# Every sanitized program writes what the sanitizer reports to a file of
# its own in TSAN_BUILD/tsan-reports (report.PID), and ends with status 66
# where it reported something: the pass fails on any report, and shows each.
# No frame of the system's own is suppressed: tests/tsan.supp names only
# what lies in the system's libraries, each entry with why.
set -euo pipefail
build=$(cd "${1:?usage: tests/tsan-pass.sh BUILD TSAN_BUILD JOBS}" && pwd)
tsan=$(cd "${2:?usage: tests/tsan-pass.sh BUILD TSAN_BUILD JOBS}" && pwd)
jobs=${3:-8}
here=$(cd "$(dirname "$0")" && pwd)

suites=(HostWorkers HostShortRuns HostShortRunWaits HostStop HostGather ReadyAtOnce Storm HalfClose HalfCloseBesideKept HalfCloseCutShort
        IdleConnections KeptConnections ComingInConnections WholeRequests TricklingRequests ConnectionLimit
        UnreadAnswers SendTimeout SavesFoundMade StampsUnderClerks)
pattern="^e2e-00\\.($(IFS='|'; echo "${suites[*]}"))\$"

reports=$tsan/tsan-reports
rm -rf -- "$reports"
mkdir -p -- "$reports"
options="log_path=$reports/report exitcode=66 halt_on_error=0 second_deadlock_stack=1"
if [[ -s $here/tsan.supp ]]; then options+=" suppressions=$here/tsan.supp"; fi
rc=0
(cd -- "$build" && TSAN_OPTIONS=$options IPS_E2E_BUILD=$tsan ctest --output-on-failure -j"$jobs" -R "$pattern") || rc=$?
found=$(find "$reports" -type f -name 'report.*' | sort)
if [[ -n $found ]]; then
  for f in $found; do
    echo "== ThreadSanitizer, $(basename "$f"):"
    cat -- "$f"
  done
  count=$(cat -- $found | grep -c '^WARNING: ThreadSanitizer' || true)
  echo "tsan-pass: $count reports of the sanitizer in $(wc -w <<<"$found") programs (above)"
  exit 1
fi
if ((rc != 0)); then exit "$rc"; fi
echo "tsan-pass: no report of the sanitizer"
