#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the fuzz targets need. Idempotent: it
# asks dpkg what is missing and installs only that, refreshing the package lists once first.
set -eu

packages=(
  build-essential g++ cmake ninja-build pkg-config
  clang libclang-rt-14-dev clang-format
  nlohmann-json3-dev libexpat1-dev libutf8proc-dev libssl-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "deps: run as root to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
