#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and runs Hulvane.
#   ./hulvane.sh [document.geo] [macro.cmd]
# The program runs in the caller's folder, so relative file names mean what the caller meant.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
. "$root/scripts/deps.sh"
hulvane_install_missing
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DHULVANE_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target hulvane -j "$(hulvane_jobs)"
exec "$root/build/release/src/app/hulvane" "$@"
