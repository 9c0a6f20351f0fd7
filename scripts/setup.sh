#!/usr/bin/env bash
# Installs the Debian packages the build, the tools and the tests need, when missing.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libcairo2-dev libfontconfig-dev libfreetype-dev libwebp-dev
  libgtest-dev googletest
  nlohmann-json3-dev
  fonts-liberation2 fonts-dseg fonts-dejavu-core
  python3 python3-pil python3-pefile
  g++-mingw-w64-i686 binutils-mingw-w64-i686
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
