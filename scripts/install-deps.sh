#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running Zuv need, and any further packages
# named as arguments (the test command names its own).
set -euo pipefail
# dpkg-dev: dpkg-buildflags gives the build Debian's hardening flags, and dpkg-shlibdeps the
# package its dependencies.
# qt6-tools-dev and qt6-l10n-tools: Qt Linguist's CMake functions and lrelease.
packages=(cmake g++ make pkg-config dpkg-dev file qt6-base-dev qt6-tools-dev qt6-l10n-tools
          libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libhwy-dev
          libxcb1-dev libxcb-shm0-dev libxcb-damage0-dev libxcb-xtest0-dev
          libavcodec-dev libavformat-dev libavutil-dev libswscale-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
install=(apt-get install -y --no-install-recommends "${missing[@]}")
# Packages of another architecture (libgtest-dev:arm64) need that architecture added first.
foreign=()
for p in "${missing[@]}"; do
  case "$p" in *:*) a=${p##*:}; dpkg --print-foreign-architectures | grep -qx "$a" || foreign+=("$a") ;; esac
done
if [ ${#foreign[@]} -gt 0 ]; then
  for a in $(printf '%s\n' "${foreign[@]}" | sort -u); do
    if [ "$(id -u)" -eq 0 ]; then dpkg --add-architecture "$a"; else sudo dpkg --add-architecture "$a"; fi
  done
fi
if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive "${install[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update
  sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"
else
  # A Debian installed with a root password has no sudo: say what root has to run.
  echo "install-deps: these packages are missing and there is no sudo; as root (su -), run:" >&2
  echo "  apt-get update && ${install[*]}" >&2
  exit 1
fi
