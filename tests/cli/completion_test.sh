#!/usr/bin/env bash
# The bash completion offers the options that can still come, and
# directories after --root.
set -u
source "$1"
fail=0
complete_words() {  # the words of a command line, the last one being completed
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _torumek
    [ ${#COMPREPLY[@]} -eq 0 ] && return
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {  # expected output, then the command line
    local want=$1
    shift
    local got
    got=$(complete_words "$@")
    if [ "$got" != "$want" ]; then
        echo "completing '$*': got '$got', want '$want'" >&2
        fail=1
    fi
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/drive_c"
touch "$dir/file"

expect "--check " torumek --ch
expect "--help --keep-days --no-dirs --quiet --root --version " torumek --check ""
expect "--help --keep-days --quiet --root --version " torumek --startup ""
expect "--help --no-dirs --quiet --root --version " torumek --check --keep-days 30 ""
expect "" torumek --check --keep-days ""
expect "$dir/drive_c " torumek --root "$dir/d"
expect "--root=$dir/drive_c " torumek "--root=$dir/d"
expect "" torumek --help ""
exit $fail
