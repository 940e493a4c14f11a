# Sourced by the install and package tests: check_tree ROOT checks what a desktop and Debian's
# tools read from an installed tree ROOT/usr, and returns 1 when something is wrong, after
# naming every fault.

: "${APP_ID:?reverse-DNS id of the application}"
: "${VERSION:?version of the project}"

tree_faults=0
tree_fault() {
    echo "FAIL: $*" >&2
    tree_faults=$((tree_faults + 1))
}

# key FILE KEY: the value of a key of the [Desktop Entry] group.
key() {
    awk -F= -v k="$2" '/^\[/{group=$0} group=="[Desktop Entry]" && $1==k {sub(/^[^=]*=/, ""); print; exit}' "$1"
}

# exec_words FILE: the words of the entry's Exec line as a launcher runs them, one a line, the
# field codes (files, URLs, icon, name) dropped: none of those is given at a start from the menu.
exec_words() {
    local word words
    read -r -a words <<<"$(key "$1" Exec)"
    for word in "${words[@]}"; do
        [[ $word == %[fFuUick] ]] || echo "$word"
    done
}

check_tree() {
    local root=$1
    local usr="$root/usr"
    local desktop="$usr/share/applications/$APP_ID.desktop"
    local metainfo="$usr/share/metainfo/$APP_ID.metainfo.xml"
    local doc="$usr/share/doc/vortena"
    tree_faults=0

    local file
    for file in "$desktop" "$metainfo" "$doc/copyright" "$doc/changelog.gz"; do
        [[ -f "$file" ]] || tree_fault "not installed: ${file#"$root"}"
    done
    [[ -x "$usr/bin/vortena" ]] || tree_fault "the program is not installed as /usr/bin/vortena"
    ((tree_faults == 0)) || return 1

    echo "--- desktop-file-validate ${desktop#"$root"}"
    desktop-file-validate "$desktop" || tree_fault "desktop-file-validate rejects the desktop entry"
    echo "--- appstreamcli validate --no-net ${metainfo#"$root"}"
    appstreamcli validate --no-net "$metainfo" || tree_fault "appstreamcli rejects the metainfo"
    # The tree as a software centre reads it: the metainfo with the desktop entry it launches.
    echo "--- appstreamcli validate-tree --no-net ${usr#"$root"}"
    appstreamcli validate-tree --no-net "$usr" || tree_fault "appstreamcli rejects the installed tree"

    # What the menu launches and shows must exist in the installed tree.
    local command
    command=$(exec_words "$desktop" | head -1)
    [[ -n "$command" && "$command" != */* && -x "$usr/bin/$command" ]] ||
        tree_fault "Exec=$(key "$desktop" Exec) does not name a program installed in /usr/bin"
    local icon
    icon=$(key "$desktop" Icon)
    [[ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] ||
        tree_fault "Icon=$icon has no scalable icon in the hicolor theme"
    if [[ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ]]; then
        grep -q '<svg[ >]' "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ||
            tree_fault "the icon $icon.svg holds no SVG document"
    fi
    [[ "$(key "$desktop" Name)" == "Vortena" ]] || tree_fault "the entry is not named Vortena"
    [[ -n "$(key "$desktop" 'Comment[it]')" ]] || tree_fault "the entry has no Italian comment"
    # A dock ties the program's windows to the entry through it (the package test compares it
    # with the window's class).
    [[ -n "$(key "$desktop" StartupWMClass)" ]] || tree_fault "the entry has no StartupWMClass"
    local categories category
    categories=";$(key "$desktop" Categories)"
    for category in Education Math; do
        [[ "$categories" == *";$category;"* ]] || tree_fault "the entry is not in the $category category"
    done

    # The metainfo must launch this desktop entry and provide this program.
    grep -q "<id>$APP_ID</id>" "$metainfo" || tree_fault "the metainfo id is not $APP_ID"
    grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
        tree_fault "the metainfo does not launch $APP_ID.desktop"
    grep -q "<binary>$command</binary>" "$metainfo" || tree_fault "the metainfo does not provide $command"

    # Every program in /usr/bin has a manual page in English and in Italian that man renders
    # without a warning and whose NAME section gives whatis its line.
    local program page warnings
    for program in "$usr"/bin/*; do
        for page in "$usr/share/man/man1/${program##*/}.1.gz" "$usr/share/man/it/man1/${program##*/}.1.gz"; do
            if [[ ! -f "$page" ]]; then
                tree_fault "${program#"$root"} has no manual page ${page#"$root"}"
                continue
            fi
            gzip -t "$page" || tree_fault "${page#"$root"} is not compressed by gzip"
            warnings=$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
            [[ -z "$warnings" ]] || tree_fault "man warns on ${page#"$root"}: $warnings"
            lexgrog "$page" >/dev/null || tree_fault "${page#"$root"} has no whatis line man can read"
        done
        if cmp -s "$usr/share/man/man1/${program##*/}.1.gz" "$usr/share/man/it/man1/${program##*/}.1.gz"; then
            tree_fault "the Italian manual page of ${program##*/} is the English one"
        fi
    done

    # The copyright in the machine-readable format, under the licence the metainfo states; the
    # changelog in Debian's format, at the project's version, as is the metainfo's last release.
    local format=https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/ licence
    [[ "$(head -1 "$doc/copyright")" == "Format: $format" ]] ||
        tree_fault "the copyright does not start with the Format line of $format"
    grep -q '^Files: \*$' "$doc/copyright" || tree_fault "the copyright has no paragraph for every file"
    grep -q '^Copyright: .*Vortena authors' "$doc/copyright" ||
        tree_fault "the copyright does not name the Vortena authors"
    licence=$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$metainfo")
    [[ -n "$licence" ]] || tree_fault "the metainfo states no project licence"
    if grep '^License:' "$doc/copyright" | grep -qv "^License: $licence\$"; then
        tree_fault "the copyright names a licence other than the metainfo's $licence"
    fi
    grep -q "^License: $licence\$" "$doc/copyright" || tree_fault "the copyright does not name $licence"
    local changelog_version
    changelog_version=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>&1) ||
        tree_fault "dpkg-parsechangelog cannot read the changelog: $changelog_version"
    [[ "$changelog_version" == "$VERSION" ]] ||
        tree_fault "the changelog's last entry is $changelog_version, the project is at $VERSION"
    grep -q "<release version=\"$VERSION\"" "$metainfo" ||
        tree_fault "the metainfo has no release $VERSION"

    ((tree_faults == 0))
}
