#!/usr/bin/env bash
# Whether the tests' temp folder has the room that a test pass lays there at
# once, said before the pass: make test and make asan run it before their
# build, so that a pass never ends red midway on a disk it filled itself.
#   tests/temp-room.sh PASS JOBS BUILD GIVEN [FOLDER]
# PASS is test (the plain pass, then the sanitized one) or asan (the
# sanitized one alone); JOBS the tests run at once; BUILD the plain build
# folder; GIVEN is "yes" where make was given IPS_TEST_TMPDIR, FOLDER.  The
# folder is FOLDER where given, else the one the build's CMake cache names,
# else the one CMake gives a new build (/dev/shm where there is one).
set -euo pipefail
pass=${1:?usage: tests/temp-room.sh test|asan JOBS BUILD GIVEN [FOLDER]}
jobs=${2:?usage: tests/temp-room.sh test|asan JOBS BUILD GIVEN [FOLDER]}
build=${3:?usage: tests/temp-room.sh test|asan JOBS BUILD GIVEN [FOLDER]}
given=${4:-}
folder=${5:-}

# The most that a pass holds there at once, in MB, at JOBS tests at once:
# BASE + PER_JOB * JOBS, drawn with room to spare from the peaks measured
# at 6 and 15 jobs (docs/testing.md, the room a pass takes).  The plain
# pass: CTest's, the unit tests as one process, the fast clock's; the
# sanitized: its unit tests, then the end-to-end tests on its programs (an
# install of the sanitized build is 1.1 GB).
plain_base=1700 plain_per_job=15
asan_base=2500 asan_per_job=50

case "$pass" in
  test | asan) ;;
  *) echo "temp-room.sh: test or asan, not \"$pass\"" >&2; exit 2 ;;
esac
case "$jobs" in
  '' | *[!0-9]* | 0) echo "temp-room.sh: JOBS is a number of jobs, not \"$jobs\"" >&2; exit 2 ;;
esac
need_at() {  # JOBS -> MB
  local a=$((asan_base + asan_per_job * $1)) p=$((plain_base + plain_per_job * $1))
  if [ "$pass" = asan ] || [ $a -gt $p ]; then echo $a; else echo $p; fi
}

if [ "$given" != yes ]; then
  if [ -f "$build/CMakeCache.txt" ] && grep -q '^IPS_TEST_TMPDIR:' "$build/CMakeCache.txt"; then
    folder=$(sed -n 's/^IPS_TEST_TMPDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
  elif [ -d /dev/shm ]; then
    folder=/dev/shm
  fi
fi
# Empty: the system's (the tests take TMPDIR, else /dev/shm, else /tmp).
if [ -z "$folder" ]; then
  folder=${TMPDIR:-}
  [ -n "$folder" ] || { [ -d /dev/shm ] && folder=/dev/shm; } || folder=/tmp
fi

other="make $pass IPS_TEST_TMPDIR=/var/tmp (a folder on a local disk that every user may enter: the tests run programs as other users there)"
if [ ! -d "$folder" ]; then
  echo "make $pass: the tests' temp folder $folder is not there: make it, or name another with $other" >&2
  exit 2
fi
need=$(need_at "$jobs")
read -r size free < <(df -P -m -- "$folder" | awk 'NR == 2 { print $2, $4 }')
if [ "${free:-0}" -ge "$need" ]; then
  echo "the tests' temp folder $folder has $free MB free; the tests lay up to $need MB there at once at JOBS=$jobs"
  exit 0
fi
{
  echo "make $pass: the tests' temp folder $folder has $free MB free (of $size MB), and the tests lay up to $need MB there at once at JOBS=$jobs."
  echo "  Give them another folder: $other;"
  fewer=$jobs
  while [ "$fewer" -gt 1 ] && [ "$(need_at "$fewer")" -gt "$free" ]; do fewer=$((fewer - 1)); done
  if [ "$fewer" -lt "$jobs" ] && [ "$(need_at "$fewer")" -le "$free" ]; then
    echo "  or run fewer at once: make $pass JOBS=$fewer ($(need_at "$fewer") MB);"
  fi
  echo "  or free room there (another test run's folders, a tmpfs made bigger)."
} >&2
exit 2
