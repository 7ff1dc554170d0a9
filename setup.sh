#!/usr/bin/env bash
# Installs what the build needs (Debian packages) and builds into build/.
# With target names as arguments it builds only those (and what they need);
# without, everything, the tests included. JOBS sets the number of build jobs
# (default: the number of cores). EXTRA_PACKAGES names further Debian packages
# to install. Used by run.sh and test.sh; safe to run again.
set -euo pipefail
cd "$(dirname "$0")"

# fonts-noto-core carries the Indian scripts (Malayalam, Tamil, Devanagari,
# Kannada, Telugu) in which students' names are written.
packages=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools qt6-charts-dev
          libqt6opengl6-dev libqt6sql6-sqlite libsqlite3-dev libqt6sql6-psql libpq-dev libxlsxwriter-dev libsodium-dev libgl-dev libgtest-dev
          libbenchmark-dev fonts-dejavu-core fonts-noto-core ${EXTRA_PACKAGES:-})
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_EXTRA:-} >/dev/null
targets=()
for t in "$@"; do
    targets+=(--target "$t")
done
cmake --build build -j"${JOBS:-$(nproc)}" "${targets[@]}"
