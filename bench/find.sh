#!/usr/bin/env bash
# File search on a tree of 20,000 real Japanese text files (Shift-JIS, EUC-JP
# and ASCII, about 200 MB), side by side with find and fdfind in the same run.
#
#   bench/find.sh [BUILD_DIR]      (default: build, made by scripts/run)
#   bench/find.sh --tree-only      build (or reuse) the tree, print its folder
#
# The tree is made at run time from Debian's SKK dictionaries (EUC-JP) and
# kept in ${TMPDIR:-/tmp}/v2bench-tree/files for later runs and for the grep
# benchmark; it is complete when ${TMPDIR:-/tmp}/v2bench-tree/ready exists.
# Prints seconds (best of 3, warm cache, the tools taking turns), our peak memory, and our time as a
# ratio of each tool's; the size search must stay within 1.5 times
# `find -size +16k`.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree_only=0
if [ "${1:-}" = "--tree-only" ]; then tree_only=1; shift; fi
build=${1:-$here/../build}
cli=$build/src/app/vantrel2-cli
export LC_ALL=C

cache=${TMPDIR:-/tmp}/v2bench-tree
tree=$cache/files
dicts=(/usr/share/skk/SKK-JISYO.L /usr/share/skk/SKK-JISYO.geo /usr/share/skk/SKK-JISYO.jinmei
       /usr/share/skk/SKK-JISYO.fullname /usr/share/skk/SKK-JISYO.propernoun
       /usr/share/skk/SKK-JISYO.station /usr/share/skk/SKK-JISYO.law)
edict=/usr/share/skk/SKK-JISYO.edict

make_tree() {
    for d in "${dicts[@]}" "$edict"; do [ -f "$d" ] || { echo "missing $d: scripts/install-deps" >&2; exit 2; }; done
    command -v iconv >/dev/null || { echo "missing iconv" >&2; exit 2; }
    echo "building the tree in $tree (once) ..." >&2
    rm -rf "$cache"
    mkdir -p "$tree"
    local work=$cache/corpus
    mkdir -p "$work"
    # Three corpora of real text: EUC-JP (JIS X 0208 only, so that Shift-JIS
    # holds every character), the same in Shift-JIS, and ASCII words from the
    # English-Japanese dictionary, ten a line.
    cat "${dicts[@]}" | iconv -c -f EUC-JP -t CP932 2>/dev/null | iconv -c -f CP932 -t EUC-JP 2>/dev/null |
        grep -av $'\x8f' > "$work/euc" || true
    iconv -f EUC-JP -t CP932 "$work/euc" > "$work/sjis"
    awk '{print $1}' "$edict" | grep -a -E '^[!-~]+$' | paste -d' ' - - - - - - - - - - > "$work/ascii"

    # 25 folders of 8 sub-folders of 100 files; Japanese names (UTF-8 on
    # disk); sizes from 256 bytes to about 30 KB (mean about 10 KB, a quarter
    # above 16 KB); 40% EUC-JP (.txt), 35% Shift-JIS with CR LF (.sjis),
    # 25% ASCII (.log).
    local top sub
    for top in $(seq -w 1 25); do
        for sub in $(seq 1 8); do mkdir -p "$tree/分類$top/項目$sub"; done
    done
    awk -v root="$tree" -v euc="$work/euc" -v sjis="$work/sjis" -v ascii="$work/ascii" '
        function next_line(src,    line) {
            if ((getline line < src) <= 0) { close(src); getline line < src }
            return line
        }
        BEGIN {
            srand(20240401)
            split("住所録 人名 地名 駅名 法令 辞書 単語帳 覚え書き", prefix, " ")
            n = 0
            for (t = 1; t <= 25; t++) for (f = 1; f <= 8; f++) for (k = 0; k < 100; k++) {
                u = rand(); r = rand()
                target = 256 + int(u * u * 30000)
                if (r < 0.40) { src = euc; ext = ".txt"; eol = "\n" }
                else if (r < 0.75) { src = sjis; ext = ".sjis"; eol = "\r\n" }
                else { src = ascii; ext = ".log"; eol = "\n" }
                path = sprintf("%s/分類%02d/項目%d/%s_%05d%s", root, t, f, prefix[n % 8 + 1], n, ext)
                size = 0
                while (size < target) {
                    line = next_line(src)
                    printf "%s%s", line, eol > path
                    size += length(line) + length(eol)
                }
                close(path)
                n++
            }
        }'
    rm -rf "$work"
    : > "$cache/ready"
}

[ -f "$cache/ready" ] || make_tree
files=$(find "$tree" -type f | wc -l)
bytes=$(du -sb "$tree" | cut -f1)
if [ "$tree_only" = 1 ]; then echo "$tree"; exit 0; fi

