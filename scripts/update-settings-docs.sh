#!/usr/bin/env bash
# Remakes the example settings file (scripts/ips-host.conf) and the settings
# reference (docs/settings.md) from the settings.def declarations, after a
# setting was added or changed (or after a merge that brought settings in).
# Run from the repository, after a build.
set -euo pipefail
BUILD=${BUILD:-build}
cmake --build "$BUILD" --target unit-tests -j"${JOBS:-8}"
UPDATE_SETTINGS_DOCS=1 "$BUILD/unit-tests" --gtest_filter='DeclaredSettings.*' --gtest_brief=1
