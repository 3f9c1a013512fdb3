#!/usr/bin/env bash
# Everything the speed of the frame and the record runtime is judged by, side
# by side, for one build folder or several (say the one before a change and
# the one after it: they run one after the other in the same run, on the
# same machine, and their figures stand in adjacent columns).
#
#   HTTP: a host (8 worker threads) on a fresh demo root per build, each
#         request under wrk -t4 -c64: the fixed-page module, the lookups
#         city-code-lookup and patient-record-lookup, patient-full-record, the
#         list patient-search-list, and the save procedure-save (modify).
#         Printed: the host's CPU microseconds per request (the stable figure
#         on a shared machine), its ratio to the fixed page, requests/s, p99.
#   runtime: bench-runtime_compare, the record runtime's write, keyed read,
#         read next and rewrite on 100,000 records of 2,000 bytes, beside
#         plain SQLite and, where cobc is installed, the COBOL compiler's
#         indexed files (bench/indexed-anchor.cob).
#   batch: the patient import at 10,000 and 100,000 lines (cost per line,
#         largest journal), and a list of 100,000 patients over HTTP (the
#         host's peak memory while it answers, the answer's size).
#
# usage: bench/side-by-side.sh [--duration 10s] [--records 100000] [--skip http,runtime,batch]
#                              BUILD [BUILD ...]
# Each BUILD is a build folder of `make bench` (ips-host, ips-data, modules/,
# test-modules/fixed-page.so, bench-*).  Default: build.
set -euo pipefail

