#!/usr/bin/env bash
# Every file an endpoint's work opens and every answer form it gives is in
# its module's table (what ips-host --describe prints).
#   tests/descriptions-checked.sh BUILD_DIR NOTES_DIR
# BUILD_DIR/modules.list names every deployed module (the test modules are
# not checked); NOTES_DIR holds what the modules noted when ctest ran with
# IPS_E2E_UNDECLARED=NOTES_DIR (as `make test` runs it): one file per module,
# a line for each file opened or answer given that its table does not declare.
set -euo pipefail
build=$1
notes=$2
fault=0
for f in "$notes"/*.txt; do
  [ -e "$f" ] || continue
  name=$(basename "$f" .txt)
  grep -q "/modules/$name\.so$" "$build/modules.list" || continue
  while IFS= read -r line; do
    echo "module $name: $line, not in its table"
    fault=1
  done < <(sort -u "$f")
done
if [ "$fault" -ne 0 ]; then
  echo "descriptions-checked: FAILED (add the files and answers above to the modules' Endpoint tables)"
  exit 1
fi
echo "descriptions-checked: every file opened and answer given is in its module's table"
