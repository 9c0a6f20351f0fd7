#!/usr/bin/env bash
# Installs the Debian packages a job needs, when missing: `run` those of
# scripts/run.sh (packages/run.txt), `test` those and the tests' own
# (packages/test.txt). Safe to run again: packages already present are left
# alone.
set -euo pipefail
here="$(dirname "$0")"
job=${1:-}
case "$job" in
  run) lists=("$here/packages/run.txt") ;;
  test) lists=("$here/packages/run.txt" "$here/packages/test.txt") ;;
  *) echo "usage: setup.sh run|test" >&2; exit 2 ;;
esac

packages=()
for list in "${lists[@]}"; do
  # shellcheck disable=SC2207  # one word a package, comments left out
  packages+=($(sed 's/#.*//' "$list"))
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Wine runs the 32-bit Windows build in the tests; its 32-bit loader comes
# from the i386 architecture, whose package lists need fetching once added.
refresh=false
if printf '%s\n' "${packages[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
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