[ -x "$cli" ] || { echo "build first: scripts/run (or cmake --build $build)" >&2; exit 2; }
for t in find fdfind /usr/bin/time; do command -v "$t" >/dev/null || { echo "missing $t: scripts/install-deps" >&2; exit 2; }; done
printf 'tree: %d files, %d bytes (%s)\n\n' "$files" "$bytes" "$tree"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/v2bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# One timed run: microseconds (wall clock) and peak kilobytes.
once() {
    local t0 t1
    t0=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$tmp/mem" "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s%N)
    echo "$(( (t1 - t0) / 1000 )) $(tail -n 1 "$tmp/mem")"
}

count() { "$@" 2>/dev/null | wc -l; }

# key, label, our command..., then "--" and the tools as "name|command"
# strings. After one warm-up run of each, three rounds run every command
# once in turn (so that load from elsewhere falls on all of them alike); the
# best of the three counts. Times go to $tmp/results as "key name seconds".
row() {
    local key=$1 label=$2; shift 2
    local ours=()
    while [ "$1" != "--" ]; do ours+=("$1"); shift; done
    shift
    local names=(ours) lines=("${ours[*]}") tool
    for tool in "$@"; do names+=("${tool%%|*}"); lines+=("${tool#*|}"); done
    local n=${#lines[@]} best=() mem=() i r cmd us m
    for ((i = 0; i < n; i++)); do
        read -r -a cmd <<< "${lines[i]}"
        "${cmd[@]}" > /dev/null 2>&1 || { echo "failed: ${lines[i]}" >&2; exit 1; }
        best[i]=""; mem[i]=0
    done
    for r in 1 2 3; do
        for ((i = 0; i < n; i++)); do
            read -r -a cmd <<< "${lines[i]}"
            read -r us m <<< "$(once "${cmd[@]}")"
            if [ -z "${best[i]}" ] || [ "$us" -lt "${best[i]}" ]; then best[i]=$us; fi
            if [ "$m" -gt "${mem[i]}" ]; then mem[i]=$m; fi
        done
    done
    local ot=${best[0]}
    printf '%-22s ours %7.3fs %6.1f MB peak' "$label" "$(awk -v t="$ot" 'BEGIN{print t / 1e6}')" \
        "$(awk -v m="${mem[0]}" 'BEGIN{print m / 1024}')"
    for ((i = 0; i < n; i++)); do
        echo "$key ${names[i]%% *} $(awk -v t="${best[i]}" 'BEGIN{print t / 1e6}')" >> "$tmp/results"
        [ "$i" = 0 ] && continue
        printf '  | %-12s %7.3fs ratio %5.2f' "${names[i]}" "$(awk -v t="${best[i]}" 'BEGIN{print t / 1e6}')" \
            "$(awk -v a="$ot" -v b="${best[i]}" 'BEGIN{print (b > 0 ? a / b : 0)}')"
    done
    printf '\n'
}

# The outputs must agree before the times mean anything.
check() { # label, ours count, reference count
    if [ "$2" != "$3" ]; then echo "MISMATCH $1: ours $2, reference $3" >&2; exit 1; fi
    printf '%-22s %d entries (same as the reference)\n' "$1" "$2"
}
check "name *.sjis" "$(count "$cli" find --recursive --name '*.sjis' "$tree")" \
      "$(count find "$tree" -iname '*.sjis')"
check "all entries" "$(count "$cli" find --recursive "$tree")" \
      "$(count find "$tree" -mindepth 1)"
check "size > 16 KiB" "$(count "$cli" find --recursive --min-size 16385 "$tree")" \
      "$(count find "$tree" -type f -size +16k)"
check "written within 1 day" "$(count "$cli" find --recursive --within-days 1 "$tree")" \
      "$(count find "$tree" -mindepth 1 -mmin -1440)"
echo

row name "name *.sjis" "$cli" find --recursive --name '*.sjis' "$tree" -- \
    "find -iname|find $tree -iname *.sjis" "fdfind -g|fdfind -u -i -g *.sjis $tree"
row all "all entries" "$cli" find --recursive "$tree" -- \
    "find|find $tree" "fdfind|fdfind -u . $tree"
row size "size > 16 KiB" "$cli" find --recursive --min-size 16385 "$tree" -- \
    "find -size|find $tree -size +16k" "fdfind -S|fdfind -u -S +16ki . $tree"
row date "written within 1 day" "$cli" find --recursive --within-days 1 "$tree" -- \
    "find -mmin|find $tree -mmin -1440"

echo
echo "(fdfind searches with $(nproc) threads; ours and find with one)"
awk '$1 == "size" && $2 == "ours" {o = $3} $1 == "size" && $2 == "find" {r = $3} END {
    ratio = o / r
    printf "size search: %.2f times find -size +16k (goal: at most 1.50) %s\n", ratio, (ratio <= 1.5 ? "ok" : "MISSED")
    exit (ratio <= 1.5 ? 0 : 1) }' "$tmp/results"
