#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
#   scripts/install-deps.sh serve   build and serve (make serve)
#   scripts/install-deps.sh test    and the tests (make test)
#   scripts/install-deps.sh bench   and the benchmarks (make bench, make bench-serve)
# Several may be named; none names all three.  Run by a user who is not
# root, it installs through sudo, which that user must be allowed.
set -euo pipefail
serve=(build-essential cmake pkg-config ninja-build lld libsqlite3-dev libmicrohttpd-dev curl tzdata)
# python3 runs the check of the include graph (rooms.includes); faketime
# gives tests/fast-clock.sh its fast clock; bindfs mounts the FUSE file
# system of the tests of a root on a share; sudo runs, as the root's owner,
# the backup command that root's refused backup offers; gdb holds the host's
# start at a chosen step while a stop signal is sent; rsync copies a root
# over an older copy of it as an operator's restore does.
test=(libgtest-dev libgmock-dev nlohmann-json3-dev faketime python3 bindfs sudo gdb rsync)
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
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
# As root, apt-get itself; as another user, through sudo, which resets the
# environment: the variable is given on sudo's command line so that it
# reaches apt-get (and debconf asks nothing).
as_root=(env)
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    echo "install-deps.sh: installing ${missing[*]} needs root, and this user ($(id -un)) has no sudo:" >&2
    echo "  run it as root, or have root install sudo and give it to this user" >&2
    echo "  (as root: apt-get install sudo && adduser $(id -un) sudo; then log in again)" >&2
    exit 2
  fi
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
