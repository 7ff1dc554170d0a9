#!/usr/bin/env bash
# Sets up, builds the program alone (no tests) and starts it. The build step
# of the executable makes the database files next to it (build/src/) when
# they are missing, and never overwrites one. JOBS sets the number of build
# jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh Scorelens
exec ./build/src/Scorelens "$@"