duration=10s
records=100000
skip=,
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --duration) duration=$2; shift 2 ;;
    --records) records=$2; shift 2 ;;
    --skip) skip=",$2,"; shift 2 ;;
    *) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[[ $# -eq 0 ]] && set -- build
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
command -v wrk >/dev/null || { echo "wrk is not installed (make bench installs it)" >&2; exit 2; }
work=$(mktemp -d /tmp/side-by-side-XXXXXX)
host_pid=
cleanup() {
  [[ -n $host_pid ]] && kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
tick=$(getconf CLK_TCK)
session=000000000012345ABCDEFGHIJKLMN

urlencode() {
  local s=$1 out= c i
  for ((i = 0; i < ${#s}; i++)); do
    c=${s:i:1}
    case $c in
      [a-zA-Z0-9.~_-]) out+=$c ;;
      ' ') out+=+ ;;
      *) out+=$(printf '%%%02X' "'$c") ;;
    esac
  done
  printf '%s' "$out"
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# start_host BUILD ROOT: a host on ROOT with the build's modules and the
# fixed page; sets host_pid and port.
start_host() {
  local build=$1 root=$2 mods=$work/modules-$RANDOM
  mkdir -p "$mods"
  ln -sf "$build"/modules/*.so "$build"/test-modules/fixed-page.so "$mods"/
  IPS_THREADS=8 "$build/ips-host" --root "$root" --listen 127.0.0.1:0 --modules "$mods" \
    --pages "$source_dir/pages" >"$work/host.log" 2>&1 &
  host_pid=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/^ips-host listening on .*:\([0-9]*\)$/\1/p' "$work/host.log")
    [[ -n $port ]] && break
    sleep 0.1
  done
  [[ -n $port ]] || { cat "$work/host.log" >&2; exit 1; }
}

stop_host() {
  kill "$host_pid"
  wait "$host_pid" || true
  host_pid=
}

# The requests: name, module, datosh.
requests=(
  "fixed page|fixed-page|"
  "city-code-lookup|city-code-lookup|$session|EMPRESA|01|11001|0000"
  "patient-record-lookup|patient-record-lookup|$session|EMPRESA|\\CONTROL\\|1012345678"
  "patient-full-record|patient-full-record|$session|EMPRESA|01|000000079100001"
  "patient-search-list|patient-search-list|$session|EMPRESA|\\CONTROL\\"
  "procedure-save (modify)|procedure-save|$session|EMPRESA|01|8|871121|RADIOGRAFIA DE TORAX PA O AP Y LATERAL|3|RXTOR|15|1|1|N|N|0001|0|120|A| |N| |0|0|28150502001|800130907|41250500001|43120500001|48050500001|01|02|ADMI|20240115|0830|OPE2|20240302|1116"
)

declare -A cpu rps p99
http_runs() {
  local build=$1 col=$2
  local root=$work/root-$col
  rm -rf "$root"
  "$build/ips-data" --root "$root" demo >/dev/null
  start_host "$build" "$root"
  local entry name module datosh body out c0 c1 n check
  for entry in "${requests[@]}"; do
    IFS='|' read -r name module datosh <<<"$entry"
    datosh=${entry#*|*|}
    body="datosh=$(urlencode "$datosh")"
    check=$(curl -s -o "$work/one" -w '%{http_code}' --data-binary "$body" \
      -H 'Content-Type: application/x-www-form-urlencoded' "http://127.0.0.1:$port/$module" || true)
    if [[ $check != 200 ]] || grep -q '"statuscode":"[^0]' "$work/one"; then
      echo "$name: the single request answered HTTP $check: $(head -c 200 "$work/one")" >&2
      exit 1
    fi
    c0=$(cpu_ticks "$host_pid")
    out=$(WRK_BODY=$body wrk -t4 -c64 -d"$duration" --latency -s "$here/post.lua" "http://127.0.0.1:$port/$module")
    c1=$(cpu_ticks "$host_pid")
    n=$(awk '/requests in/ {print $1}' <<<"$out")
    if grep -q 'Non-2xx' <<<"$out"; then echo "$name: $(grep 'Non-2xx' <<<"$out")" >&2; fi
    cpu[$col,$name]=$(awk -v c=$((c1 - c0)) -v n="$n" -v t="$tick" 'BEGIN {printf "%.0f", c * 1e6 / t / n}')
    rps[$col,$name]=$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' <<<"$out")
    p99[$col,$name]=$(awk '$1 == "99%" {print $2}' <<<"$out")
  done
  stop_host
}

anchor=
if [[ $skip != *,runtime,* ]] && command -v cobc >/dev/null; then
  anchor=$work/indexed-anchor
  cobc -x -O2 -o "$anchor" "$here/indexed-anchor.cob"
fi

declare -A runtime_out batch_out
for i in "${!builds[@]}"; do
  b=${builds[$i]}
  echo "== build $((i + 1)): $b" >&2
  if [[ $skip != *,http,* ]]; then http_runs "$b" "$i"; fi
  if [[ $skip != *,runtime,* ]]; then
    runtime_out[$i]=$("$b/bench-runtime_compare" --records "$records" ${anchor:+--anchor "$anchor"} --dir "$work/rt-$i")
    rm -rf "$work/rt-$i"
  fi
  if [[ $skip != *,batch,* ]]; then
    out=$( (cd "$b" && ./bench-batch_scale import 10000 && ./bench-batch_scale import 100000) )
    root=$work/big-$i
    "$b/ips-data" --root "$root" demo >/dev/null
    "$b/bench-batch_scale" patients "$root" 100000
    start_host "$b" "$root"
    body="datosh=$(urlencode "$session|EMPRESA|\\CONTROL\\")"
    echo 5 >"/proc/$host_pid/clear_refs" 2>/dev/null || true
    before=$(awk '/^VmHWM/ {print $2}' "/proc/$host_pid/status")
    t=$(curl -s -o "$work/big" -w '%{time_total}' --data-binary "$body" "http://127.0.0.1:$port/patient-search-list")
    peak=$(awk '/^VmHWM/ {print $2}' "/proc/$host_pid/status")
    size=$(stat -c %s "$work/big")
    out+=$'\n'$(printf 'list of 100,000 patients: %.1f MB answer in %.2f s, host peak %.0f MB (%.0f MB before it)' \
      "$(awk -v s="$size" 'BEGIN {print s / 1e6}')" "$t" "$(awk -v k="$peak" 'BEGIN {print k / 1024}')" \
      "$(awk -v k="$before" 'BEGIN {print k / 1024}')")
    stop_host
    rm -rf "$root" "$work/big"
    batch_out[$i]=$out
  fi
done

echo
echo "Figures of a shared machine: CPU microseconds per request are the stable ones; requests/s and p99 move with the load."
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!builds[@]}"; do echo "build $((i + 1)): ${builds[$i]}"; done
if [[ $skip != *,http,* ]]; then
  echo
  printf '%-26s' "HTTP (wrk -t4 -c64 -d$duration)"
  for i in "${!builds[@]}"; do printf ' | %-32s' "build $((i + 1)): CPU-us (x fixed) req/s p99"; done
  printf '\n'
  for entry in "${requests[@]}"; do
    name=${entry%%|*}
    printf '%-26s' "$name"
    for i in "${!builds[@]}"; do
      base=${cpu[$i,fixed page]}
      printf ' | %5s (%5s) %7s %8s' "${cpu[$i,$name]}" \
        "$(awk -v a="${cpu[$i,$name]}" -v b="$base" 'BEGIN {printf "%.1fx", a / b}')" "${rps[$i,$name]}" "${p99[$i,$name]}"
    done
    printf '\n'
  done
fi
for i in "${!builds[@]}"; do
  if [[ -n ${runtime_out[$i]:-} ]]; then
    echo
    echo "build $((i + 1)) $(printf '%s\n' "${runtime_out[$i]}" | head -1)"
    printf '%s\n' "${runtime_out[$i]}" | tail -n +2
  fi
done
for i in "${!builds[@]}"; do
  if [[ -n ${batch_out[$i]:-} ]]; then
    echo
    echo "build $((i + 1)) batch:"
    printf '%s\n' "${batch_out[$i]}"
  fi
done
