# Shared by the benchmarks: the corpus, timing and the result rows.
# Source it after setting `here` (the bench folder).

bench_setup() {
    build=${1:-$here/../build}
    cli=$build/src/app/vantrel2-cli
    [ -x "$cli" ] || { echo "build first: scripts/run (or cmake --build $build)" >&2; exit 2; }
    command -v /usr/bin/time >/dev/null || { echo "missing /usr/bin/time: scripts/install-deps" >&2; exit 2; }
    work=$(mktemp -d "${TMPDIR:-/tmp}/v2bench.XXXXXX")
    trap 'rm -rf "$work"' EXIT
}

# A real Japanese text of at least 100 MB in EUC-JP at $work/corpus.euc,
# made from Debian's SKK dictionaries: JIS X 0208 only (lines with JIS X 0212
# characters, which Shift-JIS cannot hold, are left out), then repeated.
make_euc_corpus() {
    local dicts=(/usr/share/skk/SKK-JISYO.L /usr/share/skk/SKK-JISYO.geo /usr/share/skk/SKK-JISYO.jinmei
                 /usr/share/skk/SKK-JISYO.fullname /usr/share/skk/SKK-JISYO.propernoun)
    local d
    for d in "${dicts[@]}"; do [ -f "$d" ] || { echo "missing $d: scripts/install-deps" >&2; exit 2; }; done
    cat "${dicts[@]}" | iconv -c -f EUC-JP -t CP932 2>/dev/null | iconv -c -f CP932 -t EUC-JP 2>/dev/null |
        LC_ALL=C grep -av $'\x8f' > "$work/one.euc" || true
    local target=$((100 * 1024 * 1024))
    : > "$work/corpus.euc"
    while [ "$(stat -c %s "$work/corpus.euc")" -lt "$target" ]; do cat "$work/one.euc" >> "$work/corpus.euc"; done
    corpus_names=$(basename -a "${dicts[@]}" | tr '\n' ' ')
}

# Best of three runs: "seconds peak-kilobytes". Before each run, outside
# the timing: $before_each (a shell command, e.g. removing the outputs so
# every tool writes a new file), then sync, so that no run pays for the
# write-back of files an earlier one left.
before_each=${before_each:-}
measure() {
    local best="" mem=0 t m
    for _ in 1 2 3; do
        [ -n "$before_each" ] && eval "$before_each"
        sync
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
        read -r t m < "$work/time"
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
        [ "$m" -gt "$mem" ] && mem=$m
    done
    echo "$best $mem"
}

# label, ours "t m", their name, theirs "t m"; $size is the input size.
row() {
    local ot om tt tm
    read -r ot om <<< "$2"
    read -r tt tm <<< "$4"
    awk -v l="$1" -v ot="$ot" -v om="$om" -v n="$3" -v tt="$tt" -v sz="$size" 'BEGIN{
        r = (tt > 0) ? ot / tt : 0;
        printf "%-26s ours %6.2fs %5.0f MB/s peak %4.2fx input | %-34s %6.2fs  ratio %.3f\n",
               l, ot, (ot > 0 ? sz / ot / 1e6 : 0), om * 1024 / sz, n, tt, r }'
}
