#!/usr/bin/env bash
# What a durable request costs by the files it changes (bench/commit_cost_bench.cpp),
# for several builds side by side: the one source is compiled against each
# build's own headers and libraries (the runtime's interface it uses is the
# same in every build), and the builds take turns, round after round, so
# that the machine's load falls on all of them alike.
#
# usage: bench/commit-cost-side-by-side.sh [--rounds 3] BUILD [BUILD ...]
# Each BUILD is a build folder (with libipsplatform.so and CMakeCache.txt).
set -euo pipefail
rounds=3
if [[ ${1:-} == --rounds ]]; then rounds=$2; shift 2; fi
[[ $# -gt 0 ]] || { echo "usage: $0 [--rounds N] BUILD [BUILD ...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
programs=()
for b in "$@"; do
  b=$(cd "$b" && pwd)
  src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$b/CMakeCache.txt")
  out="$work/commit-cost-$(basename "$(dirname "$b")")-$(basename "$b")"
  g++ -std=gnu++20 -O2 -I"$src" "$here/commit_cost_bench.cpp" -o "$out" -L"$b" -lipsplatform -lbenchmark -lpthread \
    -Wl,-rpath,"$b"
  programs+=("$out")
done
for ((r = 1; r <= rounds; ++r)); do
  for i in "${!programs[@]}"; do
    echo "== round $r: ${@:i+1:1}"
    (cd "$work" && "${programs[$i]}" --benchmark_format=console 2>/dev/null | grep BM_)
  done
done
