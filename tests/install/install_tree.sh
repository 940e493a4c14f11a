#!/bin/bash
# Installs the build into a scratch DESTDIR under /usr and checks what a desktop and Debian's
# tools read from it (tree.sh).
set -euo pipefail

: "${BUILD_DIR:?build directory to install}"
source "$(dirname "$0")/tree.sh"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$BUILD_DIR" --prefix /usr >/dev/null
if check_tree "$root"; then
    echo "installed tree OK"
else
    exit 1
fi
