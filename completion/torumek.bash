# bash completion for torumek(1)

_torumek()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}

    if [[ $prev == --root ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
        compopt -o filenames 2>/dev/null
        return
    fi
    # A number of days: nothing to offer.
    [[ $prev == --keep-days || $cur == --keep-days=* ]] && return
    if [[ $cur == --root=* ]]; then
        COMPREPLY=($(compgen -d -P --root= -- "${cur#--root=}"))
        compopt -o filenames 2>/dev/null
        return
    fi

    local words="--root --check --startup --no-dirs --quiet --keep-days --help --version"
    local w
    for w in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case $w in
            --) return ;;
            --help|--version|-h) return ;;
            --check) words=${words/--startup/}; words=${words/--check/} ;;
            --startup) words=${words/--check/}; words=${words/--startup/}; words=${words/--no-dirs/} ;;
            --root|--root=*) words=${words/--root/} ;;
            --no-dirs|--quiet) words=${words/$w/} ;;
            --keep-days|--keep-days=*) words=${words/--keep-days/} ;;
        esac
    done
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
}
complete -F _torumek torumek
