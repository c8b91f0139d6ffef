# bash completion for hmsconv: the options that can come next, and the modes
# of --invalid. What else it takes, a count of seconds or H:M:S, is the
# user's to type.

# The option that word names, up to any '=', a unique start of it as well.
_hmsconv_option()
{
    local name=${1%%=*} o found=
    for o in --help --version --plain --filter --field --delimiter --header --invalid; do
        [[ $o == "$name" ]] && { echo "$o"; return; }
        [[ $o == "$name"* ]] && found+=" $o"
    done
    [[ $name == -d* ]] && found=--delimiter
    [[ $found != *' '*' '* ]] && echo ${found# }
}

_hmsconv()
{
    local cur=${COMP_WORDS[COMP_CWORD]} before=${COMP_WORDS[COMP_CWORD - 1]} i word option
    local modes='abort fail warn ignore' used=' ' converting= filtering=
    # bash splits "--invalid=w" into "--invalid", "=" and "w" where "=" is
    # one of its word breaks, and keeps it whole where it is not.
    if [[ $cur == --invalid=* ]]; then
        mapfile -t COMPREPLY < <(compgen -P --invalid= -W "$modes" -- "${cur#--invalid=}")
        return
    elif [[ $cur == = && $(_hmsconv_option "$before") == --invalid ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$modes")
        return
    elif [[ $before == = && $(_hmsconv_option "${COMP_WORDS[COMP_CWORD - 2]}") == --invalid ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$modes" -- "$cur")
        return
    fi
    # What the words before say: the options used, whether --filter is one,
    # and whether a conversion is; nothing comes after --help or --version,
    # and after "--" every word is a conversion.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        [[ $word == -- ]] && return
        if [[ $word != -?* ]]; then
            converting=1
            continue
        fi
        option=$(_hmsconv_option "$word")
        [[ $option == --help || $option == --version ]] && return
        used+="$option "
        [[ $option == --filter ]] && filtering=1
        # A value: after "=", which bash may make a word of its own, joined
        # to -d, or the next word.
        if [[ ${COMP_WORDS[i + 1]} == = ]]; then
            ((i += 2))
        elif [[ $option == --field || $option == --delimiter || $option == --invalid ]] &&
            [[ $word != *=* && $word != -d?* ]]; then
            ((i == COMP_CWORD - 1)) && [[ $option == --invalid ]] &&
                mapfile -t COMPREPLY < <(compgen -W "$modes" -- "$cur")
            ((i == COMP_CWORD - 1)) && return
            ((i++))
        fi
    done
    [[ $cur == -* ]] || return
    # The filter's options go with --filter alone; --filter with no
    # conversion; none twice.
    local next=() filter_options='--field= --delimiter= --header --header= --invalid='
    if [[ $filtering ]]; then
        next=($filter_options)
    elif [[ $used =~ \ --(field|delimiter|header|invalid)\  ]]; then
        next=(--filter $filter_options)
    else
        next=(--help --version --plain)
        [[ $converting ]] || next+=(--filter)
        next+=(--)
    fi
    local wanted=()
    for option in "${next[@]}"; do
        [[ $used == *" ${option%=} "* ]] || wanted+=("$option")
    done
    mapfile -t COMPREPLY < <(compgen -W "${wanted[*]}" -- "$cur")
    # An option that takes its value after "=" is completed without a space.
    [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
}
complete -F _hmsconv hmsconv
