#!/usr/bin/env bash
# Unpacks the Debian source packages of the libraries that the Windows build compiles itself
# (expat and utf8proc; cmake/windows.cmake) into the folder given, with Debian's patches applied.
# Once: a folder that holds them already is left alone. apt needs deb-src entries for the
# source packages; when the machine has none, one is added beside each binary entry of Debian's
# own list (idempotent: it is only ever added once, under its own name).
set -eu
dest=$1
if [ -f "$dest/expat/expat/lib/xmlparse.c" ] && [ -f "$dest/utf8proc/utf8proc.c" ]; then
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
if ! apt-cache showsrc expat 2>/dev/null | grep -q '^Package: expat'; then
  list=/etc/apt/sources.list.d/zelbo-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    list=/etc/apt/sources.list.d/zelbo-deb-src.list
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee "$list" >/dev/null
  fi
  echo "windows-sources: added $list; refreshing the package lists"
  $sudo apt-get update -q >/dev/null
fi

# The newest source first; a mirror that lacks it (the security archive's, say) still has the
# release's own.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mkdir -p "$dest/download"
cd "$dest/download"
for pkg in expat utf8proc; do
  rm -rf "../$pkg" "$pkg"_*.dsc
  apt-get source --download-only -q "$pkg" >/dev/null 2>&1 ||
    apt-get source --download-only -q "$pkg/$codename" >/dev/null
  dpkg-source -q -x "$(ls "$pkg"_*.dsc | tail -n 1)" "../$pkg" >/dev/null 2>&1
done
echo "windows-sources: expat and utf8proc unpacked in $dest"
