#!/usr/bin/env bash
# `vantrel2-cli compare` beside cmp, measured in one run:
#   - binary: two files of 100 MB of real text (identical, differing in the
#     last byte, differing in the first byte); the goal is at most 1.5 times
#     cmp on the same pair;
#   - text: 500 real Japanese text files (Shift-JIS, CR LF) within one list,
#     by lines and by words, every fifth file a lightly edited copy of the one
#     before it;
#   - pictures: 200 BMP pictures within one list (50 motifs, each as is, at
#     half size, with noise, and in 16:9), written by this script.
# For the lists: the time per pair and the time of cmp per pair (a cmp
# process per pair, as a script would run it, on a sample of the same pairs).
#
#   bench/compare.sh [BUILD_DIR]      (default: build, made by scripts/run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
bench_setup "${1:-}"
for t in cmp perl iconv awk; do command -v "$t" >/dev/null || { echo "missing $t" >&2; exit 2; }; done
"$cli" compare --help >/dev/null 2>&1 || { echo "this build has no compare command" >&2; exit 2; }
export LC_ALL=C

# Microseconds per run of a command (its status ignored): the best of three
# rounds of n runs each.
per_run_us() {
    local n=$1 best="" r i t0 t1 us
    shift
    for r in 1 2 3; do
        t0=$(date +%s%N)
        for ((i = 0; i < n; i++)); do "$@" > /dev/null 2>&1 || true; done
        t1=$(date +%s%N)
        us=$(( (t1 - t0) / 1000 / n ))
        if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
    done
    echo "$best"
}
peak_mb() {
    /usr/bin/time -f '%M' -o "$work/mem" "$@" > /dev/null 2>&1 || true
    awk '{ m = $1 } END { printf "%.1f", m / 1024 }' "$work/mem"
}
# Two commands run in turn n times: "ours-us theirs-us", the best of each, so
# that load from elsewhere falls on both alike.
best_of_both() {
    local n=$1 a=$2 b=$3 i t0 t1 t2 ba="" bb=""
    for ((i = 0; i < n; i++)); do
        t0=$(date +%s%N)
        eval "$a" > /dev/null 2>&1 || true
        t1=$(date +%s%N)
        eval "$b" > /dev/null 2>&1 || true
        t2=$(date +%s%N)
        if [ -z "$ba" ] || [ $(( (t1 - t0) / 1000 )) -lt "$ba" ]; then ba=$(( (t1 - t0) / 1000 )); fi
        if [ -z "$bb" ] || [ $(( (t2 - t1) / 1000 )) -lt "$bb" ]; then bb=$(( (t2 - t1) / 1000 )); fi
    done
    echo "$ba $bb"
}
secs() { awk -v u="$1" 'BEGIN { printf "%.3f", u / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
# The same with four decimals, for the per-pair times of the lists.
ratio4() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 0) }'; }

make_euc_corpus
iconv -f EUC-JP -t CP932 "$work/one.euc" > "$work/lines.sjis"
rm -f "$work/one.euc"

# ---- binary -----------------------------------------------------------------
size=$((100 * 1000 * 1000))
head -c "$size" "$work/corpus.euc" > "$work/a.bin"
rm -f "$work/corpus.euc"
cp "$work/a.bin" "$work/same.bin"
cp "$work/a.bin" "$work/last.bin"
printf '\x01' | dd of="$work/last.bin" bs=1 seek=$((size - 1)) conv=notrunc status=none
cp "$work/a.bin" "$work/first.bin"
printf '\x01' | dd of="$work/first.bin" bs=1 seek=0 conv=notrunc status=none
echo "binary: two files of $size bytes (from $corpus_names)"
missed=0
for b in same last first; do
    ours=$("$cli" compare --mode binary "$work/a.bin" --with "$work/$b.bin" | grep -c '^1	1	' || true)
    theirs=0
    cmp -s "$work/a.bin" "$work/$b.bin" && theirs=1
    [ "$ours" = "$theirs" ] || { echo "MISMATCH with cmp on $b.bin" >&2; exit 1; }
    read -r o t <<< "$(best_of_both 15 "'$cli' compare --mode binary '$work/a.bin' --with '$work/$b.bin'" \
        "cmp -s '$work/a.bin' '$work/$b.bin'")"
    r=$(ratio "$o" "$t")
    printf '  %-26s ours %7.4fs peak %5s MB | cmp %7.4fs  ratio %s\n' "$b (identical: $ours)" \
        "$(secs "$o")" "$(peak_mb "$cli" compare --mode binary "$work/a.bin" --with "$work/$b.bin")" \
        "$(secs "$t")" "$r"
    # Differing first bytes end both at once; only the long reads have a goal.
    if [ "$b" != first ] && awk -v r="$r" 'BEGIN { exit !(r > 1.5) }'; then missed=1; fi
