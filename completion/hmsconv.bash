# bash completion for hmsconv: its options, and the modes of --invalid. What
# else it takes, a count of seconds or H:M:S, is the user's to type.
_hmsconv()
{
    local cur=${COMP_WORDS[COMP_CWORD]} i
    # After "--" every word is a conversion.
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && return
    done
    # bash splits "--invalid=w" into "--invalid", "=" and "w" where "=" is
    # one of its word breaks, and keeps it whole where it is not.
    local before=${COMP_WORDS[COMP_CWORD - 1]} modes='abort fail warn ignore'
    if [[ $cur == --invalid=* ]]; then
        mapfile -t COMPREPLY < <(compgen -P --invalid= -W "$modes" -- "${cur#--invalid=}")
    elif [[ $cur == = && $before == --invalid ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$modes")
    elif [[ $before == = && ${COMP_WORDS[COMP_CWORD - 2]} == --invalid ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$modes" -- "$cur")
    elif [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--help --version --plain --filter --field= --delimiter= --header
            --header= --invalid= --' -- "$cur")
        # An option that takes its value after "=" is completed without a space.
        [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    fi
}
complete -F _hmsconv hmsconv
