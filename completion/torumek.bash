# bash completion for torumek(1)

# Every option: its name, DIR when it takes a directory (N a number), and the options it
# leaves no room for after it (ALL: none at all). A new option is a new line.
_torumek_options='
--root        DIR  --root
--check       -    --check --startup --trace
--startup     -    --startup --check --no-dirs --trace
--trace       -    --trace --check --startup --no-dirs --wait-wine --keep-days
--wait-wine   N    --wait-wine --trace
--keep-days   N    --keep-days --trace
--no-dirs     -    --no-dirs --startup --trace
--whole-drive -    --whole-drive --watched
--watched     -    --whole-drive --watched
--quiet       -    --quiet
--json        -    --json
--as-root     -    --as-root
--help        -    ALL
--version     -    ALL
-h            -    ALL
'

# Sets the caller's name, arg and rules from the option that $1 names, in
# full or shortened; all empty when it names none or several.
_torumek_lookup()
{
    local n a r count=0
    name= arg= rules=
    while read -r n a r; do
        [[ -n $n && $n == "$1"* ]] || continue
        name=$n arg=$a rules=$r
        [[ $n == "$1" ]] && return
        count=$((count + 1))
    done <<<"$_torumek_options"
    ((count == 1)) || name= arg= rules=
}

# The directories that complete $cur, each led by $1.
_torumek_dirs()
{
    if [[ -z $1 ]]; then
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        compopt -o filenames 2>/dev/null
    else
        # A whole "--root=DIR" word: -o filenames would quote its "=".
        local d
        COMPREPLY=()
        while IFS= read -r d; do COMPREPLY+=("$1$d/"); done < <(compgen -d -- "$cur")
        compopt -o nospace 2>/dev/null
    fi
}

_torumek()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local name arg rules given= prefix=
    COMPREPLY=()

    # With "=" in COMP_WORDBREAKS, as bash has it, "--root=DIR" comes as the
    # words "--root" "=" "DIR" ("=" alone while DIR is still empty).
    if [[ $cur == = ]]; then
        given=$prev cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        given=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ $cur == --*=* ]]; then
        given=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=}
    fi
    if [[ -n $given ]]; then
        _torumek_lookup "$given"
        [[ $arg == DIR ]] && _torumek_dirs "$prefix"
        return
    fi
    if [[ $prev == -?* ]]; then
        _torumek_lookup "$prev"
        [[ $arg == DIR ]] && { _torumek_dirs ""; return; }
        [[ $arg == N ]] && return
    fi

    local offered=" " n a r w o i tracing=
    while read -r n a r; do
        [[ $n == --* && $n != --whole-drive && $n != --watched ]] && offered+="$n "
    done <<<"$_torumek_options"
    for ((i = 1; i < COMP_CWORD; i++)); do
        w=${COMP_WORDS[i]}
        # After --trace, the first word that is no option of ours (or the word
        # after --) is COMMAND: complete it as a command, its arguments as files.
        if [[ -n $tracing && ( $w == -- || $w != -* ) ]]; then
            [[ $w == -- ]] && ((i++))
            if ((i == COMP_CWORD)); then
                mapfile -t COMPREPLY < <(compgen -c -- "$cur" | sort -u)
            else
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                compopt -o filenames 2>/dev/null
            fi
            return
        fi
        [[ $w == -- ]] && return
        [[ $w == -?* ]] || continue
        _torumek_lookup "${w%%=*}"
        [[ $rules == ALL ]] && return
        # An option's argument as the next word (or after "=") is no COMMAND.
        if [[ $arg != - && $w != *=* ]]; then
            ((i++))
            [[ ${COMP_WORDS[i]:-} == = ]] && ((i++))
        fi
        [[ $name == --trace ]] && tracing=1 offered+="--whole-drive --watched "
        for o in $rules; do offered=${offered/ "$o" / }; done
    done
    if [[ -n $tracing && -n $cur && $cur != -* ]]; then
        mapfile -t COMPREPLY < <(compgen -c -- "$cur" | sort -u)
        return
    fi
    mapfile -t COMPREPLY < <(compgen -W "$offered" -- "$cur")
}
complete -F _torumek torumek
