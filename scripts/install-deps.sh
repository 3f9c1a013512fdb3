#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need.  Idempotent:
# installs only what is missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config ninja-build lld
  libsqlite3-dev libmicrohttpd-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  curl wrk
)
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
