#!/usr/bin/env bash
# Clerks saving over HTTP, for several builds side by side in one run (the
# builds take turns, round after round, each on a root of its own laid by
# its own ips-data: the demo root, invoices of the clerks, and the tariff
# "01" of --entries entries of every service group).
#
#   receipts: cash receipts (bench/receipts.lua) under wrk at 64 clients,
#         each on invoices of its own, and procedure-save (modify) at the
#         same 64 clients on the same host: requests/s of each and their
#         ratio, the host's CPU a request.
#   beside: cash receipts at 32 clients, and beside them at 32 clients
#         once procedure-save (modify) sent again and again with what its
#         record holds (it writes nothing, and its answer waits for the
#         flush of the receipts' commits it may have read), once the lookup
#         city-code-lookup (it waits for none): requests/s and the median
#         and p99 answer times of each, the receipts' requests/s beside.
#   raise: --clerks clerks (16) posting cash receipts, two clerks on each
#         set of invoices, while one request raises the tariff "01" of
#         --entries entries (32,000, some 75 MB in one commit) over every
#         group: the clerks' longest wait (wrk's slowest answer), their
#         refusals and those that end "51", and the raise's own time.
#   lookups: --savers clerks (8) saving with procedure-save (modify) again
#         and again, each save changing the procedure's description (two
#         texts taking turns, bench/post-turns.lua), and 40 connections
#         sending city-code-lookup, while one
#         request raises the tariff "04" of --raise-entries entries
#         (200,000: a commit of some 450 MB), at 64 threads (a place for
#         every request), once with short runs
#         (short-run-ms as its default) and once with every module on a
#         worker (short-run-ms = 0): the lookups' median, p99 and longest
#         answer time from a second before the raise to a second after it,
#         the saves' longest, and the raise's own time.  The tariff is laid
#         only where this part runs.
#   load: the same clerks while `ips-data load` writes --load-records
#         (100,000) tariff entries into a file of their own beside the host.
#   memory: the raise of a tariff of 10,000 entries alone: the host's peak
#         resident memory (VmHWM) and anonymous memory (RssAnon, sampled
#         every 10 ms) over what it held before.
#   reader: --held-clerks clerks (32) posting cash receipts, each on
#         invoices of its own, while another program holds a read of the
#         store begun a second after the clerks and held --hold seconds (20):
#         with --held-by shell a transaction of the sqlite3 shell, with
#         --held-by dump an `ips-data dump` of the tariffs (some 11,000
#         entries and more) whose output waits unread, the clerks going on until
#         the journal is back within its bound and a second more: the
#         clerks' longest wait, their answers and refusals, the journal's
#         size as the read ends and the time it takes to be back.
#
# usage: bench/clerk-waits-side-by-side.sh [--duration 10s] [--rounds 2] [--entries 32000]
#                                          [--load-records 100000] [--clerks 16] [--held-clerks 32]
#                                          [--hold 20] [--held-by shell|dump]
#                                          [--savers 8] [--raise-entries 200000]
#                                          [--skip receipts,beside,raise,lookups,load,memory,reader]
#                                          BUILD [BUILD ...]
# Each BUILD is a build folder with ips-host, ips-data and modules/ (the
# modules cash-receipt-posting, procedure-save, tariff-increase-apply and
# city-code-lookup).
set -euo pipefail

duration=10s
rounds=2
entries=32000
load_records=100000
clerks=16
held_clerks=32
hold=20
held_by=shell
invoices=64
savers=8
raise_entries=200000
skip=,
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --duration) duration=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --entries) entries=$2; shift 2 ;;
    --load-records) load_records=$2; shift 2 ;;
    --clerks) clerks=$2; shift 2 ;;
    --held-clerks) held_clerks=$2; shift 2 ;;
    --hold) hold=$2; shift 2 ;;
    --held-by) held_by=$2; shift 2 ;;
    --skip) skip=",$2,"; shift 2 ;;
    --savers) savers=$2; shift 2 ;;
    --raise-entries) raise_entries=$2; shift 2 ;;
    *) sed -n '2,57p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[[ $# -gt 0 ]] || { sed -n '2,57p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
