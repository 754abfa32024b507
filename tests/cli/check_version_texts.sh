#!/usr/bin/env bash
# The texts that carry the version outside the program (the man page's
# title line, the newest AppStream release, the newest changelog entry, the
# manual's heading)
# name the version project() gives, so a new version cannot leave one behind.
set -u
version=$1
man_page=$2
metainfo=$3
changelog=$4
manual=$5
fail=0
check() {
    [ "$2" = "$version" ] || { echo "$1 names version '$2', project() says $version" >&2; fail=1; }
}
check "$man_page (.TH)" "$(sed -n 's/^\.TH .*"torumek \([^"]*\)".*/\1/p' "$man_page" | head -n 1)"
check "$metainfo (first <release>)" "$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)"
check "$changelog (first entry)" "$(sed -n '1s/^torumek (\([^)]*\)).*/\1/p' "$changelog")"
check "$manual (<h1>)" "$(sed -n 's/.*<h1>Torumek Ver\([0-9.]*\).*/\1/p' "$manual" | head -n 1)"
exit $fail
