#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in the current directory
# (which then holds its local database riDerirarore.sqlite3).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$ROOT/scripts/packages.sh"

ensure_packages
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$ROOT/build" --target fakturo

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "No DISPLAY or WAYLAND_DISPLAY: starting under xvfb-run (a virtual, invisible screen)." >&2
    exec xvfb-run -a "$ROOT/build/app/fakturo"
fi
exec "$ROOT/build/app/fakturo"
