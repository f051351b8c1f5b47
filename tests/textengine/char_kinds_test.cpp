// Letter case and width of whole jobs against a plain line-by-line,
// unit-by-unit reference written here, on random texts and for read sizes
// that put line ends, pairs, ｶﾞ and block edges everywhere: the job takes
// pieces of CR LF lines whole and other lines one by one, in 64-byte
// blocks, and must give the same bytes and counts either way. Pieces of
// LF lines are taken whole too, their LFs written as CR LF.
#include "support/temp_dir.h"
#include "textcode/char_unit.h"
#include "textcode/equivalence.h"
#include "textengine/c_fileedit2.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testsupport::temp_dir;
using u8 = unsigned char;

// Lines as the job splits them: CR LF, a CR run before LF, a lone CR or LF.
std::vector<std::string> split_lines(const std::string& text) {
    // Scans for CR or LF; each one ends the current line. Text after the last line end becomes one
    // more line. A text ending in a line end adds no empty line, and an empty text gives no lines.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '\r' && text[i] != '\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        std::size_t j = i;
        // A CR run counts as one line end only when LF follows it. For "a\r\r\nb", j moves to the
        // LF at index 3 and the next line starts at b. For "a\r\rb", j falls back to i, so each CR
        // ends its own line, here an empty one.
        if (text[i] == '\r') {
            while (j + 1 < text.size() && text[j + 1] == '\r')
                ++j;
            j = (j + 1 < text.size() && text[j + 1] == '\n') ? j + 1 : i;
        }
        i = j + 1;
        start = i;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Output bytes and count of one run. count tallies lines in the way each reference below defines.
struct reference_result {
    std::string out;
    std::int32_t count = 0;
};

// Every line is rewritten and ended with CR LF, whatever its input end was, so even a last line
// without an end gains one. count is the number of lines with at least one flipped letter.
reference_result case_reference(const std::string& text, bool to_lower) {
    reference_result r;
    for (const std::string& line : split_lines(text)) {
        bool changed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto b = static_cast<u8>(line[i]);
            // A lead byte with a byte after it on the same line is copied as a pair, untouched. A
            // trail byte in the ASCII letter range is therefore never flipped. A lead byte that is
            // the last byte of its line is handled as a single byte.
            if (is_lead_byte(b) && i + 1 < line.size()) {
                r.out += line.substr(i, 2);
                ++i;
                continue;
            }
            // Flipping bit 0x20 swaps ASCII case: 'a' (0x61) becomes 'A' (0x41). Only letters of
            // the source case count, so a line already in the target case adds nothing to count.
            const bool letter = to_lower ? (b >= 'A' && b <= 'Z') : (b >= 'a' && b <= 'z');
            r.out += static_cast<char>(letter ? b ^ 0x20 : b);
            changed |= letter;
        }
        r.out += "\r\n";
        r.count += changed;
    }
    return r;
}

reference_result width_reference(const std::string& text, bool to_half) {
    reference_result r;
    // Units of two bytes are candidates when going to half width, and units of one byte when going
    // to full width. Every other unit is copied as read.
    const std::int32_t source_length = to_half ? 2 : 1;
    for (const std::string& line : split_lines(text)) {
        bool seen = false;
        const auto n = static_cast<std::int32_t>(line.size());
        for (std::int32_t i = 0; i < n;) {
            const t_unit u = read_unit(line.data() + i, n - i, true);
            equiv::t_unit_bytes out;
            if (u.length == source_length) {
                // A line counts once it holds a unit of the source length, even when convert_unit
                // finds no counterpart and the unit is copied unchanged.
                seen = true;
                if (equiv::convert_unit(u.code, to_half ? equiv::to_half : equiv::to_full, ~0u,
                                        out) == 0) {
                    r.out.append(reinterpret_cast<const char*>(out.bytes),
                                 static_cast<std::size_t>(out.length));
                    i += u.length;
                    continue;
                }
            }
            r.out += line.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(u.length));
            i += u.length;
        }
        r.out += "\r\n";
        r.count += seen;
    }
    return r;
}

// Line ends: all CR LF, all LF, or a mix of every kind.
enum class line_ends { crlf, lf, mixed };

