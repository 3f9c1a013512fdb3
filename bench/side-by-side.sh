#!/usr/bin/env bash
# Everything the speed of the frame and the record runtime is judged by, side
# by side, for one build folder or several (say the one before a change and
# the one after it: they run one after the other in the same run, on the
# same machine, and their figures stand in adjacent columns).
#
#   HTTP: a host (8 worker threads) on a fresh demo root per build, each
#         request under wrk -t4 -c64: the fixed-page module, the lookups
#         city-code-lookup and patient-record-lookup, patient-full-record, the
#         lists patient-search-list and procedure-catalogue-list, and the save
#         procedure-save (modify); then the fixed page and city-code-lookup
#         again from a client that opens a connection for each request
#         ("Connection: close", bench/post-close.lua: the rows "(close)").
#         Printed: the host's CPU microseconds per request (the stable figure
#         on a shared machine), its ratio to the fixed page of the same round,
#         requests/s, p99 and, where perf can count the host's system calls,
#         its futex calls a request (waits and wakes of a contended lock: a
#         figure that does not drift with the machine's load): medians of
#         --rounds rounds, the builds taking turns in each round.
#         --host-cpus LIST pins the host to those CPUs (taskset).
#   saves: procedure-save (modify) with a procedure of its own for each
#         connection (bench/post-own.lua: each save changes its record, and
#         no two connections wait for one record), at 16 and 64 connections
#         (wrk -tN -cN), on a demo root on the disk of the work folder and on
#         one in a tmpfs (--tmpfs DIR, /dev/shm), a host of 8 worker threads
#         started for each: saves/s, the host's CPU microseconds a save, and,
#         from the host's counts at its stop, the flushes of the journal a
#         save and the transactions a save (where the build says them).
#   runtime: bench-runtime_compare, the record runtime's write, keyed read,
#         read next and rewrite on 100,000 records of 2,000 bytes, beside
#         plain SQLite and, where cobc is installed, the COBOL compiler's
#         indexed files (bench/indexed-anchor.cob), each operation --repeat
#         times (5) taking turns with the anchor.  One measuring program for
#         every build (the last build's bench-runtime_compare, or
#         --runtime-bench PROGRAM), run on each build's own libraries, so
#         that the builds' figures are counted alike; the builds' platform
#         headers must agree.
#   batch: the patient import at 10,000, 30,000 and 100,000 lines, each on a
#         patient file of as many patients (the even lines name one of them,
#         the odd ones a new patient): in process (cost per line, largest
#         journal, records read and written per second beside the runtime's
#         rates) and over HTTP (the host's CPU and the wall time a line); a
#         root of 100,000 lines is some 2 GB: on a small disk --import-lines
#         5000,10000,20000 lays some 400 MB at most), and
#         a list of 100,000 patients over HTTP (the
#         host's peak memory while it answers, resident and anonymous, the
#         answer's size).
#
# usage: bench/side-by-side.sh [--duration 10s] [--rounds 3] [--records 100000]
#                              [--import-lines 10000,30000,100000] [--repeat 5]
#                              [--runtime-bench PROGRAM]
#                              [--skip http,saves,runtime,batch] [--requests MODULE,...]
#                              [--host-cpus LIST] [--tmpfs DIR]
#                              BUILD [BUILD ...]
# --requests: only these of the HTTP requests (by module name), beside the
# fixed page that every ratio is taken to.
# Each BUILD is a build folder of `make bench` (ips-host, ips-data, modules/,
# test-modules/fixed-page.so, bench-*).  Default: build.
set -euo pipefail

duration=10s
rounds=3
records=100000
import_lines=10000,30000,100000
repeat=5
runtime_bench=
skip=,
only=
host_cpus=
tmpfs=/dev/shm
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --duration) duration=$2; shift 2 ;;
    --records) records=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --import-lines) import_lines=$2; shift 2 ;;
    --repeat) repeat=$2; shift 2 ;;
    --runtime-bench) runtime_bench=$2; shift 2 ;;
    --skip) skip=",$2,"; shift 2 ;;
    --requests) only=",$2,"; shift 2 ;;
    --host-cpus) host_cpus=$2; shift 2 ;;
    --tmpfs) tmpfs=$2; shift 2 ;;
    *) sed -n '2,48p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[[ $# -eq 0 ]] && set -- build
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
[[ -n $runtime_bench ]] || runtime_bench=${builds[-1]}/bench-runtime_compare
runtime_bench=$(cd "$(dirname "$runtime_bench")" && pwd)/$(basename "$runtime_bench")
command -v wrk >/dev/null || { echo "wrk is not installed (make bench installs it)" >&2; exit 2; }
session=000000000012345ABCDEFGHIJKLMN