command -v wrk >/dev/null || { echo "wrk is not installed (make bench installs it)" >&2; exit 2; }
[[ $skip == *,reader,* || $held_by == dump ]] || command -v sqlite3 >/dev/null ||
  { echo "the sqlite3 shell is not installed (make bench installs it), or --skip reader" >&2; exit 2; }
session=000000000012345ABCDEFGHIJKLMN
control='\\DEMO\DATOS\EMPRESA\CONTROL\'

source "$here/bench-lib.sh"
make_work clerk-waits

# The modules every part calls, in a folder of their own.
modules_of() {
  local mods=$work/modules-$1
  if [[ ! -d $mods ]]; then
    mkdir -p "$mods"
    for m in cash-receipt-posting procedure-save tariff-increase-apply city-code-lookup; do ln -sf "$2/modules/$m.so" "$mods/"; done
  fi
  printf '%s' "$mods"
}

# lay_root BUILD ROOT: the demo root, $invoices invoices for each of 64
# clerks (the demo's invoice P000917 under the keys P1CCCKK: a header's
# payment table takes 50 receipts, so that a clerk's receipts of a run
# never fill it), the tariff "01" of
# $entries entries of 16 groups (the demo's entry 013871121, fixed value,
# under other service codes and descriptions) and the tariff "03" of 10,000.
lay_root() {
  local b=$1 root=$2
  "$b/ips-data" --root "$root" demo >/dev/null
  local header
  header=$("$b/ips-data" --root "$root" dump "${control}KQ-NUMER.DAT" ARCHIVO-NUMERACION 2>/dev/null | grep '^P000917')
  awk -v h="$header" -v n="$invoices" 'BEGIN {for (c = 0; c < 64; c++) for (k = 0; k < n; k++) printf "P1%03d%02d%s\n", c, k, substr(h, 8)}' |
    "$b/ips-data" --root "$root" load "${control}KQ-NUMER.DAT" ARCHIVO-NUMERACION 2>/dev/null
  # Receipt lots Q0..QZ, one a run of clerks, as the demo's lot CJ.
  local lot
  lot=$("$b/ips-data" --root "$root" dump "${control}KQ-ARCHLOTE.DAT" ARCHIVO-LOTES 2>/dev/null | grep '^CJ')
  awk -v l="$lot" 'BEGIN {s = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"; for (k = 1; k <= 36; k++) printf "Q%s%s\n", substr(s, k, 1), substr(l, 3)}' |
    "$b/ips-data" --root "$root" load "${control}KQ-ARCHLOTE.DAT" ARCHIVO-LOTES 2>/dev/null
  "$b/ips-data" --root "$root" dump "${control}KQ-TABLA.DAT" ARCHIVO-TABLAS 2>/dev/null | grep '^013871121' >"$work/entry"
  tariff_lines 01 "$entries" | "$b/ips-data" --root "$root" load "${control}KQ-TABLA.DAT" ARCHIVO-TABLAS 2>/dev/null
  tariff_lines 03 10000 | "$b/ips-data" --root "$root" load "${control}KQ-TABLA.DAT" ARCHIVO-TABLAS 2>/dev/null
  if [[ $skip != *,lookups,* ]]; then
    tariff_lines 04 "$raise_entries" | "$b/ips-data" --root "$root" load "${control}KQ-TABLA.DAT" ARCHIVO-TABLAS 2>/dev/null
  fi
}
# wrk_max_ms FILE: the longest answer of wrk's output in FILE, in ms.
wrk_max_ms() {
  awk '$1 == "Latency" {v = $4; if (v ~ /us$/) v = v / 1000; else if (v ~ /ms$/) v = v + 0; else if (v ~ /s$/) v = v * 1000; printf "%.1f", v; exit}' "$1"
}

