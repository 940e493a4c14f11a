#!/bin/bash
# Installs the build into a scratch DESTDIR under /usr and checks what a desktop reads from it.
set -euo pipefail

: "${BUILD_DIR:?build directory to install}"
: "${APP_ID:?reverse-DNS id of the application}"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

DESTDIR="$root" cmake --install "$BUILD_DIR" --prefix /usr >/dev/null
usr="$root/usr"
desktop="$usr/share/applications/$APP_ID.desktop"
metainfo="$usr/share/metainfo/$APP_ID.metainfo.xml"

for file in "$desktop" "$metainfo"; do
    [[ -f "$file" ]] || fail "not installed: ${file#"$root"}"
done
[[ -x "$usr/bin/vortena" ]] || fail "the program is not installed as /usr/bin/vortena"
((failures == 0)) || exit 1

echo "--- desktop-file-validate ${desktop#"$root"}"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
echo "--- appstreamcli validate --no-net ${metainfo#"$root"}"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
# The tree as a software centre reads it: the metainfo with the desktop entry it launches.
echo "--- appstreamcli validate-tree --no-net ${usr#"$root"}"
appstreamcli validate-tree --no-net "$usr" || fail "appstreamcli rejects the installed tree"

# key FILE KEY: the value of a key of the [Desktop Entry] group.
key() {
    awk -F= -v k="$2" '/^\[/{group=$0} group=="[Desktop Entry]" && $1==k {sub(/^[^=]*=/, ""); print; exit}' "$1"
}

# What the menu launches and shows must exist in the installed tree.
exec_line=$(key "$desktop" Exec)
command=${exec_line%% *}
[[ "$command" != */* && -x "$usr/bin/$command" ]] ||
    fail "Exec=$exec_line does not name a program installed in /usr/bin"
icon=$(key "$desktop" Icon)
[[ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] ||
    fail "Icon=$icon has no scalable icon in the hicolor theme"
if [[ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ]]; then
    grep -q '<svg[ >]' "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ||
        fail "the icon $icon.svg holds no SVG document"
fi
[[ "$(key "$desktop" Name)" == "Vortena" ]] || fail "the entry is not named Vortena"
[[ -n "$(key "$desktop" 'Comment[it]')" ]] || fail "the entry has no Italian comment"
categories=";$(key "$desktop" Categories)"
for category in Education Math; do
    [[ "$categories" == *";$category;"* ]] || fail "the entry is not in the $category category"
done

# The metainfo must launch this desktop entry and provide this program.
grep -q "<id>$APP_ID</id>" "$metainfo" || fail "the metainfo id is not $APP_ID"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $APP_ID.desktop"
grep -q "<binary>$command</binary>" "$metainfo" || fail "the metainfo does not provide $command"

((failures == 0)) && echo "installed tree OK"
exit $((failures > 0))
