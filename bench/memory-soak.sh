#!/usr/bin/env bash
# The host's memory under a long mixed load: whether what it keeps levels
# at the bound docs/operations.md gives ("What the host keeps in memory").
#
# A host (--threads worker threads, 16 as deployed) on a fresh demo root,
# with 8 clerks' invoices (2,500 each), a receipt lot, the tariff "01" of
# 3,000 entries and the tariff "03" of --big-entries entries (17,500: a
# list of some 5.6 MB), and for --duration (1h):
#   --clients clerks (8) under wrk (bench/mixed.lua), each going round
#     city-code-lookup, patient-record-lookup and patient-full-record
#     (lookups), patient-search-list, tariff-table-list of the tariff "01"
#     (a list of some 3,000 lines, 1 MB), procedure-save (modify),
#     patient-record-save (modify, a patient of the clerk's own) and
#     cash-receipt-posting (a receipt of two lines, one of them a payment
#     on an invoice of the clerk's);
#   every --every seconds (3) one more client asks for the tariff "03"'s
#     list, and every fifth time instead posts a patient import
#     (patient-csv-import) of --import-lines lines (500), whose patients'
#     names change from one import to the next.
# Before the load 32 clients at once give every worker thread its store
# connection.  Every --sample seconds (30) it reads the host's /proc/PID/status
# (VmRSS, RssAnon, RssFile), its descriptors (and among them those of the
# store's file: one a connection), threads and maps,
# and prints them as it goes; at the end the table again, the requests
# served and refused of each kind, and the verdict: whether the resident
# memory levelled (its peak over the last third of the run within 2 % of
# its peak over the middle third) and stayed within the bound of the docs
# for the host's threads (printed beside it).
#
# usage: bench/memory-soak.sh [--duration 1h] [--sample 30] [--threads 16] [--clients 8]
#                             [--every 3] [--big-entries 17500] [--import-lines 500]
#                             [--host-cpus LIST] [--wrk-cpus LIST] [--keep-log FILE]
#                             [--only NAME,...] [BUILD]
# BUILD: a build folder with ips-host, ips-data and modules/ (default
# build). --host-cpus and --wrk-cpus pin the host and the clients to those
# CPUs (taskset), so that other work on the machine moves them less.
# Settings of the host (IPS_...) in the environment reach it as they are:
# a smaller bound can be tried so (IPS_THREADS is --threads).  --only: those
# of the clerks' requests alone (city, record, full, search, list3000,
# procedure, patient, receipt), and the big list and the import only when
# "side" is named among them.
set -euo pipefail

duration=1h
sample=30
threads=16
clients=8
every=3
big_entries=17500
import_lines=500
host_cpus=
wrk_cpus=
keep_log=
only=
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --duration) duration=$2; shift 2 ;;
    --sample) sample=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --clients) clients=$2; shift 2 ;;
    --every) every=$2; shift 2 ;;
    --big-entries) big_entries=$2; shift 2 ;;
    --import-lines) import_lines=$2; shift 2 ;;
    --host-cpus) host_cpus=$2; shift 2 ;;
    --wrk-cpus) wrk_cpus=$2; shift 2 ;;
    --keep-log) keep_log=$2; shift 2 ;;
    --only) only=",$2,"; shift 2 ;;
    *) sed -n '2,41p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
((clients <= 10)) || { echo "--clients: ten at most (the invoice keys hold one digit of the clerk)" >&2; exit 2; }
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/install-deps.sh bench installs it)" >&2; exit 2; }
seconds() {
  case $1 in
    *h) echo $((${1%h} * 3600)) ;;
    *m) echo $((${1%m} * 60)) ;;
    *s) echo "${1%s}" ;;
    *) echo "$1" ;;
  esac
}
total_s=$(seconds "$duration")
session=000000000012345ABCDEFGHIJKLMN
control='\\DEMO\DATOS\EMPRESA\CONTROL\'
invoices=2500

source "$here/bench-lib.sh"
make_work memory-soak
load_pids=()
trap 'for p in "${load_pids[@]}"; do kill "$p" 2>/dev/null; done
      if [[ -n $host_pid ]]; then kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null; fi
      [[ -n $keep_log ]] && cp "$work/host.log" "$keep_log"; rm -rf "$work"' EXIT