# tariff_lines CODE N: N entries of the tariff CODE, in 16 service groups.
tariff_lines() {
  awk -v code="$1" -v n="$2" -v e="$(cat "$work/entry")" 'BEGIN {
    for (i = 0; i < n; i++)
      printf "%s3%02d%010d%-30s%s\n", code, 1 + i % 16, i, "SERVICIO " i, substr(e, 46)
  }'
}

export RECEIPT_DATOSH_TAIL
RECEIPT_DATOSH_TAIL=$(urlencode "|BNCH||||240315||")

save_datosh="$session|EMPRESA|01|8|871121|RADIOGRAFIA DE TORAX PA O AP Y LATERAL|3|RXTOR|15|1|1|N|N|0001|0|120|A| |N| |0|0|28150502001|800130907|41250500001|43120500001|48050500001|01|02|ADMI|20240115|0830|OPE2|20240302|1116"

# wrk_clerks N DURATION SHARE OUT: N clerks posting receipts for DURATION,
# SHARE clerks on each set of invoices, their receipts in the lot $lot
# (next_lot: one a run, since the vouchers of a lot are numbered anew).
# Run in a subshell of its own: it becomes wrk.
runs=0
next_lot() {
  local lots=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ
  lot=Q${lots:runs % 36:1}
  runs=$((runs + 1))
}
wrk_clerks() {
  RECEIPT_SHARE=$3 RECEIPT_INVOICES=$invoices RECEIPT_DATOSH_HEAD=$(urlencode "$session|EMPRESA|\\CONTROL\\|7|$lot|||||||") \
    exec wrk -t"$1" -c"$1" -d"$2" --timeout 60s -s "$here/receipts.lua" "http://127.0.0.1:$port/cash-receipt-posting" >"$4"
}
field() { sed -n "s/.*$1: \([0-9.]*\).*/\1/p" "$2" | head -1; }
# latency_ms PERCENT FILE: that percentile of wrk --latency's output, in ms.
latency_ms() {
  awk -v p="$1%" '$1 == p {v = $2; if (v ~ /us$/) v = v / 1000; else if (v ~ /ms$/) v = v + 0; else if (v ~ /s$/) v = v * 1000; printf "%.2f", v}' "$2"
}
# clerk_figures PART: the clerks' figures of the wrk run in $work/w (their
# longest wait, refusals, those that end "51", answers) kept as PART's of
# the round and build, and their first refusal told.
clerk_figures() {
  local part=$1
  out[$round,$i,${part}_max]=$(field max-ms "$work/w")
  out[$round,$i,${part}_refused]=$(field refused "$work/w")
  out[$round,$i,${part}_51]=$(field status51 "$work/w")
  out[$round,$i,${part}_answers]=$(field answers "$work/w")
  grep -q '^first refusal' "$work/w" && sed -n "s/^first refusal: /$part, first refusal: /p" "$work/w" >&2
  return 0
}

declare -A out
raise_body="datosh=$(urlencode "$session|EMPRESA|01|01|**|0500|0000")"

