#!/usr/bin/env bash
# Clerks of a grown root beside an operator's long read of it, for several
# builds side by side in one run (the builds take turns, round after round,
# on one root laid once by the first build's ips-data).
#
# The root: the demo, --patients patients (1,000,000) in the patient file
# (the demo's first patient under other codes and surnames), 16 clerks'
# invoices (2,500 each, the demo's P000917), their receipt lots and their
# patients.  Each build's host (16 worker threads, as deployed) serves it
# in turn; for each of the parts below, 16 clerks go on for --seconds (8)
# under two wrk of 8 clerks each (bench/mixed.lua, each on a receipt lot of
# its own, two clerks on each set of invoices and on each patient): each
# clerk goes round city-code-lookup and patient-record-lookup twice,
# patient-full-record, patient-record-save (modify, the clerk's patient) and
# a cash receipt (two lines, one a payment on an invoice of the clerk's).
# From a second on, for --read seconds (6):
#   alone:  nothing more;
#   dump:   `ips-data dump` of the patient file into a pipe read at once
#           (stopped at the end of its time);
#   list:   `ips-data list` of every file, one after another (the one
#           under way stopped at the end of its time);
#   backup: `ips-data backup` of the root (stopped at the end of its time,
#           its unfinished copy removed).
# It prints for each part and build the clerks' p99 and longest wait (the
# two wrk, the worse of the two), their answers and refusals, what the read
# read (MB and MB/s; lists made), and the journal's size as the part ends.
#
# usage: bench/grown-root-readers.sh [--patients 1000000] [--rounds 2] [--seconds 8] [--read 6]
#                                    [--data DIR] [--parts alone,dump,list,backup] BUILD [BUILD ...]
# --data DIR: the root is laid (or found, when an earlier run laid it) at
# DIR/root and kept after the run (some 12 GB of disk a million patients);
# without it, in a temp folder removed at the end.  Each BUILD is a build
# folder with ips-host, ips-data and modules/.
set -euo pipefail

patients=1000000
rounds=2
seconds=8
read_s=6
data_dir=
parts=alone,dump,list,backup
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --patients) patients=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --read) read_s=$2; shift 2 ;;
    --data) data_dir=$2; shift 2 ;;
    --parts) parts=$2; shift 2 ;;
    *) sed -n '2,34p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[[ $# -gt 0 ]] || { sed -n '2,34p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
command -v wrk >/dev/null || { echo "wrk is not installed (make bench installs it)" >&2; exit 2; }
session=000000000012345ABCDEFGHIJKLMN
control='\\DEMO\DATOS\EMPRESA\CONTROL\'
patient_file="${control}KQ-PACIE.DAT"
invoices=2500
IFS=, read -r -a part_list <<<"$parts"

source "$here/bench-lib.sh"
make_work grown-root
reader_pid=
trap 'for p in $reader_pid ${wrk_pids:-}; do kill "$p" 2>/dev/null; done
      if [[ -n $host_pid ]]; then kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
if [[ -n $data_dir ]]; then
  mkdir -p "$data_dir"
  root=$(cd "$data_dir" && pwd)/root
else
  root=$work/root
fi

