#!/usr/bin/env bash
# Private servers for the tests that need real ones, all on 127.0.0.1, all with their
# state inside one directory:
#
#   testservers.sh start <dir>   start them and write <dir>/servers.env (KEY=VALUE)
#   testservers.sh stop <dir>    stop them and remove <dir>
#
# A private MariaDB for the tests that stop, restart or freeze their server (never
# the shared one, which other tests use at the same time):
#
#   testservers.sh mysql-private <dir>   start one, non-strict, and write <dir>/servers.env
#   testservers.sh mysql-restart <dir>   stop it and start it again on the same port
#   testservers.sh mysql-freeze <dir>    SIGSTOP: it accepts connections, never answers
#   testservers.sh mysql-thaw <dir>      SIGCONT
#   testservers.sh stop <dir>            as above
#
# servers.env appears only once every server answers, so its presence means "ready".
# FK_TEST_SERVERS="mysql smtp" starts a subset (default: all of SERVERS below).
#
# Adding a server: write start_<name> (launch it with `launch`, wait with
# `wait_until`, publish its keys with `env_put`) and add <name> to SERVERS. Every
# server gets <dir> somewhere in its command line; `stop` relies on that to make
# sure a pid file still names our process before it signals it.
set -euo pipefail

SERVERS="mysql smtp ftp ftps http https"

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The Debian interpreter: the mail and FTP servers need the Debian python3 modules,
# which another python3 found first on PATH may not see.
PY=${FK_PYTHON:-/usr/bin/python3}
[[ -x $PY ]] || PY=$(command -v python3)
START_TIMEOUT=${FK_SERVER_START_TIMEOUT:-60}
STOP_TIMEOUT=${FK_SERVER_STOP_TIMEOUT:-20}
MARKER=.fk-testservers
DIR=

say() { echo "testservers: $*" >&2; }
die() { say "$*"; exit 1; }

free_port() { "$PY" "$HERE/probe.py" freeport; }
secret() { "$PY" -c 'import secrets; print(secrets.token_hex(12))'; }
elapsed() { awk "BEGIN{printf \"%.1f\", $(date +%s.%N) - $1}"; }
env_put() { printf '%s=%s\n' "$1" "$2" >>"$DIR/servers.env.part"; }

# launch <name> <logfile> <command...>
# Starts the command in the background in its own session (so a ctest timeout or ^C
# on the caller does not hit it by accident), detached from the caller's stdio (ctest
# waits for the test's output pipes to close), and records its pid.
launch() {
    local name=$1 logfile=$2
    shift 2
    setsid "$@" </dev/null >>"$logfile" 2>&1 &
    echo $! >"$DIR/pids/$name.pid"
}

alive() {
    local state
    # The state follows the command name, which is in parentheses and may hold blanks.
    state=$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null) || return 1
    [[ -n $state && $state != Z && $state != X ]]
}

# ours <pid>: the process lives and was started for this directory.
ours() {
    alive "$1" && tr '\0' '\n' <"/proc/$1/cmdline" 2>/dev/null | grep -qF -- "$DIR"
}

# wait_until <name> <logfile> <probe command...>
# Polls the probe until it succeeds; fails early when the server dies.
wait_until() {
    local name=$1 logfile=$2
    shift 2
    local pid deadline=$((SECONDS + START_TIMEOUT))
    pid=$(<"$DIR/pids/$name.pid")
    until "$@" >/dev/null 2>&1; do
        if ! alive "$pid"; then
            say "$name (pid $pid) exited while starting; end of $logfile:"
            tail -n 40 "$logfile" >&2 || true
            return 1
        fi
        if ((SECONDS >= deadline)); then
            say "$name did not answer within ${START_TIMEOUT}s; end of $logfile:"
            tail -n 40 "$logfile" >&2 || true
            return 1
        fi
        sleep 0.1
    done
}

