#!/usr/bin/env bash
# Sets up, builds the program and every test, and runs the tests on Qt's
# offscreen platform. JOBS sets the number of build and test jobs (default:
# the number of cores).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 600