# ---------------------------------------------------------------- the root
lay_root() {
  local b=${builds[0]}
  data() { "$b/ips-data" --root "$root" "$@" 2>/dev/null; }
  rm -rf "$root"
  echo "== laying the root at $root ($patients patients)" >&2
  local t0=$SECONDS
  data demo >/dev/null
  # The clerks' invoices P1CKKKK (clerk C's invoice KKKK) as the demo's P000917.
  local header lot entry
  header=$(data dump "${control}KQ-NUMER.DAT" ARCHIVO-NUMERACION | grep '^P000917')
  awk -v h="$header" -v n="$invoices" 'BEGIN {for (i = 0; i < 8; i++) for (k = 0; k < n; k++) printf "P1%d%04d%s\n", i, k, substr(h, 8)}' |
    data load "${control}KQ-NUMER.DAT" ARCHIVO-NUMERACION
  # Receipt lots Q0..ZZ, as the demo's CJ: one a wrk of a part, never one
  # used before on this root (a receipt sent again changes nothing).
  lot=$(data dump "${control}KQ-ARCHLOTE.DAT" ARCHIVO-LOTES | grep '^CJ')
  awk -v l="$lot" 'BEGIN {s = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"; for (q = 1; q <= 10; q++) for (k = 1; k <= 36; k++)
    printf "%s%s%s\n", substr("QRSTUVWXYZ", q, 1), substr(s, k, 1), substr(l, 3)}' |
    data load "${control}KQ-ARCHLOTE.DAT" ARCHIVO-LOTES
  echo 0 >"$root.lots"
  # The patients: the demo's first one under the codes 80000000 on, with
  # surnames of 50,000 kinds, and the clerks' own MEMPAC0..7.
  entry=$(data dump "$patient_file" ARCHIVO-PACIENTES | grep '^1012345678 ' | sed 's/ *$//')
  awk -v e="$entry" -v n="$patients" 'BEGIN {
    for (c = 0; c < 8; c++) printf "%-15s%s\n", "MEMPAC" c, substr(e, 16)
    for (i = 0; i < n; i++) {
      code = sprintf("%-15d", 80000000 + i)
      printf "%s%s%-15s%s%s%s\n", code, substr(e, 16, 3), "APELLIDO" (i * 7919) % 50000, substr(e, 34, 76), code, substr(e, 126)
    }
  }' | data load "$patient_file" ARCHIVO-PACIENTES
  echo "$patients" >"$root.laid"
  echo "== laid in $((SECONDS - t0)) s: store $(($(stat -c %s "$root/.ips-store") >> 20)) MB" >&2
}
[[ -f $root.laid && $(cat "$root.laid") == "$patients" && -f $root/.ips-store ]] || lay_root

mods=$work/modules
mkdir -p "$mods"
modules_of() {
  local m=$work/modules-$1
  if [[ ! -d $m ]]; then
    mkdir -p "$m"
    for x in cash-receipt-posting city-code-lookup patient-full-record patient-record-lookup patient-record-save; do
      ln -sf "$2/modules/$x.so" "$m/"
    done
  fi
  printf '%s' "$m"
}

# The clerks' round (bench/mixed.lua): name|module|times|expected|datosh.
enc() { urlencode "$1"; }
receipt_tail=$(enc "|BNCH||||240315||")
mix_of() {  # mix_of LOT FILE
  cat >"$2" <<EOF
city|city-code-lookup|2|BOGOTA|$(enc "$session|EMPRESA|01|11001|0000")
record|patient-record-lookup|2|GOMEZ|$(enc "$session|EMPRESA|\\CONTROL\\|1012345678")
full|patient-full-record|1|"REG-PACI"|$(enc "$session|EMPRESA|01|000000079100001")
patient|patient-record-save|1|REGISTRO MODIFICADO|$(enc "$session|EMPRESA|01|8|")
receipt|cash-receipt-posting|1|PROCESO TERMINADO|$(enc "$session|EMPRESA|\\CONTROL\\|7|$1|||||||")
EOF
}
lots=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ
runs=$(cat "$root.lots" 2>/dev/null || echo 0)
next_lot() {
  ((runs < 360)) || { echo "the root's 360 receipt lots are used: lay it anew (remove $root.laid)" >&2; exit 2; }
  lot=${lots:10 + runs / 36:1}${lots:runs % 36:1}
  runs=$((runs + 1))
  echo "$runs" >"$root.lots"
}
# p99 of a wrk --latency output, in ms.
p99_ms() {
  awk '$1 == "99%" {v = $2; u = v; sub(/[0-9.]+/, "", u); sub(/[a-z]+$/, "", v)
       printf "%.1f", u == "us" ? v / 1000 : u == "s" ? v * 1000 : u == "m" ? v * 60000 : v}' "$1"
}
field() { sed -n "s/.*$1: \([0-9.]*\).*/\1/p" "$2" | head -1; }