# ---------------------------------------------------------------- the root
root=$work/root
data() { "$build/ips-data" --root "$root" "$@" 2>/dev/null; }
echo "== laying the root" >&2
data demo >/dev/null
# The clerks' invoices P1CKKKK (clerk C's invoice KKKK) as the demo's
# P000917: a header's payment table takes 50 receipts, and a clerk's
# vouchers (120,000, then the same again, which change nothing) bring 48 at
# most to each of its 2,500.
header=$(data dump "${control}KQ-NUMER.DAT" ARCHIVO-NUMERACION | grep '^P000917')
awk -v h="$header" -v n="$invoices" -v c="$clients" \
  'BEGIN {for (i = 0; i < c; i++) for (k = 0; k < n; k++) printf "P1%d%04d%s\n", i, k, substr(h, 8)}' |
  data load "${control}KQ-NUMER.DAT" ARCHIVO-NUMERACION
lot=$(data dump "${control}KQ-ARCHLOTE.DAT" ARCHIVO-LOTES | grep '^CJ')
echo "Q0${lot:2}" | data load "${control}KQ-ARCHLOTE.DAT" ARCHIVO-LOTES
# The tariffs "01" and "03" as the demo's entry 013871121, under other
# service codes and descriptions, in 16 service groups.
entry=$(data dump "${control}KQ-TABLA.DAT" ARCHIVO-TABLAS | grep '^013871121')
for t in "01 3000" "03 $big_entries"; do
  read -r code n <<<"$t"
  awk -v code="$code" -v n="$n" -v e="$entry" \
    'BEGIN {for (i = 0; i < n; i++) printf "%s3%02d%010d%-30s%s\n", code, 1 + i % 16, i, "SERVICIO " i, substr(e, 46)}' |
    data load "${control}KQ-TABLA.DAT" ARCHIVO-TABLAS
done
import_file=$root/C/ZELTRIO/PLANOS/FACT-ESE/DetalleFE20210426.csv  # the request clock's day before
mkdir -p "$(dirname "$import_file")"
# import_lines_of RUN: the import file, its patients named after RUN.
import_lines_of() {
  awk -v n="$import_lines" -v run="$1" 'BEGIN {
    for (i = 0; i < n; i++) {
      printf "1,FE,%s,%06d,20210426,001,CC,%d,1985-0%d-1%d,11,001,NOMBRE%d,R%d,APELLIDO%d,OTRO,%s", (i % 5 == 0 ? "FVC" : "FV"),
        i % 100 + 41, 71000000 + i, 1 + i % 9, i % 10, i, run, i, (i % 2 ? "M" : "F")
      for (f = 17; f <= 38; f++) printf ",0"
      printf "\r\n"
    }
  }' >"$import_file"
}

mods=$work/modules
mkdir -p "$mods"
for m in cash-receipt-posting city-code-lookup patient-csv-import patient-full-record patient-record-lookup \
  patient-record-save patient-search-list procedure-save tariff-table-list; do
  [[ -f $build/modules/$m.so ]] || { echo "$build/modules/$m.so is missing" >&2; exit 2; }
  ln -sf "$build/modules/$m.so" "$mods/"
done

# ---------------------------------------------------------------- the host
export IPS_TEST_SETTINGS=1 IPS_TEST_CLOCK=20210427080000
start_host "$build/ips-host" "$mods" "$root" IPS_THREADS="$threads"
unset IPS_TEST_SETTINGS IPS_TEST_CLOCK
url=http://127.0.0.1:$port

# The requests of the clerks' round: name|module|times|expected|datosh
# (bench/mixed.lua); each is tried once first.
enc() { urlencode "$1"; }
items=$(printf '|x%d' $(seq 6 86))
for ((c = 0; c < clients; c++)); do
  answer=$(curl -s --data-urlencode "datosh=$session|EMPRESA|01|7|MEMPAC$c$items" "$url/patient-record-save")
  [[ $answer == "00|REGISTRO GRABADO" ]] || { echo "the clerk's patient: $answer" >&2; exit 1; }
