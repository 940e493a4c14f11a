#!/bin/bash
# Installs the Debian packages that a task of this project needs and that are missing.
# Usage: scripts/deps.sh run|test|test-wm|bench|deb|fuzz
set -euo pipefail

build=(cmake make g++ pkg-config qt6-base-dev libxcb1-dev libgl-dev fonts-liberation)
testing=(clang-format libgtest-dev libgmock-dev xvfb openbox xdotool imagemagick x11-utils
         desktop-file-utils appstream clang-14 libclang-rt-14-dev valgrind
         at-spi2-core python3-pyatspi dbus-x11 orca)
# The window managers that the window-manager walk runs under (make test), and the larger ones
# that only `make test-wm` adds; wmctrl pins a window above as a user would.
window_managers=(wmctrl mutter xwayland dbus xfwm4 metacity fluxbox icewm i3-wm twm)
window_managers_more=(kwin-x11 marco mate-settings-daemon-common muffin)
case "${1:-run}" in
    run) wanted=("${build[@]}") ;;
    test) wanted=("${build[@]}" "${testing[@]}") ;;
    bench) wanted=("${build[@]}" libbenchmark-dev xvfb openbox x11-utils) ;;
    deb) wanted=("${build[@]}" dpkg-dev file) ;;
    fuzz) wanted=("${build[@]}" clang-14 libclang-rt-14-dev) ;;
    test-wm) wanted=("${build[@]}" "${testing[@]}" "${window_managers_more[@]}") ;;
    *) echo "deps.sh: unknown task '$1'" >&2; exit 2 ;;
esac
[[ "${1:-run}" == test* ]] && wanted+=("${window_managers[@]}")

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "deps.sh: need root or sudo to install: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
