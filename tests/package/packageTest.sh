#!/usr/bin/env bash
# packageTest.sh BUILD_DIR VERSION
# Builds fakturo_<VERSION>_amd64.deb with cpack into a temporary directory and checks
# its contents, its declared dependencies, the desktop entry, the AppStream metadata,
# the manual page, and that the program in it answers --help and --version.
set -euo pipefail

BUILD=$1
VERSION=$2
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
failures=0
fail() { echo "FEHLER: $*" >&2; failures=$((failures + 1)); }

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$OUT" >"$OUT/cpack.log" 2>&1 ||
    { cat "$OUT/cpack.log" >&2; exit 1; }
DEB=$OUT/fakturo_${VERSION}_amd64.deb
[[ -f $DEB ]] || { ls "$OUT" >&2; echo "FEHLER: $DEB fehlt" >&2; exit 1; }

info=$(dpkg-deb -I "$DEB")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[[ $(field Package) == fakturo ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$VERSION" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == amd64 ]] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
# From the linked libraries, and what Qt loads at run time.
for dep in libqt6widgets6 libqt6sql6 libcurl4 libqrencode4 libsqlite3-0 libc6 \
    libqt6sql6-sqlite libqt6sql6-mysql fonts-liberation fonts-dejavu-core; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends ohne $dep: $depends"
done

contents=$(dpkg-deb -c "$DEB" | awk '{print $6}')
expected=(./usr/bin/fakturo
    ./usr/share/applications/ch.fakturo.Fakturo.desktop
    ./usr/share/metainfo/ch.fakturo.Fakturo.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/fakturo.svg
    ./usr/share/man/man1/fakturo.1.gz)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/fakturo.png")
done
for f in "${expected[@]}"; do
    grep -qxF "$f" <<<"$contents" || fail "$f fehlt im Paket"
done
# Nothing but the program's own files under /usr: no build or test leftovers.
unexpected=$(grep -v '/$' <<<"$contents" | grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[[ -z $unexpected ]] || fail "unerwartete Dateien im Paket: $unexpected"

ROOT=$OUT/root
dpkg-deb -x "$DEB" "$ROOT"
[[ -x $ROOT/usr/bin/fakturo ]] || fail "/usr/bin/fakturo ist nicht ausführbar"
desktop-file-validate "$ROOT/usr/share/applications/ch.fakturo.Fakturo.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$ROOT/usr/share/metainfo/ch.fakturo.Fakturo.metainfo.xml" >"$OUT/as.log" 2>&1 ||
    { cat "$OUT/as.log" >&2; fail "appstreamcli validate"; }
grep -q "<release version=\"$VERSION\"" "$ROOT/usr/share/metainfo/ch.fakturo.Fakturo.metainfo.xml" ||
    fail "AppStream nennt die Version $VERSION nicht"
for size in 16 48 256; do
    png=$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/fakturo.png
    # PNG header: the width and height stand at bytes 16 to 23.
    dims=$(od -An -tu4 --endian=big -j16 -N8 "$png" | tr -s ' ')
    [[ $dims == " $size $size" ]] || fail "$png ist nicht ${size}x${size}: $dims"
done

cd "$OUT"
version=$("$ROOT/usr/bin/fakturo" --version) || fail "fakturo --version: Exit-Status $?"
[[ $version == "fakturo $VERSION" ]] || fail "fakturo --version: \"$version\""
help=$("$ROOT/usr/bin/fakturo" --help) || fail "fakturo --help: Exit-Status $?"
man=$(zcat "$ROOT/usr/share/man/man1/fakturo.1.gz")
# Every verb the program offers is described in the manual page.
verbs=$(sed -n 's/^  fakturo \([a-z-]*\).*/\1/p' <<<"$help")
[[ -n $verbs ]] || fail "fakturo --help nennt keine Befehle: $help"
for verb in $verbs; do
    grep -q -- "$(sed 's/-/\\\\-/g' <<<"$verb")" <<<"$man" || fail "Manpage beschreibt \"$verb\" nicht"
done
[[ -z $(lexgrog "$ROOT/usr/share/man/man1/fakturo.1.gz" | grep -v 'fakturo - ') ]] ||
    fail "Manpage ohne lesbare Kurzbeschreibung"

((failures == 0)) || exit 1
echo "Paket $(basename "$DEB") geprüft: $(wc -l <<<"$contents") Einträge, Depends: $depends"
