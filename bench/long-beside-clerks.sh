#!/usr/bin/env bash
# Clerks beside one long request, for several builds side by side in one
# run (the builds take turns, round after round, each on a demo root of its
# own laid by its own ips-data).
#
#   --clerks clerks (16), each on a kept connection of its own, look up a
#   city (city-code-lookup) over and over; a second after they begin, one
#   request of bill-totals-rebuild-two over the whole number range (prefix
#   A, 000000 to 999999: a list of some 41 MB) is sent, --longs times (2),
#   one after the other, on a new connection; the clerks stop half a second
#   after the last.  Printed for each round: the long request's times, how
#   many clerks waited past 0.25 s for a lookup, and the longest wait, and
#   the clerks' median lookup.
#
# usage: bench/long-beside-clerks.sh [--rounds 3] [--clerks 16] [--longs 2] [--threads 16]
#                                    [--host-cpus LIST] BUILD [BUILD ...]
# Each BUILD is a build folder with ips-host, ips-data and modules/.
set -euo pipefail

rounds=3
clerks=16
longs=2
threads=16
host_cpus=
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --clerks) clerks=$2; shift 2 ;;
    --longs) longs=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --host-cpus) host_cpus=$2; shift 2 ;;
    *) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[[ $# -gt 0 ]] || { sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
command -v python3 >/dev/null || { echo "python3 is not installed" >&2; exit 2; }
session=000000000012345ABCDEFGHIJKLMN

source "$here/bench-lib.sh"
make_work long-beside-clerks

cat >"$work/clerks.py" <<'EOF'
import http.client, statistics, sys, threading, time, urllib.parse
port, clerks, longs, session = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
form = {"Content-Type": "application/x-www-form-urlencoded"}
lookup = urllib.parse.urlencode({"datosh": session + "|EMPRESA|01|11001|0000"})
rebuild = urllib.parse.urlencode({"datosh": session + "|EMPRESA|\\CONTROL\\|A|000000|999999"})
stop = threading.Event()
waits = [[] for _ in range(clerks)]
def clerk(i):
    c = http.client.HTTPConnection("127.0.0.1", port)
    while not stop.is_set():
        t = time.monotonic()
        c.request("POST", "/city-code-lookup", lookup, form)
        r = c.getresponse()
        body = r.read()
        waits[i].append(time.monotonic() - t)
        if r.status != 200 or not body.startswith(b"00|BOGOTA"):
            print("clerk", i, "answered", r.status, body[:80], file=sys.stderr)
            sys.exit(1)
ts = [threading.Thread(target=clerk, args=(i,)) for i in range(clerks)]
for t in ts: t.start()
time.sleep(1)
long_times = []
for _ in range(longs):
    c = http.client.HTTPConnection("127.0.0.1", port)
    t = time.monotonic()
    c.request("POST", "/bill-totals-rebuild-two", rebuild, form)
    r = c.getresponse()
    size = len(r.read())
    long_times.append("%.2f s (%d MB)" % (time.monotonic() - t, size // 1000000))
    c.close()
time.sleep(0.5)
stop.set()
for t in ts: t.join()
most = [max(w) for w in waits]
every = sorted(x for w in waits for x in w)
print("long: %s; clerks past 0.25 s: %d of %d, longest wait %.3f s; lookups %d, median %.2f ms" % (
    ", ".join(long_times), sum(1 for m in most if m > 0.25), clerks, max(most), len(every),
    statistics.median(every) * 1000))
EOF

for ((round = 1; round <= rounds; round++)); do
  for i in "${!builds[@]}"; do
    b=${builds[$i]}
    root=$work/root-$i
    if [[ ! -d $root ]]; then "$b/ips-data" --root "$root" demo >/dev/null; fi
    start_host "$b/ips-host" "$(build_modules "$b")" "$root" IPS_THREADS="$threads"
    printf 'round %d, build %d (%s): %s\n' "$round" $((i + 1)) "$b" \
      "$(python3 "$work/clerks.py" "$port" "$clerks" "$longs" "$session")"
    stop_host
  done
done
