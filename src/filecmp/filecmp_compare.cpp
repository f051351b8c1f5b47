/*
 * Decides whether two loaded files are similar: raw files byte by byte, pictures by averaged
 * colour cells on a shared grid, and texts by looking up A's sorted distinct units among B's. Each
 * comparison clears out first, reports progress to the optional outer and inner channels of env
 * and checks env for cancellation, returning 1 when cancelled. Picture and text comparisons count
 * matches and misses against a threshold and stop as soon as either one settles the outcome.
 * matched and examined may therefore cover only part of the files.
 */
#include "filecmp/filecmp_compare.h"

#include "textcode/equivalence.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

// The smaller value as a percentage of the larger, rounded half up. Example: 300 and 400 give 75,
// and 0 and 0 give 100; otherwise a larger value that is not positive gives 0.
std::int32_t filecmp_agreement(double a, double b) {
    if (a == b) return 100;
    const double smaller = std::min(a, b), larger = std::max(a, b);
    if (!(larger > 0)) return 0;
    return static_cast<std::int32_t>(std::trunc(smaller / larger * 100.0 + 0.5));
}

namespace {

// Rounded half up: 2 of 3 gives 67, and nothing examined gives 0.
std::int32_t percent_of(std::int64_t matched, std::int64_t examined) {
    if (examined <= 0) return 0;
    return static_cast<std::int32_t>(
        std::trunc(static_cast<double>(matched) / static_cast<double>(examined) * 100.0 + 0.5));
}

// Strictly above: at a threshold of 50, 1 of 2 is not enough.
bool above(std::int64_t matched, std::int64_t examined, std::int32_t threshold) {
    return examined > 0 &&
           static_cast<double>(matched) / static_cast<double>(examined) * 100.0 > threshold;
}

// Counts can exceed int32 on large files; they are clamped instead of wrapped.
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Both channels are optional; these helpers do nothing on null.
void reset(c_filecmp_channel* c) {
    if (c) c->reset();
}
void set(c_filecmp_channel* c, std::int64_t index, std::int64_t total) {
    if (c) c->set(clamp32(index), clamp32(total));
}

} // namespace

// ---- binary

int filecmp_compare_binary(const c_filecmp_file& a, const c_filecmp_file& b,
                           std::vector<char>& scratch, const t_compare_env& env,
                           c_filecmp_result& out) {
    out.clear();
    std::FILE* fa = a.stream();
    std::FILE* fb = b.stream();
    if (!fa || !fb) return k_compare_bad_argument;
    // Files of different sizes are not similar; out stays cleared.
    if (a.disk_size() != b.disk_size()) return 0;

    // A small first block finds a difference near the start after little
    // reading; later blocks stay small enough that both of them are still in
    // the processor's cache when they are compared.
    constexpr std::size_t k_first_block = 32 * 1024;
    constexpr std::size_t k_largest_block = 128 * 1024;
    try {
        // scratch is kept by the caller and only grows; it holds the two blocks side by side.
        if (scratch.size() < 2 * k_largest_block) scratch.resize(2 * k_largest_block);
    } catch (const std::bad_alloc&) {
        return k_compare_no_memory;
    }
    char* block_a = scratch.data();
    char* block_b = scratch.data() + k_largest_block;
    // Each comparison rewinds, because an earlier pass may have left the stream anywhere.
    if (std::fseek(fa, 0, SEEK_SET) != 0 || std::fseek(fb, 0, SEEK_SET) != 0)
        return k_compare_read_error;

    std::int64_t total = 0;
    // Block sizes run 32, 64 and 128 KiB, then stay at 128 KiB.
    for (std::size_t block = k_first_block;; block = std::min(block * 2, k_largest_block)) {
        if (env.cancelled()) return k_compare_cancelled;
        const std::size_t na = std::fread(block_a, 1, block, fa);
        const std::size_t nb = std::fread(block_b, 1, block, fb);
        if (std::ferror(fa) || std::ferror(fb)) return k_compare_read_error;
        // The files changed length since they were opened: not the same.
        if (na != nb) return 0;
        if (na == 0) break;
        if (std::memcmp(block_a, block_b, na) != 0) return 0;
        total += static_cast<std::int64_t>(na);
        if (na < block) {
            // Both ended inside this block; make sure neither grew meanwhile.
            if (std::fgetc(fa) != EOF || std::fgetc(fb) != EOF) return 0;
            break;
        }
    }
    out.similar = true;
    // Two empty files reach this point with 0 of 0 bytes, counted as similar at 100 percent.
    out.matched = out.examined = clamp32(total);
    out.percent = 100;
    return 0;
}

