#!/usr/bin/env bash
# A French customer's invoice through the real window (rechnungWalk.py) under Xvfb with a
# private D-Bus session and the AT-SPI registry. Needs the fixture's servers
# (FK_SERVERS_ENV). Usage: rechnungWalk.sh <program> [output directory for the pictures]
set -euo pipefail
PROGRAM=$(realpath "$1")
OUT=${2:+$(realpath "$2")}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
export FK_PROGRAM="$PROGRAM" FK_WALK_OUT="$OUT" FK_WALK="$HERE/rechnungWalk.py"
. "$HERE/mitXvfb.sh"
mit_xvfb 200 dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    sleep 1
    status=0
    /usr/bin/python3 "$FK_WALK" || status=$?
    [ $status -eq 0 ] || tail -20 program.log
    exit $status' 2> >(grep -v -e "dbus-daemon" -e "XDG_RUNTIME_DIR" -e "SpiRegistry" >&2)
