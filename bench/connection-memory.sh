#!/usr/bin/env bash
# The host's memory at its limit of connections, for one build folder or
# several (one after the other in the same run).  For each build, twice, a
# host (--threads worker threads, 16 as deployed) on a fresh demo root of
# its own ips-data, under `ulimit -n 65536` (its limit then: 4,000
# connections; or the hard limit where it is lower); 32 clients at once first give every worker thread its store
# connection (400 lookups), and its memory then is the one before:
#
#   idle:      --connections connections (4,000), each sends one request of
#              the fixed page, takes its answer and stays open, idle;
#   trickling: as many connections each send the start of a request (its
#              line, its headers or its body, in turn, as bench-trickle_clerks
#              does) and then a byte every second, each opened again when the
#              host cuts it.
#
# Once they are all open, --settle seconds (2) later, the host's VmRSS and
# RssAnon (/proc/PID/status) are read every half second for --window seconds
# (5; the connections that trickle are all still within header-timeout, 10 s),
# and the largest is printed beside the figure before, with what a connection
# adds and the host's sockets then (a connection each, and its listening
# socket).  At the end the connections that the host closed meanwhile are
# counted: "0 closed" is a measure of all of them.
#
# usage: bench/connection-memory.sh [--connections 4000] [--threads 16] [--settle 2]
#                                   [--window 5] [--host-cpus LIST] BUILD [BUILD ...]
# Each BUILD is a build folder with ips-host, ips-data, modules/ and
# test-modules/fixed-page.so.  Run as root, or with a hard limit of open
# files that allows the connections twice over (the host's and the
# clients'); needs python3 and curl.
set -euo pipefail

connections=4000
threads=16
settle=2
window=5
host_cpus=
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --connections) connections=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --host-cpus) host_cpus=$2; shift 2 ;;
    *) sed -n '2,29p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[[ $# -gt 0 ]] || { sed -n '2,29p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
command -v python3 >/dev/null || { echo "python3 is not installed" >&2; exit 2; }
command -v curl >/dev/null || { echo "curl is not installed" >&2; exit 2; }
# 65536 open files, as the unit gives the host; where the hard limit is
# lower and cannot be raised, as many as it allows (the host's limit of
# connections, printed, says whether they were enough).
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"
session=000000000012345ABCDEFGHIJKLMN

source "$here/bench-lib.sh"
make_work connection-memory
client_pid=
trap 'if [[ -n $client_pid ]]; then kill "$client_pid" 2>/dev/null; fi
  if [[ -n $host_pid ]]; then kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT

# The clients: python3 conns.py MODE PORT N HOLD_S.  Prints "open N" once
# all N are open, holds them HOLD_S seconds (trickling a byte a second on
# each in mode trickle), then prints how many the host closed meanwhile.
cat >"$work/conns.py" <<'EOF'
import errno, socket, sys, time
mode, port, n, hold = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])

def connect():
    return socket.create_connection(("127.0.0.1", port))

def start_of(i):
    if i % 3 == 0:
        return b"GET /occupation-code-lookup?datosh="
    if i % 3 == 1:
        return b"GET /occupation-code-lookup?datosh=21 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "
    return (b"POST /procedure-save HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
            b"application/x-www-form-urlencoded\r\nContent-Length: 100000\r\n\r\ndatosh=")

def closed(s):
    try:
        return s.recv(1, socket.MSG_DONTWAIT) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True

request = (b"POST /fixed-page HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\ndatosh=")
socks = []
for i in range(n):
    s = connect()
    if mode == "idle":
        s.sendall(request)
        got = b""
        while b"\r\n\r\n" not in got:
            part = s.recv(65536)
            if not part:
                sys.exit("connection %d: closed before its answer" % i)
            got += part
        head, _, body = got.partition(b"\r\n\r\n")
        if not head.startswith(b"HTTP/1.1 200"):
            sys.exit("connection %d: %r" % (i, head[:80]))
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        while len(body) < length:
            part = s.recv(65536)
            if not part:
                sys.exit("connection %d: closed within its answer" % i)
            body += part
    else:
        s.sendall(start_of(i))
    socks.append(s)
