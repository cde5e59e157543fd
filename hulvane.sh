#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and runs Hulvane.
#   ./hulvane.sh [document.geo] [macro.cmd]
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
hulvane_install_missing
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DHULVANE_TESTS=OFF >/dev/null
cmake --build build/release --target hulvane -j "$(hulvane_jobs)"
exec build/release/src/app/hulvane "$@"