done
save_datosh="$session|EMPRESA|01|8|871121|RADIOGRAFIA DE TORAX PA O AP Y LATERAL|3|RXTOR|15|1|1|N|N|0001|0|120|A| |N| |0|0|28150502001|800130907|41250500001|43120500001|48050500001|01|02|ADMI|20240115|0830|OPE2|20240302|1116"
# (the expected text holds no bar).
cat >"$work/mix" <<EOF
city|city-code-lookup|2|BOGOTA|$(enc "$session|EMPRESA|01|11001|0000")
record|patient-record-lookup|2|GOMEZ|$(enc "$session|EMPRESA|\\CONTROL\\|1012345678")
full|patient-full-record|1|"REG-PACI"|$(enc "$session|EMPRESA|01|000000079100001")
search|patient-search-list|1|"PACIENTES"|$(enc "$session|EMPRESA|\\CONTROL\\")
list3000|tariff-table-list|1|SERVICIO 2999|$(enc "$session|EMPRESA|\\CONTROL\\|01|**|*|")
procedure|procedure-save|1|REGISTRO MODIFICADO|$(enc "$save_datosh")
patient|patient-record-save|1|REGISTRO MODIFICADO|$(enc "$session|EMPRESA|01|8|")
receipt|cash-receipt-posting|1|PROCESO TERMINADO|$(enc "$session|EMPRESA|\\CONTROL\\|7|Q0|||||||")
EOF
receipt_tail=$(enc "|BNCH||||240315||")
if [[ -n $only ]]; then
  awk -F'|' -v only="$only" 'index(only, "," $1 ",")' "$work/mix" >"$work/mix-only"
  mv "$work/mix-only" "$work/mix"
  [[ -s $work/mix ]] || { echo "--only: none of the clerks' requests is named so" >&2; exit 2; }
fi
while IFS='|' read -r name module times expect datosh; do
  body="datosh=$datosh"
  case $name in
    receipt) body+="999999$receipt_tail&LIN-001=$(enc "11050500001|0000|0800123456|P|100000|100.00|0|CAJA||0|")" ;;
    patient) body+="MEMPAC0$(enc "$items")" ;;
  esac
  answer=$(curl -s --data-binary "$body" -H 'Content-Type: application/x-www-form-urlencoded' "$url/$module")
  [[ $answer == *"$expect"* ]] || { echo "$name ($module) answered: ${answer:0:300}" >&2; exit 1; }
done <"$work/mix"
big_body="datosh=$(enc "$session|EMPRESA|\\CONTROL\\|03|**|*|")"
import_body="datosh=$(enc "EMPRESA|\\CONTROL\\")"
# A client's request on the wrk CPUs.
client() { ${wrk_cpus:+taskset -c "$wrk_cpus"} "$@"; }
import_lines_of 0
got=$(client curl -s --data-binary "$import_body" "$url/patient-csv-import" | grep -c ID_PACIENTE || true)
((got == import_lines + 1)) || { echo "the patient import answered $((got - 1)) patients of $import_lines" >&2; exit 1; }

# status_of FIELD: the host's /proc status field in kB.
status_of() { awk -v f="$1:" '$1 == f {print $2}' "/proc/$host_pid/status"; }
# sample T: one row of figures at T seconds into the load.
sample_row() {
  local fds store
  fds=$(ls "/proc/$host_pid/fd" | wc -l)
  store=$(find "/proc/$host_pid/fd" -lname "$root/.ips-store" 2>/dev/null | wc -l)
  printf '%6d %8.1f %8.1f %8.1f %5d %6d %7d %5d\n' "$1" "$(awk -v k="$(status_of VmRSS)" 'BEGIN {print k / 1024}')" \
    "$(awk -v k="$(status_of RssAnon)" 'BEGIN {print k / 1024}')" "$(awk -v k="$(status_of RssFile)" 'BEGIN {print k / 1024}')" \
    "$fds" "$store" "$(status_of Threads)" "$(wc -l <"/proc/$host_pid/maps")"
}
header_row() { printf '%6s %8s %8s %8s %5s %6s %7s %5s\n' "s" "RSS-MB" "anon-MB" "file-MB" "fds" "stores" "threads" "maps"; }

# Every worker thread keeps a connection of the store once it served a
# request: 32 clients at once, 400 lookups and lists, so that each has its
# own before the load begins and what the load adds is told apart from it.
warm_body="datosh=$(enc "$session|EMPRESA|\\CONTROL\\|01|**|*|")"
seq 400 | client xargs -P 32 -I{} curl -s -o /dev/null --data-binary "$warm_body" "$url/tariff-table-list"

echo "== $clients clerks for ${total_s} s on $url (host pid $host_pid, $threads worker threads)" >&2
: >"$work/rows"
: >"$work/side"
MIX_FILE=$work/mix MIX_RECEIPT_TAIL=$receipt_tail MIX_INVOICES=$invoices MIX_VOUCHERS=120000 \
  ${wrk_cpus:+taskset -c "$wrk_cpus"} wrk -t"$clients" -c"$clients" -d"${total_s}s" --timeout 120s -s "$here/mixed.lua" "$url/" \
  >"$work/wrk" 2>&1 &