print("open", n, flush=True)
end = time.monotonic() + hold
cut = 0
if mode == "trickle":
    while time.monotonic() < end:
        for i, s in enumerate(socks):
            if closed(s):
                s.close()
                socks[i] = s = connect()
                s.sendall(start_of(i))
                cut += 1
            else:
                try:
                    s.send(b"a", socket.MSG_DONTWAIT)
                except OSError:
                    pass
        time.sleep(max(0.0, min(1.0, end - time.monotonic())))
else:
    time.sleep(hold)
cut += sum(1 for s in socks if closed(s))
print("closed", cut, flush=True)
EOF

# status_kb FIELD: the host's FIELD of /proc/PID/status, in kB.
status_kb() { awk -v f="$1:" '$1 == f {print $2}' "/proc/$host_pid/status"; }
sockets() { find "/proc/$host_pid/fd" -lname 'socket:*' 2>/dev/null | wc -l; }
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

lookup_body="datosh=$(urlencode "$session|EMPRESA|01|11001|0000")"
declare -A out
for i in "${!builds[@]}"; do
  b=${builds[$i]}
  for mode in idle trickle; do
    echo "== build $((i + 1)), $mode: $b" >&2
    root=$work/root-$i-$mode
    "$b/ips-data" --root "$root" demo >/dev/null
    start_host "$b/ips-host" "$(build_modules "$b")" "$root" IPS_THREADS="$threads"
    limit=$(sed -n 's/^ips-host: \([0-9,]*\) connections at most.*/\1/p' "$work/host.log" | head -1)
    url=http://127.0.0.1:$port
    seq 400 | xargs -P 32 -I{} curl -s -o /dev/null --data-binary "$lookup_body" "$url/city-code-lookup"
    sleep 1
    rss0=$(status_kb VmRSS) anon0=$(status_kb RssAnon)
    : >"$work/client"
    python3 "$work/conns.py" "$mode" "$port" "$connections" "$(awk -v s="$settle" -v w="$window" 'BEGIN {print s + w + 0.5}')" \
      >"$work/client" 2>&1 &
    client_pid=$!
    while ! grep -q '^open' "$work/client"; do
      kill -0 "$client_pid" 2>/dev/null || { cat "$work/client" >&2; exit 1; }
      sleep 0.1
    done
    sleep "$settle"
    rss=0 anon=0 socks=0
    for ((k = 0; k < window * 2; k++)); do
      v=$(status_kb VmRSS) a=$(status_kb RssAnon)
      if ((v > rss)); then rss=$v anon=$a socks=$(sockets); fi
      sleep 0.5
    done
    wait "$client_pid" || { cat "$work/client" >&2; exit 1; }
    client_pid=
    cut=$(awk '$1 == "closed" {print $2}' "$work/client")
    stop_host
    rm -rf "$root"
    out[$i,$mode]=$(printf '%-9s %8s %8s | %8s %8s | %8s %7.1f | %7s %6s | %s' "$mode" \
      "$(mb "$rss0")" "$(mb "$anon0")" "$(mb "$rss")" "$(mb "$anon")" "$(mb $((rss - rss0)))" \
      "$(awk -v d=$((rss - rss0)) -v n="$connections" 'BEGIN {print d / n}')" "$socks" "$cut" "${limit:-?}")
  done
done

echo
echo "The host's memory at $connections connections ($threads worker threads), MB; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!builds[@]}"; do
  echo "build $((i + 1)): ${builds[$i]}"
  printf '%-9s %8s %8s | %8s %8s | %8s %7s | %7s %6s | %s\n' "" "before" "" "at $connections" "" "added" "" "host's" "closed" "host's"
  printf '%-9s %8s %8s | %8s %8s | %8s %7s | %7s %6s | %s\n' "" "VmRSS" "RssAnon" "VmRSS" "RssAnon" "VmRSS" "KB/conn" "sockets" "by it" "limit"
  printf '%s\n' "${out[$i,idle]}" "${out[$i,trickle]}"
done