// ---- pictures

namespace {

struct t_average {
    unsigned red = 0, green = 0, blue = 0;
    bool any = false;
};

// The average of the pixels in columns [trunc(sx * x), trunc(sx * (x + 1) +
// 0.5)) and rows likewise, those outside the picture ignored.
t_average block_average(const platform::image& img, int x, int y, double sx, double sy) {
    // Example: sx 2.5 and x 1 give columns from trunc(2.5) = 2 up to trunc(5.5) = 5, that is 2, 3
    // and 4. The +0.5 can make neighbouring blocks share a column: x 0 covers columns 0 to 2.
    const auto from = [](double s, int v) { return static_cast<std::int64_t>(std::trunc(s * v)); };
    const auto to = [](double s, int v) {
        return static_cast<std::int64_t>(std::trunc(s * (v + 1) + 0.5));
    };
    const std::int64_t x0 = std::max<std::int64_t>(0, from(sx, x));
    const std::int64_t x1 = std::min<std::int64_t>(img.width(), to(sx, x));
    const std::int64_t y0 = std::max<std::int64_t>(0, from(sy, y));
    const std::int64_t y1 = std::min<std::int64_t>(img.height(), to(sy, y));
    t_average avg;
    // A block lying wholly outside the picture returns any false, and the caller skips it.
    if (x0 >= x1 || y0 >= y1) return avg;
    std::uint64_t r = 0, g = 0, b = 0;
    for (std::int64_t row = y0; row < y1; ++row) {
        const std::uint32_t* p = img.row(static_cast<int>(row));
        for (std::int64_t col = x0; col < x1; ++col) {
            r += platform::pixel_red(p[col]);
            g += platform::pixel_green(p[col]);
            b += platform::pixel_blue(p[col]);
        }
    }
    // count is at least 1 after the check above; the averages are truncated.
    const auto count = static_cast<std::uint64_t>((x1 - x0) * (y1 - y0));
    avg.red = static_cast<unsigned>(r / count);
    avg.green = static_cast<unsigned>(g / count);
    avg.blue = static_cast<unsigned>(b / count);
    avg.any = true;
    return avg;
}

// |a - b| * 100 / 255 below the limit.
bool channel_equal(unsigned a, unsigned b, std::int32_t limit) {
    // Example: 200 and 100 differ by 100, and 100*100/255 is 39 in integer division, so they are
    // equal under a limit of 40 but not under 39.
    const unsigned d = a > b ? a - b : b - a;
    return static_cast<std::int64_t>(d) * 100 / 255 < limit;
}

// The sampling step for a smaller size and a step percentage; never 0, so
// that a small picture with a small percentage still gets a grid.
int grid_step(int smaller, std::int32_t percent) {
    // Example: 150 at 10 percent gives 15; 5 at 10 percent gives 0.5, which rounds up to 1.
    if (percent <= 0) return 1;
    const double step = std::trunc(static_cast<double>(smaller) * percent / 100.0 + 0.5);
    if (step < 1) return 1;
    if (step > smaller) return smaller;
    return static_cast<int>(step);
}

} // namespace

