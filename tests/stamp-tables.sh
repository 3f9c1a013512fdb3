#!/usr/bin/env bash
# The tables of change stamps (/dev/shm/ips-file-stamps-UID) that a test
# pass made for the users its programs ran as: each user's programs share
# one for as long as any of them maps it, and the system never removes it.
#   tests/stamp-tables.sh before LIST   the tables there before the pass, into LIST
#   tests/stamp-tables.sh after LIST    those made since that no process maps, removed
# A table there before the pass (a served host's) is left as it was, and so
# is one that a process still maps (listed in its /proc/PID/maps).
set -euo pipefail
what=${1:?usage: tests/stamp-tables.sh before|after LIST}
list=${2:?usage: tests/stamp-tables.sh before|after LIST}
tables() { ls /dev/shm 2>/dev/null | grep -E '^ips-file-stamps-[0-9]+$' || true; }
case "$what" in
  before) tables > "$list" ;;
  after)
    for t in $(tables); do
      grep -qxF "$t" "$list" 2>/dev/null && continue
      if grep -qsF "/dev/shm/$t" /proc/[0-9]*/maps; then
        echo "stamp-tables: /dev/shm/$t is mapped by a process still running: left"
        continue
      fi
      rm -f "/dev/shm/$t"
    done
    rm -f "$list" ;;
  *) echo "stamp-tables.sh: before or after, not \"$what\"" >&2; exit 2 ;;
esac