start_mysql() {
    local d=$DIR/mysql port password sock mariadbd
    mkdir -p "$d/data" "$d/tmp"
    sock=$d/sock
    # A unix socket path must fit in 108 bytes; deep build trees get one in /tmp.
    if ((${#sock} > 100)); then
        sock=$(mktemp -d /tmp/fk-mysql.XXXXXX)/sock
        dirname "$sock" >>"$DIR/tmpdirs"
    fi
    port=$(free_port)
    password=$(secret)
    mariadbd=$(command -v mariadbd || echo /usr/sbin/mariadbd)

    local as_root=()
    [[ $(id -u) == 0 ]] && as_root=(--user=root)
    # Throw-away data: durability settings off for speed.
    local tuning=(--innodb-buffer-pool-size=64M --innodb-log-file-size=16M
        --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --skip-log-bin)

    if ! mariadb-install-db --no-defaults --datadir="$d/data" "${as_root[@]}" \
        --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
        "${tuning[@]}" >"$d/install.log" 2>&1; then
        say "mariadb-install-db failed:"
        tail -n 40 "$d/install.log" >&2
        return 1
    fi

    local cmd=("$mariadbd" --no-defaults "${as_root[@]}" \
        --datadir="$d/data" --tmpdir="$d/tmp" --socket="$sock" --pid-file="$d/mariadbd.pid" \
        --port="$port" --bind-address=127.0.0.1 --skip-name-resolve \
        --log-error="$d/err.log" "${tuning[@]}" --max-allowed-packet=64M \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci ${MYSQL_EXTRA[@]+"${MYSQL_EXTRA[@]}"})
    # Kept for a restart with the same port and data.
    printf '%s\0' "${cmd[@]}" >"$d/cmd"
    printf '%s' "$sock" >"$d/sockpath"
    launch mysql "$d/err.log" "${cmd[@]}"
    wait_until mysql "$d/err.log" \
        mariadb-admin --no-defaults --socket="$sock" -uroot --connect-timeout=2 ping

    mariadb --no-defaults --socket="$sock" -uroot <<SQL
CREATE USER 'fakturo'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER 'fakturo'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'fakturo'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO 'fakturo'@'localhost';
CREATE DATABASE fakturo CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
SQL

    env_put MYSQL_HOST 127.0.0.1
    env_put MYSQL_PORT "$port"
    env_put MYSQL_USER fakturo
    env_put MYSQL_PASSWORD "$password"
    env_put MYSQL_DATABASE fakturo
    env_put MYSQL_SOCKET "$sock"
}

# self_signed <dir> <common name>: key.pem and cert.pem for localhost and 127.0.0.1.
self_signed() {
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 7 \
        -subj "/CN=$2" -addext subjectAltName=DNS:localhost,IP:127.0.0.1 \
        -keyout "$1/key.pem" -out "$1/cert.pem" >>"$DIR/logs/openssl.log" 2>&1
}

start_smtp() {
    local port password
    mkdir -p "$DIR/smtp" "$DIR/tls"
    password=$(secret)
    # Self-signed certificate for localhost / 127.0.0.1; clients trust it through
    # SMTP_CERT (the mail layer reads it from FAKTURO_SMTP_CA_FILE).
    self_signed "$DIR/tls" localhost

    # name  env prefix  probe  options; each instance keeps its mails in its own directory.
    local instance name prefix probe opts
    for instance in "smtp SMTP smtp" \
        "smtps SMTPS smtps --implicit-tls --auth-required" \
        "smtpauth SMTP_AUTH smtp --auth-required" \
        "smtpplain SMTP_PLAIN smtp --auth-required --no-tls" \
        "smtpdrop SMTP_DROP smtp --drop-after-data"; do
        read -r name prefix probe opts <<<"$instance"
        port=$(free_port)
        mkdir -p "$DIR/$name"
        local tls=(--cert "$DIR/tls/cert.pem" --key "$DIR/tls/key.pem")
        [[ " $opts " == *" --no-tls "* ]] && tls=()
        opts=${opts//--no-tls/}
        # shellcheck disable=SC2086 # opts holds separate flags
        launch "$name" "$DIR/logs/$name.log" "$PY" "$HERE/smtpserver.py" --port "$port" \
            --dir "$DIR/$name" --user fakturo --password "$password" "${tls[@]}" $opts \
            --auth-log "$DIR/logs/$name-auth.jsonl"
        wait_until "$name" "$DIR/logs/$name.log" "$PY" "$HERE/probe.py" "$probe" 127.0.0.1 "$port"
        env_put "${prefix}_PORT" "$port"
        env_put "${prefix}_DIR" "$DIR/$name"
        env_put "${prefix}_AUTH_LOG" "$DIR/logs/$name-auth.jsonl"
    done

    env_put SMTP_HOST 127.0.0.1
    env_put SMTP_USER fakturo
    env_put SMTP_PASSWORD "$password"
    env_put SMTP_CERT "$DIR/tls/cert.pem"
}

start_ftp() {
    local port password
    mkdir -p "$DIR/ftp"
    port=$(free_port)
    password=$(secret)

    # No TLS at all: the client must not log in unless the user chose "keine".
    launch ftp "$DIR/logs/ftp.log" "$PY" "$HERE/ftpserver.py" --port "$port" \
        --home "$DIR/ftp" --user fakturo --password "$password" --auth-log "$DIR/logs/ftp-auth.jsonl"
    wait_until ftp "$DIR/logs/ftp.log" "$PY" "$HERE/probe.py" ftp 127.0.0.1 "$port"

    env_put FTP_HOST 127.0.0.1
    env_put FTP_PORT "$port"
    env_put FTP_USER fakturo
    env_put FTP_PASSWORD "$password"
    env_put FTP_DIR "$DIR/ftp"
    env_put FTP_AUTH_LOG "$DIR/logs/ftp-auth.jsonl"
}

# The same FTP server offering explicit TLS, with a certificate of its own that the
# backup tests trust through FAKTURO_CA_FILE=$FTPS_CERT.
start_ftps() {
    local port password
    mkdir -p "$DIR/ftps" "$DIR/ftps-tls"
    port=$(free_port)
    password=$(secret)
    self_signed "$DIR/ftps-tls" 127.0.0.1

    launch ftps "$DIR/logs/ftps.log" "$PY" "$HERE/ftpserver.py" --port "$port" \
        --home "$DIR/ftps" --user fakturo --password "$password" \
        --cert "$DIR/ftps-tls/cert.pem" --key "$DIR/ftps-tls/key.pem" --auth-log "$DIR/logs/ftps-auth.jsonl"
    wait_until ftps "$DIR/logs/ftps.log" "$PY" "$HERE/probe.py" ftp 127.0.0.1 "$port"

    env_put FTPS_HOST 127.0.0.1
    env_put FTPS_PORT "$port"
    env_put FTPS_USER fakturo
    env_put FTPS_PASSWORD "$password"
    env_put FTPS_DIR "$DIR/ftps"
    env_put FTPS_CERT "$DIR/ftps-tls/cert.pem"
    env_put FTPS_AUTH_LOG "$DIR/logs/ftps-auth.jsonl"

    # The same home and account with TLS from the first byte (as on port 990).
    port=$(free_port)
    launch ftpsimplicit "$DIR/logs/ftpsimplicit.log" "$PY" "$HERE/ftpserver.py" --port "$port" \
        --home "$DIR/ftps" --user fakturo --password "$password" --implicit-tls \
        --cert "$DIR/ftps-tls/cert.pem" --key "$DIR/ftps-tls/key.pem" --auth-log "$DIR/logs/ftpsimplicit-auth.jsonl"
    wait_until ftpsimplicit "$DIR/logs/ftpsimplicit.log" "$PY" "$HERE/probe.py" ftps 127.0.0.1 "$port"
    env_put FTPS_IMPLICIT_PORT "$port"
    env_put FTPS_IMPLICIT_AUTH_LOG "$DIR/logs/ftpsimplicit-auth.jsonl"
}

start_http() {
    local port
    mkdir -p "$DIR/http"
    port=$(free_port)

    launch http "$DIR/logs/http.log" "$PY" -m http.server --bind 127.0.0.1 \
        --directory "$DIR/http" "$port"
    wait_until http "$DIR/logs/http.log" "$PY" "$HERE/probe.py" http 127.0.0.1 "$port"

    env_put HTTP_HOST 127.0.0.1
    env_put HTTP_PORT "$port"
    env_put HTTP_DIR "$DIR/http"
    env_put HTTP_URL "http://127.0.0.1:$port/"
    HTTP_URL_STARTED="http://127.0.0.1:$port/"
}

# The same directory as start_http over TLS with a self-signed certificate, which the
# initial data tests trust through FAKTURO_CA_FILE=$HTTPS_CERT (or, to see it refused, not).
# When the HTTP server runs too, HTTPS_REDIRECT_HTTP_URL is a base under which every
# path is redirected to the same path on the plain HTTP server.
start_https() {
    local port redirect=()
    mkdir -p "$DIR/http" "$DIR/https-tls"
    port=$(free_port)
    self_signed "$DIR/https-tls" 127.0.0.1
    [[ -n ${HTTP_URL_STARTED:-} ]] && redirect=(--redirect-http "$HTTP_URL_STARTED")

    launch https "$DIR/logs/https.log" "$PY" "$HERE/httpsserver.py" --port "$port" \
        --directory "$DIR/http" --cert "$DIR/https-tls/cert.pem" --key "$DIR/https-tls/key.pem" \
        ${redirect[@]+"${redirect[@]}"}
    wait_until https "$DIR/logs/https.log" "$PY" "$HERE/probe.py" https 127.0.0.1 "$port"

    env_put HTTPS_URL "https://127.0.0.1:$port/"
    env_put HTTPS_CERT "$DIR/https-tls/cert.pem"
    [[ -n ${HTTP_URL_STARTED:-} ]] && env_put HTTPS_REDIRECT_HTTP_URL "https://127.0.0.1:$port/zu-http/"
    return 0
}

# Signals every recorded server, gives them STOP_TIMEOUT seconds, then kills the rest.
stop_servers() {
    local f pid pids=() left deadline
    for f in "$DIR"/pids/*.pid; do
        [[ -e $f ]] || continue
        pid=$(<"$f")
        if [[ $pid =~ ^[0-9]+$ ]] && ours "$pid"; then
            kill -TERM "$pid" 2>/dev/null || true
            pids+=("$pid")
        fi
    done
    deadline=$((SECONDS + STOP_TIMEOUT))
    while :; do
        left=()
        for pid in ${pids[@]+"${pids[@]}"}; do
            alive "$pid" && left+=("$pid")
        done
        ((${#left[@]} == 0)) && break
        if ((SECONDS >= deadline)); then
            say "killing what did not stop within ${STOP_TIMEOUT}s: ${left[*]}"
            kill -KILL "${left[@]}" 2>/dev/null || true
            sleep 0.2
            break
        fi
        sleep 0.1
    done
    rm -f "$DIR"/pids/*.pid
}

remove_dir() {
    local t
    if [[ -f $DIR/tmpdirs ]]; then
        while read -r t; do
            [[ $t == /tmp/fk-* ]] && rm -rf -- "$t"
        done <"$DIR/tmpdirs"
    fi
    rm -rf -- "$DIR"
}

# The directory given must be ours before anything in it is killed or deleted.
set_dir() {
    [[ -n ${1:-} ]] || die "usage: $0 start|stop <dir>"
    DIR=$(realpath -m -- "$1")
    [[ $DIR != / && $(basename -- "$DIR") != . && $(basename -- "$DIR") != .. ]] ||
        die "refusing to use $1"
}

on_start_exit() {
    local rc=$?
    if ((rc != 0)); then
        say "start failed; stopping the servers already started (logs stay in $DIR)"
        stop_servers
    fi
}

cmd_start() {
    local t0 t1 s times=
    t0=$(date +%s.%N)
    if [[ -e $DIR ]]; then
        if [[ -f $DIR/$MARKER ]]; then
            stop_servers # left over from an earlier run
            remove_dir
        elif [[ -n $(ls -A -- "$DIR") ]]; then
            die "$DIR exists, is not empty and was not made by this script"
        fi
    fi
    mkdir -p "$DIR/pids" "$DIR/logs"
    touch "$DIR/$MARKER"

    trap on_start_exit EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    for s in ${FK_TEST_SERVERS:-$SERVERS}; do
        [[ " $SERVERS " == *" $s "* ]] || die "unknown server '$s' (known: $SERVERS)"
        t1=$(date +%s.%N)
        "start_$s"
        times+=" $s $(elapsed "$t1")s"
    done
    mv "$DIR/servers.env.part" "$DIR/servers.env"
    trap - EXIT INT TERM

    say "started in $(elapsed "$t0")s ($times ); see $DIR/servers.env"
}

cmd_stop() {
    [[ -e $DIR ]] || return 0
    [[ -f $DIR/$MARKER ]] || die "$DIR was not made by this script; not touching it"
    stop_servers
    remove_dir
}

mysql_pid() {
    local pid
    pid=$(<"$DIR/pids/mysql.pid")
    [[ $pid =~ ^[0-9]+$ ]] && ours "$pid" || die "no private MariaDB of $DIR is running"
    echo "$pid"
}

cmd_mysql_private() {
    # A server without strict mode, as some hosted ones are: the program must set its own.
    MYSQL_EXTRA=(--sql-mode=NO_ENGINE_SUBSTITUTION)
    FK_TEST_SERVERS=mysql cmd_start
}

cmd_mysql_restart() {
    local pid cmd=() d=$DIR/mysql
    pid=$(mysql_pid)
    kill -CONT "$pid" 2>/dev/null || true
    stop_servers
    mapfile -d '' cmd <"$d/cmd"
    launch mysql "$d/err.log" "${cmd[@]}"
    wait_until mysql "$d/err.log" \
        mariadb-admin --no-defaults --socket="$(<"$d/sockpath")" -uroot --connect-timeout=2 ping
}

case "${1:-}" in
start) set_dir "${2:-}"; cmd_start ;;
stop) set_dir "${2:-}"; cmd_stop ;;
mysql-private) set_dir "${2:-}"; cmd_mysql_private ;;
mysql-restart) set_dir "${2:-}"; cmd_mysql_restart ;;
mysql-freeze) set_dir "${2:-}"; kill -STOP "$(mysql_pid)" ;;
mysql-thaw) set_dir "${2:-}"; kill -CONT "$(mysql_pid)" ;;
*) die "usage: $0 start|stop|mysql-private|mysql-restart|mysql-freeze|mysql-thaw <dir>" ;;
esac