int filecmp_compare_image(const c_filecmp_file& a, const c_filecmp_file& b,
                          const t_image_rules& rules, const t_compare_env& env,
                          c_filecmp_result& out) {
    out.clear();
    const platform::image& pa = a.picture();
    const platform::image& pb = b.picture();
    if (pa.empty() || pb.empty()) return k_compare_bad_argument;
    const int wa = pa.width(), ha = pa.height(), wb = pb.width(), hb = pb.height();

    // Aspect ratios as width per height in percent, which must agree by at least aspect_ratio.
    // Example: 400x300 and 200x200 give 133.3 and 100, an agreement of 75.
    const double ra = static_cast<double>(wa) / ha * 100.0;
    const double rb = static_cast<double>(wb) / hb * 100.0;
    if (filecmp_agreement(ra, rb) < rules.aspect_ratio) return 0;

    // Both pictures are sampled on a grid of the smaller width and height. The scale factors map a
    // grid position into each picture, so a cell averages the same share of either picture.
    const int w = std::min(wa, wb), h = std::min(ha, hb);
    const double sxa = static_cast<double>(wa) / w, sxb = static_cast<double>(wb) / w;
    const double sya = static_cast<double>(ha) / h, syb = static_cast<double>(hb) / h;
    const int step_x = grid_step(w, rules.step_x);
    const int step_y = grid_step(h, rules.step_y);
    // The grid is counted with each axis rounded up, and needed is threshold percent of it,
    // truncated. Example: w 100, h 50 and steps of 10 give 50 cells; threshold 80 needs 40, so the
    // 11th miss decides against.
    const std::int64_t cells =
        std::int64_t{(w + step_x - 1) / step_x} * std::int64_t{(h + step_y - 1) / step_y};
    const auto needed =
        static_cast<std::int64_t>(std::trunc(static_cast<double>(cells) * rules.threshold / 100.0));
    const std::int64_t allowed_misses = cells - needed;

    std::int64_t matched = 0, examined = 0, misses = 0;
    bool decided = false, failed = false;
    reset(env.outer);
    // The bounds keep y inside both pictures; decided ends the rows as well as the columns.
    for (int y = 0; !decided && y * sya < ha && y * syb < hb; y += step_y) {
        set(env.outer, y, ha);
        reset(env.inner);
        for (int x = 0; x * sxa < wa && x * sxb < wb; x += step_x) {
            set(env.inner, x, wa);
            if (env.cancelled()) {
                reset(env.inner);
                reset(env.outer);
                return k_compare_cancelled;
            }
            const t_average ca = block_average(pa, x, y, sxa, sya);
            const t_average cb = block_average(pb, x, y, sxb, syb);
            // A cell with no pixels in either picture counts as neither matched nor examined.
            if (!ca.any || !cb.any) continue;
            ++examined;
            if (channel_equal(ca.red, cb.red, rules.red_limit) &&
                channel_equal(ca.green, cb.green, rules.green_limit) &&
                channel_equal(ca.blue, cb.blue, rules.blue_limit)) {
                // Reaching needed stops the sampling; the percentage is then taken over the cells
                // examined so far.
                if (++matched >= needed) decided = true;
            } else if (++misses > allowed_misses) {
                // More misses than allowed means needed can no longer be reached.
                decided = failed = true;
            }
            if (decided) break;
        }
        reset(env.inner);
    }
    reset(env.outer);

    out.matched = clamp32(matched);
    out.examined = clamp32(examined);
    // After too many misses the counts are kept, but percent stays 0 and similar false.
    if (failed) return 0;
    out.percent = percent_of(matched, examined);
    out.similar = above(matched, examined, rules.threshold);
    return 0;
}

// ---- texts

