#!/usr/bin/env bash
# Storms of new connections: a host (--threads worker threads, 16 as
# deployed) on a fresh demo root gets --connections connections at once
# (1,000), each sending one request with "Connection: close" (the fixed
# page, or --module with --body and the start of its answer --answer), and
# the next storm comes when every one is answered (bench-connection_storm).
# A storm's requests left waiting are counted once --wait-s seconds (10)
# have passed since its first connection, far longer than a storm's answers
# take on a loaded machine and shorter than the host's idle-timeout (60).
# Prints each storm that left requests unanswered and the totals: every
# request answered is the goal, "0 unanswered".
#
# usage: bench/connection-storm.sh [--storms 1000] [--connections 1000] [--threads 16]
#                                  [--wait-s 10] [--module NAME --body FORM --answer PREFIX] [BUILD]
# BUILD: a build folder with ips-host, ips-data, modules/, test-modules/ and
# bench-connection_storm (default build).
set -euo pipefail

storms=1000
connections=1000
threads=16
wait_s=10
module=fixed-page
body=datosh=x
answer='00|FIXED'
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --storms) storms=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --wait-s) wait_s=$2; shift 2 ;;
    --module) module=$2; shift 2 ;;
    --body) body=$2; shift 2 ;;
    --answer) answer=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)
for f in ips-host ips-data bench-connection_storm; do
  [[ -x $build/$f ]] || { echo "no $build/$f (build it first)" >&2; exit 2; }
done

source "$here/bench-lib.sh"
make_work connection-storm
"$build/ips-data" --root "$work/root" demo >/dev/null
mods=$(build_modules "$build")
start_host "$build/ips-host" "$mods" "$work/root" IPS_THREADS="$threads" IPS_IDLE_TIMEOUT=60
echo "ips-host of $build, $threads threads, on 127.0.0.1:$port"
status=0
"$build/bench-connection_storm" --port "$port" --storms "$storms" --connections "$connections" \
  --module "$module" --body "$body" --answer "$answer" --wait-s "$wait_s" || status=$?
stop_host
exit "$status"
