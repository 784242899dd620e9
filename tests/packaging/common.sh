# Shared by the packaging tests: failing with a reason, skipping, PNG sizes.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# ctest counts exit code 77 as skipped (SKIP_RETURN_CODE); the reason goes to the log.
skip() {
    echo "SKIPPED: $*"
    exit 77
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null ||
            skip "$tool is missing (bash scripts/install-deps.sh installs it)"
    done
}

# "WIDTHxHEIGHT" of a PNG file, from its signature and IHDR chunk; fails for anything else.
png_size() {
    local signature
    signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    [[ $signature == 89504e470d0a1a0a ]] || fail "$1 is not a PNG file"
    od -An -tu1 -j16 -N8 "$1" |
        awk '{ printf "%dx%d\n", (($1 * 256 + $2) * 256 + $3) * 256 + $4,
                                 (($5 * 256 + $6) * 256 + $7) * 256 + $8 }'
}