source "$here/bench-lib.sh"
make_work side-by-side

# start_build_host BUILD ROOT: a host of the build on ROOT with its modules
# and the fixed page; sets host_pid and port.
start_build_host() { start_host "$1/ips-host" "$(build_modules "$1")" "$2"; }

# The requests: name, module, datosh.
requests=(
  "fixed page|fixed-page|"
  "city-code-lookup|city-code-lookup|$session|EMPRESA|01|11001|0000"
  "patient-record-lookup|patient-record-lookup|$session|EMPRESA|\\CONTROL\\|1012345678"
  "patient-full-record|patient-full-record|$session|EMPRESA|01|000000079100001"
  "patient-search-list|patient-search-list|$session|EMPRESA|\\CONTROL\\"
  "procedure-catalogue-list|procedure-catalogue-list|$session|EMPRESA|\\CONTROL\\|**|****"
  "procedure-save (modify)|procedure-save|$session|EMPRESA|01|8|871121|RADIOGRAFIA DE TORAX PA O AP Y LATERAL|3|RXTOR|15|1|1|N|N|0001|0|120|A| |N| |0|0|28150502001|800130907|41250500001|43120500001|48050500001|01|02|ADMI|20240115|0830|OPE2|20240302|1116"
  "fixed page (close)|fixed-page|"
  "city-code-lookup (close)|city-code-lookup|$session|EMPRESA|01|11001|0000"
)
# The rows whose client opens a connection for each request; the others
# keep their 64 connections for the whole run.
declare -A closing=(["fixed page (close)"]=1 ["city-code-lookup (close)"]=1)

