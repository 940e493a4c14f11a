#!/bin/bash
# Installs the Debian packages that a task of this project needs and that are missing.
# Usage: scripts/deps.sh run|test|test-wm|bench|deb|fuzz
set -euo pipefail

# fonts-liberation: the faces the program sets its texts in, the only ones it shows fontconfig
# (libfontconfig-dev) until a field needs a character they lack; fonts-dejavu-core: DejaVu Sans,
# the first face it then draws such a character from; qt6-translations-l10n: the toolkit's own
# texts in Italian. Qt's CMake package looks for libxkbcommon-dev's files (qt6-base-dev does not
# pull it in) and says so at every configure when they are missing.
build=(cmake make g++ pkg-config qt6-base-dev libxcb1-dev libgl-dev libfontconfig-dev
       libxkbcommon-dev fonts-liberation fonts-dejavu-core qt6-translations-l10n)
# What `make deb` needs besides: dpkg-shlibdeps (dpkg-dev), which CPack runs, and file.
packaging=(dpkg-dev file)
# The extra font packages: the look must not change when a desktop has them. tesseract reads
# the toolkit's menus back in Italian. The package test builds the package as `make deb` does
# and runs lintian on it.
testing=(clang-format libgtest-dev libgmock-dev xvfb openbox xdotool imagemagick x11-utils
         desktop-file-utils appstream clang-14 libclang-rt-14-dev valgrind
         at-spi2-core python3-pyatspi dbus-x11 orca
         fonts-noto-core fonts-dejavu-extra fonts-freefont-ttf fonts-cantarell
         tesseract-ocr tesseract-ocr-ita "${packaging[@]}" lintian)
# The window managers that the window-manager walk runs under (make test), and the larger ones
# that only `make test-wm` adds; wmctrl pins a window above as a user would.
window_managers=(wmctrl mutter xwayland dbus xfwm4 metacity fluxbox icewm i3-wm twm)
window_managers_more=(kwin-x11 kwin-style-breeze marco mate-settings-daemon-common muffin
                      cinnamon-settings-daemon)
case "${1:-run}" in
    run) wanted=("${build[@]}") ;;
    test) wanted=("${build[@]}" "${testing[@]}") ;;
    bench) wanted=("${build[@]}" libbenchmark-dev xvfb openbox x11-utils dbus
                   fonts-noto-core fonts-dejavu-extra fonts-freefont-ttf fonts-cantarell) ;;
    deb) wanted=("${build[@]}" "${packaging[@]}") ;;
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
# A desktop's automatic updates may hold the Debian lock for a while: the set-up waits for it,
# up to ten minutes, instead of failing at once. apt-get install waits for dpkg's lock itself
# (DPkg::Lock::Timeout); apt-get update does not wait for the package lists' lock, so it is tried
# again while another package manager holds that, within the same ten minutes.
lock_wait=600
deadline=$((SECONDS + lock_wait))
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=$lock_wait)
waiting="deps.sh: another package manager holds the Debian lock; waiting for it (at most"
waiting+=" $((lock_wait / 60)) minutes), since only one may install at a time"
told=no
if command -v fuser >/dev/null &&
    "${sudo[@]}" fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock >/dev/null 2>&1; then
    echo "$waiting"
    told=yes
fi
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
until "${apt[@]}" update -q 2>"$errors"; do
    cat "$errors" >&2
    if ! grep -q "Could not get lock" "$errors" || ((SECONDS >= deadline)); then
        echo "deps.sh: apt-get update failed" >&2
        exit 1
    fi
    [[ $told == yes ]] || echo "$waiting"
    told=yes
    sleep 5
done
cat "$errors" >&2
lock_left=$((deadline - SECONDS > 0 ? deadline - SECONDS : 1))
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=$lock_left install -y -q --no-install-recommends \
    "${missing[@]}"
