#!/usr/bin/env bash
# Every option and command the programs' --help lists is in the man page and offered by the
# bash completion, so the three cannot drift apart.
# usage: options_listed_test.sh VELLUMO VELLUMO_DOC VELLUMO_CONFIG VELLUMO_6 VELLUMO_DOC_1
#                               COMPLETION
set -euo pipefail
source "$(dirname "$0")/common.sh"
vellumo=$1 vellumo_doc=$2 vellumo_config=$3 vellumo_6=$4 vellumo_doc_1=$5 completion=$6
need_tools man groff col

# A man page as it reads, on lines long enough that no option is broken.
page_text() { MANWIDTH=200 man -l "$1" 2>/dev/null | col -bx; }
# Whether TEXT holds WORD with no letter, digit or dash either side.
has_word() { grep -qE -- "(^|[^[:alnum:]-])$(sed 's/[./]/\\&/g' <<<"$2")([^[:alnum:]-]|\$)" <<<"$1"; }

# The words the completion offers for the command line WORDS... (the last being completed).
# shellcheck disable=SC1090
source "$completion"
offered() {
    local function=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    "$function"
    printf '%s\n' "${COMPREPLY[@]}"
}
# Whether the completion offers WORD for the command line WORDS... (ending in WORD). The
# words are taken whole before grep looks: grep -q ending a pipe early would fail it.
offers() {
    local word=$1 words
    shift
    words=$(offered "$@")
    grep -qxF -- "$word" <<<"$words"
}

missing=()
# vellumo: its options ("--stats[=N]" is --stats) and the Windows switches.
help=$("$vellumo" --help)
options=$(grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' <<<"$help" | tr -d ' ,' | sort -u)
switches=$(grep -oE '(^|[ ])/[a-z]( |$)' <<<"$help" | tr -d ' ' | sort -u)
[[ $(wc -w <<<"$options") -gt 5 && $(wc -w <<<"$switches") -gt 3 ]] ||
    fail "cannot read the options of vellumo --help: $help"
man_text=$(page_text "$vellumo_6")
for word in $options $switches; do
    has_word "$man_text" "$word" || missing+=("vellumo(6) lacks $word")
    offers "$word" _vellumo vellumo "$word" ||
        missing+=("the completion of vellumo does not offer $word")
done

# vellumo-doc: its commands and options.
help=$("$vellumo_doc" --help)
commands=$(grep -oE 'vellumo-doc [a-z]+' <<<"$help" | cut -d' ' -f2 | sort -u)
options=$(grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' <<<"$help" | tr -d ' ,' | sort -u)
[[ $(wc -w <<<"$commands") -gt 3 ]] || fail "cannot read the commands of vellumo-doc --help"
man_text=$(page_text "$vellumo_doc_1")
for word in $commands $options --help; do
    has_word "$man_text" "$word" || missing+=("vellumo-doc(1) lacks $word")
done
for command in $commands; do
    offers "$command" _vellumo_doc vellumo-doc "$command" ||
        missing+=("the completion of vellumo-doc does not offer $command")
done
for option in $options; do
    # The options of a command come after its arguments, as in its usage line.
    usage=$(grep -E -- "vellumo-doc [a-z]+ .*$option" <<<"$help" | head -n1)
    read -r -a words <<<"${usage%%"$option"*}"
    offers "$option" _vellumo_doc "${words[@]}" "$option" ||
        missing+=("the completion of vellumo-doc does not offer $option after ${words[*]}")
done

# vellumo-config: its options.
help=$("$vellumo_config" --help)
for option in $(grep -oE -- '(^|[ ,])--[a-z][a-z-]*' <<<"$help" | tr -d ' ,' | sort -u); do
    offers "$option" _vellumo_config vellumo-config "$option" ||
        missing+=("the completion of vellumo-config does not offer $option")
done

((${#missing[@]} == 0)) || fail "$(printf '\n  %s' "${missing[@]}")"
echo "every listed option is in the man pages and the completion"
