#!/usr/bin/env bash
# Starts the real program under Xvfb with a private D-Bus session and the AT-SPI
# registry, Qt's Linux accessibility switched on, and checks over AT-SPI what a screen
# reader sees. Usage: atspiTest.sh <program> [probe options]
set -euo pipefail
PROGRAM=$(realpath "$1")
shift
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
FK_PROBE_ARGS=$(/usr/bin/python3 -c 'import json, sys; print(json.dumps(sys.argv[1:]))' "$@")
export FK_PROBE="$HERE/atspiProbe.py" FK_PROGRAM="$PROGRAM" FK_PROBE_ARGS
. "$HERE/mitXvfb.sh"
mit_xvfb 120 dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    sleep 1
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$FK_PROGRAM" >program.log 2>&1 &
    pid=$!
    status=0
    /usr/bin/python3 "$FK_PROBE" || status=$?
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    exit $status' 2> >(grep -v -e "dbus-daemon" -e "XDG_RUNTIME_DIR" -e "SpiRegistry" >&2)
