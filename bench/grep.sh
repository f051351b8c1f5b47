#!/usr/bin/env bash
# The word search of `vantrel2-cli grep` over a tree of 20,000 real Japanese
# text files (Shift-JIS, EUC-JP and ASCII, about 200 MB), beside GNU grep -rF
# (C locale), ripgrep on the same bytes, and ripgrep decoding EUC-JP, in the
# same run. Ours converts every file to Shift-JIS (in memory) and searches
# for the keyword once; the others are given the keyword in each code.
#
#   bench/grep.sh [BUILD_DIR]      (default: build, made by scripts/run)
#
# The tree is the one of bench/find.sh (made once and kept in
# ${TMPDIR:-/tmp}/v2bench-tree). Besides the times it checks the hits: the
# (file, line number) pairs we report must be those of grep -rnF run with the
# keyword in each file's own code, and with -i -w ours must include every
# line grep -rFi finds. Bars: within 2 times grep -rF, faster than
# rg -E euc-jp. The tree path and the keywords must hold no spaces.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
bench_setup "${1:-}"
for t in rg iconv; do command -v "$t" >/dev/null || { echo "missing $t: scripts/install-deps" >&2; exit 2; }; done
tree=$("$here/find.sh" --tree-only)
export LC_ALL=C
size=$(du -sb "$tree" | cut -f1)
printf 'tree: %d files, %d bytes (%s)\n\n' "$(find "$tree" -type f | wc -l)" "$size" "$tree"

word=東京
sjis=$(printf '%s' "$word" | iconv -f UTF-8 -t CP932)
euc=$(printf '%s' "$word" | iconv -f UTF-8 -t EUC-JP)
# ripgrep takes only UTF-8 on its command line: raw bytes as escapes.
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n' | sed 's/\(..\)/\\x\1/g'; }
rg_sjis="(?-u)$(hex "$sjis")"
rg_euc="(?-u)$(hex "$euc")"
ascii=water

# The commands (one a line of space-separated words) run in turn, five
# rounds after a warm-up run of each, so that load from elsewhere falls on
# all of them alike. Prints "seconds peak-kilobytes" for each, the best round.
race() {
    local n=$# i t0 t1 m
    local -a lines=("$@") best mem cmd
    for ((i = 0; i < n; i++)); do
        read -r -a cmd <<< "${lines[i]}"
        "${cmd[@]}" > /dev/null 2>&1 || { echo "failed: ${lines[i]}" >&2; exit 1; }
        best[i]=0
        mem[i]=0
    done
    for _ in 1 2 3 4 5; do
        for ((i = 0; i < n; i++)); do
            read -r -a cmd <<< "${lines[i]}"
            t0=$(date +%s%N)
            /usr/bin/time -f '%M' -o "$work/mem" "${cmd[@]}" > /dev/null 2>&1 ||
                { echo "failed: ${lines[i]}" >&2; exit 1; }
            t1=$(date +%s%N)
            m=$(tail -n 1 "$work/mem")
            if [ "${best[i]}" = 0 ] || [ $((t1 - t0)) -lt "${best[i]}" ]; then best[i]=$((t1 - t0)); fi
            [ "$m" -gt "${mem[i]}" ] && mem[i]=$m
        done
    done
    for ((i = 0; i < n; i++)); do
        awk -v ns="${best[i]}" -v m="${mem[i]}" 'BEGIN { printf "%.3f %d\n", ns / 1e9, m }'
    done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); print (y[1] > 0 ? x[1] / y[1] : 0) }'; }

mapfile -t t < <(race "$cli grep -r -e $word $tree" "grep -rF -e $sjis -e $euc $tree" \
    "rg -e $rg_sjis -e $rg_euc $tree" "rg -E euc-jp -F $word $tree")
[ "${#t[@]}" = 4 ] || exit 1
row "$word" "${t[0]}" "grep -rF (both codes)" "${t[1]}"
row "$word" "${t[0]}" "rg (both codes, bytes)" "${t[2]}"
row "$word" "${t[0]}" "rg -E euc-jp -F" "${t[3]}"
grep_row=$(ratio "${t[0]}" "${t[1]}")
euc_row=$(ratio "${t[0]}" "${t[3]}")
mapfile -t t < <(race "$cli grep -r -e $ascii $tree" "grep -rF -e $ascii $tree" \
    "$cli grep -r -i -w -e $ascii $tree" "grep -rFi -e $ascii $tree")
