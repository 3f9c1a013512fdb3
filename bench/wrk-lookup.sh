#!/usr/bin/env bash
# Load test of a running ips-host with wrk: the fixed page first (the host and
# the web interface alone), then a module of your choice, each for one run of
#   wrk -t4 -c64 -d10s --latency
# posting the form field datosh = SESSION_KEY|TAIL.  Prints requests/s, the
# 99th percentile latency and any answers that were not 2xx.
#
# usage: bench/wrk-lookup.sh [--url http://127.0.0.1:8080] [--duration 10s]
#                            [--threads 4] [--connections 64]
#                            SESSION_KEY [MODULE [TAIL]]
#   e.g. bench/wrk-lookup.sh 123456789012345ABCDEFGHIJKLMN city-code-lookup 'EMPRESA01|PATH|05001'
set -euo pipefail

url=http://127.0.0.1:8080
duration=10s
threads=4
connections=64
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --url) url=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [[ $# -lt 1 ]]; then
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
session=$1
module=${2:-}
tail=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
command -v wrk >/dev/null || { echo "wrk is not installed" >&2; exit 2; }

source "$here/bench-lib.sh"

datosh=$session
[[ -n $tail ]] && datosh+="|$tail"
body="datosh=$(urlencode "$datosh")"

run() {
  local name=$1 out rps p99 bad
  # One request first: a module that cannot answer is named before the run.
  local check
  check=$(curl -s -o /dev/null -w '%{http_code}' -X POST -H 'Content-Type: application/x-www-form-urlencoded' \
    --data-binary "$body" "$url/$name" || true)
  if [[ $check != 200 ]]; then
    printf '%-28s HTTP %s on a single request; skipped\n' "$name" "$check"
    return
  fi
  out=$(WRK_BODY=$body wrk -t"$threads" -c"$connections" -d"$duration" --latency -s "$here/post.lua" "$url/$name")
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  bad=$(awk -F': *' '/Non-2xx or 3xx responses/ {print $2}' <<<"$out")
  errors=$(awk '/Socket errors/ {sub(/^ */, ""); print}' <<<"$out")
  printf '%-28s %12s req/s   p99 %8s' "$name" "$rps" "$p99"
  [[ -n $bad ]] && printf '   non-2xx %s' "$bad"
  [[ -n $errors ]] && printf '   %s' "$errors"
  printf '\n'
}

echo "wrk -t$threads -c$connections -d$duration against $url"
run fixed-page
[[ -n $module ]] && run "$module"
exit 0
