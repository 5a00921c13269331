# Sourced by the screen-reader tests; the caller's working directory is its own scratch
# directory. mit_xvfb SECONDS COMMAND... runs the command under a fresh Xvfb with a display
# number of our own (xvfb-run -a starts at :99, and parallel runs race for it). On a
# loaded machine the program now and then cannot reach a display that was just started;
# such a run gets one more try in an emptied directory, with the X server's messages shown.
mit_xvfb() {
    local sekunden=$1 versuch status xlog
    shift
    xlog=$(mktemp)
    for versuch in 1 2; do
        status=0
        timeout "$sekunden" xvfb-run -a -n $((100 + RANDOM % 800)) -e "$xlog" \
            -s "-screen 0 1280x1024x24" "$@" || status=$?
        if [ $status -eq 0 ] || ! grep -qs "could not connect to display" program.log; then
            break
        fi
        echo "Anzeige nicht erreichbar (Versuch $versuch), Meldungen des X-Servers:" >&2
        cat "$xlog" >&2 || true
        find . -mindepth 1 -delete
    done
    rm -f "$xlog"
    return $status
}