for ((round = 1; round <= rounds; round++)); do
  for i in "${!builds[@]}"; do
    b=${builds[$i]}
    echo "== round $round, build $((i + 1)): $b" >&2
    root=$work/root-$i
    [[ -d $root ]] || lay_root "$b" "$root"
    start_host "$b/ips-host" "$(modules_of "$i" "$b")" "$root"
    if [[ $skip != *,receipts,* ]]; then
      c0=$(cpu_ticks "$host_pid")
      next_lot
      (wrk_clerks 64 "$duration" 1 "$work/r")
      c1=$(cpu_ticks "$host_pid")
      n=$(field answers "$work/r")
      out[$round,$i,receipts]=$(awk -v n="$n" '/^Requests\/sec:/ {printf "%.0f", $2}' "$work/r")
      out[$round,$i,receipts_cpu]=$(awk -v c=$((c1 - c0)) -v n="$n" -v t="$tick" 'BEGIN {printf "%.0f", c * 1e6 / t / n}')
      out[$round,$i,receipts_refused]=$(field refused "$work/r")
      c0=$(cpu_ticks "$host_pid")
      s=$(WRK_BODY="datosh=$(urlencode "$save_datosh")" wrk -t64 -c64 -d"$duration" -s "$here/post.lua" \
        "http://127.0.0.1:$port/procedure-save")
      c1=$(cpu_ticks "$host_pid")
      n=$(awk '/requests in/ {print $1}' <<<"$s")
      out[$round,$i,save]=$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' <<<"$s")
      out[$round,$i,save_cpu]=$(awk -v c=$((c1 - c0)) -v n="$n" -v t="$tick" 'BEGIN {printf "%.0f", c * 1e6 / t / n}')
    fi
    if [[ $skip != *,beside,* ]]; then
      lookup_body="datosh=$(urlencode "$session|EMPRESA|01|11001|0000")"
      for part in repeat lookup; do
        next_lot
        (wrk_clerks 32 "$duration" 1 "$work/r") &
        wrk_pid=$!
        if [[ $part == repeat ]]; then
          WRK_BODY="datosh=$(urlencode "$save_datosh")" wrk -t32 -c32 -d"$duration" --latency -s "$here/post.lua" \
            "http://127.0.0.1:$port/procedure-save" >"$work/b"
        else
          WRK_BODY=$lookup_body wrk -t32 -c32 -d"$duration" --latency -s "$here/post.lua" \
            "http://127.0.0.1:$port/city-code-lookup" >"$work/b"
        fi
        wait "$wrk_pid" || true
        out[$round,$i,${part}]=$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' "$work/b")
        out[$round,$i,${part}_p50]=$(latency_ms 50 "$work/b")
        out[$round,$i,${part}_p99]=$(latency_ms 99 "$work/b")
        out[$round,$i,${part}_receipts]=$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' "$work/r")
        grep -q 'Non-2xx' "$work/b" && echo "$part beside the receipts: $(grep 'Non-2xx' "$work/b")" >&2
      done
    fi
    if [[ $skip != *,raise,* ]]; then
      # The clerks from a second before the raise until a second after it.
      next_lot
      wrk_clerks "$clerks" 600s 2 "$work/w" &
      wrk_pid=$!
      sleep 1
      t=$(curl -s -o "$work/raise" -w '%{time_total}' --data-binary "$raise_body" "http://127.0.0.1:$port/tariff-increase-apply")
      sleep 1
      kill -INT "$wrk_pid" 2>/dev/null || true
      wait "$wrk_pid" || true
      got=$(grep -c '"ESTADO"' "$work/raise" || true)
      ((got >= entries)) || { echo "the raise answered: $(head -c 300 "$work/raise")" >&2; exit 1; }
      out[$round,$i,raise_s]=$t
      clerk_figures raise
    fi
    if [[ $skip != *,lookups,* ]]; then
      # Once as the host is, once with every module on a worker; the saves
      # and the lookups from a second before the raise to a second after.
      lookup_body="datosh=$(urlencode "$session|EMPRESA|01|11001|0000")"
      body="datosh=$(urlencode "$session|EMPRESA|01|04|**|0500|0000")"
      for how in short workers; do
        stop_host
        if [[ $how == workers ]]; then
          start_host "$b/ips-host" "$(modules_of "$i" "$b")" "$root" IPS_THREADS=64 IPS_SHORT_RUN_MS=0
        else
          start_host "$b/ips-host" "$(modules_of "$i" "$b")" "$root" IPS_THREADS=64
        fi
        WRK_BODY="datosh=$(urlencode "$save_datosh")" WRK_BODY2="datosh=$(urlencode "${save_datosh/PA O AP/AP O PA}")" \
          wrk -t"$savers" -c"$savers" -d600s --latency --timeout 60s -s "$here/post-turns.lua" \
          "http://127.0.0.1:$port/procedure-save" >"$work/s" &
        saves_pid=$!
        WRK_BODY=$lookup_body wrk -t8 -c40 -d600s --latency --timeout 60s -s "$here/post.lua" \
          "http://127.0.0.1:$port/city-code-lookup" >"$work/l" &
        lookups_pid=$!
        sleep 1
        t=$(curl -s -o "$work/raise" -w '%{time_total}' --data-binary "$body" "http://127.0.0.1:$port/tariff-increase-apply")
        sleep 1
        kill -INT "$saves_pid" "$lookups_pid" 2>/dev/null || true
        wait "$saves_pid" "$lookups_pid" || true
        got=$(grep -c '"ESTADO"' "$work/raise" || true)
        ((got >= raise_entries)) || { echo "the raise answered: $(head -c 300 "$work/raise")" >&2; exit 1; }
        out[$round,$i,lk_${how}_raise]=$t
        out[$round,$i,lk_${how}_p50]=$(latency_ms 50 "$work/l")
        out[$round,$i,lk_${how}_p99]=$(latency_ms 99 "$work/l")
        out[$round,$i,lk_${how}_max]=$(wrk_max_ms "$work/l")
        out[$round,$i,lk_${how}_saves_max]=$(wrk_max_ms "$work/s")
        grep -q 'Non-2xx' "$work/l" "$work/s" && echo "lookups beside the raise: $(grep -h 'Non-2xx' "$work/l" "$work/s")" >&2
      done
      stop_host
      start_host "$b/ips-host" "$(modules_of "$i" "$b")" "$root"
    fi
    if [[ $skip != *,load,* ]]; then
      tariff_lines 02 "$load_records" >"$work/load-lines"
      next_lot
      wrk_clerks "$clerks" 600s 2 "$work/w" &
      wrk_pid=$!
      sleep 1
      t0=$(date +%s.%N)
      "$b/ips-data" --root "$root" load "${control}KQ-LOAD$round.DAT" ARCHIVO-TABLAS <"$work/load-lines" 2>/dev/null
      t1=$(date +%s.%N)
      sleep 1
      kill -INT "$wrk_pid" 2>/dev/null || true
      wait "$wrk_pid" || true
      rm -f "$work/load-lines"
      out[$round,$i,load_s]=$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.2f", b - a}')
      clerk_figures load
    fi
    if [[ $skip != *,memory,* ]]; then
      body="datosh=$(urlencode "$session|EMPRESA|01|03|**|0500|0000")"
      echo 5 >"/proc/$host_pid/clear_refs" 2>/dev/null || true
      before=$(awk '/^VmHWM/ {print $2}' "/proc/$host_pid/status")
      before_anon=$(awk '/^RssAnon/ {print $2}' "/proc/$host_pid/status")
      curl -s -o "$work/raise" --data-binary "$body" "http://127.0.0.1:$port/tariff-increase-apply" &
      curl_pid=$!
      peak_anon=0
      while kill -0 "$curl_pid" 2>/dev/null; do
        v=$(awk '/^RssAnon/ {print $2}' "/proc/$host_pid/status" 2>/dev/null || true)
        ((${v:-0} > peak_anon)) && peak_anon=$v
        sleep 0.01
      done
      wait "$curl_pid" || true
      peak=$(awk '/^VmHWM/ {print $2}' "/proc/$host_pid/status")
      out[$round,$i,mem_hwm]=$(((peak - before) / 1024))
      out[$round,$i,mem_anon]=$(((peak_anon - before_anon) / 1024))
    fi
    if [[ $skip != *,reader,* ]]; then
      next_lot
      wrk_clerks "$held_clerks" 600s 1 "$work/w" &
      wrk_pid=$!
      sleep 1
      if [[ $held_by == dump ]]; then
        "$b/ips-data" --root "$root" dump "${control}KQ-TABLA.DAT" ARCHIVO-TABLAS 2>/dev/null |
          { sleep "$hold"; stat -c %s "$root/.ips-store-wal" >"$work/held-wal"; cat >/dev/null; }
      else
        { echo "BEGIN; SELECT count(*) FROM ips_records;"; sleep "$hold"; stat -c %s "$root/.ips-store-wal" >"$work/held-wal"; echo "COMMIT;"; } |
          sqlite3 -readonly "$root/.ips-store" >/dev/null
      fi
      # The clerks go on until the journal is back within its 64 MB (a
      # minute at most), and a second more.
      t0=$(date +%s.%N)
      for _ in $(seq 600); do
        (($(stat -c %s "$root/.ips-store-wal") <= 64 << 20)) && break
        sleep 0.1
      done
      t1=$(date +%s.%N)
      sleep 1
      kill -INT "$wrk_pid" 2>/dev/null || true
      wait "$wrk_pid" || true
      out[$round,$i,held_wal]=$(($(cat "$work/held-wal") / 1048576))
      out[$round,$i,back_s]=$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", b - a}')
      clerk_figures held
    fi
    stop_host
  done
