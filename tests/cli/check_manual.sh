#!/usr/bin/env bash
# The Japanese manual that the help item opens names every option the
# program's --help lists, and the files and variables a Wine user meets.
set -u
manual=$1
program=$2
fail=0
[ -s "$manual" ] || { echo "no manual at $manual" >&2; exit 1; }
options=$("$program" --help | grep -Eo -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || { echo "$program --help names no option" >&2; exit 1; }
for option in $options; do
    grep -q -- "<code>$option\\b" "$manual" || { echo "$option is not in the manual" >&2; fail=1; }
done
for word in WINEPREFIX '~/.wine' REGSKIP.TXT 'U</code> + 年月日 + <code>.REG' 'id="trace"' 'id="json"' 'id="keepdays"'; do
    grep -qF -- "$word" "$manual" || { echo "the manual does not say $word" >&2; fail=1; }
done
exit $fail
