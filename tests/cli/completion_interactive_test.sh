#!/usr/bin/env bash
# The bash completion as a user meets it: an interactive bash on a terminal
# of its own (script(1) makes one), a line typed with Tab, and the words the
# line then runs with, so the words are split as bash itself splits them.
set -u
completion=$1
command -v script >/dev/null || { echo "SKIPPED: no script(1)"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/drive_c" "$dir/space dir"
fail=0

ran() {  # the line typed (a tab where Tab is pressed), then rc lines; prints what it ran
    local typed=$1
    shift
    {
        echo "PS1='$ '; unset HISTFILE"
        echo "bind 'set enable-bracketed-paste off'"
        echo "source '$completion'"
        # Each word in brackets after a mark the typed line does not hold.
        echo "torumek() { printf 'ran:'; printf '[%s]' \"\$@\"; echo; }"
        printf '%s\n' "$@"
    } >"$dir/rc"
    printf '%s\nexit\n' "$typed" |
        TERM=dumb INPUTRC=/dev/null timeout 20 script -q -e -c "bash --noprofile --rcfile '$dir/rc' -i" /dev/null |
        tr -d '\r' | sed -n 's/^ran://p'
}
expect() {  # the words in brackets, the typed line, rc lines
    local want=$1
    shift
    local got
    got=$(ran "$@")
    if [ "$got" != "$want" ]; then
        echo "typing '$1' (rc: ${*:2}): ran '$got', want '$want'" >&2
        fail=1
    fi
}

t=$'\t'
expect "[--root=$dir/drive_c/]" "torumek --root=$dir/dri$t"
expect "[--root][$dir/drive_c/]" "torumek --root $dir/dri$t"
expect "[--ro=$dir/drive_c/]" "torumek --ro=$dir/dri$t"
expect "[--root=$dir/space dir/]" "torumek --root=$dir/spa$t"
expect "[--check]" "torumek --ch$t"
expect "[--check][--no-dirs]" "torumek --check --n$t"
expect "[--root=$dir/drive_c/]" "torumek --root=$dir/dri$t" 'COMP_WORDBREAKS=${COMP_WORDBREAKS//=/}'
exit $fail
