#!/usr/bin/env bash
# Installs the Debian packages the build, the tools and the tests need, when missing.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libcairo2-dev libfontconfig-dev libfreetype-dev libwebp-dev
  libgtest-dev googletest libbenchmark-dev
  nlohmann-json3-dev libcpp-httplib-dev
  fonts-liberation2 fonts-dseg fonts-dejavu-core
  python3 python3-pil python3-pefile
  clang-format
  chromium chromium-driver python3-selenium
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Wine runs the 32-bit Windows build in the tests; its 32-bit loader comes
# from the i386 architecture, whose package lists need fetching once added.
refresh=false
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "adding the i386 architecture, for Wine's 32-bit loader"
  $sudo dpkg --add-architecture i386
  refresh=true
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ] || $refresh; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
