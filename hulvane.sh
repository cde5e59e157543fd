#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and runs Hulvane.
#   ./hulvane.sh [document.geo] [macro.cmd]
# The program runs in the caller's folder, so relative file names mean what the caller meant.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
. "$root/scripts/deps.sh"
hulvane_install_missing
hulvane_configure_release "$root" >/dev/null
cmake --build "$root/build/release" --target hulvane -j "$(hulvane_jobs)"
exec "$root/build/release/src/app/hulvane" "$@"