if [[ -n $only ]]; then
  chosen=()
  for entry in "${requests[@]}"; do
    module=${entry#*|}
    module=${module%%|*}
    if [[ $module == fixed-page || $only == *,$module,* ]]; then chosen+=("$entry"); fi
  done
  requests=("${chosen[@]}")
fi


declare -A cpu rps p99 futex
# Whether perf may count a process's futex calls here.
count_futex=
if command -v perf >/dev/null && perf stat -e syscalls:sys_enter_futex -x, -- true >/dev/null 2>&1; then
  count_futex=1
fi
http_runs() {
  local build=$1 col=$2 round=$3
  local root=$work/root-$col
  if [[ ! -d $root ]]; then "$build/ips-data" --root "$root" demo >/dev/null; fi
  start_build_host "$build" "$root"
  local entry name module datosh body out c0 c1 n check script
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
    local perf_pid=
    if [[ -n $count_futex ]]; then
      perf stat -e syscalls:sys_enter_futex -x, -o "$work/futex" -p "$host_pid" &
      perf_pid=$!
    fi
    c0=$(cpu_ticks "$host_pid")
    script=$here/post.lua
    [[ -n ${closing[$name]:-} ]] && script=$here/post-close.lua
    out=$(WRK_BODY=$body wrk -t4 -c64 -d"$duration" --latency -s "$script" "http://127.0.0.1:$port/$module")
    c1=$(cpu_ticks "$host_pid")
    n=$(awk '/requests in/ {print $1}' <<<"$out")
    if [[ -n $perf_pid ]]; then
      kill -INT "$perf_pid"
      wait "$perf_pid" || true
      futex[$round,$col,$name]=$(awk -F, -v n="$n" '/sys_enter_futex/ {printf "%.2f", $1 / n}' "$work/futex")
    fi
    if grep -q 'Non-2xx' <<<"$out"; then echo "$name: $(grep 'Non-2xx' <<<"$out")" >&2; fi
    if grep -q 'Socket errors' <<<"$out"; then echo "$name: $(grep 'Socket errors' <<<"$out")" >&2; fi
    cpu[$round,$col,$name]=$(awk -v c=$((c1 - c0)) -v n="$n" -v t="$tick" 'BEGIN {printf "%.1f", c * 1e6 / t / n}')
    rps[$round,$col,$name]=$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' <<<"$out")
    p99[$round,$col,$name]=$(awk '$1 == "99%" {v = $2; if (v ~ /us$/) v = v / 1000; else if (v ~ /ms$/) v = v + 0; else if (v ~ /s$/) v = v * 1000; print v}' <<<"$out")
  done
  stop_host
}

# The saves of a procedure of its own a connection: a demo root with the
# procedures 870000 to 870063 (the demo's 871121 under other codes), on the
# disk and in the tmpfs, laid once for each build.
own_head=$(urlencode "$session|EMPRESA|01|8|")
own_tail=$(urlencode "|3|RXTOR|15|1|1|N|N|0001|0|120|A| |N| |0|0|28150502001|800130907|41250500001|43120500001|48050500001|01|02|ADMI|20240115|0830|OPE2|20240302|1116")
own_cups='\\DEMO\DATOS\PROG\DATOS\KQ-ARCHCUPS.DAT'
if [[ $skip != *,saves,* ]]; then
  tmpfs_work=$(mktemp -d "$tmpfs/side-by-side-XXXXXX")
  trap 'if [[ -n $host_pid ]]; then kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null; fi; rm -rf "$work" "$tmpfs_work"' EXIT
fi
lay_own_root() {
  local build=$1 root=$2 entry
  "$build/ips-data" --root "$root" demo >/dev/null
  entry=$("$build/ips-data" --root "$root" dump "$own_cups" ARCHIVO-CUPS | grep '^871121')
  awk -v e="$entry" 'BEGIN {for (i = 0; i < 64; i++) printf "87%04d%s\n", i, substr(e, 7)}' |
    "$build/ips-data" --root "$root" load "$own_cups" ARCHIVO-CUPS
}
declare -A own_rps own_cpu own_flushes own_txns
save_runs() {
  local build=$1 col=$2 round=$3 place root conns out c0 c1 n counts
  for place in disk tmpfs; do
    if [[ $place == disk ]]; then root=$work/own-$col; else root=$tmpfs_work/own-$col; fi
    [[ -d $root ]] || lay_own_root "$build" "$root"
    for conns in 16 64; do
      start_build_host "$build" "$root"
      out=$(curl -s --data-binary "datosh=${own_head}870000%7CPROCEDIMIENTO+PROPIO+A$own_tail" \
        -H 'Content-Type: application/x-www-form-urlencoded' "http://127.0.0.1:$port/procedure-save")
      grep -q 'REGISTRO MODIFICADO' <<<"$out" || { echo "the save of a procedure of its own answered: ${out:0:200}" >&2; exit 1; }
      c0=$(cpu_ticks "$host_pid")
      out=$(OWN_HEAD=$own_head OWN_TAIL=$own_tail wrk -t"$conns" -c"$conns" -d"$duration" -s "$here/post-own.lua" \
        "http://127.0.0.1:$port/procedure-save")
      c1=$(cpu_ticks "$host_pid")
      stop_host
      n=$(awk '/requests in/ {print $1}' <<<"$out")
      grep -q 'refused: 0$' <<<"$out" || echo "saves of their own, $place, $conns: $(grep '^answers' <<<"$out")" >&2
      own_rps[$round,$col,$place,$conns]=$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' <<<"$out")
      own_cpu[$round,$col,$place,$conns]=$(awk -v c=$((c1 - c0)) -v n="$n" -v t="$tick" 'BEGIN {printf "%.1f", c * 1e6 / t / n}')
      counts=$(grep 'commits flushed to disk in' "$work/host.log" | tail -1)
      own_flushes[$round,$col,$place,$conns]=$(sed -n 's/.*commits flushed to disk in \([0-9]*\) flushes.*/\1/p' <<<"$counts" |
        awk -v n="$n" '{printf "%.3f", $1 / n}')
      own_txns[$round,$col,$place,$conns]=$(sed -n 's/.*written in \([0-9]*\) transactions.*/\1/p' <<<"$counts" |
        awk -v n="$n" '{printf "%.3f", $1 / n}')
    done
  done
}

anchor=
if [[ $skip != *,runtime,* ]] && command -v cobc >/dev/null; then
  anchor=$work/indexed-anchor
  cobc -x -O2 -o "$anchor" "$here/indexed-anchor.cob"
fi

# The host's peak memory while one request runs: VmHWM (resident, file
# pages of the mapped files included) from the kernel, and the anonymous
# memory (RssAnon: the heap and the stacks, what the answer itself costs)
# sampled every 10 ms.
peak_anon_kb=0
sample_anon() {
  local pid=$1 v
  peak_anon_kb=0
  while kill -0 "$pid" 2>/dev/null; do
    v=$(awk '/^RssAnon/ {print $2}' "/proc/$host_pid/status" 2>/dev/null || true)
    if ((${v:-0} > peak_anon_kb)); then peak_anon_kb=${v:-0}; fi
    sleep 0.01
  done
}

declare -A runtime_out batch_out
for ((round = 1; round <= rounds; round++)); do
  for i in "${!builds[@]}"; do
    b=${builds[$i]}
    echo "== round $round, build $((i + 1)): $b" >&2
    if [[ $skip != *,http,* ]]; then http_runs "$b" "$i" "$round"; fi
    if [[ $skip != *,saves,* ]]; then save_runs "$b" "$i" "$round"; fi
    if [[ $skip != *,runtime,* ]]; then
      runtime_out[$round,$i]=$(LD_LIBRARY_PATH=$b "$runtime_bench" --records "$records" --repeat "$repeat" \
        ${anchor:+--anchor "$anchor"} --dir "$work/rt-$i")
      rm -rf "$work/rt-$i"
    fi
  done
done
for i in "${!builds[@]}"; do
  b=${builds[$i]}
  if [[ $skip != *,batch,* ]]; then
    echo "== batch, build $((i + 1)): $b" >&2
    out=$( (cd "$b" && for n in ${import_lines//,/ }; do ./bench-batch_scale import "$n" "$n"; done) )
    # The same imports over HTTP: one request to a host on the root, its CPU
    # from the request's start to its answer.
    for n in ${import_lines//,/ }; do
      dir=$(cd "$b" && ./bench-batch_scale import-root "$n" "$n")
      export IPS_TEST_SETTINGS=1 IPS_TEST_CLOCK=20210427080000
      start_build_host "$b" "$dir/root"
      unset IPS_TEST_SETTINGS IPS_TEST_CLOCK
      body="datosh=$(urlencode "EMPRESA|\\CONTROL\\")"
      c0=$(cpu_ticks "$host_pid")
      t=$(curl -s -o "$work/import" -w '%{time_total}' --data-binary "$body" \
        -H 'Content-Type: application/x-www-form-urlencoded' "http://127.0.0.1:$port/patient-csv-import")
      c1=$(cpu_ticks "$host_pid")
      got=$(wc -l <"$work/import")
      if ((got != n + 2)) || grep -q 'ERROR\|statuscode' "$work/import"; then
        echo "import over HTTP, $n lines: $(head -c 300 "$work/import")" >&2
        exit 1
      fi
      out+=$'\n'$(awk -v n="$n" -v t="$t" -v c=$((c1 - c0)) -v k="$tick" \
        'BEGIN {printf "import %d lines on %d patients over HTTP: %.2f s, %.1f us per line, host CPU %.1f us per line", n, n, t, t * 1e6 / n, c * 1e6 / k / n}')
      stop_host
      rm -rf "$dir"
    done
    root=$work/big-$i
    "$b/ips-data" --root "$root" demo >/dev/null
    "$b/bench-batch_scale" patients "$root" 100000
    start_build_host "$b" "$root"
    body="datosh=$(urlencode "$session|EMPRESA|\\CONTROL\\")"
    echo 5 >"/proc/$host_pid/clear_refs" 2>/dev/null || true
    before=$(awk '/^VmHWM/ {print $2}' "/proc/$host_pid/status")
    before_anon=$(awk '/^RssAnon/ {print $2}' "/proc/$host_pid/status")
    curl -s -o "$work/big" -w '%{time_total}' --data-binary "$body" "http://127.0.0.1:$port/patient-search-list" >"$work/big-time" &
    curl_pid=$!
    sample_anon "$curl_pid"
    wait "$curl_pid"
    t=$(cat "$work/big-time")
    peak=$(awk '/^VmHWM/ {print $2}' "/proc/$host_pid/status")
    size=$(stat -c %s "$work/big")
    out+=$'\n'$(printf 'list of 100,000 patients: %.1f MB answer in %.2f s, host peak %.0f MB resident (%.0f MB before it), %.1f MB anonymous (%.1f MB before it)' \
      "$(awk -v s="$size" 'BEGIN {print s / 1e6}')" "$t" "$(awk -v k="$peak" 'BEGIN {print k / 1024}')" \
      "$(awk -v k="$before" 'BEGIN {print k / 1024}')" "$(awk -v k="$peak_anon_kb" 'BEGIN {print k / 1024}')" \
      "$(awk -v k="$before_anon" 'BEGIN {print k / 1024}')")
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
  printf '%-26s' "HTTP (wrk -t4 -c64 -d$duration, medians of $rounds rounds)"
  printf '\n%-26s' ""
  for i in "${!builds[@]}"; do
    printf ' | %-38s' "build $((i + 1)): CPU-us (x fixed) req/s p99-ms"
    [[ -n $count_futex ]] && printf ' %s' "futex/req"
  done
  printf '\n'
  for entry in "${requests[@]}"; do
    name=${entry%%|*}
    printf '%-26s' "$name"
    for i in "${!builds[@]}"; do
      c=() x=() r=() l=() f=()
      for ((round = 1; round <= rounds; round++)); do
        c+=("${cpu[$round,$i,$name]}")
        f+=("${futex[$round,$i,$name]:-0}")
        x+=("$(awk -v a="${cpu[$round,$i,$name]}" -v b="${cpu[$round,$i,fixed page]}" 'BEGIN {printf "%.3f", a / b}')")
        r+=("${rps[$round,$i,$name]}")
        l+=("${p99[$round,$i,$name]}")
      done
      printf ' | %7.1f (%5.2fx) %7.0f %8.2f' "$(median "${c[@]}")" "$(median "${x[@]}")" "$(median "${r[@]}")" \
        "$(median "${l[@]}")"
      [[ -n $count_futex ]] && printf ' %9.2f' "$(median "${f[@]}")"
    done
    printf '\n'
  done
  if ((rounds > 1 || ${#builds[@]} > 1)); then
    echo
    echo "CPU ratio to the fixed page, each round (build 1 / build 2 / ...):"
    for entry in "${requests[@]}"; do
      name=${entry%%|*}
      printf '%-26s' "$name"
      for ((round = 1; round <= rounds; round++)); do
        printf ' '
        for i in "${!builds[@]}"; do
          printf '%s%.2f' "$([[ $i -gt 0 ]] && echo /)" \
            "$(awk -v a="${cpu[$round,$i,$name]}" -v b="${cpu[$round,$i,fixed page]}" 'BEGIN {print a / b}')"
        done
      done
      printf '\n'
    done
  fi
fi
if [[ $skip != *,saves,* ]]; then
  echo
  echo "Saves of a procedure of its own a connection (procedure-save modify, wrk -tN -cN -d$duration), medians of $rounds rounds"
  printf '%-12s' "root, conns"
  for i in "${!builds[@]}"; do printf ' | %-42s' "build $((i + 1)): saves/s CPU-us flushes/save txns/save"; done
  printf '\n'
  for place in disk tmpfs; do
    for conns in 16 64; do
      printf '%-12s' "$place, $conns"
      for i in "${!builds[@]}"; do
        r=() c=() f=() t=()
        for ((round = 1; round <= rounds; round++)); do
          r+=("${own_rps[$round,$i,$place,$conns]}")
          c+=("${own_cpu[$round,$i,$place,$conns]}")
          f+=("${own_flushes[$round,$i,$place,$conns]}")
          [[ -n ${own_txns[$round,$i,$place,$conns]} ]] && t+=("${own_txns[$round,$i,$place,$conns]}")
        done
        printf ' | %7.0f %7.1f %8.3f' "$(median "${r[@]}")" "$(median "${c[@]}")" "$(median "${f[@]}")"
        if ((${#t[@]} > 0)); then printf ' %8.3f       ' "$(median "${t[@]}")"; else printf ' %8s       ' -; fi
      done
      printf '\n'
    done
  done
  echo "each round's saves/s (build 1 / build 2 / ...):"
  for place in disk tmpfs; do
    for conns in 16 64; do
      printf '%-12s' "$place, $conns"
      for ((round = 1; round <= rounds; round++)); do
        printf ' '
        for i in "${!builds[@]}"; do printf '%s%s' "$([[ $i -gt 0 ]] && echo /)" "${own_rps[$round,$i,$place,$conns]}"; done
      done
      printf '\n'
    done
  done
fi
for ((round = 1; round <= rounds; round++)); do
  for i in "${!builds[@]}"; do
    if [[ -n ${runtime_out[$round,$i]:-} ]]; then
      echo
      echo "round $round, build $((i + 1)) $(printf '%s\n' "${runtime_out[$round,$i]}" | head -1)"
      printf '%s\n' "${runtime_out[$round,$i]}" | tail -n +2
    fi
  done
done
for i in "${!builds[@]}"; do
  if [[ -n ${batch_out[$i]:-} ]]; then
    echo
    echo "build $((i + 1)) batch:"
    printf '%s\n' "${batch_out[$i]}"
  fi
done
