# bash completion for hmsconv: its options. What else it takes, a count of
# seconds or H:M:S, is the user's to type.
_hmsconv()
{
    local cur=${COMP_WORDS[COMP_CWORD]} i
    # After "--" every word is a conversion.
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && return
    done
    [[ $cur == -* ]] || return
    mapfile -t COMPREPLY < <(compgen -W '--help --version --' -- "$cur")
}
complete -F _hmsconv hmsconv
