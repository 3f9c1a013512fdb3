#!/usr/bin/env bash
# Every module listed builds and answers a request of some end-to-end test.
#   tests/modules-loaded.sh BUILD_DIR LOADS_DIR
# BUILD_DIR/modules.list names every module file (written by CMake);
# LOADS_DIR holds what the end-to-end tests' hosts recorded when ctest ran
# with IPS_E2E_LOADS=LOADS_DIR (as `make test` runs it).  A module no test
# loads is a fault of the test suite.
set -euo pipefail
build=$1
loads=$2
fault=0
names=()
while IFS= read -r file; do
  [ -n "$file" ] || continue
  name=$(basename "$file" .so)
  names+=("$name")
  if [ ! -f "$file" ]; then
    echo "module $name: not built ($file)"
    fault=1
  fi
done < "$build/modules.list"

answered=$(cat "$loads"/*.txt 2>/dev/null | sort -u)
for name in "${names[@]}"; do
  if ! grep -qxF "$name" <<< "$answered"; then
    echo "module $name: no end-to-end test loads it"
    fault=1
  fi
done
if [ "$fault" -ne 0 ]; then
  echo "modules-loaded: FAILED (give each module above an end-to-end test)"
  exit 1
fi
echo "modules-loaded: all ${#names[@]} modules built and answered a test"
