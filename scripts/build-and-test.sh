#!/usr/bin/env bash
# Builds Zuv and runs every test three ways: built with AddressSanitizer and
# UndefinedBehaviorSanitizer, as short fuzz runs, and in the ordinary build. The GUI tests run
# on a private Xvfb screen.
set -euo pipefail
cd "$(dirname "$0")/.."
# locales-all: the settings tests read numbers under a locale whose decimal separator is ",";
# desktop-file-utils, appstream and lintian: the package test checks the .deb;
# weston, xwayland, qt6-wayland, xdotool, x11-utils and libxcb1-dev: the Wayland test runs zuv
# under a Wayland compositor, where Qt would take Wayland by itself.
# xserver-xephyr: a display of two screens for the window tests.
# xscreensaver, libxml2-utils and procps: the screensaver hack under the real daemon and its dialog.
# dbus, at-spi2-core and python3-pyatspi: the window read through the accessibility tree.
# clang-format: the test that the tree keeps its one format.
# ffmpeg: the export tests compare zuv-render's videos with ffmpeg's own and read their tags with ffprobe.
# g++-aarch64-linux-gnu, qemu-user and the :arm64 libraries: the engine's tests and benchmark built for arm64
# and run under qemu-user, byte for byte against the same reference (NEON, SVE, SVE2).
# emscripten and node-acorn (its linker needs it): the web page; chromium: the page's tests, which
# npm's puppeteer-core drives (npm, unless a Node of its own brought npm along); firefox-esr: the
# same page's frames in the other browser it opens in.
web_packages=(emscripten node-acorn chromium firefox-esr)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)
bash scripts/install-deps.sh xvfb xserver-xephyr xauth clang libclang-rt-dev locales-all desktop-file-utils \
  appstream lintian weston xwayland qt6-wayland xdotool x11-utils libxcb1-dev \
  xscreensaver libxml2-utils procps dbus at-spi2-core python3-pyatspi clang-format ffmpeg \
  g++-aarch64-linux-gnu qemu-user libc6:arm64 libgtest-dev:arm64 libhwy-dev:arm64 libbenchmark-dev:arm64 "${web_packages[@]}"
jobs=$(nproc)

# A screen of our own, stopped whatever way the run ends.
source scripts/start-xvfb.sh
start_xvfb

# Sanitizer build: any report fails the run. Leaks inside system libraries that Qt loads
# (fontconfig, X) are theirs, not ours, and are suppressed by name.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUV_WERROR=ON \
  -DZUV_SANITIZE=address,undefined -DZUV_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_strndup=0 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Fuzz targets, each a short bounded run from its committed seed corpus, under the sanitizers.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUV_WERROR=ON \
  -DZUV_FUZZ=ON -DZUV_BUILD_APP=OFF -DZUV_BUILD_BENCH=OFF -DZUV_BUILD_TESTS=OFF \
  -DZUV_SANITIZE=address,undefined
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"

# The engine for arm64 under qemu-user (-cpu max: NEON, SVE and SVE2, each forced in turn by
# the sweeps): about 45 s to build and 75 s to test on 4 cores.
cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZUV_WERROR=ON -DZUV_ENGINE_ONLY=ON
cmake --build build-arm64 -j "$jobs"
ctest --test-dir build-arm64 --output-on-failure -j "$jobs"

# The ordinary build last, so its summary closes the run; in build/, configured as the run
# command configures it, so what that command built is not compiled again.
source scripts/configure-build.sh
configure_build
cmake --build build -j "$jobs"

# The web page: the engine and the settings library in WebAssembly, the engine's tests under
# Node, the page's tests in headless chromium against this build's zuv-render.
NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B build-web -DZUV_WERROR=ON \
  -DZUV_RENDER="$PWD/build/tools/zuv-render"
NODE_PATH=/usr/share/nodejs cmake --build build-web -j "$jobs"
(cd web/tests && npm ci --no-audit --no-fund)
ctest --test-dir build-web --output-on-failure -j "$jobs"

ctest --test-dir build --output-on-failure -j "$jobs"