declare -A out
for ((round = 1; round <= rounds; round++)); do
  for i in "${!builds[@]}"; do
    b=${builds[$i]}
    echo "== round $round, build $((i + 1)): $b" >&2
    start_host "$b/ips-host" "$(modules_of "$i" "$b")" "$root" IPS_THREADS=16
    url=http://127.0.0.1:$port
    # Every worker thread's connection first, and each request once.
    seq 200 | xargs -P 16 -I{} curl -s -o /dev/null --data-urlencode "datosh=$session|EMPRESA|01|11001|0000" "$url/city-code-lookup"
    for part in "${part_list[@]}"; do
      wrk_pids=
      for w in 0 1; do
        next_lot
        mix_of "$lot" "$work/mix-$w"
        MIX_FILE=$work/mix-$w MIX_RECEIPT_TAIL=$receipt_tail MIX_INVOICES=$invoices MIX_VOUCHERS=120000 \
          wrk -t8 -c8 -d"${seconds}s" --timeout 60s --latency -s "$here/mixed.lua" "$url/" >"$work/w$w" 2>&1 &
        wrk_pids+=" $!"
      done
      sleep 1
      t0=$(date +%s.%N)
      got=0
      case $part in
        alone) sleep "$read_s" ;;
        dump)
          got=$( (timeout "$read_s" "$b/ips-data" --root "$root" dump "$patient_file" ARCHIVO-PACIENTES 2>/dev/null || true) | wc -c)
          got=$((got >> 20)) ;;
        list)
          # One after another, the one under way stopped at the end of the time.
          echo 0 >"$work/lists"
          timeout "$read_s" bash -c 'n=0; while "$0" --root "$1" list >/dev/null 2>&1; do n=$((n + 1)); echo $n >"$2"; done' \
            "$b/ips-data" "$root" "$work/lists" || true
          got=$(cat "$work/lists") ;;
        backup)
          timeout "$read_s" "$b/ips-data" --root "$root" backup "$work/copy" >/dev/null 2>&1 || true
          rm -rf "$work/copy" "$work"/.copy.partial-* ;;
      esac
      t1=$(date +%s.%N)
      out[$round,$i,$part,read]=$got
      out[$round,$i,$part,rate]=$(awk -v m="$got" -v a="$t0" -v b="$t1" 'BEGIN {printf "%.0f", m / (b - a)}')
      # (wrk itself has been seen to crash at its end once in a while: the
      # part's figures are then "x", and the run goes on.)
      failed=
      for p in $wrk_pids; do wait "$p" || failed=1; done
      wrk_pids=
      out[$round,$i,$part,wal]=$(($(stat -c %s "$root/.ips-store-wal" 2>/dev/null || echo 0) >> 20))
      a=$(p99_ms "$work/w0") c=$(p99_ms "$work/w1")
      out[$round,$i,$part,p99]=$(awk -v a="$a" -v c="$c" 'BEGIN {print (a > c ? a : c)}')
      a=$(field max-ms "$work/w0") c=$(field max-ms "$work/w1")
      out[$round,$i,$part,max]=$(awk -v a="$a" -v c="$c" 'BEGIN {printf "%.0f", (a > c ? a : c)}')
      out[$round,$i,$part,answers]=$(cat "$work/w0" "$work/w1" | awk '/ answers: / {n += $3} END {print n}')
      out[$round,$i,$part,refused]=$(cat "$work/w0" "$work/w1" | awk '/ answers: / {n += $5} END {print n}')
      if [[ -n $failed ]]; then
        echo "wrk failed in part $part:" >&2
        tail -n 3 "$work/w0" "$work/w1" >&2 || true
        for k in p99 max answers refused; do out[$round,$i,$part,$k]=x; done
      fi
      grep -h 'first refusal' "$work/w0" "$work/w1" | head -2 >&2 || true
      [[ -n ${GROWN_KEEP_WRK:-} ]] && cp "$work/w0" "$GROWN_KEEP_WRK.$part"
    done
    stop_host
  done
done

echo
echo "Figures of a shared machine; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "root: $patients patients, store $(($(stat -c %s "$root/.ips-store") >> 20)) MB"
for i in "${!builds[@]}"; do echo "build $((i + 1)): ${builds[$i]}"; done
row() {  # row LABEL PART KEY
  printf '%-34s' "$1"
  for i in "${!builds[@]}"; do
    local vals=() r
    for ((r = 1; r <= rounds; r++)); do vals+=("${out[$r,$i,$2,$3]:-nan}"); done
    printf ' | %-24s' "$(printf '%s ' "${vals[@]}")"
  done
  printf '\n'
}
printf '%-34s' "(each round's figure)"
for i in "${!builds[@]}"; do printf ' | %-24s' "build $((i + 1))"; done
printf '\n'
for part in "${part_list[@]}"; do
  case $part in
    alone) what="clerks alone" ;;
    dump) what="beside a dump of the patients" ;;
    list) what="beside ips-data list" ;;
    backup) what="beside a backup" ;;
  esac
  row "$what: p99 ms" "$part" p99
  row "  longest wait, ms" "$part" max
  row "  answers" "$part" answers
  row "  refused" "$part" refused
  case $part in
    dump) row "  read, MB (MB/s)" "$part" read; row "  MB/s" "$part" rate ;;
    list) row "  lists made" "$part" read ;;
  esac
  row "  journal at the end, MB" "$part" wal
done