done
rm -f "$work"/*.bin
echo "  goal: at most 1.50 times cmp on the long reads: $([ "$missed" = 0 ] && echo ok || echo MISSED)"
echo

# ---- texts ------------------------------------------------------------------
mkdir -p "$work/text"
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
awk -v dir="$work/text" -v src="$work/lines.sjis" -v mark="$(sjis '（改）')" \
    -v added="$(sjis '追加された一行です。')" '
    BEGIN {
        while ((getline line < src) > 0) all[n++] = line
        srand(20240417)
        for (k = 0; k < 500; k++) {
            path = sprintf("%s/文書%03d.txt", dir, k)
            if (k % 5 == 4) {
                # An edited copy of the file before: one line changed, one added.
                for (i = 0; i < len; i++) {
                    line = all[(start + i) % n]
                    if (i == int(len / 3)) line = line mark
                    printf "%s\r\n", line > path
                    if (i == int(len / 2)) printf "%s\r\n", added > path
                }
            } else {
                len = 40 + int(rand() * 400)
                start = int(rand() * n)
                for (i = 0; i < len; i++) printf "%s\r\n", all[(start + i) % n] > path
            }
            close(path)
        }
    }'
texts=("$work"/text/*.txt)
bytes=$(cat "${texts[@]}" | wc -c)
pairs=$(( ${#texts[@]} * (${#texts[@]} - 1) ))
echo "text: ${#texts[@]} files, $bytes bytes, compared within one list (up to $pairs ordered pairs)"
sample=()
for ((i = 1; i <= 200; i++)); do sample+=("${texts[i]}"); done
cmp_pairs() { local f; for f in "${sample[@]}"; do cmp -s "${texts[0]}" "$f" || true; done; }
c=$(per_run_us 1 cmp_pairs)
c=$((c / ${#sample[@]}))
for mode in line word; do
    partners=$("$cli" compare --mode "$mode" "${texts[@]}" | grep -c '^1	[0-9]' || true)
    o=$(per_run_us 1 "$cli" compare --mode "$mode" "${texts[@]}")
    printf '  %-5s ours %7.3fs peak %5s MB, %6.2f us per pair (%d partners found) | cmp %7.1f us per pair  ratio %s\n' \
        "$mode" "$(secs "$o")" "$(peak_mb "$cli" compare --mode "$mode" "${texts[@]}")" \
        "$(awk -v o="$o" -v p="$pairs" 'BEGIN { print o / p }')" "$partners" "$c" \
        "$(ratio4 "$(awk -v o="$o" -v p="$pairs" 'BEGIN { print o / p }')" "$c")"
    [ "$partners" -ge 100 ] || { echo "expected the 100 edited copies to be found" >&2; exit 1; }
done
echo

# ---- pictures ---------------------------------------------------------------
mkdir -p "$work/pic"
perl - "$work/pic" <<'PERL'
use strict; use warnings;
my $dir = shift;
# A 24-bit bottom-up BMP of w x h pixels coloured by f(x, y) -> (r, g, b).
sub bmp {
    my ($path, $w, $h, $f) = @_;
    my $row = ($w * 3 + 3) & ~3;
    my $data = '';
    for (my $y = $h - 1; $y >= 0; $y--) {
        my $line = '';
        for my $x (0 .. $w - 1) {
            my ($r, $g, $b) = $f->($x, $y);
            $line .= pack('C3', $b, $g, $r);
        }
        $data .= $line . ("\0" x ($row - $w * 3));
    }
    open(my $fh, '>:raw', $path) or die "$path: $!";
    print $fh pack('A2 V v v V', 'BM', 54 + length($data), 0, 0, 54);
    print $fh pack('V l l v v V V l l V V', 40, $w, $h, 1, 24, 0, length($data), 2835, 2835, 0, 0);
    print $fh $data;
    close($fh);
}
sub clamp { my $v = shift; $v < 0 ? 0 : ($v > 255 ? 255 : int($v)) }
srand(7);
for my $m (0 .. 49) {
    my ($a, $b, $c, $d) = (1 + rand(3), 1 + rand(3), rand(6.28), rand(1));
    # The motif in coordinates 0..1, so that every size shows the same picture.
    my $motif = sub {
        my ($u, $v) = @_;
        return (clamp(128 + 110 * sin($a * $u * 6.28 + $c)), clamp(128 + 110 * cos($b * $v * 6.28)),
                clamp(255 * ($d * $u + (1 - $d) * $v)));
    };
    my $at = sub { my ($w, $h) = @_; sub { $motif->(($_[0] + 0.5) / $w, ($_[1] + 0.5) / $h) } };
    bmp(sprintf("%s/m%02d_a.bmp", $dir, $m), 320, 240, $at->(320, 240));
    bmp(sprintf("%s/m%02d_b_half.bmp", $dir, $m), 160, 120, $at->(160, 120));
    my $plain = $at->(320, 240);
    bmp(sprintf("%s/m%02d_c_noise.bmp", $dir, $m), 320, 240, sub {
        my @p = $plain->(@_); map { clamp($_ + int(rand(13)) - 6) } @p });
    bmp(sprintf("%s/m%02d_d_wide.bmp", $dir, $m), 320, 180, $at->(320, 180));
}
PERL
pics=("$work"/pic/*.bmp)
pbytes=$(cat "${pics[@]}" | wc -c)
ppairs=$(( ${#pics[@]} * (${#pics[@]} - 1) ))
echo "pictures: ${#pics[@]} BMP files, $pbytes bytes, compared within one list (up to $ppairs ordered pairs)"
sample=()
for ((i = 1; i <= 100; i++)); do sample+=("${pics[i]}"); done
texts=("${pics[@]}")
c=$(per_run_us 1 cmp_pairs)
c=$((c / ${#sample[@]}))
partners=$("$cli" compare --mode image "${pics[@]}" | grep -c '^1	[0-9]' || true)
o=$(per_run_us 1 "$cli" compare --mode image "${pics[@]}")
printf '  image ours %7.3fs peak %5s MB, %6.2f us per pair (%d partners found) | cmp %7.1f us per pair  ratio %s\n' \
    "$(secs "$o")" "$(peak_mb "$cli" compare --mode image "${pics[@]}")" \
    "$(awk -v o="$o" -v p="$ppairs" 'BEGIN { print o / p }')" "$partners" "$c" \
    "$(ratio4 "$(awk -v o="$o" -v p="$ppairs" 'BEGIN { print o / p }')" "$c")"
[ "$partners" -ge 100 ] || { echo "expected the half-size and noisy pictures to be found" >&2; exit 1; }
echo
echo "(per pair: our run time divided by the ordered pairs of the list; cmp: one process per pair)"
[ "$missed" = 0 ]
