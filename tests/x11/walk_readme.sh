#!/bin/bash
# The README's promise, kept as a new user would find it: on a clean copy of the checkout (its
# committed tree, in a scratch folder), the command that the set-up section gives for starting
# the program is run as written there. It builds the program and shows Form1; "AVANTI", then
# Form2's "ESCI", end it, and the command ends with status 0.
#
# The copy's set-up must find every Debian package there already (make test has installed
# them): apt-get and sudo stand for stand-ins that refuse, so that this test never changes the
# machine and fails when the set-up would.
source "$(dirname "$0")/xsession.sh"

: "${SOURCE_DIR:?the checkout}"
copy="$ARTIFACTS/checkout"
log="$ARTIFACTS/readme-command.log"

step "a clean copy of the checkout"
rm -rf "$copy"
mkdir -p "$copy"
if git -C "$SOURCE_DIR" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$SOURCE_DIR" archive --format=tar HEAD | tar -x -C "$copy"
else
    # Not a git checkout: the tree as it is, without its build directories.
    tar -C "$SOURCE_DIR" --exclude='./build*' -cf - . | tar -x -C "$copy"
fi

step "the README's command that starts the program"
# The set-up section's indented lines are commands, each with a comment saying what it does.
command=$(awk '/^## /{inside = /^## Set-up/; next}
               inside && /^    [^ ]/ && /# .*starts the program/ {sub(/^    /, ""); sub(/ *#.*/, ""); print; exit}' \
    "$copy/README.md")
[[ -n "$command" ]] || fail "the README's set-up section names no command that starts the program"
echo "    $command"

stand_ins="$ARTIFACTS/stand-ins"
mkdir -p "$stand_ins"
for tool in apt-get sudo; do
    printf '#!/bin/sh\necho "the set-up tried to install (%s $*): a package it needs is missing" >&2\nexit 1\n' \
        "$tool" >"$stand_ins/$tool"
    chmod +x "$stand_ins/$tool"
done

# The command runs in a process group of its own (setsid), ended whole at exit: the build's
# tools and the program are its children.
eval "x11_$(declare -f cleanup)"
cleanup() {
    local status=$?
    [[ -n "$APP_PID" ]] && kill -- "-$APP_PID" 2>/dev/null || true
    x11_cleanup "$status"
}
trap cleanup EXIT

start_x
step "the command builds the program and shows Form1"
# As from a terminal of its own: nothing of the make or the ctest around this test reaches it.
(cd "$copy" && exec env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u BUILD -u CMAKE_FLAGS \
    PATH="$stand_ins:$PATH" setsid bash -c "$command") >"$log" 2>&1 &
APP_PID=$!
shows_form1() {
    if ! kill -0 "$APP_PID" 2>/dev/null; then
        wait "$APP_PID" && status=0 || status=$?
        APP_PID=""
        fail "'$command' ended with status $status before Form1 showed; its last lines:
$(tail -n 15 "$log")"
    fi
    [[ -n "$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null || true)" ]]
}
# The build comes first: as long as it takes, up to the test's own limit.
wait_until 1200 "Form1 from '$command' (see $log)" shows_form1
expect_welcome_alone
lap

step "AVANTI: Form2"
press_twips "$form1" 4320 6720 2895 855
form2=$(wait_window Form2)
wait_active Form2
lap

step "Form2's ESCI: the command ends with status 0"
expect_esci_ends "$form2" 360 4080 1695 615
lap
echo "walk_readme passed: '$command'"
