#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the fuzz targets need, then the npm
# development packages of the browser tests. Idempotent: it asks dpkg what is missing and installs
# only that, refreshing the package lists once first, and runs npm ci only when the packages of
# package-lock.json are not installed as locked.
set -eu

packages=(
  build-essential g++ cmake ninja-build pkg-config lld
  clang libclang-rt-14-dev clang-format
  nlohmann-json3-dev libexpat1-dev libutf8proc-dev libssl-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3
  # The API explorer's test runs the curl commands the explorer prints.
  curl
  # The browser tests drive Debian's Chromium; the emoji font draws the interface's icons in
  # their screenshots, and Symbola the few symbols that neither it nor DejaVu has (such as ⏻).
  chromium fonts-noto-color-emoji fonts-symbola
)
# A machine that has Node.js from elsewhere (its npm included) keeps it.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
  if [ ${#missing[@]} -gt 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "deps: run as root to install: ${missing[*]}" >&2
    exit 1
  fi
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm records what it installed in node_modules/.package-lock.json; a lock file changed since
# (a checkout, a new package) or a tree that no longer matches it is installed afresh.
cd "$(dirname "$0")/.."
if [ ! node_modules/.package-lock.json -nt package-lock.json ] ||
   ! npm ls --all >/dev/null 2>&1; then
  echo "deps: installing the npm packages of package-lock.json"
  npm ci --no-audit --no-fund --loglevel=error
fi
