#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsystemd-dev
  libasound2-dev
  libpugixml-dev
  libsodium-dev libsqlcipher-dev
  libre-dev librem-dev sip-tester
  xorriso
  fonts-dejavu-core fonts-wqy-microhei fonts-liberation2
  qt6-qpa-plugins xvfb xdotool
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
