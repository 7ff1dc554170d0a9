#!/usr/bin/env bash
# Sets up, builds the program and every test, and runs the whole suite twice
# on Qt's offscreen platform: on the SQLite files, then on a throwaway
# PostgreSQL cluster that pg_virtualenv starts and removes. JOBS sets the
# number of build and test jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")"
EXTRA_PACKAGES="postgresql postgresql-client postgresql-common clang-format" ./setup.sh
export QT_QPA_PLATFORM=offscreen
cd build
echo "== Tests on SQLite"
ctest --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 600
echo "== Tests on PostgreSQL"
# The cluster's data need not survive a crash: it is removed at the end. -t keeps
# it in a folder of its own also when run as root, apart from any cluster of
# the machine.
pg_virtualenv -t -o fsync=off -o synchronous_commit=off -o full_page_writes=off \
    -o max_connections=300 \
    env SCORELENS_TEST_ENGINE=postgres \
    ctest --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 600