wrk_pid=$!
load_pids+=("$wrk_pid")
t0=$(date +%s)
# The one more client: the big list, and every fifth time the import.
(
  k=0
  while (($(date +%s) - t0 < total_s)) && [[ -z $only || $only == *,side,* ]]; do
    k=$((k + 1))
    if ((k % 5 == 0)); then
      import_lines_of "$k"
      n=$(client curl -s --max-time 120 --data-binary "$import_body" "$url/patient-csv-import" | grep -c ID_PACIENTE || true)
      echo "import $n" >>"$work/side"
    else
      r=$(client curl -s --max-time 120 -o /dev/null -w '%{http_code} %{size_download}' --data-binary "$big_body" \
        "$url/tariff-table-list" || true)
      echo "big $r" >>"$work/side"
    fi
    sleep "$every"
  done
) &
load_pids+=($!)
header_row >&2
next=0
while kill -0 "$wrk_pid" 2>/dev/null; do
  now=$(($(date +%s) - t0))
  if ((now >= next)); then
    sample_row "$now" | tee -a "$work/rows" >&2
    next=$((next + sample))
  fi
  sleep 1
done
wait "$wrk_pid" || { cat "$work/wrk" >&2; exit 1; }
wait "${load_pids[1]}" || true
load_pids=()
sample_row "$(($(date +%s) - t0))" >>"$work/rows"
kill -0 "$host_pid" 2>/dev/null || { echo "the host is gone:" >&2; tail -20 "$work/host.log" >&2; exit 1; }

# ---------------------------------------------------------------- report
conns=$(awk 'END {print $6}' "$work/rows")
echo
echo "ips-host, $threads worker threads, $clients clerks under wrk and one client of the big list and the import; ${total_s} s"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
header_row
cat "$work/rows"
echo
requests=$(awk '/requests in/ {print $1}' "$work/wrk")
echo "wrk: $requests requests ($(awk '/^Requests\/sec:/ {print $2}' "$work/wrk")/s), slowest $(awk '/^max-ms:/ {print $2}' "$work/wrk") ms"
grep -E ' answers: | first refusal: |Socket errors|Non-2xx' "$work/wrk"
awk '$1 == "big" {n++; if ($2 == 200) {ok++; s += $3}} $1 == "import" {m++; if ($2 == lines + 1) good++}
     END {printf "big list: %d asked, %d answered (%.1f MB each); import of %d lines: %d posted, %d whole\n", n, ok, ok ? s / ok / 1e6 : 0, lines, m, good}' \
  lines="$import_lines" "$work/side"

# The bound of docs/operations.md for this host ("What the host keeps in
# memory"): the program (50 MB, its code's pages among them), each store
# connection (one descriptor of the store each) 10 MB, each worker thread
# 1 MB, and each request in flight three times its answer: a clerk's
# largest is the list of 3,000 lines (1 MB), the big list 12 MB (its first
# 4 MB of lines at the moment they go to the request's file).
bound_mb=$(awk -v c="$conns" -v t="$threads" -v r="$clients" \
  'BEGIN {printf "%.0f", 50 + c * 10 + t * 1 + r * 3 + 12}')
verdict=$(awk -v bound="$bound_mb" '
  {t[NR] = $1; rss[NR] = $2}
  END {
    third = t[NR] / 3
    for (i = 1; i <= NR; i++) {
      if (t[i] >= third && t[i] < 2 * third && rss[i] > mid) mid = rss[i]
      if (t[i] >= 2 * third && rss[i] > late) late = rss[i]
      if (rss[i] > peak) peak = rss[i]
    }
    level = late <= mid * 1.02
    printf "resident peak %.1f MB; middle third %.1f MB, last third %.1f MB (%+.1f %%): %s; bound %d MB: %s\n",
      peak, mid, late, mid ? (late - mid) * 100 / mid : 0, level ? "levelled" : "still climbing", bound,
      peak <= bound ? "within it" : "OVER IT"
    exit !(level && peak <= bound)
  }' "$work/rows") && ok=1 || ok=0
echo "store connections: $conns (the bound: $bound_mb MB)"
echo "verdict: $verdict"
((ok)) || exit 1