done

echo
echo "Figures of a shared machine; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!builds[@]}"; do echo "build $((i + 1)): ${builds[$i]}"; done
row() {  # row LABEL KEY FORMAT
  printf '%-44s' "$1"
  for i in "${!builds[@]}"; do
    local vals=() r
    for ((r = 1; r <= rounds; r++)); do vals+=("${out[$r,$i,$2]:-nan}"); done
    printf ' | %-22s' "$(printf '%s ' "${vals[@]}")"
  done
  printf '\n'
}
printf '%-44s' "(each round's figure)"
for i in "${!builds[@]}"; do printf ' | %-22s' "build $((i + 1))"; done
printf '\n'
if [[ $skip != *,receipts,* ]]; then
  row "receipts at 64 clients, req/s" receipts
  row "  host CPU-us a receipt" receipts_cpu
  row "  refused" receipts_refused
  row "procedure-save at 64 clients, req/s" save
  row "  host CPU-us a save" save_cpu
  for ((r = 1; r <= rounds; r++)); do
    for i in "${!builds[@]}"; do
      out[$r,$i,ratio]=$(awk -v a="${out[$r,$i,receipts]}" -v b="${out[$r,$i,save]}" 'BEGIN {printf "%.2f", a / b}')
    done
  done
  row "receipts / saves" ratio
