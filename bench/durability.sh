#!/usr/bin/env bash
# What the flush of every save before its answer costs: the save of the
# side-by-side run (procedure-save, modify) under wrk -t4 -c64 on a host of
# 8 worker threads, with the setting durability "flushed" and "process"
# taking turns in each round, on a demo root in the system's temp folder
# (a real disk, where a flush costs what it costs), and the patient import
# (bench-batch_scale import) with each.
#
# Printed per setting: requests/s, p50 and p99 (medians of --rounds rounds),
# flushes per save (the host's count at its stop over wrk's requests), the
# ratio of the saves/s to the fixed page's requests/s of the same round
# (the anchor: the host without files), the host's CPU microseconds per
# save, and the import's microseconds per line; with the load average, since the machine may be shared.
#
# usage: bench/durability.sh [--duration 10s] [--rounds 3] [--import-lines 10000] [BUILD]
set -euo pipefail

duration=10s
rounds=3
import_lines=10000
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --duration) duration=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --import-lines) import_lines=$2; shift 2 ;;
    *) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
command -v wrk >/dev/null || { echo "wrk is not installed (make bench installs it)" >&2; exit 2; }
session=000000000012345ABCDEFGHIJKLMN
save="$session|EMPRESA|01|8|871121|RADIOGRAFIA DE TORAX PA O AP Y LATERAL|3|RXTOR|15|1|1|N|N|0001|0|120|A| |N| |0|0|28150502001|800130907|41250500001|43120500001|48050500001|01|02|ADMI|20240115|0830|OPE2|20240302|1116"

source "$here/bench-lib.sh"
make_work durability
ms() { awk -v v="$1" 'BEGIN {if (v ~ /us$/) v = v / 1000; else if (v ~ /ms$/) v = v + 0; else if (v ~ /s$/) v = v * 1000; print v}'; }

mods=$(build_modules "$build")

declare -A rps p50 p99 per_save anchor cpu
body="datosh=$(urlencode "$save")"
for ((round = 1; round <= rounds; round++)); do
  for mode in flushed process; do
    echo "== round $round, durability $mode" >&2
    root=$work/root-$mode
    [[ -d $root ]] || "$build/ips-data" --root "$root" demo >/dev/null
    start_host "$build/ips-host" "$mods" "$root" IPS_DURABILITY="$mode"
    out=$(WRK_BODY= wrk -t4 -c64 -d"$duration" -s "$here/post.lua" "http://127.0.0.1:$port/fixed-page")
    anchor[$round,$mode]=$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' <<<"$out")
    check=$(curl -s --data-binary "$body" "http://127.0.0.1:$port/procedure-save")
    grep -q 'REGISTRO MODIFICADO' <<<"$check" || { echo "the save answered: ${check:0:200}" >&2; exit 1; }
    c0=$(cpu_ticks "$host_pid")
    out=$(WRK_BODY=$body wrk -t4 -c64 -d"$duration" --latency -s "$here/post.lua" "http://127.0.0.1:$port/procedure-save")
    c1=$(cpu_ticks "$host_pid")
    stop_host
    if grep -q 'Non-2xx' <<<"$out"; then echo "$mode: $(grep 'Non-2xx' <<<"$out")" >&2; fi
    n=$(awk '/requests in/ {print $1}' <<<"$out")
    rps[$round,$mode]=$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' <<<"$out")
    p50[$round,$mode]=$(ms "$(awk '$1 == "50%" {print $2}' <<<"$out")")
    p99[$round,$mode]=$(ms "$(awk '$1 == "99%" {print $2}' <<<"$out")")
    flushes=$(sed -n 's/.*commits flushed to disk in \([0-9]*\) flushes.*/\1/p' "$work/host.log" | tail -1)
    cpu[$round,$mode]=$(awk -v c=$((c1 - c0)) -v n="$n" -v t="$tick" 'BEGIN {printf "%.1f", c * 1e6 / t / n}')
    per_save[$round,$mode]=$(awk -v f="${flushes:-0}" -v n="$n" 'BEGIN {printf "%.3f", f / n}')
  done
done

declare -A import_us import_flushes
[[ -x $build/bench-batch_scale ]] || { echo "no bench-batch_scale in $build: the import is left out" >&2; import_lines=0; }
for ((round = 1; round <= rounds && import_lines > 0; round++)); do
  for mode in flushed process; do
    line=$(cd "$build" && IPS_DURABILITY=$mode ./bench-batch_scale import "$import_lines")
    import_us[$round,$mode]=$(sed -n 's/.* s, \([0-9.]*\) us per line.*/\1/p' <<<"$line")
    import_flushes[$round,$mode]=$(sed -n 's/.*, \([0-9]*\) flushes$/\1/p' <<<"$line")
  done
done

echo
echo "Saves (procedure-save modify, wrk -t4 -c64 -d$duration, host of 8 threads), medians of $rounds rounds"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %10s %10s %9s %9s %13s %12s %12s %15s\n' durability "saves/s" "x fixed" "p50-ms" "p99-ms" "flushes/save" "CPU-us/save" "import us/l" "import flushes"
for mode in flushed process; do
  r=() a=() x=() l5=() l9=() f=() u=() uf=() cp=()
  for ((round = 1; round <= rounds; round++)); do
    r+=("${rps[$round,$mode]}")
    x+=("$(awk -v s="${rps[$round,$mode]}" -v a="${anchor[$round,$mode]}" 'BEGIN {printf "%.3f", s / a}')")
    l5+=("${p50[$round,$mode]}")
    l9+=("${p99[$round,$mode]}")
    f+=("${per_save[$round,$mode]}")
    cp+=("${cpu[$round,$mode]}")
    u+=("${import_us[$round,$mode]:-0}")
    uf+=("${import_flushes[$round,$mode]:-0}")
  done
  printf '%-10s %10.0f %10.3f %9.2f %9.2f %13.3f %12.1f %12.1f %15.0f\n' "$mode" "$(median "${r[@]}")" \
    "$(median "${x[@]}")" "$(median "${l5[@]}")" "$(median "${l9[@]}")" "$(median "${f[@]}")" "$(median "${cp[@]}")" \
    "$(median "${u[@]}")" "$(median "${uf[@]}")"
done
echo
echo "each round (flushed / process): saves/s, p99-ms, import us per line"
for ((round = 1; round <= rounds; round++)); do
  echo "round $round: ${rps[$round,flushed]} / ${rps[$round,process]}  ${p99[$round,flushed]} / ${p99[$round,process]}  ${import_us[$round,flushed]:-} / ${import_us[$round,process]:-}"
done
