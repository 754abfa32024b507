#!/usr/bin/env bash
# The bash completion offers the options that can still come, and
# directories after --root, with the words split as bash splits them: with
# "=" in COMP_WORDBREAKS (bash's default) "--root=DIR" comes as "--root" "="
# "DIR", without it as one word.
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
mkdir "$dir/drive_c" "$dir/drive d"
touch "$dir/file"
cd "$dir"

# Options
expect "--check " torumek --ch
expect "--as-root --help --json --keep-days --no-dirs --quiet --root --version --wait-wine " torumek --check ""
expect "--as-root --help --json --keep-days --quiet --root --version --wait-wine " torumek --startup ""
expect "--as-root --check --help --json --keep-days --quiet --root --version --wait-wine " torumek --no-dirs ""
expect "--as-root --help --json --keep-days --no-dirs --quiet --root --version --wait-wine " torumek --ch ""
expect "--as-root --check --help --json --keep-days --no-dirs --quiet --startup --trace --version --wait-wine " torumek --root = "$dir" ""
expect "--as-root --check --help --json --keep-days --no-dirs --quiet --startup --trace --version --wait-wine " torumek "--root=$dir" ""
expect "--as-root --help --json --quiet --root --version --watched --whole-drive " torumek --trace ""
expect "--as-root --help --json --quiet --root --version " torumek --trace --watched ""
expect "mktemp " torumek --trace -- mktem
expect "mktemp " torumek --trace --json mktem
expect "mktemp " torumek --trace --root "$dir" mktem
expect "mktemp " torumek --trace --root = "$dir" mktem
expect "$dir/file " torumek --trace wine "$dir/fi"
expect "" torumek --check --wait-wine ""
expect "--as-root --help --json --keep-days --no-dirs --quiet --root --version " torumek --check --wait-wine 30 ""
expect "" torumek --check --keep-days ""
expect "" torumek --help ""
expect "" torumek --ver ""
expect "" torumek -- ""
# Directories, split at "="
expect "$dir/drive_c " torumek --root = "$dir/drive_"
expect "drive d drive_c " torumek --root =
expect "$dir/drive_c " torumek --ro = "$dir/drive_"
expect "" torumek --check = ""
expect "" torumek --bogus = "$dir/d"
# Directories, one word
expect "$dir/drive_c " torumek --root "$dir/drive_"
expect "--root=$dir/drive_c/ " torumek "--root=$dir/drive_"
expect "" torumek "--quiet=$dir/d"
exit $fail
