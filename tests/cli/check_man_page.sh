#!/usr/bin/env bash
# The man page renders without a single warning, has the sections a Debian
# man page needs, and documents every option the program's --help lists.
set -u
page=$1
program=$2
fail=0
for device in "" -Tutf8; do
    warnings=$(groff -ww -z -man $device "$page" 2>&1)
    if [ -n "$warnings" ]; then
        echo "groff -ww -z -man $device $page:" >&2
        echo "$warnings" >&2
        fail=1
    fi
done
if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "man -l $page: $warnings" >&2; fail=1; }
fi
text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT EXAMPLES; do
    grep -q "^$section\$" <<<"$text" || { echo "no section $section" >&2; fail=1; }
done
grep -Eq '^ +[0-9*/,]+ [0-9*/,]+ [0-9*/,]+ [0-9*/,]+ [0-9*/,]+ torumek .*--quiet' <<<"$text" ||
    { echo "no cron line using --quiet in EXAMPLES" >&2; fail=1; }
for option in $("$program" --help | grep -Eo -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" <<<"$text" || { echo "$option is not in the man page" >&2; fail=1; }
done
exit $fail
