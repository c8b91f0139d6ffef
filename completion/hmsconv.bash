# bash completion for hmsconv: the options that can come next, the modes of
# --invalid and the forms of --to. What else it takes, a duration (3723,
# 3:45, 1:02:03, 2-03:04:05, PT1H2M3S), is the user's to type.

# The option that word names, up to any '=', a unique start of it as well.
_hmsconv_option()
{
    local name=${1%%=*} o found=
    for o in --help --version --plain --to --filter --field --delimiter --header --invalid; do
        [[ $o == "$name" ]] && { echo "$o"; return; }
        [[ $o == "$name"* ]] && found+=" $o"
    done
    [[ $name == -d* ]] && found=--delimiter
    [[ $found != *' '*' '* ]] && echo ${found# }
}

# The values the option takes, where they are a few words.
_hmsconv_values()
{
    case $1 in
    --invalid) echo abort fail warn ignore ;;
    --to) echo seconds hms dhms iso ;;
    esac
}

_hmsconv()
{
    local cur=${COMP_WORDS[COMP_CWORD]} before=${COMP_WORDS[COMP_CWORD - 1]} i word option values
    local used=' ' converting= filtering=
    # bash splits "--invalid=w" into "--invalid", "=" and "w" where "=" is
    # one of its word breaks, and keeps it whole where it is not.
    if [[ $cur == --*=* ]] && values=$(_hmsconv_values "$(_hmsconv_option "$cur")") && [[ $values ]]; then
        mapfile -t COMPREPLY < <(compgen -P "${cur%%=*}=" -W "$values" -- "${cur#*=}")
        return
    elif [[ $cur == = ]] && values=$(_hmsconv_values "$(_hmsconv_option "$before")") && [[ $values ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$values")
        return
    elif [[ $before == = ]] && values=$(_hmsconv_values "$(_hmsconv_option "${COMP_WORDS[COMP_CWORD - 2]}")") &&
        [[ $values ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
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
        elif [[ $option == --field || $option == --delimiter || $option == --invalid || $option == --to ]] &&
            [[ $word != *=* && $word != -d?* ]]; then
            ((i == COMP_CWORD - 1)) &&
                mapfile -t COMPREPLY < <(compgen -W "$(_hmsconv_values "$option")" -- "$cur")
            ((i == COMP_CWORD - 1)) && return
            ((i++))
        fi
    done
    [[ $cur == -* ]] || return
    # The filter's options go with --filter alone; --filter with no
    # conversion; --to with either; none twice.
    local next=() filter_options='--field= --delimiter= --header --header= --invalid='
    if [[ $filtering ]]; then
        next=($filter_options --to=)
    elif [[ $used =~ \ --(field|delimiter|header|invalid)\  ]]; then
        next=(--filter $filter_options --to=)
    else
        next=(--help --version --plain --to=)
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
