#!/bin/bash
# The Debian package as a user gets it: built by `make deb` in a build directory of its own,
# accepted by lintian with no error and no warning, unpacked (never installed) into a scratch
# folder that holds the tree tree.sh checks and the same files as `cmake --install`, and started
# from there as its desktop entry's Exec line starts it, under a private X server with openbox:
# Form1 shows, and its WM_CLASS is the entry's StartupWMClass. What a failed run leaves (the
# build's log, the unpacked tree, a screenshot) stays in $ARTIFACTS.
set -euo pipefail

: "${SOURCE_DIR:?source tree whose Makefile builds the package}"
: "${PACKAGE_BUILD:?BUILD for make deb: the package is built in PACKAGE_BUILD-deb}"
: "${ARTIFACTS:?where a failed run leaves what it saw}"
here=$(dirname "$(readlink -f "$0")")
source "$here/tree.sh"

STEP=start
step() { STEP="$*"; echo "--- $STEP"; }
# Until the X session's own (tests/x11/xsession.sh) takes over.
fail() {
    echo "FAILED at step '$STEP': $*" >&2
    echo "kept in $ARTIFACTS" >&2
    exit 1
}

scratch="$ARTIFACTS/unpacked"
installed="$ARTIFACTS/installed"
rm -rf "$scratch" "$installed"
mkdir -p "$scratch" "$installed"

step "make deb BUILD=$PACKAGE_BUILD"
rm -f "$PACKAGE_BUILD"-deb/vortena_*.deb
# Not the make that may run this suite (make test): its job server is not this build's.
if ! env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -C "$SOURCE_DIR" deb BUILD="$PACKAGE_BUILD" \
    >"$ARTIFACTS/make-deb.log" 2>&1; then
    tail -n 40 "$ARTIFACTS/make-deb.log" >&2
    fail "make deb failed (whole log: $ARTIFACTS/make-deb.log)"
fi
shopt -s nullglob
debs=("$PACKAGE_BUILD"-deb/vortena_*.deb)
shopt -u nullglob
((${#debs[@]} == 1)) || fail "make deb made ${#debs[@]} packages, not one: ${debs[*]}"
deb=${debs[0]}
echo "$deb"

step "lintian"
# Every tag is shown; an error or a warning fails. (As root lintian says that it would rather not
# be; that is no tag.)
lintian --display-info --fail-on error,warning "$deb" ||
    fail "lintian finds errors or warnings in $(basename "$deb")"

step "dpkg-deb -x"
dpkg-deb -x "$deb" "$scratch"
[[ "$(dpkg-deb -f "$deb" Version)" == "$VERSION" ]] ||
    fail "the package's version is $(dpkg-deb -f "$deb" Version), the project's $VERSION"
check_tree "$scratch" || fail "the unpacked package fails the checks above"

# The package and `cmake --install` of the same build install the same files, alike but for the
# program, which the package has stripped.
step "cmake --install of the same build"
DESTDIR="$installed" cmake --install "$PACKAGE_BUILD-deb" --prefix /usr >/dev/null
files_of() { (cd "$1" && find . ! -type d | sort); }
if ! diff <(files_of "$scratch") <(files_of "$installed") >"$ARTIFACTS/files.diff"; then
    cat "$ARTIFACTS/files.diff" >&2
    fail "the package (<) and cmake --install (>) install different files"
fi
while read -r file; do
    [[ $file == ./usr/bin/* ]] || cmp "$scratch/$file" "$installed/$file" ||
        fail "${file#.} differs between the package and cmake --install"
done < <(files_of "$scratch")

# The start from the menu: the Exec line's command found in the unpacked /usr/bin (an absolute
# one inside the unpacked tree), its arguments as written, from a folder of no importance and
# in the environment of a desktop on X rather than of this suite.
step "the program as the desktop entry's Exec line starts it"
desktop="$scratch/usr/share/applications/$APP_ID.desktop"
mapfile -t words < <(exec_words "$desktop")
((${#words[@]} > 0)) || fail "the desktop entry has no Exec line"
if [[ ${words[0]} == /* ]]; then
    program="$scratch${words[0]}"
else
    program="$scratch/usr/bin/${words[0]}"
fi
[[ -x "$program" ]] || fail "Exec=$(key "$desktop" Exec): no program ${program#"$scratch"} in the package"
wm_class_wanted=$(key "$desktop" StartupWMClass)
[[ -n "$wm_class_wanted" ]] || fail "the desktop entry has no StartupWMClass"

export VORTENA=$program
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
source "$SOURCE_DIR/tests/x11/xsession.sh"
step "X server and openbox"
start_x
mkdir -p "$ARTIFACTS/cwd"
(cd "$ARTIFACTS/cwd" && exec "$program" "${words[@]:1}") >"$ARTIFACTS/vortena.log" 2>&1 &
APP_PID=$!

step "Form1 shows"
form1=$(wait_window Form1)
[[ "$(readlink "/proc/$APP_PID/exe")" == "$(readlink -f "$program")" ]] ||
    fail "the program that runs is $(readlink "/proc/$APP_PID/exe"), not the unpacked one"

# WM_CLASS(STRING) = "instance", "class": a dock matches StartupWMClass against either.
step "StartupWMClass=$wm_class_wanted against Form1's WM_CLASS"
wm_class=$(xprop -id "$form1" WM_CLASS)
echo "$wm_class"
[[ $wm_class =~ ^WM_CLASS\(STRING\)\ =\ \"([^\"]*)\",\ \"([^\"]*)\"$ ]] ||
    fail "xprop reads no WM_CLASS on Form1: $wm_class"
[[ "$wm_class_wanted" == "${BASH_REMATCH[1]}" || "$wm_class_wanted" == "${BASH_REMATCH[2]}" ]] ||
    fail "StartupWMClass=$wm_class_wanted, but Form1's WM_CLASS is ${BASH_REMATCH[1]}, ${BASH_REMATCH[2]}"

echo "package OK"