fi
if [[ $skip != *,beside,* ]]; then
  row "save sent again beside receipts, 32+32, req/s" repeat
  row "  p50 ms" repeat_p50
  row "  p99 ms" repeat_p99
  row "  receipts beside it, req/s" repeat_receipts
  row "lookup beside receipts, 32+32, req/s" lookup
  row "  p50 ms" lookup_p50
  row "  p99 ms" lookup_p99
  row "  receipts beside it, req/s" lookup_receipts
fi
if [[ $skip != *,raise,* ]]; then
  row "raise of $entries entries, s" raise_s
  row "  $clerks clerks: longest wait, ms" raise_max
  row "  answers" raise_answers
  row "  refused (of which \"51\")" raise_refused
  row "  \"51\"" raise_51
fi
if [[ $skip != *,lookups,* ]]; then
  for how in short workers; do
    [[ $how == short ]] && label="short runs" || label="every module on a worker"
    row "lookups beside $savers saves and a raise of $raise_entries entries, $label: raise, s" lk_${how}_raise
    row "  lookups p50 ms" lk_${how}_p50
    row "  lookups p99 ms" lk_${how}_p99
    row "  lookups longest ms" lk_${how}_max
    row "  saves longest ms" lk_${how}_saves_max
  done
fi
if [[ $skip != *,load,* ]]; then
  row "load of $load_records records, s" load_s
  row "  $clerks clerks: longest wait, ms" load_max
  row "  answers" load_answers
  row "  refused" load_refused
  row "  \"51\"" load_51
fi
if [[ $skip != *,reader,* ]]; then
  row "$held_clerks clerks beside a read ($held_by) held ${hold} s: longest wait, ms" held_max
  row "  answers" held_answers
  row "  refused" held_refused
  row "  journal as the read ends, MB" held_wal
  row "  journal back within 64 MB after it, s" back_s
fi
if [[ $skip != *,memory,* ]]; then
  row "raise of 10,000 entries: peak resident MB+" mem_hwm
  row "  peak anonymous MB+" mem_anon
fi
