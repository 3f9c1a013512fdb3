#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
#   scripts/install-deps.sh serve   build and serve (make serve)
#   scripts/install-deps.sh test    and the tests (make test)
#   scripts/install-deps.sh bench   and the benchmarks (make bench, make bench-serve)
# Several may be named; none names all three.
set -euo pipefail
serve=(build-essential cmake pkg-config ninja-build lld libsqlite3-dev libmicrohttpd-dev curl tzdata)
test=(libgtest-dev libgmock-dev nlohmann-json3-dev faketime)
bench=(libbenchmark-dev wrk gnucobol3 sqlite3)
[ $# -eq 0 ] && set -- serve test bench
packages=("${serve[@]}")
for want in "$@"; do
  case "$want" in
    serve) ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    *) echo "install-deps.sh: unknown set \"$want\" (serve, test or bench)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
