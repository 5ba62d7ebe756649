#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, play and test Parkloop.
# As root it uses apt-get; otherwise it prints the exact command to run and stops.
set -euo pipefail

# `setup.sh --fuzz` also installs clang and its sanitizer and libFuzzer runtimes (for scripts/fuzz.sh);
# the normal build does not need them.
fuzz=0
if [ "${1:-}" = "--fuzz" ]; then
  fuzz=1
fi

packages=(
  build-essential cmake pkg-config git
  libsqlite3-dev sqlite3 nlohmann-json3-dev libglm-dev librecast-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libtbb-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libfreetype-dev libpng-dev fonts-dejavu-core
  xvfb xauth python3 python3-jsonschema
)
if [ "$fuzz" -eq 1 ]; then
  packages+=(clang libclang-rt-dev)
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

if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "setup: these Debian packages are missing: ${missing[*]}"
  echo "setup: install them with:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
