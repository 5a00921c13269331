# shellcheck shell=bash
# Debian 12 packages the project needs to build, test and run; sourced by run.sh
# and test.sh. ensure_packages installs only what is missing.

FK_PACKAGES=(
    # build
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-mysql
    libqrencode-dev libcurl4-openssl-dev libsqlite3-dev
    libgtest-dev googletest libbenchmark-dev
    libicu-dev qt6-charts-dev qt6-l10n-tools qt6-translations-l10n
    # checking the Debian package's desktop entry, AppStream metadata and manual page
    desktop-file-utils appstream dpkg-dev man-db
    # real servers and decoders for the tests
    mariadb-server mariadb-client zbar-tools libzxing-dev poppler-utils
    python3 python3-aiosmtpd python3-pyftpdlib python3-openssl openssl
    # running without a display, and the fonts the invoices use
    xvfb xauth fonts-liberation fonts-dejavu-core
    # what a screen reader sees, checked over AT-SPI
    dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 xdotool
)

ensure_packages() {
    local p missing=()
    for p in "${FK_PACKAGES[@]}"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null) == installed ]] ||
            missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return 0

    echo "Installing missing packages: ${missing[*]}" >&2
    local sudo=()
    if [[ $(id -u) != 0 ]]; then
        command -v sudo >/dev/null || {
            echo "Missing packages and not root (no sudo): ${missing[*]}" >&2
            return 1
        }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}