// Builds 1 to 120 lines of 0 to 12 pieces each. It mixes ASCII pieces with the listed non-ASCII
// byte pieces, so pairs and line ends fall at varied offsets.
std::string random_text(std::mt19937& rng, line_ends ends) {
    static constexpr std::string_view k_pieces[] = {
        "abc",      "XYZ",      "09",       " ",        "/",        ";",
        "~",        "\t",       "\x88\x9F", "\x83\x61", "\x83\x5A", "\x82\xA0",
        "\x82\xAA", "\x82\x60", "\x82\x81", "\x82\x4F", "\x81\x40", "\x81\x69",
        "\x83\x4B", "\x83\x94", "\x84\x40", "\xE0\x40", "\xB6",     "\xB6\xDE",
        "\xCA\xDF", "\xDE",     "\xDF\xDE", "\xA1",     "\x88",
    };
    constexpr int k_count = sizeof k_pieces / sizeof k_pieces[0];
    std::uniform_int_distribution<int> pick(0, k_count - 1), line_length(0, 12), end(0, 9),
        lines(1, 120);
    std::string text;
    for (int l = lines(rng); l > 0; --l) {
        for (int k = line_length(rng); k > 0; --k)
            text += k_pieces[pick(rng)];
        // For mixed ends, e picks CR LF six times in ten, LF twice, a lone CR once and CR CR LF
        // once.
        const int e = end(rng);
        text += ends == line_ends::crlf ? "\r\n"
                : ends == line_ends::lf ? "\n"
                : e < 6                 ? "\r\n"
                : e < 8                 ? "\n"
                : e < 9                 ? "\r"
                                        : "\r\r\n";
    }
    if (end(rng) == 0) text += "tail"; // a last line without its end
    return text;
}

// Runs one job in a fresh temporary folder with the given read size. option_a selects lower case
// for the case job, and option_b selects half width for the width job.
reference_result run_job(int kind, bool option, const std::string& text, std::size_t chunk) {
    temp_dir tmp;
    c_fileedit2 job;
    job.set_temp_folder(tmp.path());
    job.read_chunk = chunk;
    reference_result r;
    std::string out;
    const auto n = static_cast<std::int32_t>(text.size());
    int result;
    if (kind == k_job_case) {
        job.option_a = option;
        result = job.run_case(text.data(), n, &out, &r.count);
    } else {
        job.option_b = option;
        result = job.run_width(text.data(), n, &out, &r.count);
    }
    EXPECT_EQ(result, 0);
    // On failure out stays empty; the EXPECT above has already recorded the error.
    if (result == 0) r.out = temp_dir::read(out);
    return r;
}

struct kind_case {
    const char* label;
    int kind;
    bool option; // to lower case; to half width
};

class char_kinds : public ::testing::TestWithParam<kind_case> {};

TEST_P(char_kinds, equal_the_reference_for_every_read_size) {
    const auto& c = GetParam();
    // Each of the four parameter sets gets its own seed from kind and option. Their texts differ
    // from one another, yet repeat from run to run.
    std::mt19937 rng(20261213u + static_cast<unsigned>(c.kind * 2 + c.option));
    for (int round = 0; round < 120; ++round) {
        const std::string text = random_text(rng, round % 3 == 0   ? line_ends::crlf
                                                  : round % 3 == 1 ? line_ends::lf
                                                                   : line_ends::mixed);
        const reference_result expected =
            c.kind == k_job_case ? case_reference(text, c.option) : width_reference(text, c.option);
        for (std::size_t chunk :
             {std::size_t(1) << 20, std::size_t(61), std::size_t(200), std::size_t(1000)}) {
            const reference_result got = run_job(c.kind, c.option, text, chunk);
            ASSERT_EQ(got.out, expected.out) << "round " << round << " read size " << chunk;
            ASSERT_EQ(got.count, expected.count) << "round " << round << " read size " << chunk;
        }
    }
}

// option false means upper case or full width, and true means lower case or half width. Each label
// becomes the test's name.
const kind_case k_kinds[] = {
    {"upper", k_job_case, false},
    {"lower", k_job_case, true},
    {"half_to_full", k_job_width, false},
    {"full_to_half", k_job_width, true},
};

INSTANTIATE_TEST_SUITE_P(kinds, char_kinds, ::testing::ValuesIn(k_kinds),
                         [](const auto& i) { return std::string(i.param.label); });

} // namespace
