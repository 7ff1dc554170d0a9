#!/usr/bin/env bash
# Sets up, builds and starts Scorelens. The database files are made next to
# the executable (build/src/) when they are missing, and never overwritten.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
exec ./build/src/Scorelens "$@"
