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
    if [[ $cur == --root=* ]]; then
        COMPREPLY=($(compgen -d -P --root= -- "${cur#--root=}"))
        compopt -o filenames 2>/dev/null
        return
    fi

    local words="--root --check --startup --trace --no-dirs --quiet --json --help --version"
    local w i tracing=
    for ((i = 1; i < COMP_CWORD; i++)); do
        w=${COMP_WORDS[i]}
        # After --trace, the first word that is no option of ours (or the word after --) is COMMAND: complete
        # it as a command, and its arguments as files.
        if [[ -n $tracing && ( $w == -- || $w != -* ) ]]; then
            [[ $w == -- ]] && ((i++))
            if ((i == COMP_CWORD)); then
                COMPREPLY=($(compgen -c -- "$cur" | sort -u))
            else
                COMPREPLY=($(compgen -f -- "$cur"))
                compopt -o filenames 2>/dev/null
            fi
            return
        fi
        case $w in
            --) return ;;
            --help|--version|-h) return ;;
            --trace) tracing=1
                words=${words/--check/}; words=${words/--startup/}; words=${words/--trace/}
                words=${words/--no-dirs/}; words="$words --whole-drive --watched" ;;
            --whole-drive|--watched) words=${words/--whole-drive/}; words=${words/--watched/} ;;
            --json) words=${words/--json/} ;;
            --check) words=${words/--startup/}; words=${words/--check/}; words=${words/--trace/} ;;
            --startup) words=${words/--check/}; words=${words/--startup/}; words=${words/--no-dirs/}
                words=${words/--trace/} ;;
            --root|--root=*) words=${words/--root/} ;;
            --no-dirs|--quiet) words=${words/$w/} ;;
        esac
    done
    if [[ -n $tracing && -n $cur && $cur != -* ]]; then
        COMPREPLY=($(compgen -c -- "$cur" | sort -u))
        return
    fi
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
}
complete -F _torumek torumek
