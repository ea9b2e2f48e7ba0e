#!/usr/bin/env bash
# Installs the Debian packages Gatefall builds with. Safe to run again: it only installs
# what is missing. Without root it prints the command to run instead.
#   --fuzz   also clang and libFuzzer, for the coverage-guided fuzz targets (`make fuzz`)
set -euo pipefail

packages=(
  make g++ cmake ninja-build pkg-config
  libsqlite3-dev
  libgtest-dev libgmock-dev
  libbenchmark-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core
  libegl1 libegl-mesa0 libgles2 libgl1-mesa-dri
  libopenal-dev libopenal1
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Gatefall needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