[ "${#t[@]}" = 4 ] || exit 1
row "$ascii" "${t[0]}" "grep -rF" "${t[1]}"
row "$ascii -i -w" "${t[2]}" "grep -rFi" "${t[3]}"

# ---- the hits

# Our report (in UTF-8, so that paths compare with grep's) as "path:line".
our_hits() {
    "$cli" grep --utf8 "$@" | tr -d '\r' | awk '
        state == 0 && /^$/ { next }
        state == 0 && /^:[0-9]+$/ { print path ":" substr($0, 2); state = 1; next }
        state == 0 { path = $0; next }
        state == 1 { state = 2; next }   # the line text
        state == 2 { state = 0; next }   # the empty line after it
    ' | sort -u
}
# grep -n over a list of files (NUL-separated in $1) as "path:line".
their_hits() {
    local list=$1; shift
    [ -s "$list" ] || return 0
    xargs -0 grep -nH "$@" < "$list" | cut -d: -f1,2 || true
}

# Each file's code as our detection sees it: EUC-JP files get the EUC-JP
# keyword, all others (Shift-JIS, ASCII) the Shift-JIS one.
find "$tree" -type f -print0 > "$work/all"
xargs -0 "$cli" detect < "$work/all" > "$work/kinds" || true
awk -F'\t' '$1 == 2 { printf "%s%c", $2, 0 }' "$work/kinds" > "$work/euc"
awk -F'\t' '$1 != 2 && $1 != 8 { printf "%s%c", $2, 0 }' "$work/kinds" > "$work/sjis"
jis=$(awk -F'\t' '$1 == 8' "$work/kinds" | wc -l)

check() {
    local name=$1 ours=$2 theirs=$3 superset=${4:-0}
    local only_ours only_theirs
    only_ours=$(comm -23 "$ours" "$theirs" | wc -l)
    only_theirs=$(comm -13 "$ours" "$theirs" | wc -l)
    if [ "$superset" = 1 ]; then
        printf '%-26s ours %6d lines, grep %6d; grep lines we miss: %d (must be 0), ours only (width folding): %d\n' \
            "$name" "$(wc -l < "$ours")" "$(wc -l < "$theirs")" "$only_theirs" "$only_ours"
        [ "$only_theirs" -eq 0 ]
    else
        printf '%-26s ours %6d lines, grep %6d; differing: %d (must be 0)\n' \
            "$name" "$(wc -l < "$ours")" "$(wc -l < "$theirs")" "$((only_ours + only_theirs))"
        [ "$((only_ours + only_theirs))" -eq 0 ]
    fi
}

echo
[ "$jis" -eq 0 ] || echo "note: $jis JIS files are left out of the comparison (grep cannot read them)"
status=0
our_hits -r -e "$word" "$tree" > "$work/ours1"
{ their_hits "$work/sjis" -F -e "$sjis"; their_hits "$work/euc" -F -e "$euc"; } | sort -u > "$work/theirs1"
check "$word" "$work/ours1" "$work/theirs1" || status=1
our_hits -r -e "$ascii" "$tree" > "$work/ours2"
their_hits "$work/all" -F -e "$ascii" | sort -u > "$work/theirs2"
check "$ascii" "$work/ours2" "$work/theirs2" || status=1
our_hits -r -i -w -e "$ascii" "$tree" > "$work/ours3"
their_hits "$work/all" -Fi -e "$ascii" | sort -u > "$work/theirs3"
check "$ascii -i -w" "$work/ours3" "$work/theirs3" 1 || status=1

echo
awk -v g="$grep_row" -v e="$euc_row" 'BEGIN {
    printf "bar: ours / grep -rF = %.2f (at most 2): %s\n", g, (g <= 2 ? "met" : "MISSED")
    printf "bar: ours / rg -E euc-jp = %.2f (below 1): %s\n", e, (e < 1 ? "met" : "MISSED")
    exit !(g <= 2 && e < 1) }' || status=1
exit $status
