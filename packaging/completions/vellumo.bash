# Bash completion for vellumo, vellumo-doc, vellumo-config and vellumo-pack. Installed once under each
# name in bash-completion's folder, which loads it when one of them is first completed.
# Needs nothing from the bash-completion package.

# The options `vellumo --help` lists; every one is also in the man page.
_vellumo_options='--root -root --window-id -window-id --window --config --render --at
    --dump-state --frames --video --soak --from --to --size --fps --render-scale --stats --modules --sound
    --mute --volume --clock --help --version'
# The Windows screensaver switches.
_vellumo_switches='/s /p /c /t /a /n /r'

# Files to complete: scene documents, Windows screensavers and modules, and folders.
_vellumo_files() {
    local cur=$1 IFS=$'\n' extglob
    extglob=$(shopt -p extglob)
    shopt -s extglob
    COMPREPLY+=($(compgen -d -- "$cur"))
    COMPREPLY+=($(compgen -f -X '!*.@(vlx|VLX|scr|SCR|dll|DLL|exe|EXE)' -- "$cur"))
    eval "$extglob"
}

_vellumo() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    case $prev in
        --render | --dump-state | --video)
            local IFS=$'\n'
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --frames | --modules)
            local IFS=$'\n'
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        --window-id | -window-id | --soak | --at | --from | --to | --size | --fps | --render-scale | \
            --volume | --clock | /p | -p)
            return
            ;;
    esac
    case $cur in
        -*)
            COMPREPLY=($(compgen -W "$_vellumo_options" -- "$cur"))
            ;;
        /? | /)
            COMPREPLY=($(compgen -W "$_vellumo_switches" -- "$cur"))
            _vellumo_files "$cur"
            ;;
        *)
            _vellumo_files "$cur"
            ;;
    esac
}

# The commands `vellumo-doc --help` lists.
_vellumo_doc_commands='inspect upgrade demo check thumbnail --help'

_vellumo_doc() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "$_vellumo_doc_commands" -- "$cur"))
        return
    fi
    local IFS=$'\n'
    case ${COMP_WORDS[1]}:$COMP_CWORD in
        inspect:2 | check:2 | upgrade:2 | thumbnail:2)
            _vellumo_files "$cur"
            ;;
        upgrade:3 | demo:2 | thumbnail:3)
            COMPREPLY=($(compgen -f -- "$cur"))
            ;;
        thumbnail:4)
            COMPREPLY=($(compgen -W '--size' -- "$cur"))
            ;;
    esac
}

_vellumo_config() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    if [[ $prev == --screenshots ]]; then
        local IFS=$'\n'
        COMPREPLY=($(compgen -d -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -W '--screenshots --help --version' -- "$cur"))
}

complete -F _vellumo vellumo
complete -F _vellumo_doc vellumo-doc
complete -F _vellumo_config vellumo-config

_vellumo_pack() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    case $prev in
        -o | --output | --player)
            local IFS=$'\n'
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
    esac
    case $cur in
        -*) COMPREPLY=($(compgen -W '-o --output --player --help' -- "$cur")) ;;
        *) _vellumo_files "$cur" ;;
    esac
}

complete -F _vellumo_pack vellumo-pack
