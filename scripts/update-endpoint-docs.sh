#!/usr/bin/env bash
# Remakes the endpoint reference (docs/endpoints.md) from the modules' own
# tables, after an endpoint was added or its table changed.  Run from the
# repository, after a build.
set -euo pipefail
BUILD=${BUILD:-build}
cmake --build "$BUILD" --target e2e-00 all-modules ips-host -j"${JOBS:-8}"
UPDATE_ENDPOINT_DOCS=1 "$BUILD/e2e-00" --gtest_filter='EndpointReference.IsCurrent' --gtest_brief=1
