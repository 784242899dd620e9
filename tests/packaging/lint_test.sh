#!/usr/bin/env bash
# The desktop files pass desktop-file-validate and the man pages format without a warning.
# usage: lint_test.sh desktop FILE...   or   lint_test.sh man PAGE...
set -euo pipefail
source "$(dirname "$0")/common.sh"
kind=$1
shift

case $kind in
    desktop)
        need_tools desktop-file-validate
        # Errors and warnings fail; hints (a category only screensaver menus use) do not.
        for file in "$@"; do
            report=$(desktop-file-validate "$file" 2>&1) || fail "$file: $report"
            ! grep -E 'error:|warning:' <<<"$report" || fail "$file: $report"
        done
        ;;
    man)
        need_tools man groff
        for page in "$@"; do
            warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
            [[ -z $warnings ]] || fail "$page: $warnings"
        done
        ;;
    *) fail "unknown kind $kind" ;;
esac
echo "checked $*"