int filecmp_compare_text(const c_filecmp_file& a, const c_filecmp_file& b,
                         const t_text_rules& rules, const t_compare_env& env,
                         c_filecmp_result& out) {
    out.clear();
    if (!a.loaded() || !b.loaded()) return k_compare_bad_argument;
    // Disk sizes must agree by at least size_ratio percent; otherwise no unit is looked at.
    if (filecmp_agreement(static_cast<double>(a.disk_size()), static_cast<double>(b.disk_size())) <
        rules.size_ratio)
        return 0;

    const c_filecmp_words& wa = a.words();
    const c_filecmp_words& wb = b.words();
    // A's distinct units are looked up in sorted order, so a sample taken from the end of the list
    // holds the longest units.
    const std::int64_t n = wa.count();
    std::int64_t start = 0;
    if (rules.sample != 0) {
        // sample is the percentage of A's sorted units to examine, counted from the end. Example:
        // 200 units at sample 30 start at 140 and examine 60.
        start = static_cast<std::int64_t>(
            std::trunc((100 - rules.sample) * static_cast<double>(n) * 0.01 + 0.5));
        // However small the sample, the longest unit is always looked for:
        // otherwise two identical short texts would never be similar.
        start = std::clamp<std::int64_t>(start, 0, std::max<std::int64_t>(n - 1, 0));
    }
    // With no units, examinable is 0 and the loop does not run, so the result is not similar.
    const std::int64_t last = n - 1;
    const std::int64_t examinable = last - start + 1;
    // needed is threshold percent of examinable, truncated; more than examinable - needed misses
    // make it unreachable.
    const auto needed = static_cast<std::int64_t>(
        std::trunc(static_cast<double>(examinable) * rules.threshold / 100.0));
    const std::int64_t allowed_misses = examinable - needed;

    const unsigned fold = equiv::fold_mask(rules.ignore_case, rules.ignore_width);
    const char* ta = a.text();
    const char* tb = b.text();
    std::int64_t matched = 0, examined = 0, misses = 0;
    bool failed = false;
    reset(env.outer);
    for (std::int64_t u = start; u <= last; ++u) {
        if (env.cancelled()) {
            reset(env.outer);
            return k_compare_cancelled;
        }
        set(env.outer, u - start, examinable);
        const t_filecmp_unit& su = wa.sorted(static_cast<std::int32_t>(u));
        const char* bytes = ta + su.offset;
        std::int32_t first = 0, end = 0;
        // Only B's units of the same byte length are candidates, even when folding.
        wb.length_range(su.length, first, end);
        ++examined;
        std::int32_t found = -1;
        if (fold == 0) {
            // Without folding, equal means equal bytes: B's units of this
            // length are in byte order, so a binary search finds it.
            const std::uint32_t* index = wb.index();
            // lower_bound finds the first unit of B not below these bytes; memcmp over su.length
            // is enough because every candidate has that length.
            const auto* hit = std::lower_bound(
                index + first, index + end, bytes, [&](std::uint32_t n, const char* key) {
                    return std::memcmp(tb + wb.units()[n].offset, key,
                                       static_cast<std::size_t>(su.length)) < 0;
                });
            // found is a position in B's sorted list, and record stores it as the target of the
            // pair.
            if (hit != index + end && std::memcmp(tb + wb.units()[*hit].offset, bytes,
                                                  static_cast<std::size_t>(su.length)) == 0)
                found = static_cast<std::int32_t>(hit - index);
        } else {
            reset(env.inner);
            // With folding, byte order no longer groups equivalent units, so each unit of that
            // length is tried in turn until one compares equal.
            for (std::int32_t k = first; k < end; ++k) {
                set(env.inner, k - first, end - first);
                const t_filecmp_unit& c = wb.sorted(k);
                if (equiv::compare_whole(bytes, su.length, tb + c.offset, c.length, rules.use_kanji,
                                         rules.ignore_case, rules.ignore_width)) {
                    found = k;
                    break;
                }
            }
            reset(env.inner);
        }
        if (found >= 0) {
            // On a failed record, out is cleared, so no partial list of pairs is left behind.
            if (out.record(static_cast<std::int32_t>(u), found, su.length) != 0) {
                reset(env.outer);
                out.clear();
                return k_compare_no_memory;
            }
            // Reaching needed ends the search early; matched then holds exactly needed.
            if (++matched >= needed) break;
        } else if (++misses > allowed_misses) {
            failed = true;
            break;
        }
    }
    reset(env.outer);

    out.matched = clamp32(matched);
    out.examined = clamp32(examined);
    // No match, or too many misses, leaves percent 0 and similar false while keeping the counts.
    if (failed || matched <= 0) return 0;
    out.percent = percent_of(matched, examined);
    // Example: 10 examinable units at threshold 80 need 8; 8 matches after 1 miss give 8 of 9, 89
    // percent, which is similar.
    out.similar = above(matched, examined, rules.threshold);
    return 0;
}
